// The keyframe theme: colours that follow the brightness through key values, colours set from code
// that hold until the brightness changes unless independent, the brightness that would give a
// colour, and that none of its setters tells the theme's clients. Also the action recorder.

#include "qirui_test_support.hpp"

#include "qirui/ActionRecorder.hpp"
#include "qirui/KeyframeThemeEditor.hpp"

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qirui_test {
namespace {

using ui::KeyValue;
using Color = pn::ColorRGBA;

::testing::AssertionResult Near(const Color& actual, const Color& expected) {
    // Components are compared within a small tolerance because interpolation and the conversion
    // from hue, saturation and brightness round. A NaN fails the comparison, so it counts as a
    // difference.
    const auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f; };
    if (close(actual.red, expected.red) && close(actual.green, expected.green) &&
        close(actual.blue, expected.blue) && close(actual.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.red << ", " << actual.green << ", " << actual.blue << ", " << actual.alpha
           << ") is not (" << expected.red << ", " << expected.green << ", " << expected.blue << ", "
           << expected.alpha << ")";
}

Color Grey(float v, float alpha = 1) {
    return {v, v, v, alpha};
}

// Creates a fresh theme of 385 colours and 3 fonts for each test. It works without being
// installed: the tests call it directly, and just one of them makes it the current theme to check
// the static calls.
class KeyframeTheme : public QiruiTest {
protected:
    KeyframeTheme() : theme(new ui::KeyframeThemeEditor(385, 3)) {}

    boost::intrusive_ptr<ui::KeyframeThemeEditor> theme;
};

TEST_F(KeyframeTheme, AColourFollowsTheBrightnessBetweenItsKeys) {
    // A grey that darkens towards the middle, then a hue jump between 0.5 and 0.501.
    theme->SetColorKeyValue(7, 0.0f, KeyValue(0, 0, 0.2f, 1, false));
    theme->SetColorKeyValue(7, 1.0f, KeyValue(0, 0, 1.0f, 0.5f, false));
    theme->SetColorKeyValue(220, 0.5f, KeyValue(44, 1, 0.8f, 1, true));
    theme->SetColorKeyValue(220, 0.501f, KeyValue(213, 1, 0.5f, 1, false));
    // For colour 7 at 0.25, a quarter of the way from 0.2 to 1.0 is 0.4, and the alpha goes a
    // quarter of the way from 1 to 0.5, which is 0.875. Colour 220 jumps within 0.001, so its
    // cases check both ends of the jump and the ranges outside its keys.
    const struct {
        float brightness;
        ui::ThemeColorID id;
        Color expected;
    } cases[] = {
        {0.0f, 7, Grey(0.2f)},
        {0.25f, 7, Grey(0.4f, 0.875f)},
        {1.0f, 7, Grey(1.0f, 0.5f)},
        {0.2f, 220, pn::HSBtoRGB(44, 1, 0.8f, 1)}, // below the first key the first holds
        {0.5f, 220, pn::HSBtoRGB(44, 1, 0.8f, 1)}, // at a key, exactly its colour
        {0.501f, 220, pn::HSBtoRGB(213, 1, 0.5f, 1)},
        {0.9f, 220, pn::HSBtoRGB(213, 1, 0.5f, 1)}, // above the last key the last holds
        {0.9f, 27, Grey(0.9f)},                     // no key values: the palette's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.brightness) + " colour " + std::to_string(c.id));
        // One theme serves the whole table, so each case also checks that the colours are worked
        // out anew when the brightness changes.
        theme->SetBrightnessValue(c.brightness);
        EXPECT_TRUE(Near(theme->GetColor(c.id), c.expected));
    }
}

TEST_F(KeyframeTheme, KeysAreKeptInOrderReplacedAtTheSameKeyAndCleared) {
    // The higher key is set first, so finding 0.5 at the front below shows that keys are sorted
    // and not kept in the order they were set.
    theme->SetColorKeyValue(5, 1.0f, KeyValue(0, 0, 1, 1, false));
    theme->SetColorKeyValue(5, 0.5f, KeyValue(10, 0.5f, 0.5f, 1, true));
    theme->SetColorKeyValue(5, 0.5f, KeyValue(20, 0.5f, 0.5f, 1, true));
    const auto keys = theme->GetColorKeyValues(5);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first, 0.5f);
    EXPECT_EQ(keys[0].second, KeyValue(20, 0.5f, 0.5f, 1, true))
        << "the later value at a key replaces, mark kept";
    EXPECT_EQ(keys[1].first, 1.0f);
    theme->ClearColorKeyValue(5);
    EXPECT_TRUE(theme->GetColorKeyValues(5).empty());
    EXPECT_TRUE(Near(theme->GetColor(5), Grey(0.5f))) << "back to the palette";
}

TEST_F(KeyframeTheme, IdentifiersAndKeysOutsideTheirRangesAreRefused) {
    // 385 is one past the last identifier. A bad identifier throws out_of_range and a bad key
    // invalid_argument, so callers can tell them apart.
    EXPECT_THROW(theme->ClearColorKeyValue(385), std::out_of_range);
    // 10001 has a colour that can be read and set, but it lies outside the numbered colours and
    // takes no key values.
    EXPECT_THROW(theme->SetColorKeyValue(10001, 0.5f, KeyValue(0, 0, 0, 1, false)), std::out_of_range);
    EXPECT_THROW(theme->SetColorKeyValue(3, 1.5f, KeyValue(0, 0, 0, 1, false)), std::invalid_argument);
    // NaN is neither below 0 nor above 1, so a plain range check written with those two
    // comparisons would let it in.
    EXPECT_THROW(
        theme->SetColorKeyValue(3, std::numeric_limits<float>::quiet_NaN(), KeyValue(0, 0, 0, 1, false)),
        std::invalid_argument);
    // The refused calls must leave nothing behind: colour 3 still has no keys.
    EXPECT_TRUE(theme->GetColorKeyValues(3).empty());
    EXPECT_EQ(theme->GetColorCount(), 385u);
    EXPECT_EQ(theme->GetFontCount(), 3u);
    EXPECT_EQ(std::string(theme->GetName().c_str()), "keyframe");
}

TEST_F(KeyframeTheme, ASetColourHoldsUntilTheBrightnessChangesUnlessItIsIndependent) {
    // With black at 0 and white at 1, colour 27 is a grey equal to the brightness, which makes the
    // later expected values easy to read.
    theme->SetColorKeyValue(27, 0.0f, KeyValue(0, 0, 0, 1, false));
    theme->SetColorKeyValue(27, 1.0f, KeyValue(0, 0, 1, 1, false));
    theme->SetBrightnessValue(0.4f);
    const Color blue{0, 0, 1, 1};
    theme->SetColor(27, blue);
    theme->SetColor(10001, blue);
    theme->SetIndependent(10001, true);
    EXPECT_TRUE(Near(theme->GetColor(27), blue));
    // Setting an equal brightness must not work out the colours again, or the blue set from code
    // would be lost here.
    theme->SetBrightnessValue(0.4f);
    EXPECT_TRUE(Near(theme->GetColor(27), blue)) << "the same brightness is no change";
    // A real change replaces the blue of 27 with the grey its keys give, 0.6, while 10001 keeps
    // its blue because it is marked independent.
    theme->SetBrightnessValue(0.6f);
    EXPECT_TRUE(Near(theme->GetColor(27), Grey(0.6f))) << "the keys decide again";
    EXPECT_TRUE(Near(theme->GetColor(10001), blue)) << "independent";
    EXPECT_TRUE(theme->IsIndependent(10001));
    theme->SetIndependent(10001, false);
    // A further change of brightness follows the end of the independence, and it is this change
    // that brings the palette's colour back.
    theme->SetBrightnessValue(0.3f);
    EXPECT_TRUE(Near(theme->GetColor(10001), Grey(0.3f))) << "no longer independent: the palette's";
}

TEST_F(KeyframeTheme, TheSourceBrightnessIsFoundAlongTheKeys) {
    theme->SetColorKeyValue(27, 0.0f, KeyValue(0, 0, 0, 1, false));
    theme->SetColorKeyValue(27, 1.0f, KeyValue(0, 0, 1, 1, false));
    // Falling, flat, then rising: 0.9 at 0, 0.1 from 0.5 to 0.6, 0.3 at 1.
    theme->SetColorKeyValue(8, 0.0f, KeyValue(0, 0, 0.9f, 1, false));
    theme->SetColorKeyValue(8, 0.5f, KeyValue(0, 0, 0.1f, 1, true));
    theme->SetColorKeyValue(8, 0.6f, KeyValue(0, 0, 0.1f, 1, false));
    theme->SetColorKeyValue(8, 1.0f, KeyValue(0, 0, 0.3f, 1, false));
    theme->SetColorKeyValue(9, 0.5f, KeyValue(0, 0, 0.4f, 1, false));
    // On the falling part 0.5 is halfway from 0.9 to 0.1, so halfway to 0.5 is 0.25. The value 0.2
    // is reached at 0.7 / 0.8 x 0.5 = 0.4375 and again at 0.8 on the rising part, and the lower
    // brightness wins. Nothing gives 0.0, so the key with the nearest value, 0.1 at 0.5, answers.
    const struct {
        const char* name;
        ui::ThemeColorID id;
        Color color;
        float expected;
    } cases[] = {
        {"a grey of the rising background", 27, Grey(0.3f), 0.3f},
        {"the brightness is the largest component", 27, {0.1f, 0.7f, 0.2f, 1}, 0.7f},
        {"on the falling part", 8, Grey(0.5f), 0.25f},
        {"the first brightness that gives it", 8, Grey(0.2f), 0.4375f},
        {"a flat part answers its first key", 8, Grey(0.1f), 0.5f},
        {"out of reach: the nearest key", 8, Grey(0.0f), 0.5f},
        {"one key", 9, Grey(0.9f), 0.5f},
        {"no keys: the colour's own brightness", 100, Grey(0.35f), 0.35f},
        {"no keys, clamped", 100, Grey(1.4f), 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour asked about need not be a grey: its largest component stands for its
        // brightness, as 0.7 does for the second case.
        EXPECT_NEAR(theme->GetSourceBrightness(c.id, c.color), c.expected, 1e-5f);
    }
}

TEST_F(KeyframeTheme, InstalledItAnswersTheStaticCallsAndItsSettersTellNobody) {
    int told = 0;
    const auto changed = boost::make_shared<boost::function<void()>>([&told] { ++told; });
    // Installed before the theme is touched, so a notification from any of the setters below would
    // be counted.
    ui::InstallThemeChangedFunction(changed);
    ui::Theme::Initialize(theme);
    ASSERT_EQ(dynamic_cast<ui::KeyframeThemeEditor*>(ui::Theme::GetCurrentTheme().get()), theme.get());
    theme->SetColorKeyValue(27, 0.0f, KeyValue(0, 0, 0, 1, false));
    theme->SetColorKeyValue(27, 1.0f, KeyValue(0, 0, 1, 1, false));
    theme->SetColor(27, {1, 0, 0, 1});
    // Makes sure that the red just set gives way to the keys at the next change of brightness.
    theme->SetIndependent(27, false);
    ui::Theme::SetBrightness(0.2f);
    EXPECT_EQ(theme->GetBrightnessValue(), 0.2f);
    EXPECT_TRUE(Near(theme->GetColor(27), Grey(0.2f))) << "the static setter reaches the editor's own";
    theme->ClearColorKeyValue(27);
    EXPECT_EQ(told, 0);
    // Clients are told by this explicit call, so code that changes several colours can notify once
    // when it has finished.
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(told, 1);
    // The installed function may be kept after the test, and it refers to the local counter, so it
    // is emptied before that counter goes away.
    changed->clear();
}

TEST(ActionRecorder, OneRecorderForTheProcessThatStaysShutDown) {
    ui::ActionRecorder* recorder = ui::ActionRecorder::GetInstance();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(ui::ActionRecorder::GetInstance(), recorder);
    recorder->ShutDown();
    // A second shutdown is allowed and changes nothing.
    recorder->ShutDown();
    // Asking for the instance again does not start a new recorder, so the shutdown holds for
    // whatever runs later in the same process.
    EXPECT_TRUE(ui::ActionRecorder::GetInstance()->IsShutDown());
}

} // namespace
} // namespace qirui_test
