// The number edit and the display number: what their parameters and units make of the control,
// what a displayed value does to it, what each kind of user change sends, the echo of a change,
// the unit popup's re-scaling (through a popup maker of the test's own), the label with its
// mnemonic, and the display number's choice of unit by magnitude.

#include <cmath>
#include <limits>
#include <vector>

#include <boost/make_shared.hpp>

#include "adapters/adapter_test_support.hpp"
#include "adapters/standard/UI_KivDisplayNumberAdapter.hpp"
#include "adapters/standard/UI_KivNumericEditAdapter.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/string.hpp"

namespace {

using namespace adapter_test;
using NumberEditAdapter = UI_KivNumericEditAdapter<ui::UI_NumberEdit>;

any_regular_t num(double d) {
    return any_regular_t(d);
}
// Makes a string, not a name_t; the adapters can tell the two types apart, and texts such as a
// unit's name or a format are passed as strings.
any_regular_t str(const char* s) {
    return any_regular_t(tolvu::string_t(s));
}
// The order of the list matters: the first unit is the one a number edit starts with, and the unit
// popup shows the names in the same order.
any_regular_t units(std::initializer_list<dictionary_t> list) {
    tolvu::array_t a;
    for (const auto& d : list) a.push_back(any_regular_t(d));
    return any_regular_t(a);
}
// The pair is read in opposite directions by the two adapters. The number edit shows value *
// factor + offset, so scale(2, 1) turns 5 into 11; the display number shows (value - offset) /
// factor, so scale(2, 10) turns 15 into 2.5.
any_regular_t scale(double factor, double offset = 0) {
    tolvu::array_t a;
    a.push_back(num(factor));
    a.push_back(num(offset));
    return any_regular_t(a);
}

class NumberEdit : public AdapterTest {
protected:
    // The popup maker goes in through the constructor, so a test that wants a unit popup calls
    // InstallPopups before this. The new adapter is handed to the holder and is not deleted here.
    // Every value it sends ends up in `sent`, which the tests clear between steps.
    NumberEditAdapter* Edit(const dictionary_t& p) {
        auto* edit = new NumberEditAdapter(name_t("widget"), p, parent, *token, popup_maker);
        holder->InsertAdapter(edit);
        edit->monitor([this](const double& v) { sent.push_back(v); });
        return edit;
    }
    /// Unit popups as the popup adapters make them: a menu popup of the unit names, item 0 chosen,
    /// in the parent's container; its layout operations are logged.
    void InstallPopups() {
        // The maker returns the control together with its two layout functions. The same popup is
        // also put into the parent's container and into `popups`, where tests find it by the order
        // of creation.
        popup_maker = [this](const std::vector<std::string>& names, const WidgetNode&, const FactoryToken&) {
            boost::intrusive_ptr<ui::UI_Popup> popup = new ui::UI_Popup(0, false);
            for (const std::string& name : names) popup->AppendItem(qircore::UTF8to16(name));
            // Item 0 must be chosen from the start because the adapter starts with the first unit;
            // the popup and the field would otherwise disagree.
            popup->SetValue(0);
            popup->UI_SetLocalRectF({300, 0, 40, 21});
            top->ChildPushBack(popup);
            popups.push_back(popup);
            unit_popup_t made;
            made.control = popup;
            // The measured size is fixed at 40 by 25 whatever the control's rectangle is, so the
            // layout tests can count on these numbers.
            made.measure = [](tolvu::extents_t& e) {
                e.horizontal.length = 40;
                e.vertical.length = 25;
            };
            // Only logs where the popup would go, as position and length; the control itself is
            // not moved.
            made.place = [this](const tolvu::place_data_t& p) {
                placed.push_back({p.horizontal.position, p.horizontal.length});
            };
            return made;
        };
    }
    void ChooseUnit(std::size_t popup, std::int32_t item) {
        // The choice is prepared before the click, because the click is what opens the menu and
        // the answer has to be ready by then. Menu items count from 1 and `item` from 0, hence the
        // + 1.
        user.ChooseMenuItem(item + 1);
        user.Click(popups.at(popup).get());
    }
    // The click gives the field the focus and selects its text, so the typed text replaces the old
    // number. Return then ends the edit. Each key is its own change, so a text of two characters
    // can send two values.
    void TypeAndReturn(NumberEditAdapter* edit, const char* text) {
        user.Click(edit->GetControl().get());
        user.TypeText(text);
        user.PressKey(ui::kKeyReturn);
    }

