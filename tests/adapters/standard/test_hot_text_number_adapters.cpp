// The hot-text number and the unit number edit: what their parameters make of the control, what a
// displayed value does, what each kind of user change sends, the hot-text number's empty value and
// its range from a cell, the unit edit's buttons, width and unit, and its list from a parameter or
// a cell.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "adapters/adapter_test_support.hpp"
#include "adapters/standard/UI_KivHotTextNumberAdapter.hpp"
#include "adapters/standard/UI_KivUnitNumericEditAdapter.hpp"
#include "hosting/CellAttachment.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/string.hpp"

namespace {

using namespace adapter_test;

any_regular_t num(double d) {
    return any_regular_t(d);
}
// Makes a string value, which the adapters take as literal text. The helper cell makes a name_t
// instead, which they take as the name of a cell to bind.
any_regular_t str(const char* s) {
    return any_regular_t(tolvu::string_t(s));
}
any_regular_t yes() {
    return any_regular_t(true);
}
any_regular_t cell(const char* name) {
    return any_regular_t(name_t(name));
}
// Makes a list in the form the items parameter expects: an array of dictionaries, with the text of
// the entry under the key name.
any_regular_t entries(std::initializer_list<const char*> names) {
    tolvu::array_t list;
    for (const char* n : names) {
        dictionary_t entry;
        entry[name_t("name")] = str(n);
        list.push_back(any_regular_t(entry));
    }
    return any_regular_t(list);
}

// The range starts with equal limits so that the first binding already covers that border case.
// The items cell starts with two entries, which a later list of another length has to replace
// completely.
const char* const cells = R"(sheet s {
interface:
    range : { min_value: 2, max_value: 2 };
    items : [{ name: "a" }, { name: "b" }];
})";

// Serves both adapters: the unit number tests derive from it and reuse its sheet, SetCell and the
// simulator.
class HotTextNumber : public AdapterTest {
protected:
    HotTextNumber() : AdapterTest(cells) {}

    // The callback is attached after construction, so sent holds what the adapter reports from
    // then on and nothing from the initial value.
    UI_KivHotTextNumberAdapter* Number(const dictionary_t& p) {
        UI_KivHotTextNumberAdapter* number = Make<UI_KivHotTextNumberAdapter>(p);
        number->monitor([this](const any_regular_t& v) { sent.push_back(v); });
        return number;
    }
    // Sets the cell and updates the sheet in one call, so bound views have seen the new value when
    // it returns. An error thrown by a view comes out of this call, which the tests of bad ranges
    // and lists depend on.
    void SetCell(const char* name, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(name), value);
    }
    // A limit without a value is left out of the dictionary altogether, which is how a range with
    // one end is written.
    static any_regular_t Range(std::optional<double> minimum, std::optional<double> maximum) {
        dictionary_t d;
        if (minimum) d[name_t("min_value")] = num(*minimum);
        if (maximum) d[name_t("max_value")] = num(*maximum);
        return any_regular_t(d);
    }

    std::vector<any_regular_t> sent;
    ui::UserSimulator user{manager.get()};
};

// The label and the name are two separate texts: the label is drawn by the control, and the name
// becomes a static text of its own. The & in "&Size" is removed and marks the S after it as the
// mnemonic. Two decimal places turn 5 into "5.00".
TEST_F(HotTextNumber, TheLabelWithItsMnemonicIsInsideAndTheNameBeside) {
    UI_KivHotTextNumberAdapter* number = Number(parameters({{"label", str("&Size")},
                                                            {"name", str("Font")},
                                                            {"value", num(5)},
                                                            {"decimal_places", num(2)},
                                                            {"increment", num(0.5)}}));
    const auto& control = *number->GetControl();
    EXPECT_EQ(control.GetTextLabel(), u"Size");
    EXPECT_EQ(control.GetMnemonic(), u'S');
    ASSERT_TRUE(number->GetTextLabel());
    EXPECT_EQ(number->GetTextLabel()->GetValue(), u"Font");
    EXPECT_EQ(control.GetValue(), 5);
    EXPECT_EQ(control.GetText(), u"5.00");
    EXPECT_EQ(control.GetInPlaceEditDecimalPlaces(), 2);
    EXPECT_EQ(control.GetIncrement(), 0.5);
    EXPECT_EQ(control.UI_GetLocalRectF(false).width, 40) << "the default size";
    EXPECT_EQ(control.UI_GetLocalRectF(false).height, 21);
}

