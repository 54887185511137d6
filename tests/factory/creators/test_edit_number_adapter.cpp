// The edit number adapter over the standard edit number: what the parameters make and set up,
// what a displayed value does to the control, what a user's change sends, the range cell and its
// checks, and a slider refused without bounds before the view holds anything of it.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "factory/creators/numeric_test_support.hpp"
#include "qirui/UI_Messages.hpp"

namespace numeric_test {
namespace {

using controls::UI_TpxStdEditNumber;
using Adapter_t = UI_KivTpxStdEditNumberAdapter;

// NaN compares unequal even to itself, so expectations that may hold it go through Same or
// std::isnan instead of EXPECT_EQ.
const double nan = std::numeric_limits<double>::quiet_NaN();
// The most negative finite double, which numeric_limits::min() is not: that one is the smallest
// positive normal value. Together with max() it is the bound expected where the parameters give
// none.
const double lowest = std::numeric_limits<double>::lowest();
const double highest = std::numeric_limits<double>::max();

// The sheet's cells are chosen for the checks: "range" has both bounds, "half" only a minimum, so
// a slider on "half" passes the test for a range cell and fails once the range arrives.
class EditNumberAdapter : public NumericTest {
protected:
    EditNumberAdapter()
        : NumericTest("sheet s { interface: width: 5; range: {min_value: 0, max_value: 10}; "
                      "half: {min_value: 2}; title: 'Width'; }") {}

    // Gives no value setter: a test that wants to see what is sent installs one with monitor, and
    // the test of the value cell uses BoundAdapter instead.
    Adapter_t* EditNumber(const std::string& text) { return Adapter<Adapter_t>(text); }