    unit_popup_maker_t popup_maker; ///< what the number edits make their unit popups with; none at first
    std::vector<double> sent;
    std::vector<boost::intrusive_ptr<ui::UI_Popup>> popups;
    std::vector<std::pair<int, int>> placed;
    ui::UserSimulator user{manager.get()};
};

TEST_F(NumberEdit, TheFirstUnitHasTheLastWordOnTheField) {
    // A unit takes its own field where it has one and the widget's parameter otherwise: in the
    // last row the maximum 30 comes from "cm" and the minimum 0 from outside the list. Note that
    // numeric_limits<double>::min() is the smallest positive normal number, not the most negative
    // one, so tests that show 0 or less pass a "min_value" themselves.
    const struct {
        const char* what;
        dictionary_t parameters;
        double min, max;
        std::int32_t decimals;
        std::uint16_t flags;
        double increment;
    } cases[] = {
        {"nothing given: 0 decimals and flags 4, not the constructor's 6",
         {},
         std::numeric_limits<double>::min(),
         std::numeric_limits<double>::max(),
         0,
         4,
         1},
        {"max_digits loses to the unit's maximum", parameters({{"max_digits", num(3)}}),
         std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 0, 4, 1},
        {"max_value 999 is the unit's maximum too",
         parameters({{"max_digits", num(3)}, {"max_value", num(999)}}), std::numeric_limits<double>::min(),
         999, 0, 4, 1},
        {"decimals with trailing zeroes",
         parameters({{"decimal_places", num(2)}, {"trailing_zeroes", any_regular_t(true)}}),
         std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 2, 0, 1},
        {"the range and step",
         parameters({{"min_value", num(-5)}, {"max_value", num(5)}, {"increment", num(0.5)}}), -5, 5, 0, 4,
         0.5},
        {"the first listed unit's own fields",
         parameters({{"min_value", num(0)},
                     {"units", units({parameters({{"name", str("cm")}, {"max_value", num(30)}}),
                                      parameters({{"name", str("mm")}})})}}),
         0, 30, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& control = *Edit(c.parameters)->GetControl();
        EXPECT_EQ(control.GetMinValue(), c.min);
        EXPECT_EQ(control.GetMaxValue(), c.max);
        EXPECT_EQ(control.GetDecimalPlaces(), c.decimals);
        EXPECT_EQ(control.GetFormatFlags(), c.flags);
        EXPECT_EQ(control.GetIncrement(), c.increment);
    }
}

TEST_F(NumberEdit, DigitsWidenTheField) {
    // The fixed font's zero is 6 pixels wide; the field is 6 pixels wider than its digits.
    EXPECT_EQ(Edit({})->GetControl()->UI_GetLocalRectF(false).width, 66) << "10 digits by default";
    EXPECT_EQ(Edit(parameters({{"digits", num(4)}}))->GetControl()->UI_GetLocalRectF(false).width, 30);
    EXPECT_EQ(Edit(parameters({{"digits", num(0)}}))->GetControl()->UI_GetLocalRectF(false).width, 21)
        << "the default size of a text field without a skin";
    EXPECT_EQ(Edit(parameters({{"digits", num(4294967300.0)}}))->GetControl()->UI_GetLocalRectF(false).width,
              30)
        << "2^32 + 4 digits: the low 32 bits";
}

TEST_F(NumberEdit, ADisplayedValueIsShownInTheCurrentUnit) {
    NumberEditAdapter* edit =
        Edit(parameters({{"scale", scale(2, 1)}, {"min_value", num(0)}, {"max_value", num(21)}}));
    const struct {
        double cell;
        double shown;
    } steps[] = {{5, 11}, {0, 1}, {10, 21}, {50, 21}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.cell);
        edit->display(s.cell);
        EXPECT_EQ(edit->GetControl()->GetValue(), s.shown);
    }
    EXPECT_TRUE(sent.empty()) << "a display sends nothing";
    // The field is changed without the adapter so that a repeated display can be seen. The
    // comparison uses the cell value 50 and not the 21 it was held at, so the second 50 is skipped
    // and the 3 stays.
    edit->GetControl()->SetValue(3);
    edit->display(50);
    EXPECT_EQ(edit->GetControl()->GetValue(), 3) << "the value last shown is not shown again";
}

TEST_F(NumberEdit, EachKindOfUserChangeSendsTheUnscaledNumber) {
    NumberEditAdapter* edit = Edit(parameters({{"scale", scale(10)}, {"min_value", num(-1000)}}));
    edit->display(5);
    EXPECT_EQ(edit->GetControl()->GetText(), u"50");
    // The shown number is divided by 10 on its way out: "2" sends 0.2 and "20" sends 2. Return
    // adds nothing, since the number has not changed since the last key.
    TypeAndReturn(edit, "20");
    EXPECT_EQ(sent, (std::vector<double>{0.2, 2})) << "every keystroke, not only the final change";
    sent.clear();
    // The adapter remembers the 2 it sent, so the same value coming back from the cell does not
    // rewrite the text while the user may still be typing.
    edit->display(2);
    EXPECT_EQ(edit->GetControl()->GetText(), u"20") << "the echo leaves the field alone";

    // The step of 1 applies to the shown number, so 20 becomes 21 and the cell receives 2.1.
    user.PressKey(ui::kKeyUp);
    EXPECT_EQ(sent, (std::vector<double>{2.1})) << "an arrow key steps the shown number";
    sent.clear();
    user.TypeText("7"); // after the step the text is not selected: the 7 is appended
    // The appended 7 made 217 and sent 21.7. That value had already reached the cell, so restoring
    // the field to 21 has to send 2.1 as well; otherwise the cell would keep the abandoned number.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(sent, (std::vector<double>{21.7, 2.1})) << "Escape ends the change with the number put back";
    sent.clear();

    edit->display(0.5);
    // A cell of 0.5 shows as 5, so typing 5 over it leaves the number as it was.
    TypeAndReturn(edit, "5");
    EXPECT_TRUE(sent.empty()) << "typing the number shown sends nothing";
}

TEST_F(NumberEdit, WithoutAPopupMakerSeveralUnitsShowTheFirst) {
    NumberEditAdapter* edit =
        Edit(parameters({{"units", units({parameters({{"name", str("cm")}}),
                                          parameters({{"name", str("mm")}, {"scale", scale(10)}})})}}));
    // Both units are still read. Without a popup there is no way to switch, so the first one
    // applies: 3 shows as 3, not as the 30 of "mm".
    EXPECT_EQ(edit->GetUnits().size(), 2u);
    EXPECT_FALSE(edit->GetUnitPopup().control);
    edit->display(3);
    EXPECT_EQ(edit->GetControl()->GetValue(), 3);
    tolvu::extents_t extents;
    edit->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 66) << "no room for a popup";
}