TEST_F(HotTextNumber, DisplayedValuesAndTheEmptyValue) {
    UI_KivHotTextNumberAdapter* number = Number(parameters({{"min_max_filter", cell("range")}}));
    const auto& control = *number->GetControl();
    // Widens the initial range of 2 to 2, so that 4 and 6 fit and the minimum of 1 can be told
    // apart from the values displayed.
    SetCell("range", Range(1, 9));
    number->display(num(4));
    EXPECT_EQ(control.GetValue(), 4);
    // An empty value is a state of its own: the control is marked unknown and shows no text,
    // though it still holds a number. The next number displayed clears that mark.
    number->display(any_regular_t());
    EXPECT_TRUE(control.IsValueUnknown());
    EXPECT_EQ(control.GetValue(), 1) << "an empty value holds the minimum";
    EXPECT_EQ(control.GetText(), u"");
    number->display(num(6));
    EXPECT_FALSE(control.IsValueUnknown());
    EXPECT_EQ(control.GetText(), u"6");
    // Changes the control without the adapter, which still remembers 6, so the repeated display of
    // 6 has no effect.
    number->GetControl()->SetValue(3);
    number->display(num(6));
    EXPECT_EQ(control.GetValue(), 3) << "the value last shown is not shown again";
    try {
        // A text is refused even when it reads as a number; it is not parsed.
        number->display(str("6"));
        FAIL() << "a text is no number";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "edit number must be bound to either a number or an empty_t");
    }
    // Nothing above was a user's change, so neither the displays, nor the new range, nor the
    // direct SetValue may have sent a value.
    EXPECT_TRUE(sent.empty());
}

TEST_F(HotTextNumber, TheRangeCell) {
    UI_KivHotTextNumberAdapter* number = Number(parameters({{"min_max_filter", cell("range")}}));
    const auto& control = *number->GetControl();
    EXPECT_EQ(control.GetMinValue(), 2) << "equal limits are accepted";
    EXPECT_EQ(control.GetMaxValue(), 2);
    // A missing limit keeps its current value, so the minimum stays 2 while the maximum becomes 8.
    SetCell("range", Range(std::nullopt, 8));
    EXPECT_EQ(control.GetMinValue(), 2) << "only the maximum given";
    EXPECT_EQ(control.GetMaxValue(), 8);
    try {
        // The limits are compared after they are stored and are not rolled back. Code that catches
        // this error finds the control with 5 and 3.
        SetCell("range", Range(5, 3));
        FAIL() << "min_value above max_value";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "UI_HotTextNumber: max_value must be greater than min_value.");
    }
    EXPECT_EQ(control.GetMinValue(), 5) << "both limits were applied before the error";
    EXPECT_EQ(control.GetMaxValue(), 3);
}

TEST_F(HotTextNumber, EveryChangeMessageSendsTheNumber) {
    UI_KivHotTextNumberAdapter* number = Number(parameters({{"value", num(5)}, {"increment", num(2)}}));
    // The pointer moves from x = 10 to x = 12 in two steps of one pixel, and a step adds the
    // increment of 2: 5, then 7, then 9.
    user.Drag(number->GetControl().get(), {10, 10}, {12, 10}, 2);
    EXPECT_EQ(sent, (std::vector<any_regular_t>{num(7), num(9)})) << "each step of a drag";
    sent.clear();
    number->display(num(9)); // the echo
    // The click opens the number for editing and Return commits it unchanged. The 9 is sent
    // although the adapter has just displayed it: the echo check stops repeated displays, not
    // messages from the user.
    user.Click(number->GetControl().get());
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent, (std::vector<any_regular_t>{num(9)})) << "also a change to the same number";
}