    /// A user's change of `kind` with the control at `value`, as the control reports it.
    static void UserChanges(Adapter_t& adapter, double value, std::int32_t kind) {
        // The control must hold the value before the message goes out, because the message carries
        // only the kind. Setting it here reports nothing by itself: the row of kind 0 below sets 5
        // and expects nothing sent.
        adapter.GetControl()->SetValue(value);
        ui::UI_InteractiveControlChangedMessage message(adapter.GetControl().get(), kind);
        adapter.OnValueChanged(&message);
    }
};

/// Two values that are the same number, NaN included.
bool Same(double a, double b) {
    // The comparison alone would fail for NaN against NaN, which is what the rows with an empty
    // value compare.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Makes sent values comparable as strings. std::to_string writes six decimals, so 5 becomes
// "5.000000"; an empty value and one that is neither empty nor a number stay distinguishable.
std::string Text(const any_regular_t& value) {
    double number = 0;
    if (value.cast(number)) return std::to_string(number);
    return value.holds<tolvu::empty_t>() ? "empty" : "other";
}

TEST_F(EditNumberAdapter, TheParametersMakeAndSetUpTheControl) {
    // The scrubby factor is expected to have passed through a float. 0.1f widened to double is
    // about 0.1000000015, not 0.1, and EXPECT_EQ compares exactly, so the expected value takes the
    // same way.
    const float tenth = 0.1f;
    // The defaults describe the control made from "{}", so each row names only what its parameters
    // change. Designated initializers must keep the order of these members, so a new member's
    // place matters to the rows.
    struct case_t {
        const char* parameters;
        bool slider = false, items = false, inlineUnit = false, flyout = false;
        std::uint16_t flags = 4;
        std::int32_t decimals = 0, digits = 10;
        double increment = 1, horizontal = 1, vertical = 0;
        bool scrubby = true;
        double minimum = lowest, maximum = highest;
    };
    // The flags are 4 without trailing zeroes and 0 with them, and items mode expects 0 as well.
    // The last row expects every default, 4 included, since its trailing_zeroes is a number and
    // not a boolean.
    const case_t cases[] = {
        {.parameters = "{}"},
        {.parameters = "{trailing_zeroes: true, decimal_places: 2, digits: 4, increment: 0.5}",
         .flags = 0,
         .decimals = 2,
         .digits = 4,
         .increment = 0.5},
        {.parameters = "{horizontal_scrubby: 0.1, vertical_scrubby: 2, use_scrubby: false}",
         .horizontal = static_cast<double>(tenth),
         .vertical = 2,
         .scrubby = false},
        {.parameters = "{min_value: -3, max_value: 12}", .minimum = -3, .maximum = 12},
        {.parameters = "{use_slider: true, min_max_filter: @range}",
         .slider = true,
         .minimum = 0,
         .maximum = 10},
        {.parameters = "{use_inline: true, use_flyout: true}", .inlineUnit = true, .flyout = true},
        {.parameters = "{items: 5}", .items = true, .flags = 0},
        // Values of another type than the table's count as absent.
        {.parameters = "{trailing_zeroes: 1, decimal_places: '2', use_slider: 'yes', min_value: 'low'}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        Adapter_t* adapter = EditNumber(c.parameters);
        const UI_TpxStdEditNumber& control = *adapter->GetControl();
        EXPECT_EQ(control.HasSlider(), c.slider);
        EXPECT_EQ(control.IsItemsMode(), c.items);
        EXPECT_EQ(control.IsInlineUnit(), c.inlineUnit);
        EXPECT_EQ(control.HasFlyout(), c.flyout);
        EXPECT_FALSE(control.GetUnitPopup()) << "one unit: no unit popup";
        EXPECT_EQ(control.GetFormatFlags(), c.flags);
        EXPECT_EQ(control.GetDecimalPlaces(), c.decimals);
        EXPECT_EQ(control.GetDigits(), c.digits);
        EXPECT_EQ(control.GetIncrement(), c.increment);
        EXPECT_EQ(control.GetUseScrubby(), c.scrubby);
        EXPECT_EQ(control.GetMinValue(), c.minimum);
        EXPECT_EQ(control.GetMaxValue(), c.maximum);
        // The factors live on the number field, which GetNumberEdit may not supply, so they are
        // compared only where there is one.
        if (const ui::UI_NumberEdit* field = control.GetNumberEdit()) {
            EXPECT_EQ(field->GetHorizontalScrubbyFactor(), c.horizontal);
            EXPECT_EQ(field->GetVerticalScrubbyFactor(), c.vertical);
        }
        // The control starts at 0 while the adapter's last value starts as NaN. As NaN equals
        // nothing, a first displayed value, even 0, cannot be mistaken for a repeat and skipped.
        EXPECT_EQ(control.GetValue(), 0);
        EXPECT_TRUE(std::isnan(adapter->GetLastValue())) << "no value shown or sent yet";
        EXPECT_TRUE(adapter->GetUnitCompanions().empty());
        EXPECT_EQ(control.UI_GetNodeID(), qircore::UTF16to8(adapter->GetIdentifier()));
        EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
        EXPECT_EQ(control.UI_GetParentNode(), top.get());
        EXPECT_TRUE(control.UI_IsShown());
    }
    // The minimum width has no getter in use here, so it is read from the slider's laid out
    // rectangle.
    EXPECT_EQ(EditNumber("{use_slider: true, min_max_filter: @range, min_slider_width: 80}")
                  ->GetControl()
                  ->GetSlider()
                  ->UI_GetLocalRectF(false)
                  .width,
              80);
    EXPECT_EQ(EditNumber("{empty_number_field: true, always_show_sign: true}")
                  ->GetControl()
                  ->GetNumberEdit()
                  ->GetAllowEmptyNumberField(),
              true);
    EXPECT_TRUE(holder->GetFocusedNode()) << "each proposes itself; the first stays";
    // The controls made above share this holder, so one of them already has the focus. The
    // parameter has to take it away, where merely proposing would leave it.
    Adapter_t* focused = EditNumber("{set_default_focus: true}");
    EXPECT_EQ(holder->GetFocusedNode(), focused->GetControl());
}

TEST_F(EditNumberAdapter, NameLabelTooltipsAndItems) {
    // While this object lives, localized strings come back in angle brackets. "<Width>" therefore
    // shows that the "$$$" string was looked up and that its ampersand is gone, while the plain
    // 'Breadth' comes through without brackets.
    AngleLocalizer localizer;
    EXPECT_EQ(EditNumber("{name: '$$$/test/Width=&Width'}")->GetControl()->GetName(), u"<Width>")
        << "without a label the name, localized";
    EXPECT_EQ(EditNumber("{name: 'Width', label: 'Breadth'}")->GetControl()->GetName(), u"Breadth");
    Adapter_t* nameless = EditNumber("{}");
    EXPECT_FALSE(nameless->GetControl()->GetNameLabel()->UI_IsShown()) << "neither: the label is hidden";

    Adapter_t* tipped = EditNumber("{alt: '$$$/test/Tip=Tip', alt_disabled: '$$$/test/Off=Off'}");
    const UI_TpxStdEditNumber& control = *tipped->GetControl();
    EXPECT_EQ(control.GetNumberEdit()->UI_GetToolTip(), u"<Tip>");
    EXPECT_EQ(control.UI_GetToolTip(), u"<Tip>");
    EXPECT_EQ(control.UI_GetToolTipWidth(), 400);
    // Disabling swaps the number field's tooltip to the text of alt_disabled, and enabling must
    // bring back that of alt, so both texts have to be kept after creation.
    tipped->enable(false);
    EXPECT_TRUE(control.IsDisabled());
    EXPECT_EQ(control.GetNumberEdit()->UI_GetToolTip(), u"<Off>");
    tipped->enable(true);
    EXPECT_EQ(control.GetNumberEdit()->UI_GetToolTip(), u"<Tip>");

    // Each number becomes an entry of the value popup with the decimal places, each "-" a separator.
    Adapter_t* items = EditNumber("{items: [1, '-', 2.5], decimal_places: 2}");
    const ui::UI_Popup& popup = *items->GetControl()->GetValuePopup();
    ASSERT_EQ(popup.GetItemCount(), 5u) << "the control's own two, then three";
    EXPECT_EQ(popup.GetItemText(2), u"1.00");
    EXPECT_EQ(popup.GetItemText(3), u"");
    EXPECT_EQ(popup.GetItemText(4), u"2.50");
    // The test makes this control itself and holds a reference, because a creation that throws
    // returns no adapter through which the control could be reached afterwards.
    boost::intrusive_ptr<UI_TpxStdEditNumber> hosts =
        new UI_TpxStdEditNumber(false, true, false, false, false, false);
    Offer(hosts);
    // The entries are added one by one, and true is neither a number nor "-". The popup has its
    // own two entries plus the 1 by then, hence the count of 3 below.
    EXPECT_THROW(EditNumber("{items: [1, true, 3]}"), tolvu::bad_cast);
    EXPECT_EQ(hosts->GetValuePopup()->GetItemCount(), 3u) << "the entries before the bad one stay";
}

TEST_F(EditNumberAdapter, WhatADisplayedValueDoesToTheControl) {
    Adapter_t* adapter = EditNumber("{}");
    // The rows run in order on one adapter, and each depends on the last value the earlier ones
    // left. The final 6 is skipped as a repeat because the two refused values in between did not
    // replace the 6 shown before them.
    const struct {
        const char* value;
        bool sets;    // the control is set (else it keeps what it had)
        double shown; // what it holds then
        const char* error;
    } displays[] = {
        {"5", true, 5, ""},
        {"5", false, 0, ""},
        {"empty", true, nan, ""},
        {"empty", true, nan, ""}, // every time
        {"6", true, 6, ""},
        {"'six'", false, 0, "edit number must be bound to either a number or an empty_t"},
        {"true", false, 0, "edit number must be bound to either a number or an empty_t"},
        {"6", false, 0, ""}, // the error kept the last value
    };
    // No row displays this number, so finding it in the control afterwards proves that display did
    // not set it.
    const double marker = -777;
    for (const auto& d : displays) {
        SCOPED_TRACE(d.value);
        adapter->GetControl()->SetValue(marker); // behind the adapter's back
        // "empty" is this table's own word and is not parsed: it stands for a default constructed
        // value, which holds empty_t.
        const any_regular_t value = std::string(d.value) == "empty" ? any_regular_t() : Value(d.value);
        if (*d.error) {
            ExpectError<std::logic_error>([&] { adapter->display(value); }, d.error);
        } else {
            adapter->display(value);
        }
        EXPECT_TRUE(Same(adapter->GetControl()->GetValue(), d.sets ? d.shown : marker));
    }
}

TEST_F(EditNumberAdapter, WhatAUsersChangeSends) {
    Adapter_t* adapter = EditNumber("{}");
    std::vector<std::string> sent;
    // Comes before any setter exists. If the adapter kept this 5 as its last value, the row below
    // that sends 5 under way would look like a repeat and send nothing.
    UserChanges(*adapter, 5, 1);
    EXPECT_TRUE(std::isnan(adapter->GetLastValue())) << "without a setter nothing is sent or kept";
    adapter->monitor([&](const any_regular_t& v) { sent.push_back(Text(v)); });
    // Each row lists everything sent so far, not just its own share, so a row that sends nothing
    // repeats the list before it. The 7 is new both times and still not sent, which shows that a
    // cancelled change is dropped for its kind and not for its value.
    const struct {
        double value;
        std::int32_t kind;
        std::vector<std::string> sent;
    } changes[] = {
        {5, 0, {}},           // a change begins: nothing even though it differs
        {5, 1, {"5.000000"}}, // under way
        {5, 2, {"5.000000"}}, // finished at the same value
        {6, 2, {"5.000000", "6.000000"}},
        {7, 3, {"5.000000", "6.000000"}}, // cancelled
        {7, 4, {"5.000000", "6.000000"}},
        {nan, 1, {"5.000000", "6.000000", "empty"}},
        {nan, 2, {"5.000000", "6.000000", "empty", "empty"}}, // not-a-number never equals
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(std::to_string(c.value) + " kind " + std::to_string(c.kind));
        UserChanges(*adapter, c.value, c.kind);
        EXPECT_EQ(sent, c.sent);
    }
    // The control still holds NaN from the last row, and NaN never counts as a repeat. Were this
    // message taken for a value change, a fifth entry would appear, so the unchanged count shows
    // that the message's type decides.
    ui::UI_ControlMessage plain(adapter->GetControl().get());
    adapter->OnValueChanged(&plain);
    EXPECT_EQ(sent.size(), 4u) << "a plain change message is no value change";
}

TEST_F(EditNumberAdapter, CellAndControlStayInStepWithoutEchoes) {
    Adapter_t* adapter = BoundAdapter<Adapter_t>("{bind: @width}");
    const UI_TpxStdEditNumber& control = *adapter->GetControl();
    EXPECT_EQ(control.GetValue(), 5);
    // The cell already holds 5 and the control shows it, so finishing at 5 leaves the cell alone.
    UserChanges(*adapter, 5, 2);
    EXPECT_EQ(Cell("width"), any_regular_t(5.0));
    std::vector<std::string> changes;
    // Declared after the list it fills, so it disconnects before the list is destroyed and the
    // lambda's reference cannot dangle.
    const boost::signals2::scoped_connection watch = model->monitor_cell_value(
        name_t("width"), [&](const any_regular_t& v) { changes.push_back(Text(v)); });
    // Drops anything reported while connecting, so that the lists below hold only changes made
    // from here on.
    changes.clear();
    UserChanges(*adapter, 5, 2);
    EXPECT_TRUE(changes.empty()) << "a finished change at the value shown sends nothing";
    // The change under way sends 6 and makes it the last value, so the finished change at 6 is a
    // repeat.
    UserChanges(*adapter, 6, 1);
    UserChanges(*adapter, 6, 2);
    EXPECT_EQ(changes, std::vector<std::string>{"6.000000"}) << "sent once";
    // Stands in for a control that has moved on since sending 6. The display of 6 equals the last
    // value and must be ignored, or it would overwrite what the user has entered meanwhile.
    adapter->GetControl()->SetValue(-777);
    adapter->display(any_regular_t(6.0));
    EXPECT_EQ(control.GetValue(), -777) << "the echo does not set the control";

    // What the user types reaches the cell while they type.
    ui::UI_NumberEdit& field = *adapter->GetControl()->GetNumberEdit();
    // Takes the marker out again, so that typing starts from the value the cell holds.
    adapter->GetControl()->SetValue(6);
    field.UI_GainKeyboardFocus(ui::kFocusReasonTab);
    // The typed text must replace the old one: without the selection, 42 would be joined to the 6
    // in the field.
    field.SelectAll();
    user.TypeText("42");
    EXPECT_EQ(Cell("width"), any_regular_t(42.0));
    EXPECT_EQ(field.GetText(), u"42");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("width"), any_regular_t(42.0));
    Set("width", any_regular_t());
    EXPECT_TRUE(std::isnan(control.GetValue())) << "an empty cell";
}

TEST_F(EditNumberAdapter, TheRangeAndItsChecks) {
    const char* const no_bounds =
        "TpxStdEditNumber: Cannot create a slider without defining min and max bounds.";
    const char* const downwards = "TpxStdEditNumber: max_value must be greater than min_value.";
    // A bound missing from the new range keeps what the control had: {min_value: 3} on the slider
    // gives 3 to 10, the 10 coming from the "range" cell at creation. Equal bounds such as 5 and 5
    // are accepted. Reversed bounds 9 and 4 are applied before the error, while the slider's
    // extent is put in order as {4, 9}. Rows without a slider leave the extent unused.
    const struct {
        const char* parameters;
        const char* range;
        const char* error;
        double minimum, maximum;
        std::pair<double, double> extent; // of the slider, when there is one
    } cases[] = {
        {"{}", "{min_value: 1, max_value: 9}", "", 1, 9, {}},
        {"{}", "{max_value: 7}", "", lowest, 7, {}},
        {"{}", "{min_value: 6, max_value: 5}", downwards, 6, 5, {}},
        {"{}", "{min_value: 'one', max_value: 3}", "", lowest, 3, {}},
        {"{use_slider: true, min_max_filter: @range}", "{min_value: 2, max_value: 8}", "", 2, 8, {2, 8}},
        {"{use_slider: true, min_max_filter: @range}", "{min_value: 5, max_value: 5}", "", 5, 5, {5, 5}},
        {"{use_slider: true, min_max_filter: @range}", "{min_value: 3}", no_bounds, 3, 10, {3, 10}},
        {"{use_slider: true, min_max_filter: @range}",
         "{min_value: 9, max_value: 4}",
         downwards,
         9,
         4,
         {4, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + " " + c.range);
        Adapter_t* adapter = EditNumber(c.parameters);
        if (*c.error) {
            ExpectError<std::logic_error>([&] { adapter->SetMinMaxFilter(Value(c.range)); }, c.error);
        } else {
            adapter->SetMinMaxFilter(Value(c.range));
        }
        const UI_TpxStdEditNumber& control = *adapter->GetControl();
        EXPECT_EQ(control.GetMinValue(), c.minimum) << "the bounds stay applied";
        EXPECT_EQ(control.GetMaxValue(), c.maximum);
        // Only a control made with a slider has an extent to compare.
        if (control.HasSlider()) {
            EXPECT_EQ(control.GetSlider()->GetExtent(), c.extent);
        }
    }
    // A range has to be a table; a plain number fails in the cast before any bound is looked at.
    EXPECT_THROW(EditNumber("{}")->SetMinMaxFilter(any_regular_t(3.0)), tolvu::bad_cast);

    // From its cell: at once, and after every change.
    Adapter_t* adapter = EditNumber("{min_max_filter: @range}");
    EXPECT_EQ(adapter->GetControl()->GetMaxValue(), 10);
    Set("range", Value("{min_value: 1, max_value: 4}"));
    EXPECT_EQ(adapter->GetControl()->GetMaxValue(), 4);
    EXPECT_EQ(EditNumber("{min_max_filter: {min_value: 1, max_value: 4}}")->GetControl()->GetMaxValue(),
              highest)
        << "only a cell gives the range";
    // Kept by the test so that the control can still be inspected after creation has thrown.
    boost::intrusive_ptr<UI_TpxStdEditNumber> hosts =
        new UI_TpxStdEditNumber(true, false, false, false, false, false);
    Offer(hosts);
    // "half" is a cell, so the early check for a source of bounds lets it through. The error comes
    // later, when the cell's table turns out to have no maximum, and by then its minimum of 2 has
    // reached the control.
    ExpectError<std::logic_error>([&] { EditNumber("{use_slider: true, min_max_filter: @half}"); },
                                  no_bounds);
    EXPECT_EQ(hosts->GetMinValue(), 2) << "after the minimum was applied";
}

// A slider without bounds from a cell is refused before anything is made, bound or added, so the
// view and the parent are as they were: no control, no binding, no clean-up.
TEST_F(EditNumberAdapter, ASliderWithoutBoundsIsRefusedBeforeAnythingIsMade) {
    // What counts is a range cell, not bounds as such: literal minimum and maximum values or a
    // literal table are refused. With units, one that has a value cell, its own or the view's,
    // needs a range too, so a single unit lacking it refuses the whole view.
    const struct {
        const char* parameters;
        bool refused;
    } cases[] = {
        {"{use_slider: true}", true},
        {"{use_slider: true, min_value: 0, max_value: 10}", true},
        {"{use_slider: true, min_max_filter: {min_value: 0, max_value: 10}}", true},
        {"{use_slider: true, min_max_filter: 'range'}", true},
        {"{use_slider: true, min_max_filter: @range}", false},
        {"{use_slider: false}", false},
        {"{use_slider: true, units: [{bind: @width, min_max_filter: @range}, {bind: @width, min_max_filter: "
         "@range, scale: [2]}]}",
         false},
        {"{use_slider: true, units: [{bind: @width, min_max_filter: @range}, {bind: @width}]}", true},
        {"{use_slider: true, bind: @width, units: [{name: 'A', min_max_filter: @range}, {name: 'B'}]}", true},
        {"{use_slider: true, units: [{name: 'A'}, {name: 'B'}]}", false}, // no unit has a value cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // "name" and "label" name cells: the base would bind them first.
        const std::string text = std::string(c.parameters).insert(1, "name: @title, label: @title, ");
        // Counted anew for each row, since the accepted rows add controls and adapters to the same
        // parent and holder.
        const std::size_t children = top->GetChildCount();
        const std::size_t cleanups = holder->GetAssemblage().size();
        const std::size_t adapters = holder->AdapterCount();
        if (!c.refused) {
            EXPECT_NO_THROW(EditNumber(text));
            continue;
        }
        ExpectError<std::logic_error>([&] { EditNumber(text); },
                                      "TpxStdEditNumber:using a slider requires bounds.");
        EXPECT_EQ(top->GetChildCount(), children);
        EXPECT_EQ(holder->GetAssemblage().size(), cleanups);
        EXPECT_EQ(holder->AdapterCount(), adapters);
        // A binding left behind by a refused adapter would be called by this change, after that
        // adapter's creation had failed.
        Set("title", any_regular_t(tolvu::string_t("Breadth"))); // reaches no refused adapter
    }
    // Units that are not an array fail in the cast, so this is a different error from the one
    // about missing bounds.
    EXPECT_THROW(EditNumber("{use_slider: true, units: 3}"), tolvu::bad_cast);
}

TEST_F(EditNumberAdapter, MeasuresAndPlacesAsTheControlDoes) {
    Adapter_t* adapter = EditNumber("{name: 'Width'}");
    tolvu::extents_t ours, its;
    // The adapter adds no margin of its own: it must report the same lengths as its control when
    // both are asked separately.
    adapter->measure(ours);
    adapter->GetControl()->measure(its);
    EXPECT_EQ(ours.horizontal.length, its.horizontal.length);
    EXPECT_EQ(ours.vertical.length, its.vertical.length);
    // The rectangle read back includes the position, so this checks that the offset of 12 and 30
    // is passed on as well as the size.
    adapter->place(Place(12, 30, 150, 21));
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{12, 30, 150, 21}));
}

} // namespace
} // namespace numeric_test
