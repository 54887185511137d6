// The pin-selector adapter: which selector its parameters make, what a displayed number selects,
// what a press on a pin sends, and how it measures and places.

#include <string>
#include <vector>

#include "adapters/value/UI_KivPinSelectorAdapter.hpp"
#include "choice_test_support.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

using Pins = std::vector<qirui::ui::PinSelectorValueType>;

// Numbers go in through display() and come out through simulated presses, with pins counted from
// 0. The adapter remembers the selection it last showed or sent, and most tests change the control
// directly to find out whether a display reached it.
class PinSelectorAdapter : public AdapterTest {
protected:
    UI_KivPinSelectorAdapter* Selector(const std::string& text) {
        // As the setter comes after construction, a selection made by "value" is never recorded as
        // sent.
        UI_KivPinSelectorAdapter* adapter = Make<UI_KivPinSelectorAdapter>(Parameters(text), "pin_selector");
        adapter->monitor(sent.setter());
        Lay(*adapter, 10, 10);
        return adapter;
    }
    void Press(UI_KivPinSelectorAdapter& adapter, ui::PinSelectorValueType pin) {
        // The pin's rectangle comes from the control, so the same click works for both pin counts.
        const ui::RectT<float> r = adapter.GetControl()->GetPinRect(pin);
        user.ClickAt(adapter.GetControl().get(), {r.x + r.width / 2, r.y + r.height / 2});
    }

    sent_t<ui::PinSelectorValueType> sent;
    ui::UserSimulator user{manager.get()};
};

// Only the exact string for four pins gives four; another string or a name falls back to nine.
// "is_large" must be a boolean, so 1 leaves the small size. A "value" of 4.7 is cut to pin 4, and
// a string there is ignored, whereas display() raises bad_cast for one.
TEST_F(PinSelectorAdapter, TheParametersMakeFourOrNinePinsInTwoSizes) {
    const struct {
        const char* parameters;
        ui::PinSelectorType type;
        std::int32_t sizeMode;
        float side;
        ui::PinSelectorValueType selection;
    } cases[] = {
        {"{}", ui::kPinSelectorNinePins, 0, 28, 0},
        {"{selector_type: 'PinSelector_FourPinType'}", ui::kPinSelectorFourPins, 0, 28, 0},
        {"{selector_type: 'PinSelector_NinePinType'}", ui::kPinSelectorNinePins, 0, 28, 0},
        {"{selector_type: 'four'}", ui::kPinSelectorNinePins, 0, 28, 0},
        {"{selector_type: @PinSelector_FourPinType}", ui::kPinSelectorNinePins, 0, 28, 0},
        {"{is_large: true}", ui::kPinSelectorNinePins, 1, 40, 0},
        {"{is_large: 1}", ui::kPinSelectorNinePins, 0, 28, 0},
        {"{value: 4.7}", ui::kPinSelectorNinePins, 0, 28, 4},
        {"{value: '4'}", ui::kPinSelectorNinePins, 0, 28, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // Made without Selector(), so no layout has run and the sides are those set at
        // construction, 28 or 40.
        UI_KivPinSelectorAdapter* adapter = Make<UI_KivPinSelectorAdapter>(Parameters(c.parameters));
        const ui::UI_PinSelector& pins = *adapter->GetControl();
        EXPECT_EQ(pins.GetType(), c.type);
        EXPECT_EQ(pins.GetSizeMode(), c.sizeMode);
        EXPECT_EQ(pins.UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, c.side, c.side})) << "a square";
        EXPECT_EQ(pins.GetSelection(), c.selection);
        EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
        EXPECT_EQ(pins.UI_GetParentNode(), top.get());
        EXPECT_FALSE(pins.GetWantsKeyboardFocus()) << "without \"wants_focus\" the toolkit's own";
    }
    EXPECT_TRUE(Make<UI_KivPinSelectorAdapter>(Parameters("{wants_focus: true}"))
                    ->GetControl()
                    ->GetWantsKeyboardFocus());
}

