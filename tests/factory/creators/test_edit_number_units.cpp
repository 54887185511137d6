// The edit number's units: a value kept in one unit and shown in another, the unit cell following
// the unit popup and setting the unit, and the unit companions' value, range and enabled state
// reaching the shared control while their unit is current.

#include <cmath>
#include <string>
#include <vector>

#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "factory/creators/numeric_test_support.hpp"
#include "hosting/ErrorReports.hpp"

namespace numeric_test {
namespace {

using controls::UI_TpxStdEditNumber;
using Adapter_t = UI_KivTpxStdEditNumberAdapter;

// Inches and millimetres of one cell that holds inches.
const char* const inches_and_millimetres =
    "units: [{name: 'Inches', short_name: 'in', decimal_places: 2}, "
    "{name: 'Millimetres', short_name: 'mm', scale: [25.4], decimal_places: 1}]";

// The two values and the two ranges all differ, so a number found in the control tells which
// unit's cell it came from. The unit cell starts at 0, the id of the first unit.
class EditNumberUnits : public NumericTest {
protected:
    EditNumberUnits()
        : NumericTest(
              "sheet s { interface: width: 2; height: 3; unit: 0; "
              "width_range: {min_value: 0, max_value: 10}; height_range: {min_value: 1, max_value: 20}; }") {}

    // Connects the cells in both directions, so a change in the control is written to its cell and
    // comes back as an echo.
    Adapter_t* EditNumber(const std::string& text) { return BoundAdapter<Adapter_t>(text); }
    /// The user picks the unit popup's entry `index` (from 0), in the control laid out at its size.
    void PickUnit(Adapter_t& adapter, std::int32_t index) {
        ui::UI_Popup* popup = adapter.GetControl()->GetUnitPopup();
        // A failed ASSERT leaves only this function, not the test that called it, so the test goes
        // on with the unit unchanged.
        ASSERT_TRUE(popup);
        tolvu::extents_t extents;
        // The click needs the popup to have a place and size, so the control is measured and laid
        // out first.
        adapter.measure(extents);
        adapter.place(Place(0, 0, extents.horizontal.length, extents.vertical.length));
        // The choice is set up before the click that opens the menu. Menu items count from 1 here
        // while the index counts from 0.
        user.ChooseMenuItem(index + 1);
        user.Click(popup);
    }
    /// The user types `text` over the number field's text.
    void Type(Adapter_t& adapter, const char* text) {
        ui::UI_NumberEdit& field = *adapter.GetControl()->GetNumberEdit();
        field.UI_GainKeyboardFocus(ui::kFocusReasonTab);
        // Makes the typed text replace the number shown instead of being added to it.
        field.SelectAll();
        user.TypeText(text);
    }
    // Reads the field's text and not the control's value, because the text shows the scale and
    // decimal places of the current unit.
    static qircore::UString Shown(const Adapter_t& adapter) {
        return adapter.GetControl()->GetNumberEdit()->GetText();
    }
};

TEST_F(EditNumberUnits, AValueKeptInOneUnitIsShownAndTypedInAnother) {
    Adapter_t* adapter =
        EditNumber(std::string("{bind: @width, bind_unit: @unit, ") + inches_and_millimetres + "}");
    // Stops here on another count, as the checks that follow rely on both units being there.
    ASSERT_EQ(adapter->GetUnitCompanions().size(), 2u);
    for (const auto& companion : adapter->GetUnitCompanions())
        EXPECT_EQ(companion->GetUnit().bind_group, 0u) << "both watch the view's cell";
    const UI_TpxStdEditNumber& control = *adapter->GetControl();
    ASSERT_TRUE(control.GetUnitPopup());
    EXPECT_TRUE(control.GetUnitPopup()->UI_IsShown());
    EXPECT_EQ(control.GetCurrentUnitId(), 0);
    EXPECT_EQ(Shown(*adapter), u"2");

    // The cell keeps 2 inches and only the display changes: 2 * 25.4 = 50.8, with the one decimal
    // place of this unit.
    PickUnit(*adapter, 1);
    EXPECT_EQ(Cell("unit"), any_regular_t(1.0)) << "the unit cell follows the popup";
    EXPECT_EQ(adapter->GetCurrentUnitId(), 1);
    EXPECT_EQ(Shown(*adapter), u"50.8");

    // The way back divides by the scale: 101.6 / 25.4 = 4, which is what the cell must receive
    // while the field goes on showing 101.6.
    Type(*adapter, "101.6");
    EXPECT_EQ(Shown(*adapter), u"101.6");
    EXPECT_TRUE(adapter->GetControl()->GetNumberEdit()->IsEditing())
        << "the cell's echo leaves the typing alone, in the units of either number";
    EXPECT_EQ(Cell("width"), any_regular_t(4.0)) << "typed in millimetres, kept in inches";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("width"), any_regular_t(4.0));