TEST_F(NumberEdit, AnotherUnitRescalesTheShownNumberAndTypingGoesBackUnscaled) {
    InstallPopups();
    NumberEditAdapter* edit = Edit(parameters(
        {{"min_value", num(0)},
         {"units",
          units({parameters({{"name", str("cm")}, {"max_value", num(100)}}),
                 parameters({{"name", str("mm")}, {"scale", scale(10)}, {"max_value", num(1000)}})})}}));
    // The lines below index popups[0], so the test has to stop here if none was made.
    ASSERT_TRUE(edit->GetUnitPopup().control);
    EXPECT_EQ(popups[0]->GetItemText(1), u"mm");
    edit->display(50);
    EXPECT_EQ(edit->GetControl()->GetValue(), 50);
    // The range has to change before the number does. The cell's 50 is 500 mm; held in the old
    // range of "cm" it would stop at 100.
    ChooseUnit(0, 1);
    EXPECT_EQ(edit->GetCurrentUnit(), 1u);
    EXPECT_EQ(edit->GetControl()->GetValue(), 500)
        << "re-scaled into the new unit's range, not held in the old";
    EXPECT_EQ(edit->GetControl()->GetMaxValue(), 1000);
    EXPECT_TRUE(sent.empty()) << "choosing a unit leaves the cell alone";
    // Typing now goes back through the new unit: 2 mm and 20 mm are 0.2 and 2 in the cell's own
    // measure.
    TypeAndReturn(edit, "20");
    EXPECT_EQ(sent, (std::vector<double>{0.2, 2}));
    edit->display(7);
    EXPECT_EQ(edit->GetControl()->GetValue(), 70);
    // The popup reports a choice even when the item is the current one, and the number must not be
    // scaled a second time, which would make 70 into 700.
    ChooseUnit(0, 1);
    EXPECT_EQ(edit->GetControl()->GetValue(), 70) << "the same unit again changes nothing";

    // Enabling goes through the adapter to both controls, since a live popup beside a disabled
    // field could still change the shown number.
    edit->enable(false);
    EXPECT_TRUE(edit->GetControl()->IsDisabled());
    EXPECT_TRUE(popups[0]->IsDisabled());
    edit->enable(true);
    EXPECT_FALSE(popups[0]->IsDisabled());
}

TEST_F(NumberEdit, ThePopupSitsRightOfTheField) {
    InstallPopups();
    NumberEditAdapter* edit =
        Edit(parameters({{"units", units({parameters({{"name", str("cm")}}),
                                          parameters({{"name", str("mm")}, {"scale", scale(10)}})})}}));
    tolvu::extents_t extents;
    // Measuring comes before placing, because the place is divided using the popup width kept from
    // here.
    edit->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 66 + 40 + 10) << "the field, the popup and the gap of 10";
    EXPECT_EQ(extents.vertical.length, 25) << "the taller of the two";
    tolvu::place_data_t place;
    place.horizontal.position = 5;
    place.horizontal.length = 116;
    place.vertical.length = 25;
    edit->place(place);
    const ui::RectT<float> r = edit->GetControl()->UI_GetLocalRectF(true);
    EXPECT_EQ(r.x, 5);
    // The popup's share is 50 although its own measure gave 40, so the field gets 56, less than
    // the 66 it measured. Field, gap and popup fill the place exactly: 56 + 10 + 50 = 116.
    EXPECT_EQ(r.width, 116 - 10 - 50) << "the length less the gap and the popup's measured width";
    ASSERT_EQ(placed.size(), 1u);
    // The popup starts after the field and the gap, at 5 + 56 + 10 = 71.
    EXPECT_EQ(placed[0], std::make_pair(5 + 56 + 10, 50));
}