// The width is the label plus room for the widest number, which is derived from the maximum and
// the decimal places, not from the current value. The same extents object is measured into three
// times, so the length is overwritten and not added to.
TEST_F(HotTextNumber, ItMeasuresItsLabelAndItsWidestNumber) {
    UI_KivHotTextNumberAdapter* number = Number(parameters({{"label", str("Size")}}));
    number->GetControl()->SetMaxValue(0);
    tolvu::extents_t extents;
    number->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 24 + 30) << "a maximum of 0: the label and 30";
    number->GetControl()->SetMaxValue(100);
    number->GetControl()->SetDecimalPlaces(2);
    number->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 24 + 5 * 6 + 10) << "the label, 100MM and 10";
    // With the label gone the number's part is 5 * 6 + 10 = 40, which equals the preferred width.
    number->GetControl()->SetTextLabel(u"");
    number->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 40) << "the preferred width is the least";
}

// This adapter reports plain doubles, so its values are gathered in numbers and the inherited sent
// stays unused here.
class UnitNumberEdit : public HotTextNumber {
protected:
    UI_KivUnitNumericEditAdapter* Edit(const dictionary_t& p) {
        UI_KivUnitNumericEditAdapter* edit = Make<UI_KivUnitNumericEditAdapter>(p);
        edit->monitor([this](const double& v) { numbers.push_back(v); });
        return edit;
    }
    // Copies the list so that it can be compared as a vector. The begin and end come from two
    // calls, so GetPopupList has to return a reference to one and the same list.
    std::vector<std::u16string> List(UI_KivUnitNumericEditAdapter* edit) {
        return {edit->GetControl()->GetPopupList().begin(), edit->GetControl()->GetPopupList().end()};
    }
    std::vector<double> numbers;
};

// The arguments are stepper, slider, popuplist and whether there are items. The stepper gives 1,
// the slider 2 and the list button 4, and a slider rules the list button out: stepper, slider and
// items together make 1 + 2 = 3.
TEST(UnitNumberEditFlags, ButtonsFromTheParameters) {
    EXPECT_EQ(UnitNumberEditFlags(false, true, true, false), 2u) << "a slider, no list button";
    EXPECT_EQ(UnitNumberEditFlags(false, false, true, false), 4u);
    EXPECT_EQ(UnitNumberEditFlags(false, false, false, true), 4u) << "items alone ask for the list";
    EXPECT_EQ(UnitNumberEditFlags(true, true, false, true), 3u);
    EXPECT_EQ(UnitNumberEditFlags(true, false, false, false), 1u);
    EXPECT_EQ(NumberEditUnitFromName("NumberEditUnit_Pica"), ui::NumberEditUnit_Pica);
    EXPECT_EQ(NumberEditUnitFromName("NumberEditUnit_Time"), ui::NumberEditUnit_Time);
    // Names have to match exactly: the plural "Points" is not known, although
    // "NumberEditUnit_Point" is. An unknown name means no unit and raises no error.
    EXPECT_EQ(NumberEditUnitFromName("NumberEditUnit_Points"), ui::NumberEditUnit_NoUnit);
    EXPECT_EQ(NumberEditUnitFromName("NumberEditUnit_MMM"), ui::NumberEditUnit_NoUnit);
}

