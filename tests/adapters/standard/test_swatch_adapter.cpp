// The swatch adapter and RegularColor: the control's settings, its border from a name or a cell,
// the colours a value shows (plain or colour managed), the dictionary a user's colour writes, and
// the errors of bad values.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/RegularImage.hpp"
#include "adapters/standard/UI_KivSwatchAdapter.hpp"
#include "qirui/UserSimulator.hpp"

#include <cstring>

namespace {

using namespace view_adapter_test;
namespace pn = qirui::pennet;

// Builds a plain colour value with components from 0 to 1. It serves both as input and as the
// expected result, and tests of bad values erase or replace one of its entries.
dictionary_t Rgb(double r, double g, double b) {
    return {
        {name_t("r"), any_regular_t(r)}, {name_t("g"), any_regular_t(g)}, {name_t("b"), any_regular_t(b)}};
}

// The colour management of a test host: a number n becomes the pixel of red n / 255, opaque.
void RedFromNumber(const pn::ColorDestinationProfile& profile, const pn::OpaqueApplicationData& data,
                   void* output) {
    // ASSERT_EQ leaves only this callback on failure, not the test that triggered it, and it
    // compiles only because the function returns void.
    ASSERT_EQ(profile.GetPixelLayout(), pn::kPixelLayoutARGB);
    // The cast to a reference throws if the data is of another type, so a wrong hand-over cannot
    // be read as a number by mistake.
    const auto& value = dynamic_cast<const RegularApplicationData&>(data).value;
    // The bytes are in ARGB order, alpha first. The number must lie within 0 to 255 to fit the red
    // byte.
    const std::uint8_t pixel[4] = {255, static_cast<std::uint8_t>(value.cast<double>()), 0, 0};
    // Copying bytes makes no demand on the alignment of output, which must have room for four of
    // them.
    std::memcpy(output, pixel, 4);
}

// The tests drive a swatch from both sides: values displayed into it become colours of the
// control, and a click sends a changed value to the monitor. Colour management and the colour
// chooser are static hooks shared by all swatches, so the destructor clears both, even after a
// test that stopped at a failed assertion.
class SwatchAdapter : public AdapterTest {
protected:
    ~SwatchAdapter() override {
        pn::SetColorManagementCallback(nullptr);
        ui::UI_Swatch::SetColorChooser({});
    }
    UI_KivSwatchAdapter& Swatch(dictionary_t p) { return Make<UI_KivSwatchAdapter>(p); }
    // Read during construction, so the base fixture has to create the manager in its constructor;
    // in SetUp it would come too late.
    ui::UserSimulator user{manager.get()};
};

// A plain TEST without the fixture, so it has to clear the callback itself. It uses EXPECT
// throughout, since an ASSERT could return before that and leave the callback set for later tests.
TEST(RegularColor, TheColourManagementFillsAPixelThatStartsAtZero) {
    const boost::intrusive_ptr<RegularColor> color = new RegularColor(any_regular_t(51.0));
    EXPECT_TRUE(color->IsManaged());
    EXPECT_EQ(color->Convert(pn::ColorDestinationProfile()), (pn::ColorRGBA{0, 0, 0, 0}))
        << "no host callback: transparent black, never an unwritten pixel";
    pn::SetColorManagementCallback(&RedFromNumber);
    // 51 / 255 is 0.2, and the alpha byte 255 becomes 1.
    EXPECT_EQ(color->Convert(pn::ColorDestinationProfile()), (pn::ColorRGBA{0.2f, 0, 0, 1}));
    pn::SetColorManagementCallback(nullptr);
}

TEST_F(SwatchAdapter, TheParametersSetTheControl) {
    const any_regular_t yes(true);
    // State 0 stands both for a normal border and for none, so the border column is needed to tell
    // them apart. Naming a border turns it on, whichever name it is. Setting the width alone
    // leaves the height at 21.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
        bool focus, border, inset;
        std::int32_t state;
    } cases[] = {
        {"defaults", {}, {21, 21}, false, false, false, 0},
        {"size and focus",
         {{name_t("width"), any_regular_t(30.0)}, {name_t("wants_focus"), yes}},
         {30, 21},
         true,
         false,
         false,
         0},
        {"padding", {{name_t("use_padding"), yes}}, {21, 21}, false, false, true, 0},
        {"a highlighted border",
         {{name_t("border"), any_regular_t(name_t("border_highlighted"))}},
         {21, 21},
         false,
         true,
         false,
         1},
        {"a normal border",
         {{name_t("border"), any_regular_t(name_t("border_normal"))}},
         {21, 21},
         false,
         true,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& swatch = Swatch(c.parameters);
        tolvu::extents_t extents;
        swatch.measure(extents);
        EXPECT_EQ((std::pair<int, int>{extents.horizontal.length, extents.vertical.length}), c.size);
        EXPECT_EQ(swatch.GetControl()->GetWantsKeyboardFocus(), c.focus);
        EXPECT_EQ(swatch.GetControl()->GetDisplayBorder(), c.border);
        EXPECT_EQ(swatch.GetControl()->GetDisplayInset(), c.inset);
        EXPECT_EQ(swatch.GetControl()->GetBorderState(), c.state);
        EXPECT_EQ(swatch.GetControl()->GetSwatchCursor(), 17);
    }
    // A string is refused even when it spells a valid border, because a border has to be a name.
    EXPECT_THROW(Swatch({{name_t("border"), any_regular_t("border_highlighted")}}), tolvu::bad_cast)
        << "a border that is no name";
    EXPECT_EQ(Swatch({{name_t("action"), any_regular_t(name_t("pick"))}}).GetAction(), name_t("pick"));
}

TEST_F(SwatchAdapter, ABorderCellDrivesTheBorderState) {
    ModelCell("edge", any_regular_t(name_t("border_highlighted")));
    // The name is not one of the two border names, so it is taken as a cell, and the cell's
    // present value applies at once.
    auto& swatch = Swatch({{name_t("border"), any_regular_t(name_t("edge"))}});
    EXPECT_EQ(swatch.GetControl()->GetBorderState(), 1);
    Set("edge", any_regular_t(name_t("border_normal")));
    EXPECT_EQ(swatch.GetControl()->GetBorderState(), 0);
    // Back to highlighted first; otherwise the state would already be 0 and the next Set would
    // prove nothing. A string from a cell does not throw as it does in the parameter, it merely
    // fails to highlight.
    Set("edge", any_regular_t(name_t("border_highlighted")));
    Set("edge", any_regular_t("border_highlighted"));
    EXPECT_EQ(swatch.GetControl()->GetBorderState(), 0) << "only the name highlights";
}

TEST_F(SwatchAdapter, DisplayedValuesBecomeColours) {
    auto& swatch = Swatch({});
    swatch.display(any_regular_t(Rgb(1, 0.5, 0)));
    EXPECT_EQ(swatch.GetControl()->GetColorRGBA(), (pn::ColorRGBA{1, 0.5f, 0, 1}));
    // The address is kept to tell the same colour object from an equal new one; a comparison of
    // colours could not show that the second display did nothing.
    const auto* shown = swatch.GetControl()->GetValue().get();
    swatch.display(any_regular_t(Rgb(1, 0.5, 0)));
    EXPECT_EQ(swatch.GetControl()->GetValue().get(), shown) << "an equal value changes nothing";

    // A missing component is an error that names its key, not a silent 0.
    dictionary_t no_green = Rgb(1, 0, 0);
    no_green.erase(name_t("g"));
    try {
        swatch.display(any_regular_t(no_green));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "dictionary_t: key 'g' not found");
    }
    // After a failed display the adapter's value and the control's colour differ: the adapter
    // holds the bad dictionary while the control still shows the last good colour.
    EXPECT_EQ(swatch.GetValue(), any_regular_t(no_green)) << "the value is kept before the error";
    dictionary_t text_red = Rgb(1, 0, 0);
    text_red[name_t("r")] = any_regular_t("1");
    EXPECT_THROW(swatch.display(any_regular_t(text_red)), tolvu::bad_cast);
    // A bare number is no dictionary, so a swatch without color_managed cannot show it.
    EXPECT_THROW(swatch.display(any_regular_t(4.0)), tolvu::bad_cast);
    EXPECT_EQ(swatch.GetControl()->GetValue().get(), shown) << "the control keeps its colour";
}