TEST_F(NumberEdit, TheNameIsALabelWithAMnemonicThatFocusesTheField) {
    // The ampersand marks the letter after it as the mnemonic. It is taken out of the label's
    // text, and the letter itself is given to the field, which is the control that can take the
    // focus.
    NumberEditAdapter* edit = Edit(parameters({{"name", str("&Width")}}));
    ASSERT_TRUE(edit->GetTextLabel());
    EXPECT_EQ(edit->GetTextLabel()->GetValue(), u"Width");
    EXPECT_EQ(edit->GetControl()->GetMnemonic(), u'W');
    // The label gets a rectangle of its own, below the field at y = 40, so that the click lands on
    // it and not on the field.
    edit->GetTextLabel()->UI_SetLocalRectF({0, 40, 40, 14});
    user.Click(edit->GetTextLabel().get());
    EXPECT_TRUE(edit->GetControl()->UI_HasKeyboardFocus());
    // The adapter is told once and the label changes along with the field, so callers need not
    // disable it separately.
    edit->enable(false);
    EXPECT_TRUE(edit->GetTextLabel()->UI_IsDisabled()) << "the label follows the field's state";
}

class DisplayNumber : public AdapterTest {
protected:
    UI_KivDisplayNumberAdapter* Display(const dictionary_t& p) { return Make<UI_KivDisplayNumberAdapter>(p); }
};

TEST_F(DisplayNumber, TheLargestUnitTheNumberReaches) {
    UI_KivDisplayNumberAdapter* size = Display(parameters(
        {{"units",
          units({parameters({{"name", str("B")}}), parameters({{"name", str("KB")}, {"scale", scale(1024)}}),
                 parameters({{"name", str("MB")}, {"scale", scale(1048576)}})})}}));
    // The unit is the one with the largest factor that the value reaches: 5000 is over 1024 and
    // shows as 4.88 KB, rounded to 5, while 500 stays in bytes. A value below every factor, such
    // as 0.25, falls back to the first unit, and one beyond the last, such as 1e12, stays in MB
    // with a long number.
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {2048, u"2 KB"}, {5000, u"5 KB"},    {500, u"500 B"},
        {0.25, u"0 B"},  {3145728, u"3 MB"}, {1e12, u"953674 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        size->display(c.value);
        EXPECT_EQ(size->GetControl()->GetValue(), c.text);
    }
    // The text is replaced by hand to show that display compares the incoming number with the last
    // one and leaves the control alone when they are equal.
    size->GetControl()->SetValue(u"kept");
    size->display(1e12);
    EXPECT_EQ(size->GetControl()->GetValue(), u"kept") << "the same value twice sets the text once";
}

TEST_F(DisplayNumber, TheUnitsPatternOffsetAndWidth) {
    // An empty unit list counts as none, so the widget's own name, format and scale make up the
    // single unit.
    UI_KivDisplayNumberAdapter* temperature = Display(parameters({{"name", str("Temperature")},
                                                                  {"format", str("#.0")},
                                                                  {"scale", scale(2, 10)},
                                                                  {"units", units({})}}));
    temperature->display(15);
    EXPECT_EQ(temperature->GetControl()->GetValue(), u"2.5 Temperature")
        << "(15 - 10) / 2 with one decimal; the widget's name is its only unit's name too";
    EXPECT_EQ(temperature->GetControl()->GetName(), u"Temperature");

    UI_KivDisplayNumberAdapter* size =
        Display(parameters({{"digits", num(5)},
                            {"units", units({parameters({{"name", str("B")}}),
                                             parameters({{"name", str("KB")}, {"scale", scale(1024)}})})}}));
    // The division is in whole numbers, so 5 / 2 + 1 is 3. Measuring adds the 2 letters of "KB" to
    // the digits first and gets 7 / 2 + 1 = 4, so the count is final only after a measure.
    EXPECT_EQ(size->GetControl()->GetCharacters(), 3) << "5 / 2 + 1 until measured";
    tolvu::extents_t extents;
    size->measure(extents);
    EXPECT_EQ(size->GetControl()->GetCharacters(), 4) << "(5 + 2) / 2 + 1 with the longest name";
    // The pixel width depends on the font, so the test asks only that there is one.
    EXPECT_GT(extents.horizontal.length, 0);
}

} // namespace