    // A change from outside is scaled like any other value, so 1 inch shows as 25.4 while
    // millimetres are current.
    Set("width", any_regular_t(1.0));
    EXPECT_EQ(Shown(*adapter), u"25.4");
    Set("unit", any_regular_t(0.0));
    EXPECT_EQ(control.GetCurrentUnitId(), 0) << "the unit cell sets the unit";
    EXPECT_EQ(control.GetUnitPopup()->GetValueString(), u"Inches");
    EXPECT_EQ(Shown(*adapter), u"1");
    // Unit ids are numbers, so a unit's short name is refused by the cast, and the error reaches
    // whoever sets the cell.
    EXPECT_THROW(Set("unit", any_regular_t(tolvu::string_t("mm"))), tolvu::bad_cast);
}

TEST_F(EditNumberUnits, TheUnitCellIsNotWrittenBackFromItsOwnChange) {
    // Adapter is used instead of BoundAdapter so that the unit counts as bound while no setter is
    // installed yet. That lets the test see the call without a setter first and install its own
    // afterwards.
    Adapter_t* adapter =
        Adapter<Adapter_t>(std::string("{bind_unit: @unit, ") + inches_and_millimetres + "}");
    EXPECT_TRUE(adapter->IsUnitBound());
    std::vector<std::string> reports;
    // The sink refers to the local list, so the previous one is put back right after the pick. The
    // exception does not leave the click: the change handler catches it and passes its text to the
    // sink.
    const error_report_sink_t previous =
        SetErrorReportSink([&](const std::string& report, std::exception_ptr) { reports.push_back(report); });
    PickUnit(*adapter, 1);
    SetErrorReportSink(previous);
    EXPECT_EQ(reports, std::vector<std::string>{"qirmirtkiv: call to empty boost::function"})
        << "a bound unit without its setter, reported by the change handler";
    // Returns to unit 0 while there is still no setter, so that the next display of 0 repeats the
    // current id.
    adapter->DisplayUnit(0);

    std::vector<std::int32_t> written;
    adapter->MonitorUnit([&](const std::int32_t& id) { written.push_back(id); });
    adapter->DisplayUnit(0);
    EXPECT_TRUE(written.empty()) << "the current id: nothing";
    // Setting the unit makes the control report a change, just as a user's pick does. The adapter
    // has to recognise it as its own, or the id would be written back to the cell it came from.
    adapter->DisplayUnit(1);
    EXPECT_EQ(adapter->GetControl()->GetCurrentUnitId(), 1);
    EXPECT_TRUE(written.empty()) << "the control's report of it is not written back";
    PickUnit(*adapter, 0);
    EXPECT_EQ(written, std::vector<std::int32_t>{0});
    // The id is not a position in the list: an unknown one leaves the control's unit alone, and
    // looking up its index falls back to 0 instead of running past the two companions.
    adapter->DisplayUnit(5);
    EXPECT_EQ(adapter->GetControl()->GetCurrentUnitId(), 0) << "no unit has id 5";
    EXPECT_EQ(adapter->GetCurrentUnitIndex(), 0u) << "the first companion stands in";
    EXPECT_EQ(written, std::vector<std::int32_t>{0});
}

TEST_F(EditNumberUnits, EachUnitBringsItsValueRangeAndEnabledState) {
    Adapter_t* adapter =
        EditNumber("{use_slider: true, units: [{name: 'Width', bind: @width, min_max_filter: @width_range}, "
                   "{name: 'Height', bind: @height, min_max_filter: @height_range}]}");
    // Each unit has its own value cell here, so the second gets bind group 1, where units sharing
    // the view's cell are both in group 0.
    const auto& companions = adapter->GetUnitCompanions();
    ASSERT_EQ(companions.size(), 2u);
    EXPECT_EQ(companions[1]->GetUnit().bind_group, 1u);
    const UI_TpxStdEditNumber& control = *adapter->GetControl();
    EXPECT_EQ(control.GetValue(), 2);
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{0, 10}));
    // The companion of a unit that is not current still stores its value and range, ready for the
    // moment its unit is picked.
    EXPECT_EQ(companions[1]->GetLastValue(), 3);
    EXPECT_EQ(companions[1]->GetMaximum(), 20);

    Set("height", any_regular_t(7.0));
    EXPECT_EQ(control.GetValue(), 2) << "not the current unit";
    // Stored in the companion only: the shared control stays enabled until this unit becomes
    // current.
    companions[1]->enable(false);
    EXPECT_FALSE(control.IsDisabled());
    Set("width_range", Value("{min_value: 0, max_value: 5}"));
    EXPECT_EQ(control.GetMaxValue(), 5) << "the current unit's range applies at once";
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{0, 5}));
    Set("height_range", Value("{min_value: 2, max_value: 30}"));
    EXPECT_EQ(control.GetMaxValue(), 5) << "another unit's range waits";

    // Picking the unit brings in everything stored while it waited: the value 7, the range from 2
    // to 30 and the disabled state.
    PickUnit(*adapter, 1);
    EXPECT_EQ(control.GetValue(), 7);
    EXPECT_EQ(control.GetMinValue(), 2);
    EXPECT_EQ(control.GetMaxValue(), 30);
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{2, 30}));
    EXPECT_TRUE(control.IsDisabled());
    // The unit is current now, so its enabled state reaches the control at once.
    companions[1]->enable(true);
    EXPECT_FALSE(control.IsDisabled());
    Type(*adapter, "12");
    EXPECT_EQ(Shown(*adapter), u"12") << "the unit cell's echo leaves the typing alone";
    EXPECT_TRUE(adapter->GetControl()->GetNumberEdit()->IsEditing());
    EXPECT_EQ(Cell("height"), any_regular_t(12.0)) << "through the current unit's cell";
    EXPECT_EQ(Cell("width"), any_regular_t(2.0));
    // Going back restores the first unit's own value of 2, untouched by the typing, and the
    // maximum of 5 that was set while it was last current.
    PickUnit(*adapter, 0);
    EXPECT_EQ(control.GetValue(), 2);
    EXPECT_EQ(control.GetMaxValue(), 5);

    // The check runs although this unit is not current, so a bad range is reported when it is set
    // and not when the unit is picked later.
    ExpectError<std::logic_error>(
        [&] { Set("height_range", Value("{min_value: 3}")); },
        "TpxStdEditNumber: Cannot create a slider without defining min and max bounds.");
    EXPECT_EQ(companions[1]->GetMinimum(), 3) << "the bound stays stored";
    EXPECT_THROW(Set("height_range", any_regular_t(1.0)), tolvu::bad_cast);
    // The refused value leaves the last one in place, which is the 12 typed earlier.
    ExpectError<std::logic_error>([&] { Set("height", any_regular_t(true)); },
                                  "edit number must be bound to either a number or an empty_t");
    EXPECT_EQ(companions[1]->GetLastValue(), 12);
}

