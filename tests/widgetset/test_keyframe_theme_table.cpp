// The keyframe theme table: its form (entries, groups, colours, the rows the host theme fixes) and
// what applying it gives a keyframe theme, with the canvas background defined from it.

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "qircore/DebugAssert.hpp"
#include "qirui/Theme.hpp"
#include "widgetset/HostBootstrap.hpp"
#include "widgetset/KeyframeThemeTable.hpp"
#include "widgetset/ThemeProcedures.hpp"

namespace {

using namespace qirmirtkiv;
namespace ui = qirui::ui;
namespace pennet = qirui::pennet;

// One run of the table: the entry with operation 0 that opens a colour, and the set entries that
// follow it, in table order.
struct group_t {
    std::uint32_t color;
    std::vector<KeyframeThemeEntry> sets;
};

// Splits the flat table at each entry with operation 0. A colour opened twice gives two groups,
// which the form test relies on. A set entry whose colour differs from the open group's, or that
// comes before the first group, is reported as a failure and left out.
std::vector<group_t> Groups() {
    std::vector<group_t> groups;
    for (const KeyframeThemeEntry& entry : KeyframeThemeTable()) {
        if (entry.operation == 0)
            groups.push_back({entry.color, {}});
        else if (!groups.empty() && groups.back().color == entry.color)
            groups.back().sets.push_back(entry);
        else
            ADD_FAILURE() << "a set entry of colour " << entry.color << " outside its group";
    }
    return groups;
}

// The counts hang together: 1774 entries less 365 openings leave 1409 set entries, and 360
// different colours plus the five that occur twice make the 365 groups. The ids run from 0 to 365,
// so six of those 366 numbers have no group.
TEST(KeyframeThemeTable, HasTheFormOfTheHostTheme) {
    const auto table = KeyframeThemeTable();
    EXPECT_EQ(table.size(), 1774u);
    const std::vector<group_t> groups = Groups();
    EXPECT_EQ(groups.size(), 365u);
    std::map<std::uint32_t, int> groups_of;
    std::set<float> keys;
    for (const group_t& g : groups) {
        ++groups_of[g.color];
        EXPECT_GE(g.sets.size(), 1u) << "colour " << g.color;
        EXPECT_LE(g.sets.size(), 4u) << "colour " << g.color;
        for (const KeyframeThemeEntry& e : g.sets) {
            keys.insert(e.key);
            // The first value is a hue in degrees, so 360 itself is excluded because it equals 0.
            // The other three are saturation, brightness and alpha, each from 0 to 1 with both
            // ends allowed.
            EXPECT_GE(e.value[0], 0.0f);
            EXPECT_LT(e.value[0], 360.0f);
            for (int i = 1; i < 4; ++i) {
                EXPECT_GE(e.value[i], 0.0f);
                EXPECT_LE(e.value[i], 1.0f);
            }
        }
    }
    EXPECT_EQ(groups_of.size(), 360u);
    EXPECT_EQ(groups_of.begin()->first, 0u);
    EXPECT_EQ(groups_of.rbegin()->first, 365u);
    // Filled from an ordered map, so the ids come out ascending and can be compared with a fixed
    // list.
    std::vector<std::uint32_t> twice;
    for (const auto& [color, count] : groups_of)
        if (count == 2) twice.push_back(color);
    EXPECT_EQ(twice, (std::vector<std::uint32_t>{55, 235, 282, 283, 307}));
    // Exact comparison of floats works because the keys are stored constants, not computed. The
    // key 0.501 directly after 0.5 lets a colour jump between its dark and its light half.
    EXPECT_EQ(keys, (std::set<float>{0.0f, 0.5f, 0.501f, 1.0f}));
}

// Flattens a colour's set entries to key, four values and flag, the flag as 1 or 0, so that whole
// rows compare at once. The rows of a colour with two groups are joined in table order.
std::vector<std::vector<float>> Rows(std::uint32_t color) {
    std::vector<std::vector<float>> rows;
    for (const group_t& g : Groups())
        if (g.color == color)
            for (const KeyframeThemeEntry& e : g.sets)
                rows.push_back({e.key, e.value[0], e.value[1], e.value[2], e.value[3], e.flag ? 1.0f : 0.0f});
    return rows;
}

TEST(KeyframeThemeTable, HoldsTheHostThemesOwnRows) {
    using rows = std::vector<std::vector<float>>;
    // These keys run downwards while those of the next two colours run upwards, so the order of
    // the keys in the table is not fixed.
    EXPECT_EQ(Rows(304),
              (rows{{1.0f, 0, 0, 0.92f, 1, 0}, {0.5f, 0, 0, 0.76f, 1, 0}, {0.0f, 0, 0, 0.38f, 1, 0}}));
    EXPECT_EQ(Rows(277), (rows{{0.0f, 0, 0, 0.15f, 1, 0},
                               {0.5f, 0, 0, 0.35f, 1, 1},
                               {0.501f, 0, 0, 0.5f, 1, 0},
                               {1.0f, 0, 0, 0.95f, 1, 0}}));
    // The hue leaps from 44 to 213 between keys 0.5 and 0.501, so the rows on either side must
    // stay separate.
    EXPECT_EQ(Rows(220), (rows{{0.0f, 44, 1, 0.75f, 1, 0},
                               {0.5f, 44, 1, 0.8f, 1, 1},
                               {0.501f, 213, 1, 0.5f, 1, 0},
                               {1.0f, 204, 1, 1, 1, 0}}));
}

class AppliedTable : public ::testing::Test {
protected:
    // The theme is made current before the table is applied, with the same 385 colours and 3 fonts
    // that the bootstrap's own theme reports.
    AppliedTable() : theme(new ui::KeyframeThemeEditor(385, 3)) {
        ui::Theme::Initialize(theme);
        ApplyKeyframeThemeTable(*theme);
    }
    ~AppliedTable() override { ui::Theme::Terminate(); }