TEST_F(SwatchAdapter, AColourManagedSwatchHandsTheWholeValueOn) {
    pn::SetColorManagementCallback(&RedFromNumber);
    auto& swatch = Swatch({{name_t("color_managed"), any_regular_t(true)}});
    // The number that a plain swatch rejects is accepted here, because the value is passed on
    // whole instead of being split into r, g and b.
    swatch.display(any_regular_t(102.0));
    const auto* color = dynamic_cast<const RegularColor*>(swatch.GetControl()->GetValue().get());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetValue(), any_regular_t(102.0));
    // The callback turns 102 into the red byte, and 102 / 255 is 0.4.
    EXPECT_EQ(swatch.GetControl()->GetColorRGBA(), (pn::ColorRGBA{0.4f, 0, 0, 1}));
}

TEST_F(SwatchAdapter, AChosenColourIsWrittenIntoTheKeptDictionary) {
    // Replaces the dialog: the chooser writes the new colour through its reference and returns
    // true. The components have exact float forms, so they still equal the doubles in the expected
    // dictionaries.
    ui::UI_Swatch::SetColorChooser([](pn::ColorRGBA& c) {
        c = {0, 0.5f, 1, 1};
        return true;
    });
    auto& swatch = Swatch({});
    swatch.place(Place(0, 0, 21, 21));
    std::vector<any_regular_t> sent;
    // The callback refers to the local vector, so the swatch must not send anything once this test
    // body has ended.
    swatch.monitor([&](const any_regular_t& v) { sent.push_back(v); });
    user.Click(swatch.GetControl().get());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], any_regular_t(Rgb(0, 0.5, 1))) << "a cell without a colour still gets the user's";

    dictionary_t named = Rgb(1, 1, 1);
    named[name_t("name")] = any_regular_t("white");
    // Displaying replaces the dictionary that the next click writes into, and it is not sent to
    // the monitor: three clicks give three entries.
    swatch.display(any_regular_t(named));
    user.Click(swatch.GetControl().get());
    dictionary_t expected = Rgb(0, 0.5, 1);
    expected[name_t("name")] = any_regular_t("white");
    EXPECT_EQ(sent.back(), any_regular_t(expected)) << "other entries survive";
    // The same colour is chosen again, and the value is still sent although it equals the one
    // before.
    user.Click(swatch.GetControl().get());
    EXPECT_EQ(sent.size(), 3u) << "sent on every change";
}