TEST_F(EditNumberUnits, AUnitWithoutAValueShowsNotANumber) {
    // Neither the second unit nor the view has a value cell, so there is nothing to show for it.
    // NaN keeps the 2 of the first unit from staying on display under the wrong unit.
    Adapter_t* adapter = EditNumber("{units: [{name: 'Width', bind: @width}, {name: 'Other'}]}");
    PickUnit(*adapter, 1);
    EXPECT_TRUE(std::isnan(adapter->GetControl()->GetValue()));
    PickUnit(*adapter, 0);
    EXPECT_EQ(adapter->GetControl()->GetValue(), 2);
    Set("width", any_regular_t());
    EXPECT_TRUE(std::isnan(adapter->GetControl()->GetValue())) << "an empty cell";
}

TEST_F(EditNumberUnits, OneUnitNeedsNoPopup) {
    Adapter_t* adapter = EditNumber("{units: [{name: 'Inches', bind: @width}]}");
    EXPECT_EQ(adapter->GetUnitCompanions().size(), 1u);
    const UI_TpxStdEditNumber& control = *adapter->GetControl();
    // With a single unit there is nothing to choose, so its name goes into a label and the value
    // follows its cell as usual.
    EXPECT_FALSE(control.GetUnitPopup());
    EXPECT_EQ(control.GetUnitLabel()->GetValue(), u"Inches");
    EXPECT_EQ(control.GetValue(), 2);
    Set("width", any_regular_t(6.0));
    EXPECT_EQ(control.GetValue(), 6);
    EXPECT_TRUE(Adapter<Adapter_t>("{}")->GetUnitCompanions().empty()) << "no \"units\": no companions";
}