// Fractions are cut toward zero: 2.9 selects pin 2, and -0.5 selects pin 0 instead of rounding
// down to -1. That row follows pin 8, so the move to 0 is visible.
TEST_F(PinSelectorAdapter, ADisplayedNumberSelectsItsPinTruncated) {
    UI_KivPinSelectorAdapter* adapter = Selector("{}");
    ui::UI_PinSelector& pins = *adapter->GetControl();
    const struct {
        const char* value;
        ui::PinSelectorValueType selection;
    } cases[] = {{"2.9", 2}, {"8", 8}, {"-0.5", 0}, {"3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        adapter->display(Value(c.value));
        EXPECT_EQ(pins.GetSelection(), c.selection);
    }
    // The selection shown last leaves the control alone.
    pins.SetSelection(5);
    // 3.2 becomes 3 before it is compared with the last shown 3, so numbers that differ only in
    // their fraction count as equal and pin 5 stays.
    adapter->display(Value("3.2"));
    EXPECT_EQ(pins.GetSelection(), 5);
    // The conversion fails before the control is touched, as the unchanged selection on the next
    // line confirms.
    EXPECT_THROW(adapter->display(Value("'4'")), tolvu::bad_cast);
    EXPECT_EQ(pins.GetSelection(), 5);
    EXPECT_TRUE(sent.Take().empty()) << "a display sends nothing";
}

// The first display skips the comparison with the last selection, so it is applied whatever the
// control holds at that time.
TEST_F(PinSelectorAdapter, TheFirstDisplayAlwaysReachesTheControl) {
    // "value" selects pin 4; a cell holding 0 must show 0, not leave pin 4 selected.
    UI_KivPinSelectorAdapter* adapter = Selector("{value: 4}");
    EXPECT_EQ(adapter->GetControl()->GetSelection(), 4);
    adapter->display(Value("0"));
    EXPECT_EQ(adapter->GetControl()->GetSelection(), 0);
    UI_KivPinSelectorAdapter* same = Selector("{value: 4}");
    same->display(Value("4"));
    EXPECT_EQ(same->GetControl()->GetSelection(), 4);
    Press(*same, 4);
    EXPECT_TRUE(sent.Take().empty()) << "the selected pin again";
}

TEST_F(PinSelectorAdapter, APressOnAPinSendsItsNumber) {
    for (const char* type : {"PinSelector_FourPinType", "PinSelector_NinePinType"}) {
        SCOPED_TRACE(type);
        UI_KivPinSelectorAdapter* adapter = Selector(std::string("{selector_type: '") + type + "'}");
        // Starts from a known pin, so that the first press below is a real change.
        adapter->display(Value("0"));
        // The last pin is 3 with four pins and 8 with nine.
        const ui::PinSelectorValueType last = adapter->GetControl()->GetPinCount() - 1;
        Press(*adapter, last);
        Press(*adapter, last); // the selected pin: nobody is told
        Press(*adapter, 1);
        // Three presses give two numbers, in the order they were made.
        EXPECT_EQ(sent.Take(), (Pins{last, 1}));
        // The echo of a press leaves the control alone.
        adapter->GetControl()->SetSelection(0);
        // The press on pin 1 already recorded 1 as the last selection, so its echo is dropped and
        // the 0 set behind the adapter's back remains.
        adapter->display(Value("1"));
        EXPECT_EQ(adapter->GetControl()->GetSelection(), 0);
    }
    // A callback that finds the last selection shown sends nothing.
    UI_KivPinSelectorAdapter* adapter = Selector("{value: 2}");
    // Nothing was displayed yet, so the 2 from "value" must already count as the last selection
    // here, although a first display would not be held back by it.
    adapter->OnSelectionChanged();
    EXPECT_TRUE(sent.Take().empty());
}

// Unlike the combo box, "name" makes no label here. Without a label the horizontal guide is 0, the
// control's own left edge; with one, the label column takes its place.
TEST_F(PinSelectorAdapter, OnlyTheLabelParameterMakesALabel) {
    UI_KivPinSelectorAdapter* named = Selector("{name: 'Anchor:'}");
    EXPECT_FALSE(named->HasLabel());
    tolvu::extents_t extents;
    named->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 28);
    EXPECT_EQ(extents.vertical.length, 28);
    EXPECT_EQ(extents.horizontal.guide_set, (tolvu::guide_set_t{0})) << "a guide at its left edge";

    UI_KivPinSelectorAdapter* labelled = Selector("{label: '$$$/test/Pins/Anchor=Anchor:'}");
    ASSERT_TRUE(labelled->GetTextLabel());
    EXPECT_EQ(labelled->GetTextLabel()->GetValue(), u"Anchor:") << "localized";
    tolvu::extents_t with_label;
    labelled->measure(with_label);
    // "Anchor:" is seven characters at 6 pixels each, 42 in all, and the control's 28 is added to
    // that for the total width.
    EXPECT_EQ(with_label.horizontal.guide_set, (tolvu::guide_set_t{42})) << "only the label column";
    EXPECT_EQ(with_label.horizontal.length, 42 + 28);
}

// Each axis is raised to zero by itself, and the length is not shortened by the part cut off: -5
// and -3 give a full 28 by 28 square at the origin.
TEST_F(PinSelectorAdapter, NegativePositionsPlaceTheControlAtZero) {
    UI_KivPinSelectorAdapter* adapter = Selector("{}");
    tolvu::place_data_t place;
    place.horizontal = {28, -5, {}, {0}};
    place.vertical = {28, -3, {}, {}};
    adapter->place(place);
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 28, 28}));
    // Positions above zero are taken as they are, also on an adapter that was placed before.
    place.horizontal.position = 7;
    place.vertical.position = 9;
    adapter->place(place);
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{7, 9, 28, 28}));
}

} // namespace
} // namespace adapter_test