TEST_F(SwatchAdapter, TheValueParameterIsTheFirstColourValue) {
    auto& swatch = Swatch({{name_t("value"), any_regular_t(Rgb(0, 0, 1))}});
    // The parameter already made this the adapter's current value, so displaying it counts as no
    // change and the control is never given a colour.
    swatch.display(any_regular_t(Rgb(0, 0, 1)));
    EXPECT_FALSE(swatch.GetControl()->GetValue()) << "the control keeps its own first colour";
}

TEST_F(SwatchAdapter, PlacesBesideItsLabel) {
    auto& swatch = Swatch({{name_t("label"), any_regular_t("Ink")}});
    ASSERT_TRUE(swatch.HasLabel());
    tolvu::place_data_t place = Place(0, -3, 60, 21);
    // The horizontal guide marks where the label's column ends: the control starts at 24 and keeps
    // 60 - 24 = 36. The vertical guide of 14 does not move it.
    place.horizontal.guide_set.push_back(24);
    place.vertical.guide_set.push_back(14);
    swatch.place(place);
    EXPECT_EQ(swatch.GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{24, 0, 36, 21}))
        << "right of the label's column; a position below 1 counts as 0";
    swatch.enable(false);
    EXPECT_TRUE(swatch.GetControl()->IsDisabled());
}

} // namespace