TEST_F(EditNumberUnits, TheViewsOwnCellShowsWhateverUnitIsCurrent) {
    // The units' cell holds 3 and the view's 2, so the value shown tells which of them came last.
    Adapter_t* adapter =
        EditNumber("{bind: @width, units: [{name: 'A', bind: @height}, {name: 'B', bind: @height}]}");
    EXPECT_EQ(adapter->GetControl()->GetValue(), 2) << "the view's cell, shown after its units'";
    PickUnit(*adapter, 1);
    Set("width", any_regular_t(9.0));
    EXPECT_EQ(adapter->GetControl()->GetValue(), 9);
}

// The control scales what it is given by the current unit: a unit's range and the slider's extent
// reach it in the unit shown.
TEST_F(EditNumberUnits, RangesAreShownInTheCurrentUnit) {
    // The first unit is the scaled one, so the scale must already hold when the range and value
    // first arrive: 10 * 25.4 = 254 and 2 * 25.4 = 50.8.
    Adapter_t* first_scaled = EditNumber("{bind: @width, units: [{name: 'mm', scale: [25.4], decimal_places: "
                                         "1, min_max_filter: @width_range}, "
                                         "{name: 'in', min_max_filter: @width_range}]}");
    EXPECT_EQ(first_scaled->GetControl()->GetNumberEdit()->GetMaxValue(), 254);
    EXPECT_EQ(Shown(*first_scaled), u"50.8");

    // The units have no range of their own and use the view's. The extent must be scaled again on
    // a change of unit, 10 to 254, and on a change of range while millimetres are current, 5 *
    // 25.4 = 127.
    Adapter_t* adapter = EditNumber("{use_slider: true, min_max_filter: @width_range, bind: @width, "
                                    "units: [{name: 'in'}, {name: 'mm', scale: [25.4]}]}");
    const UI_TpxStdEditNumber& control = *adapter->GetControl();
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{0, 10}));
    PickUnit(*adapter, 1);
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{0, 254}));
    Set("width_range", Value("{min_value: 0, max_value: 5}"));
    EXPECT_EQ(control.GetSlider()->GetExtent(), (std::pair<double, double>{0, 127}));
    EXPECT_EQ(control.GetNumberEdit()->GetMaxValue(), 127);
}

// Both levels are checked: the units must be an array, and each element a table, so a good first
// unit does not save a bad second one.
TEST_F(EditNumberUnits, MalformedUnitsAreRefused) {
    EXPECT_THROW(Adapter<Adapter_t>("{units: 'mm'}"), tolvu::bad_cast);
    EXPECT_THROW(Adapter<Adapter_t>("{units: [{name: 'in'}, 3]}"), tolvu::bad_cast);
}

} // namespace
} // namespace numeric_test
