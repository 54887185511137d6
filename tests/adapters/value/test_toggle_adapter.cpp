// The toggle adapter: the starting mode its two parameters choose, its two texts, what it measures
// with and without them, where it places the toggle beside its label, and that its mode is no
// cell's.

#include <string>

#include "adapters/value/UI_KivToggleAdapter.hpp"
#include "choice_test_support.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

// Each test builds a toggle adapter from a parameter dictionary written as text and checks the
// control behind it. Toggle constructs the adapter, so a bad parameter surfaces as an exception
// from that call, and ViewText reads the text shown for one mode. The tests follow an adapter's
// life: construction and registration, then measuring, then placing beside an optional label, and
// finally clicks and cell updates. Tests that check positions or click lay the adapter out first.
class ToggleAdapter : public AdapterTest {
protected:
    UI_KivToggleAdapter* Toggle(const std::string& text) {
        return Make<UI_KivToggleAdapter>(Parameters(text), "toggler");
    }
    // Gives "none" both for a mode without a view and for a view that is not static text, since
    // the cast of a null pointer is null too.
    static std::string ViewText(const ui::UI_Toggle& toggle, ui::ToggleMode mode) {
        auto* text = dynamic_cast<ui::UI_StaticText*>(toggle.GetView(mode));
        return text ? qircore::UTF16to8(text->GetValue()) : "none";
    }
};

