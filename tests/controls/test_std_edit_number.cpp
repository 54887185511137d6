// The standard edit number: parts, units, scaling, range, items mode, setters and layout.

#include "std_edit_number_fixture.hpp"

#include <limits>

namespace controls_test {
namespace {

using StdEditNumbers = StdEditNumberTest;

TEST_F(StdEditNumbers, WhichPartsTheFlagsMake) {
    // The last six fields say which parts must exist. Items mode puts a popup in the place of the
    // number field, and an inline unit needs no part of its own. In the last row the inline unit
    // takes precedence: neither the unit popup nor the label is made, although several units are
    // allowed.
    struct Case {
        const char* what;
        EditNumberFlags flags;
        bool slider, edit, valuePopup, flyout, unitPopup, unitLabel;
    } cases[] = {
        {"plain", {}, false, true, false, false, false, true},
        {"slider", {.slider = true}, true, true, false, false, false, true},
        {"items", {.items = true}, false, false, true, false, false, true},
        {"inline unit", {.inlineUnit = true}, false, true, false, false, false, false},
        {"flyout", {.flyout = true}, false, true, false, true, false, true},
        {"several units", {.severalUnits = true}, false, true, false, false, true, true},
        {"several inline units",
         {.inlineUnit = true, .severalUnits = true},
         false,
         true,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.flags);
        EXPECT_EQ(control->GetSlider() != nullptr, c.slider);
        EXPECT_EQ(control->GetNumberEdit() != nullptr, c.edit);
        EXPECT_EQ(control->GetValuePopup() != nullptr, c.valuePopup);
        EXPECT_EQ(control->GetFlyoutButton() != nullptr, c.flyout);
        EXPECT_EQ(control->GetUnitPopup() != nullptr, c.unitPopup);
        EXPECT_EQ(control->GetUnitLabel() != nullptr, c.unitLabel);
        // The 1 stands for a part present in every row, and each bool adds 0 or 1. The plain
        // control has 1 + 1 + 1 = 3 children, the one with a slider 4. This catches a part that is
        // created without being asked for.
        EXPECT_EQ(control->GetComposite()->GetChildCount(),
                  1u + c.slider + c.edit + c.valuePopup + c.flyout + c.unitPopup + c.unitLabel);
        EXPECT_EQ(control->UI_GetNodeID(), "UI_TpxStdEditNumber");
        if (c.unitPopup) {
            EXPECT_FALSE(control->GetUnitPopup()->UI_IsShown()) << "hidden until a second unit";
        }
    }
    // Items mode starts with two entries of its own, a disabled "Other" and a separator, so
    // entries added later begin at index 2.
    Make({.items = true});
    EXPECT_EQ(control->GetValuePopup()->GetItemText(0), u"Other");
    EXPECT_FALSE(control->GetValuePopup()->IsItemEnabled(0));
    EXPECT_EQ(control->GetValuePopup()->GetItemText(1), u"") << "a separator";
    EXPECT_EQ(control->GetFormatFlags(), 0) << "no format flags in items mode";
}

TEST_F(StdEditNumbers, ValuesAreShownInTheCurrentUnit) {
    Make();
    control->SetValue(5);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 5) << "no unit: no scaling";
    // This unit has the factor 2 and the offset 10: the value 5 is shown as 5 * 2 + 10 = 20, and
    // 20 is read back as (20 - 10) / 2 = 5. GetValue stays unscaled; only the field holds the
    // displayed number.
    AddPixels(0, 2, 10);
    control->SetValue(5);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 20);
    EXPECT_EQ(control->GetValue(), 5);
    EXPECT_EQ(control->ToDisplayValue(5), 20);
    EXPECT_EQ(control->FromDisplayValue(20), 5);
    EXPECT_TRUE(log.Take().empty()) << "setters send nothing";
}