// The text takes 6 per digit plus 6, so 12 digits make 78 and 8 make 54. A known unit counts as
// two more digits, giving 66. A stepper adds 13 and a list button 15, but just when digits is
// given. Two digits are expected at 21, above the 18 of that sum.
TEST_F(UnitNumberEdit, TheParametersMakeTheField) {
    const struct {
        const char* what;
        dictionary_t parameters;
        std::uint32_t flags;
        bool snap;
        float width;
        ui::NumberEditUnit unit;
    } cases[] = {
        {"nothing: 12 digits and no buttons", {}, 0, true, 78, ui::NumberEditUnit_NoUnit},
        {"digits absent: no button widths", parameters({{"stepper", yes()}}), 1, true, 78,
         ui::NumberEditUnit_NoUnit},
        {"8 digits and a stepper", parameters({{"digits", num(8)}, {"stepper", yes()}}), 1, true, 54 + 13,
         ui::NumberEditUnit_NoUnit},
        {"a unit takes two digits more",
         parameters({{"digits", num(8)}, {"stepper", yes()}, {"unit", str("NumberEditUnit_Point")}}), 1, true,
         66 + 13, ui::NumberEditUnit_Point},
        {"a slider and snapping off",
         parameters({{"slider", yes()}, {"snap_to_int", any_regular_t(false)}, {"popuplist", yes()}}), 2,
         false, 78, ui::NumberEditUnit_NoUnit},
        {"snapping is read only with a slider", parameters({{"snap_to_int", any_regular_t(false)}}), 0, true,
         78, ui::NumberEditUnit_NoUnit},
        {"a list with its button's width", parameters({{"digits", num(2)}, {"items", entries({"1"})}}), 4,
         true, 21 + 15, ui::NumberEditUnit_NoUnit},
        {"an unknown unit", parameters({{"unit", str("inches")}}), 0, true, 78, ui::NumberEditUnit_NoUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& control = *Edit(c.parameters)->GetControl();
        EXPECT_EQ(control.GetFlags(), c.flags);
        EXPECT_EQ(control.GetSnapToInteger(), c.snap);
        EXPECT_EQ(control.UI_GetLocalRectF(false).width, c.width);
        EXPECT_EQ(control.GetUnits(), c.unit);
    }
    // Three digits allow at most 10^3 - 1 = 999, and the initial 5000 is brought down to that
    // limit.
    const auto& limited = *Edit(parameters({{"max_digits", num(3)}, {"value", num(5000)}}))->GetControl();
    EXPECT_EQ(limited.GetMaxValue(), 999) << "max_digits stays without max_value";
    EXPECT_EQ(limited.GetValue(), 999);
    EXPECT_EQ(limited.GetDecimalPlaces(), 6);
}

TEST_F(UnitNumberEdit, DisplayedValuesAndUserChanges) {
    UI_KivUnitNumericEditAdapter* edit = Edit(parameters({{"stepper", yes()}, {"digits", num(8)}}));
    edit->display(3);
    EXPECT_EQ(edit->GetControl()->GetValue(), 3);
    // With 8 digits the text is 54 wide and the stepper covers 54 to 67, so x = 60 hits it. One
    // step up from 3 sends 4.
    user.ClickAt(edit->GetControl().get(), {60, 3}); // the stepper's upper half
    EXPECT_EQ(numbers, (std::vector<double>{4})) << "the stepper's change, once";
    edit->display(4); // the echo
    // Puts the control at another number without the adapter, to show that a repeated 4 does not
    // reach it.
    edit->GetControl()->SetValue(1);
    edit->display(4);
    EXPECT_EQ(edit->GetControl()->GetValue(), 1) << "the value last sent is not shown again";
    user.Click(edit->GetControl().get()); // the text, left of the stepper: focused, all selected
    // Typing replaces the selected text, so "1" sends 1 and "12" sends 12. The 1 is sent although
    // the control already held it, and Return adds no third message, unlike in the hot-text
    // number.
    user.TypeText("12");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(numbers, (std::vector<double>{4, 1, 12})) << "each keystroke's number";
    edit->enable(false);
    EXPECT_TRUE(edit->GetControl()->IsDisabled());
}

// An entry has to be a dictionary with a name; a bare number or an empty dictionary fails with
// bad_cast. A parameter that is no list at all is ignored and leaves the popup list empty.
TEST_F(UnitNumberEdit, ItemsFromAParameter) {
    UI_KivUnitNumericEditAdapter* edit =
        Edit(parameters({{"items", entries({"$$$/test/Small=small", "72 pt"})}}));
    EXPECT_EQ(List(edit), (std::vector<std::u16string>{u"small", u"72 pt"})) << "localized";
    tolvu::array_t bad;
    bad.push_back(num(1));
    EXPECT_THROW(Edit(parameters({{"items", any_regular_t(bad)}})), tolvu::bad_cast);
    tolvu::array_t nameless;
    nameless.push_back(any_regular_t(dictionary_t()));
    EXPECT_THROW(Edit(parameters({{"items", any_regular_t(nameless)}})), tolvu::bad_cast);
    EXPECT_TRUE(List(Edit(parameters({{"items", num(3)}}))).empty()) << "another type adds nothing";
}

TEST_F(UnitNumberEdit, ItemsFromACellReplaceTheListEachTime) {
    UI_KivUnitNumericEditAdapter* edit = Edit(parameters({{"items", cell("items")}}));
    // The reference to a cell already counts as having items, so the list button appears without a
    // popuplist parameter.
    EXPECT_EQ(edit->GetControl()->GetFlags(), 4u);
    EXPECT_EQ(List(edit), (std::vector<std::u16string>{u"a", u"b"}));
    SetCell("items", entries({"c", "d", "e"}));
    EXPECT_EQ(List(edit), (std::vector<std::u16string>{u"c", u"d", u"e"})) << "no stale entries";
    // The good entry "f" stands before the bad one, so a list filled entry by entry would show it.
    // The old entries remain, so the new list is read to its end before the old one is replaced.
    tolvu::array_t bad = entries({"f"}).cast<tolvu::array_t>();
    bad.push_back(num(1));
    EXPECT_THROW(SetCell("items", any_regular_t(bad)), tolvu::bad_cast);
    EXPECT_EQ(List(edit), (std::vector<std::u16string>{u"c", u"d", u"e"})) << "a bad list leaves the old one";
}

TEST_F(UnitNumberEdit, ItMeasuresItsPreferredSize) {
    // Four digits make 4 * 6 + 6 = 30, and there are no buttons to add.
    UI_KivUnitNumericEditAdapter* edit = Edit(parameters({{"digits", num(4)}}));
    tolvu::extents_t extents;
    edit->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 30);
    EXPECT_EQ(extents.vertical.length, 21);
    // Has to stop the test on an empty guide set, because the next line reads its first element.
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u) << "no label: the left edge is a guide";
    EXPECT_EQ(extents.horizontal.guide_set[0], 0);
    UI_KivUnitNumericEditAdapter* named = Edit(parameters({{"digits", num(4)}, {"name", str("Size")}}));
    ASSERT_TRUE(named->GetTextLabel());
    EXPECT_EQ(named->GetTextLabel()->GetValue(), u"Size");
}

// At 6 per digit the second field is far wider than 2147483647, the largest 32-bit length. The sum
// of label and field has to stop at that value instead of wrapping round, and the guide for the
// label must not move.
TEST_F(UnitNumberEdit, AFieldWiderThanALayoutLengthKeepsTheLargestLengthBesideItsLabel) {
    tolvu::extents_t narrow, wide;
    Edit(parameters({{"digits", num(4)}, {"name", str("Size")}}))->measure(narrow);
    ASSERT_EQ(narrow.horizontal.guide_set.size(), 1u);
    // Takes the label's guide from a narrow field with the same name, so the comparison needs no
    // fixed number.
    const std::int32_t label = narrow.horizontal.guide_set[0];
    Edit(parameters({{"digits", num(858188218)}, {"name", str("Size")}}))->measure(wide);
    EXPECT_EQ(wide.horizontal.length, std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(wide.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(wide.horizontal.guide_set[0], label);
}

} // namespace