// The second mode needs value_off to be the bool true while value_on is not true. A value of
// another type counts as false: 'yes' for value_on leaves the second mode, and 1 for value_off
// leaves the first.
TEST_F(ToggleAdapter, TheTwoBoolsChooseTheStartingMode) {
    const struct {
        const char* values;
        ui::ToggleMode mode;
    } cases[] = {
        {"", ui::kToggleModeFirst},
        {", value_on: true", ui::kToggleModeFirst},
        {", value_off: false", ui::kToggleModeFirst},
        {", value_off: true", ui::kToggleModeSecond},
        {", value_on: true, value_off: true", ui::kToggleModeFirst},
        {", value_on: false, value_off: true", ui::kToggleModeSecond},
        {", value_on: 'yes', value_off: true", ui::kToggleModeSecond}, // not a bool: false
        {", value_off: 1", ui::kToggleModeFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        const ui::UI_Toggle& toggle =
            *Toggle(std::string("{on_text: 'On', off_text: '$$$/test/Toggle/Off=Off'") + c.values + "}")
                 ->GetControl();
        EXPECT_EQ(toggle.GetValue(), c.mode);
        EXPECT_EQ(ViewText(toggle, ui::kToggleModeFirst), "On");
        EXPECT_EQ(ViewText(toggle, ui::kToggleModeSecond), "Off") << "localized";
        EXPECT_TRUE(toggle.GetSwitchOnClick());
    }
}

// The control must be found under the adapter's identifier, and its node ID must be that same
// identifier in UTF-8.
TEST_F(ToggleAdapter, TheToggleIsRegisteredInTheParent) {
    UI_KivToggleAdapter* adapter = Toggle("{on_text: 'On'}");
    const ui::UI_Toggle& toggle = *adapter->GetControl();
    EXPECT_EQ(toggle.UI_GetParentNode(), top.get());
    EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
    EXPECT_EQ(toggle.UI_GetNodeID(), qircore::UTF16to8(adapter->GetIdentifier()));
    EXPECT_TRUE(toggle.UI_IsShown());
    EXPECT_EQ(ViewText(toggle, ui::kToggleModeSecond), "none");
    EXPECT_FALSE(adapter->HasLabel()) << "no name, no label";
}

TEST_F(ToggleAdapter, ATextThatIsNoStringRaisesBadCast) {
    // A number and a name stand for the non-string types. Leaving a text out is no error, as the
    // other tests do so.
    for (const char* parameters : {"{on_text: 3}", "{off_text: @off}"}) {
        SCOPED_TRACE(parameters);
        EXPECT_THROW(Toggle(parameters), tolvu::bad_cast);
    }
}

// Only the wider text counts: 'Automatic' has 9 characters, so 9 * 6 + 20 = 74 whatever the other
// text is. With no text the padding of 20 remains.
TEST_F(ToggleAdapter, MeasureSizesTheTextsItHasAndIsAlways28High) {
    // Fixed metrics: 6 pixels a character; 10 pixels of padding on either side of the widest text.
    const struct {
        const char* parameters;
        std::int32_t width;
    } cases[] = {
        {"{on_text: 'On', off_text: 'Off'}", 18 + 20},
        {"{on_text: 'Automatic', off_text: 'Off'}", 54 + 20},
        {"{on_text: 'On'}", 12 + 20},
        {"{off_text: 'Off'}", 18 + 20},
        {"{}", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        UI_KivToggleAdapter* adapter = Toggle(c.parameters);
        tolvu::extents_t extents;
        adapter->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, 28);
        EXPECT_TRUE(extents.horizontal.guide_set.empty());
    }
    UI_KivToggleAdapter* adapter = Toggle("{on_text: 'On'}");
    tolvu::extents_t extents;
    adapter->measure(extents);
    // Measuring also sizes the text's own view, without the padding: 2 characters give 12, while
    // the adapter asks for 32.
    auto* on = adapter->GetControl()->GetView(ui::kToggleModeFirst);
    EXPECT_EQ(on->UI_GetLocalRectF(false).width, 12);
    EXPECT_EQ(on->UI_GetLocalRectF(false).height, dynamic_cast<ui::UI_StaticText*>(on)->GetFontSize())
        << "as high as its font size";
}

TEST_F(ToggleAdapter, BesideItsLabelTheToggleKeepsTheWholePlacedWidth) {
    UI_KivToggleAdapter* adapter = Toggle("{name: 'Mode:', on_text: 'On', off_text: 'Off'}");
    // Asserted because the label is dereferenced below.
    ASSERT_TRUE(adapter->GetTextLabel());
    const tolvu::place_data_t place = Lay(*adapter, 10, 20);
    // "Mode:" is 30 wide: its column comes before the toggle, which is as wide as the whole slot.
    EXPECT_EQ(place.horizontal.length, 30 + 38);
    EXPECT_EQ(place.vertical.length, 28);
    // The label moves the toggle right to x = 40, but the width is the slot's 68, not the 38 the
    // toggle measured.
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{10 + 30, 20, 68, 28}));
    EXPECT_EQ(adapter->GetTextLabel()->UI_GetLocalRectF(true).x, 10);

    UI_KivToggleAdapter* plain = Toggle("{on_text: 'On'}");
    Lay(*plain, 5, 6);
    // Without a label there is no column to skip, so the toggle starts at the slot's left edge
    // with its measured 12 + 20.
    EXPECT_EQ(plain->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{5, 6, 32, 28}));
}

// The monitor counts values the adapter reports. A displayed value must leave the mode alone, and
// a click must switch the mode without a report.
TEST_F(ToggleAdapter, TheModeIsNoCellsAndOnlyTheEnabledStateFollowsOne) {
    UI_KivToggleAdapter* adapter = Toggle("{on_text: 'On', off_text: 'Off'}");
    int sent = 0;
    adapter->monitor([&](const any_regular_t&) { ++sent; });
    adapter->display(any_regular_t(true));
    EXPECT_EQ(adapter->GetControl()->GetValue(), ui::kToggleModeFirst);
    // The control needs a place before the simulated user can click it.
    Lay(*adapter);
    ui::UserSimulator user(manager.get());
    user.Click(adapter->GetControl().get());
    EXPECT_EQ(adapter->GetControl()->GetValue(), ui::kToggleModeSecond) << "the toolkit switches";
    EXPECT_EQ(sent, 0);
    // Both directions are checked, so an adapter that only ever disables would fail.
    adapter->enable(false);
    EXPECT_TRUE(adapter->GetControl()->UI_IsDisabled());
    adapter->enable(true);
    EXPECT_FALSE(adapter->GetControl()->UI_IsDisabled());
}

} // namespace
} // namespace adapter_test
