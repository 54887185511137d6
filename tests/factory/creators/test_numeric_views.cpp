// The numeric views "slider", "combo_slider" and "edit_number" made from Kiv text through the real
// widget factory and bound to the cells of a Mirt sheet: a scripted user drags, types and picks
// units, and the cells receive what the views make of it; a slider without bounds is refused.

#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/UI_TpxStdEditNumber.hpp"
#include "factory/creators/kiv_views_fixture.hpp"
#include "qirui/UI_ComboSlider.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_StaticText.hpp"

namespace {

using namespace kiv_views_test;

// Each test builds one dialog from this sheet and the layout below, looks a control up by its
// identifier and works it through the scripted user. Values then travel both ways: what the user
// does must arrive in a cell, and a cell set by the test must show in the control. The starting
// numbers matter, since the tests check them before anything moves. The last test builds its own
// layout by hand, because parsing it has to fail.
const char* const sheet_text = R"mirt(sheet shadow {
interface:
    level : 40;
    opacity : 80;
    distance : 0.5;
    unit : 0;
    distance_range : { min_value: 0, max_value: 2 };
})mirt";

// The second unit's scale of 25.4 is the factor from the cell's number to the shown one, so a cell
// of 0.5 reads 12.7 in that unit. The first unit has no scale and shows the cell's number
// unchanged.
const char* const layout_text = R"kiv(layout shadow {
    view dialog(name: "Shadow") {
      column() {
        slider(name: "Level", identifier: "level", bind: @level, interval: 5, snap_to_int: false,
               min_max_filter: { min_value: 0, max_value: 100 });
        combo_slider(name: "Opacity", identifier: "opacity", bind: @opacity, bind_final: true,
                     min_max_filter: { min_value: 0, max_value: 100 }, suffix: "%", decimal_places: 0);
        edit_number(name: "Distance", identifier: "distance", bind: @distance, bind_unit: @unit,
                    use_slider: true, min_max_filter: @distance_range,
                    units: [{ name: "Inches", decimal_places: 2 },
                            { name: "Millimetres", scale: [25.4], decimal_places: 1 }]);
      }
    }
})kiv";

class NumericViews : public KivViews {
protected:
    void Build() { KivViews::Build(sheet_text, layout_text, nullptr, 500, 300); }
};

TEST_F(NumericViews, ADraggedSliderSendsAMultipleOfItsInterval) {
    Build();
    auto* slider = Control<ui::UI_Slider>("level");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GetValue(), 40);
    // The interval is 5: 62 / 5 = 12.4 rounds to 12 steps, and 12 * 5 = 60 is sent.
    user.DragSliderTo(slider, 62);
    EXPECT_EQ(Cell("level"), any_regular_t(60.0));
    EXPECT_NEAR(slider->GetValue(), 62, 0.6) << "the slider stays where the user let go";
    // 12.5 is no multiple of 5, yet it is shown as it is: rounding applies to what the user sends,
    // not to what the cell holds.
    Set("level", any_regular_t(12.5));
    EXPECT_EQ(slider->GetValue(), 12.5);
}

TEST_F(NumericViews, AComboSliderWithBindFinalSendsOnlyFinishedChanges) {
    Build();
    auto* combo = Control<ui::UI_ComboSliderT<0>>("opacity");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->GetValue(), 80);
    auto* suffix =
        dynamic_cast<ui::UI_StaticText*>(user.FindNodeByID(root->GetRootNode().get(), "opacity_suffix"));
    ASSERT_TRUE(suffix);
    EXPECT_EQ(suffix->GetValue(), u"%");
    EXPECT_GE(suffix->UI_GetLocalRectF(true).x, combo->UI_GetLocalRectF(true).Right())
        << "right of the combo";

    user.DragSliderTo(combo, 30);
    EXPECT_EQ(Cell("opacity"), any_regular_t(30.0)) << "the drag's end";
    ui::UI_UnitNumberEdit& edit = *combo->GetNumberEdit();
    edit.UI_GainKeyboardFocus(ui::kFocusReasonTab);
    // With the old text selected, the typed digits replace the 30 left by the drag.
    edit.SelectAll();
    user.TypeText("55");
    EXPECT_EQ(Cell("opacity"), any_regular_t(30.0)) << "typing is not finished";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("opacity"), any_regular_t(55.0));
}

TEST_F(NumericViews, AnEditNumberKeepsItsCellInOneUnitAndShowsAnother) {
    Build();
    auto* number = Control<controls::UI_TpxStdEditNumber>("distance");
    ASSERT_TRUE(number);
    ui::UI_NumberEdit& field = *number->GetNumberEdit();
    EXPECT_EQ(field.GetText(), u"0.5");
    EXPECT_EQ(number->GetSlider()->GetExtent(), (std::pair<double, double>{0, 2}));

    ui::UI_Popup& units = *number->GetUnitPopup();
    // The choice is given before the click that needs it. Menu items count from 1 and the unit
    // cell from 0, so item 2 stores 1.
    user.ChooseMenuItem(2);
    user.Click(&units);
    EXPECT_EQ(Cell("unit"), any_regular_t(1.0));
    // The cell still holds 0.5 and only the display is scaled: 0.5 * 25.4 = 12.7, and the upper
    // bound becomes 2 * 25.4 = 50.8.
    EXPECT_EQ(field.GetText(), u"12.7");
    EXPECT_EQ(number->GetSlider()->GetExtent(), (std::pair<double, double>{0, 50.8}));

    field.UI_GainKeyboardFocus(ui::kFocusReasonTab);
    field.SelectAll();
    user.TypeText("25.4");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("distance"), any_regular_t(1.0)) << "typed in millimetres, kept in inches";

    // 38.1 / 25.4 = 1.5 in the cell's unit; the tolerance allows for a drag that lands beside the
    // exact value.
    user.DragSliderTo(number->GetSlider(), 38.1);
    EXPECT_NEAR(Cell("distance").cast<double>(), 1.5, 0.01) << "the slider in millimetres too";
    Set("unit", any_regular_t(0.0));
    EXPECT_EQ(units.GetValueString(), u"Inches");
}

// A refused view leaves nothing: no view, no binding that a later change could reach.
TEST_F(NumericViews, ASliderWithoutBoundsIsRefused) {
    // The sheet is set up alone so that the parse can run inside the try block. The view gives
    // min_value and max_value directly, not within min_max_filter, and they do not count as the
    // slider's bounds.
    Sheet(sheet_text);
    std::istringstream layout(R"kiv(layout shadow {
        view dialog(name: "Shadow") {
          edit_number(name: @distance, bind: @distance, use_slider: true, min_value: 0, max_value: 2);
        }
    })kiv");
    try {
        front.ParseKivScript(layout, sheet, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("TpxStdEditNumber:using a slider requires bounds."));
    }
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    // Both the name and the value refer to this cell, so one change would reach a binding left
    // over from either.
    Set("distance", any_regular_t(1.0));
}

} // namespace