    ::testing::AssertionResult Grey(ui::ThemeColorID id, float brightness, float expected) {
        // The brightness stays set in the theme after the check, so a caller that needs another
        // value must set it again.
        theme->SetBrightnessValue(brightness);
        const pennet::ColorRGBA c = theme->GetColor(id);
        // Only red is compared with a tolerance, because interpolation rounds. Green and blue must
        // equal it exactly, since a colour without saturation has three identical channels.
        if (std::fabs(c.red - expected) < 1e-5f && c.red == c.green && c.green == c.blue && c.alpha == 1.0f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "colour " << id << " at " << brightness << ": " << c.red
                                             << ", " << c.green << ", " << c.blue << ", " << c.alpha;
    }

    boost::intrusive_ptr<ui::KeyframeThemeEditor> theme;
};

// Between two keys the value is interpolated. Colour 304 at 0.25 lies halfway between 0.38 and
// 0.76, giving 0.57. Colour 277 at 0.75 lies between 0.5 at key 0.501 and 0.95 at key 1, so it is
// 0.5 + 0.45 * 0.249 / 0.499, about 0.72455.
TEST_F(AppliedTable, TheThemeFollowsTheBrightnessAsTheBuiltInThemeDoes) {
    const ui::ThemeColorID background = qirui::skins::core::utilities::GetContentBackgroundColorID(nullptr);
    const ui::ThemeColorID text = ui::ThemeClient::GetDefaultTextColorID();
    const struct {
        ui::ThemeColorID id;
        float brightness;
        float expected;
    } cases[] = {
        {background, 0.0f, 0.0f},   {background, 0.3f, 0.3f},
        {background, 0.75f, 0.75f}, {background, 1.0f, 1.0f},
        {text, 0.25f, 0.9f},        {text, 0.5f, 0.9f},
        {text, 0.75f, 0.1f}, // light text on dark
        {304, 0.25f, 0.57f},        {304, 0.75f, 0.84f},
        {277, 0.25f, 0.25f},        {277, 0.501f, 0.5f},
        {277, 0.75f, 0.72455f},     {55, 0.1f, 0.5f}, // the later group replaced the first
        {10, 0.9f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_TRUE(Grey(c.id, c.brightness, c.expected));
    theme->SetBrightnessValue(0.5f);
    // At a brightness that is itself a key the row applies as it stands, here hue 44, full
    // saturation and 0.8.
    EXPECT_EQ(theme->GetColor(220), pennet::HSBtoRGB(44, 1, 0.8f, 1));
    // The reverse lookup: the content background's grey equals the brightness, so a grey of 0.42
    // must lead back to 0.42.
    EXPECT_FLOAT_EQ(theme->GetSourceBrightness(background, pennet::HSBtoRGB(0, 0, 0.42f, 1)), 0.42f);
}

TEST_F(AppliedTable, TheCanvasBackgroundIsTheContentBackgroundAndKeepsItsColour) {
    const ui::ThemeColorID background = qirui::skins::core::utilities::GetContentBackgroundColorID(nullptr);
    // The canvas background takes the colour of this moment. After the change to 0.9 the content
    // background follows, while the canvas keeps the grey of 0.4.
    theme->SetBrightnessValue(0.4f);
    DefineCanvasBackground(*theme);
    EXPECT_EQ(theme->GetColor(kCanvasBackgroundColorID), theme->GetColor(background));
    EXPECT_TRUE(theme->IsIndependent(kCanvasBackgroundColorID));
    theme->SetBrightnessValue(0.9f);
    EXPECT_TRUE(Grey(background, 0.9f, 0.9f));
    EXPECT_TRUE(Grey(kCanvasBackgroundColorID, 0.9f, 0.4f)) << "independent of the brightness";
}

TEST_F(AppliedTable, AnUnknownOperationIsAContractViolationThatChangesNothing) {
    // The handler is process-wide and is swapped for one that throws, so the violation can be
    // caught and examined here. It is put back after the try block.
    const qircore::AssertHandler before = qircore::SetAssertHandler(qircore::ThrowingAssertHandler);
    // Taken as a copy before the call, since a reference would change along with the theme and
    // prove nothing.
    const auto keys = theme->GetColorKeyValues(8);
    try {
        // Colour 8 with operation 2, which is neither the opening of a group nor a known set
        // operation, so the entry reaches the assertion.
        ApplyKeyframeThemeEntry({8, 2, 0.5f, {0, 0, 0, 1}, false}, *theme);
        ADD_FAILURE() << "no assertion";
    } catch (const qircore::AssertionFailure& failure) {
        EXPECT_EQ(failure.GetReport().expression, "false");
        EXPECT_EQ(failure.GetReport().function, "ApplyKeyframeThemeEntry");
    }
    qircore::SetAssertHandler(before);
    EXPECT_EQ(theme->GetColorKeyValues(8), keys);
}

} // namespace