TEST_F(StdEditNumbers, UnitsComeOneByOne) {
    Make({.severalUnits = true});
    // The 7 is the id by which the unit is selected, and the 0 after it is its number, which
    // SetDisabledForUnit uses. Then come whether trailing zeroes are kept, the decimal places, the
    // increment, the factor and the offset. The first unit becomes current, and its places and
    // increment apply at once.
    control->AddUnit(u"pixels", "px", 7, 0, false, 2, 0.5, 1, 0);
    EXPECT_TRUE(control->GetUnitLabel()->UI_IsShown());
    EXPECT_EQ(control->GetUnitLabel()->GetValue(), u"pixels");
    EXPECT_FALSE(control->GetUnitPopup()->UI_IsShown());
    EXPECT_EQ(control->GetCurrentUnitId(), 7);
    EXPECT_EQ(control->GetDecimalPlaces(), 2);
    EXPECT_EQ(control->GetIncrement(), 0.5);
    EXPECT_EQ(control->GetFormatFlags(), 4) << "trailing zeroes dropped";
    // The second unit makes a choice possible, so the popup takes the place of the label. It lists
    // both units, including the one added while it was hidden.
    control->AddUnit(u"inches", "in", 8, 1, true, 3, 0.1, 1.0 / 72, 0);
    EXPECT_FALSE(control->GetUnitLabel()->UI_IsShown());
    EXPECT_TRUE(control->GetUnitPopup()->UI_IsShown());
    EXPECT_EQ(control->GetUnitPopup()->GetItemCount(), 2u);
    EXPECT_EQ(control->GetUnitPopup()->GetValueString(), u"pixels");
    EXPECT_EQ(control->GetCurrentUnitId(), 7) << "the first unit stays current";
    control->AddUnit(u"cm", "cm", 9, 2, true, 2, 0.1, 2.54 / 72, 0);
    EXPECT_EQ(control->GetUnitPopup()->GetItemCount(), 3u);
    EXPECT_EQ(control->GetUnits().size(), 3u);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(StdEditNumbers, AnInlineUnitShowsInTheFieldUntilThereAreTwo) {
    Make({.inlineUnit = true});
    control->AddUnit(u"pixels", "px", 1, 0, true, 0, 1, 1, 0);
    control->SetValue(12);
    // The unit's short name is part of the field's text only; the value itself stays 12.
    EXPECT_EQ(control->GetNumberEdit()->GetText(), u"12 px");
    // The inline text goes away even though this control was made without a unit popup.
    control->AddUnit(u"inches", "in", 2, 1, true, 0, 1, 1, 0);
    EXPECT_EQ(control->GetNumberEdit()->GetText(), u"12") << "a second unit clears the inline unit";
}

TEST_F(StdEditNumbers, SetUnitShowsRangeAndValueInTheNewUnit) {
    Make({.severalUnits = true});
    control->AddUnit(u"px", "px", 1, 0, true, 0, 1, 1, 0);
    control->AddUnit(u"%", "%", 2, 1, true, 1, 0.5, 0.5, 0);
    // The range and the value are given unscaled. With the factor 0.5 of the second unit, the
    // maximum of 400 is shown as 200 and the value 100 as 50.
    control->SetMinMaxValue(0, 400, 100);
    control->SetUnit(1);
    EXPECT_TRUE(log.Take().empty()) << "the unit the popup shows: nothing";
    // Unlike the value setters, a real change of unit sends a message, and exactly one. Choosing
    // the current unit or an unknown id sends none.
    control->SetUnit(2);
    EXPECT_EQ(log.Take(), (Lines{"message"}));
    EXPECT_EQ(control->GetUnitPopup()->GetValueString(), u"%");
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 50);
    EXPECT_EQ(control->GetNumberEdit()->GetMaxValue(), 200);
    EXPECT_EQ(control->GetNumberEdit()->GetDecimalPlaces(), 1);
    EXPECT_EQ(control->GetNumberEdit()->GetIncrement(), 0.5);
    control->SetUnit(99);
    EXPECT_EQ(control->GetCurrentUnitId(), 2) << "an unknown id is ignored";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(StdEditNumbers, TheRangeAndTheSliderExtent) {
    Make({.slider = true});
    // The slider needs two real ends. While the minimum is unset only the field learns of the new
    // maximum, and the slider keeps its extent of 0 to 100.
    control->SetMaxValue(50);
    EXPECT_EQ(control->GetSlider()->GetExtent(), (std::pair<double, double>{0, 100}))
        << "untouched while the minimum is the lowest double";
    EXPECT_EQ(control->GetNumberEdit()->GetMaxValue(), 50);
    // The maximum of 50 set earlier was remembered, so the slider now gets both ends.
    control->SetMinValue(10);
    EXPECT_EQ(control->GetSlider()->GetExtent(), (std::pair<double, double>{10, 50}));
    // The third argument is the value, here deliberately above the maximum: the slider stops at 5
    // while the control goes on returning 30.
    control->SetMinMaxValue(-5, 5, 30);
    EXPECT_EQ(control->GetSlider()->GetExtent(), (std::pair<double, double>{-5, 5}));
    EXPECT_EQ(control->GetSlider()->GetValue(), 5) << "the slider's value is kept in its extent";
    EXPECT_EQ(control->GetValue(), 30) << "the control does not clamp what it is given";
    EXPECT_EQ(control->GetMinValue(), -5);
    EXPECT_EQ(control->GetMaxValue(), 5);
}

TEST_F(StdEditNumbers, ItemsModeShowsAnUnmatchedValueInTheFirstEntry) {
    Make({.items = true});
    AddPixels(0, 2, 0);
    // Entries are given as displayed numbers, not as values. The popup now holds "Other", a
    // separator, "5", a separator and "10", at the indices 0 to 4.
    control->AddNumberItem(5);
    control->AddSeparatorItem();
    control->AddNumberItem(10);
    qirui::ui::UI_Popup& popup = *control->GetValuePopup();
    ASSERT_EQ(popup.GetItemCount(), 5u);
    // With the factor 2 the value 5 is shown as 10, so the match is index 4 and not the entry "5"
    // at index 2.
    control->SetValue(5);
    EXPECT_EQ(popup.GetValue(), 4) << "shown 10 matches the entry \"10\"";
    EXPECT_FALSE(popup.IsItemEnabled(0));
    // The value is shown as 7, which no entry has. The first entry takes over that text, is
    // enabled and becomes the selected one.
    control->SetValue(3.5);
    EXPECT_EQ(popup.GetItemText(0), u"7");
    EXPECT_TRUE(popup.IsItemEnabled(0));
    EXPECT_EQ(popup.GetValue(), 0);
    EXPECT_EQ(popup.GetValueString(), u"7");
}

TEST_F(StdEditNumbers, DisablingForAUnitNumberKeepsTheUnitPopupUsable) {
    Make({.severalUnits = true});
    control->AddUnit(u"px", "px", 1, 0, true, 0, 1, 1, 0);
    control->AddUnit(u"%", "%", 2, 1, true, 0, 1, 1, 0);
    control->SetNormalToolTip(u"normal");
    control->SetDisabledToolTip(u"disabled");
    // The second argument is a unit's number, not its id. The current unit has the id 1 but the
    // number 0, so this call must change nothing, while the next one applies.
    control->SetDisabledForUnit(true, 1);
    EXPECT_FALSE(control->IsDisabled()) << "not the current unit's number";
    control->SetDisabledForUnit(true, 0);
    EXPECT_TRUE(control->IsDisabled());
    EXPECT_TRUE(control->GetNumberEdit()->IsDisabled());
    EXPECT_TRUE(control->GetNameLabel()->IsDisabled());
    // The popup has to stay enabled, or the user could not switch away from the unit that disabled
    // the control.
    EXPECT_FALSE(control->GetUnitPopup()->IsDisabled());
    EXPECT_EQ(control->GetNumberEdit()->UI_GetToolTip(), u"disabled");
    EXPECT_EQ(control->GetUnitPopup()->UI_GetToolTipWidth(), 400);
    // The general setter also lifts a disabling made for one unit, and the parts return to the
    // normal tool tip.
    control->SetDisabled(false);
    EXPECT_EQ(control->GetNameLabel()->UI_GetToolTip(), u"normal");
}

TEST_F(StdEditNumbers, DigitsSizeTheValueField) {
    Make();
    // The width is measured from one zero more than the digits asked for: 3 digits give four zeros
    // of 6 pixels, 24 in all. One digit gives 12, which is raised to the minimum of 21.
    control->SetDigits(3);
    EXPECT_EQ(Rect(control->GetNumberEdit()).width, 24) << "\"0000\" is 24 pixels wide";
    control->SetDigits(1);
    EXPECT_EQ(Rect(control->GetNumberEdit()).width, 21) << "at least 21";
    // A width set by hand reveals whether the repeated call measures again: it would then fall
    // back from 50 to 21.
    control->GetNumberEdit()->UI_SetLocalRectF({0, 0, 50, 21});
    control->SetDigits(1);
    EXPECT_EQ(Rect(control->GetNumberEdit()).width, 50) << "the same digits change nothing";
    EXPECT_EQ(control->GetDigits(), 1);
}

TEST_F(StdEditNumbers, TheRowAndItsParts) {
    Make();
    // The ampersand marks the mnemonic and is taken out of the name, which leaves index 0, the
    // "S", as the marked letter.
    control->SetName(u"&Size:");
    AddPixels();
    EXPECT_EQ(control->GetName(), u"Size:");
    EXPECT_EQ(control->GetNameLabel()->GetMnemonicForDisplay(), 0);
    // The rectangles are read only after the control has been shown, as the layout places the
    // parts.
    Show();
    // "Size:" 30, the field 21 and "px" 12, 4 apart; 21 high.
    EXPECT_EQ(Rect(control.get()), (ui::RectT<float>{10, 20, 71, 21}));
    EXPECT_EQ(Rect(control->GetComposite()), (ui::RectT<float>{0, 0, 71, 21}))
        << "the composite covers the control";
    EXPECT_EQ(Rect(control->GetNameLabel()).x, 0);
    // The field starts after the name and one gap, 30 + 4 = 34, and the unit label after the field
    // and another gap, 34 + 21 + 4 = 59. The total is 59 + 12 = 71.
    EXPECT_EQ(Rect(control->GetNumberEdit()), (ui::RectT<float>{34, 0, 21, 21}));
    EXPECT_EQ(Rect(control->GetUnitLabel()).x, 59);
    // An empty name gives up its gap together with its width: 21 + 4 + 12 = 37. Otherwise the
    // field would start 4 pixels in.
    control->SetName(u"");
    tolvu::extents_t e;
    control->measure(e);
    EXPECT_EQ(e.horizontal.length, 37) << "an empty name frees its place";
    EXPECT_FALSE(control->GetNameLabel()->UI_IsShown());
}

TEST_F(StdEditNumbers, StretchModeRightAlignsTheFieldOtherwiseItFills) {
    for (const bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "stretch" : "fill");
        Make({.stretch = stretch});
        control->SetName(u"W");
        AddPixels();
        // The row is given 100 pixels, more than its parts need, so that the two modes differ. The
        // unit label starts at 100 - 12 = 88, which leaves the field the space from 10 to 84. It
        // either fills these 74 pixels or keeps its 21 and starts at 84 - 21 = 63.
        Show(100);
        // "W" 6, then 4; the unit label 12 at the right end.
        EXPECT_EQ(Rect(control->GetNumberEdit()),
                  stretch ? (ui::RectT<float>{63, 0, 21, 21}) : (ui::RectT<float>{10, 0, 74, 21}));
        EXPECT_EQ(Rect(control->GetUnitLabel()).x, 88);
    }
}

} // namespace
} // namespace controls_test
