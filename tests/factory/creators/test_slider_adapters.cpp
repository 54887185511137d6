// The slider and combo-slider adapters over their toolkit controls: what the parameters set up,
// what a displayed value does to the control, what a user's change sends (rounded to the interval
// for the slider; every change or only finished ones for the combo), the ranges, the suffix and
// the errors.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "adapters/value/UI_KivComboSliderAdapter.hpp"
#include "adapters/value/UI_KivSliderAdapter.hpp"
#include "factory/creators/numeric_test_support.hpp"
#include "qircore/Error.hpp"
#include "qirui/UI_ComboSlider.hpp"
#include "qirui/UnitHandlerRegistry.hpp"

namespace numeric_test {
namespace {

using ui::UI_Slider;

/// A slider that counts the values code gives it.
class CountingSlider : public UI_Slider {
public:
    CountingSlider() : UI_Slider(2, false) {}
    // The value is recorded and then passed on, so the slider behaves as usual while the list
    // keeps the order of the calls.
    void SetValue(double value) override {
        set.push_back(value);
        UI_Slider::SetValue(value);
    }
    // Tests clear this list between phases, so that a check covers only the calls made since.
    std::vector<double> set;
};

// The cells give each kind of binding something to follow: a number, two ranges, a unit's name and
// a plain string. The level starts at 3, which differs from a slider's default of 0, so binding it
// visibly sets the control.
class SliderAdapters : public NumericTest {
protected:
    SliderAdapters()
        : NumericTest("sheet s { interface: level: 3; range: {min_value: 0, max_value: 50}; "
                      "edit_range: {min_value: 0, max_value: 100}; unit: 'mm'; title: 'Level'; }") {}

    UI_KivSliderAdapter* Slider(const std::string& text) { return Adapter<UI_KivSliderAdapter>(text); }
    UI_KivComboSliderAdapter* Combo(const std::string& text) {
        return Adapter<UI_KivComboSliderAdapter>(text);
    }
};

// A user's value as the slider reports it: the slider at `value`, then its change message.
void UserMoves(UI_KivSliderAdapter& adapter, double value) {
    // The wide extent comes first, so that positions outside the default 0 to 100, such as -0.375,
    // lie within the track.
    adapter.GetControl()->SetExtent({-1000, 1000});
    adapter.GetControl()->SetValue(value);
    // The message carries only the node; the adapter takes the new value from the control itself,
    // which is why the control must be set before the message is sent.
    ui::MessageT<ui::UI_Node> message(adapter.GetControl().get());
    adapter.OnSliderChanged(&message);
}

// Horizontal is the default orientation. There, up gives 0, down gives 1 and the rest 2, even a
// pointer to the right. Vertical gives 3 for left, 4 for right and otherwise 5.
TEST_F(SliderAdapters, TheDirectionFollowsOrientationAndPointer) {
    const struct {
        const char* parameters;
        std::int32_t direction;
    } cases[] = {
        {"{}", 2},
        {"{slider_point: @up}", 0},
        {"{slider_point: @down}", 1},
        {"{slider_point: @left}", 2},
        {"{orientation: @horizontal, slider_point: @right}", 2},
        {"{orientation: @vertical, slider_point: @left}", 3},
        {"{orientation: @vertical, slider_point: @right}", 4},
        {"{orientation: @vertical, slider_point: @up}", 5},
        {"{orientation: @vertical}", 5},
        {"{orientation: 'vertical', slider_point: 'up'}", 2}, // strings are no names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // The static reader and the finished control are both checked, so the number must also
        // survive the making of the slider.
        EXPECT_EQ(UI_KivSliderAdapter::ReadSliderDirection(Parameters(c.parameters)), c.direction);
        EXPECT_EQ(Slider(c.parameters)->GetControl()->GetDirection(), c.direction);
    }
}

TEST_F(SliderAdapters, TheParametersSetTheSliderUp) {
    // The value parameter passes through a float: 0.1 arrives as the float nearest to it, widened
    // back to double, which is not equal to the double 0.1.
    const float tenth = 0.1f;
    struct case_t {
        const char* parameters;
        // The page size is ten times the interval: 1 gives 10, 0.25 gives 2.5 and 2 gives 20.
        double value = 0, line = 1, page = 10;
        std::pair<double, double> extent{0, 100};
        // A centre tick also turns the ticks on, even where show_ticks is false, as one of the
        // cases below shows.
        bool center = false, show = false, snapToInt = true, snapOnTicks = true;
        // The minimum length runs along the orientation and 21 across it, so a vertical slider
        // swaps the two; a fractional length such as 40.5 is kept.
        ui::RectT<float> rect{0, 0, 100, 21};
    };
    // Each case names only what differs from the defaults above. A range with a single bound, a
    // string in place of a range and parameters of the wrong type leave those defaults standing
    // without an error.
    const case_t cases[] = {
        {.parameters = "{}"},
        {.parameters = "{value: 0.1}", .value = static_cast<double>(tenth)},
        {.parameters = "{value: 40, interval: 0.25}", .value = 40, .line = 0.25, .page = 2.5},
        {.parameters = "{center_tick: true, show_ticks: false}", .center = true, .show = true},
        {.parameters = "{show_ticks: true, snap_to_int: false, snap_on_ticks: false}",
         .show = true,
         .snapToInt = false,
         .snapOnTicks = false},
        // The literal range sets the page size, which the interval's then replaces.
        {.parameters = "{min_max_filter: {min_value: -5, max_value: 50}, interval: 2}",
         .line = 2,
         .page = 20,
         .extent = {-5, 50}},
        {.parameters = "{min_max_filter: {min_value: 5}}"},
        {.parameters = "{min_max_filter: 'range'}"},
        {.parameters = "{value: 'x', interval: '2', center_tick: 1}"},
        {.parameters = "{orientation: @vertical}", .rect = {0, 0, 21, 100}},
        {.parameters = "{minLength: 40.5}", .rect = {0, 0, 40.5f, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        UI_KivSliderAdapter* adapter = Slider(c.parameters);
        const UI_Slider& slider = *adapter->GetControl();
        EXPECT_EQ(slider.GetValue(), c.value);
        // The adapter remembers the value it started with, so displaying that same value later
        // does not set the control again.
        EXPECT_EQ(adapter->GetLastValue(), c.value);
        EXPECT_EQ(slider.GetLineSize(), c.line);
        EXPECT_EQ(slider.GetPageSize(), c.page);
        EXPECT_EQ(slider.GetExtent(), c.extent);
        EXPECT_EQ(slider.GetCenterTick(), c.center);
        EXPECT_EQ(slider.GetShowTicks(), c.show);
        EXPECT_EQ(slider.GetSnapToIntegralValues(), c.snapToInt);
        EXPECT_EQ(slider.GetSnapOnTicks(), c.snapOnTicks);
        EXPECT_EQ(slider.UI_GetLocalRectF(true), c.rect);
        // The holder must find the control under the adapter's identifier, and the control must
        // already hang in the view and be shown.
        EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
        EXPECT_EQ(slider.UI_GetParentNode(), top.get());
        EXPECT_TRUE(slider.UI_IsShown());
    }
    UI_KivSliderAdapter* ticked = Slider("{ticks_pos: [10, 12.5], segments: [[50, 10], [75, 20]]}");
    EXPECT_EQ(ticked->GetControl()->GetTicks(), (std::vector<float>{10, 12.5f}));
    EXPECT_EQ(ticked->GetControl()->GetSliderSegments(),
              (std::vector<std::pair<double, double>>{{50, 10}, {75, 20}}));
}

// A wrong shape, such as an empty array or a segment that is no pair, is a logic error with its
// own text. An element of the wrong type inside a right shape is a bad cast, marked here by an
// empty text.
TEST_F(SliderAdapters, MalformedTicksAndSegmentsAreRefused) {
    const struct {
        const char* parameters;
        const char* what; // empty: a bad_cast
    } cases[] = {
        {"{ticks_pos: []}", "ticks_pos is an empty array"},
        {"{ticks_pos: [1, 'two']}", ""},
        {"{segments: []}", "segments is a malformed array"},
        {"{segments: [[10, 1], 5]}", "segments must be an array of arrays"},
        {"{segments: [[10, 1, 2]]}", "each segment must be a percent value pair"},
        {"{segments: [[10]]}", "each segment must be a percent value pair"},
        {"{segments: [[10, 'one']]}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        if (*c.what) {
            ExpectError<std::logic_error>([&] { Slider(c.parameters); }, c.what);
        } else {
            EXPECT_THROW(Slider(c.parameters), tolvu::bad_cast);
        }
    }
    // What came before the failing element stays on the slider.
    boost::intrusive_ptr<UI_Slider> hosts = new UI_Slider(2, false);
    Offer(hosts);
    EXPECT_THROW(Slider("{segments: [[10, 1], [20, 2], 'three']}"), std::logic_error);
    // Segments are added one at a time and not rolled back, so the two pairs ahead of the string
    // remain.
    EXPECT_EQ(hosts->GetSliderSegments(), (std::vector<std::pair<double, double>>{{10, 1}, {20, 2}}));
}

// The value is counted in steps, rounded to a whole number of them and multiplied back: 0.374 /
// 0.25 = 1.496 gives 1 step, 0.25, while 0.375 / 0.25 = 1.5 gives 2 steps, 0.5. Negative values
// mirror this, so -0.375 becomes -0.5.
TEST_F(SliderAdapters, AUsersValueIsRoundedToTheIntervalHalvesAwayFromZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An interval that is zero, negative, infinite or NaN is no usable step and returns the value
    // untouched. So does 1e-300 with 1e300, where the division overflows to infinity.
    const struct {
        double value, interval, rounded;
    } cases[] = {
        {0.374, 0.25, 0.25},
        {0.375, 0.25, 0.5},
        {-0.375, 0.25, -0.5},
        {-0.374, 0.25, -0.25},
        {0.125, 0.25, 0.25},
        {-0.125, 0.25, -0.25},
        {0, 0.25, 0},
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {2.49, 1, 2},
        {17, 5, 15},
        {17.5, 5, 20},
        // No step: the value as it is, never NaN or infinity.
        {0.374, 0, 0.374},
        {0.374, -1, 0.374},
        {0.374, inf, 0.374},
        {0.374, nan, 0.374},
        {1e300, 1e-300, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " by " + std::to_string(c.interval));
        EXPECT_EQ(UI_KivSliderAdapter::RoundToInterval(c.value, c.interval), c.rounded);
    }

    // What the cell receives from a user's moves (interval 0.25), each after the one before.
    UI_KivSliderAdapter* adapter = Slider("{interval: 0.25}");
    std::vector<double> sent;
    adapter->monitor([&](const double& v) { sent.push_back(v); });
    // Each row lists everything sent so far, not just what its own move adds. After -0.375 has
    // sent -0.5, the move to -0.4 is -1.6 steps, which rounds to -2 and gives -0.5 again, so
    // nothing is added.
    const struct {
        double position;
        std::vector<double> sent;
    } moves[] = {
        {0.374, {0.25}},           {0.3, {0.25}}, // within one step: nothing more
        {0.375, {0.25, 0.5}},      {-0.375, {0.25, 0.5, -0.5}},
        {-0.4, {0.25, 0.5, -0.5}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.position);
        // The comparison is made on the rounded value: 0.3 differs from 0.374 as a position, but
        // both round to 0.25 and the second is not sent.
        UserMoves(*adapter, m.position);
        EXPECT_EQ(sent, m.sent);
        EXPECT_EQ(adapter->GetControl()->GetValue(), m.position) << "the slider keeps the position";
    }

    // With no step to round to, the position itself is sent, here 0.374.
    UI_KivSliderAdapter* unstepped = Slider("{interval: 0}");
    sent.clear();
    unstepped->monitor([&](const double& v) { sent.push_back(v); });
    UserMoves(*unstepped, 0.374);
    EXPECT_EQ(sent, std::vector<double>{0.374}) << "an interval of 0 rounds nothing";
}

// What a displayed value does to the control, for both adapters: the control is set exactly when
// the value differs from the one last shown or sent, with no rounding.
TEST_F(SliderAdapters, WhatADisplayedValueDoesToTheControl) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows depend on their order, since each is compared with the one before; the first 3 is
    // compared with the starting value of 0. NaN never equals itself, so showing it twice sets the
    // control twice. An interval of 5 leaves 3.3 as it is.
    const struct {
        double value;
        bool sets;
    } displays[] = {
        {3, true}, {3, false}, {3.3, true}, {3.3, false}, {nan, true}, {nan, true}, {0, true},
    };
    const double marker = 77; // put on the control behind the adapter's back
    for (const char* kind : {"slider", "combo"}) {
        SCOPED_TRACE(kind);
        // The combo adapter derives from the slider adapter; the cast gives both branches one
        // type, so the same checks run on both.
        UI_KivSliderAdapter* adapter = std::string(kind) == "slider"
                                           ? Slider("{interval: 5}")
                                           : static_cast<UI_KivSliderAdapter*>(Combo("{interval: 5}"));
        UI_Slider& slider = *adapter->GetControl();
        for (const auto& d : displays) {
            SCOPED_TRACE(d.value);
            // Setting the control directly does not change the value the adapter remembers. If 77
            // is still there after display, the adapter skipped the set.
            slider.SetValue(marker);
            adapter->display(d.value);
            const double expected = d.sets ? d.value : marker;
            // NaN compares unequal even to itself, so it needs a test of its own beside the
            // equality.
            EXPECT_TRUE(slider.GetValue() == expected ||
                        (std::isnan(expected) && std::isnan(slider.GetValue())))
                << slider.GetValue();
        }
    }
}

TEST_F(SliderAdapters, CellAndSliderStayInStepWithoutEchoes) {
    boost::intrusive_ptr<CountingSlider> slider = new CountingSlider();
    // The slider is offered before the adapter is made, so that the adapter works on this counting
    // one instead of a new one.
    Offer(slider);
    UI_KivSliderAdapter* adapter =
        Bound(Slider("{interval: 1, snap_to_int: false, minLength: 109}"), "{bind: @level}");
    EXPECT_EQ(slider.get(), adapter->GetControl().get());
    EXPECT_EQ(slider->set, (std::vector<double>{0, 3})) << "the parameter's value, then the cell's";
    Set("level", any_regular_t(3.3));
    EXPECT_EQ(slider->GetValue(), 3.3) << "a cell's value is not rounded";
    // The third entry came from the cell's 3.3, after 0 and 3; showing 3.3 again must not add a
    // fourth.
    adapter->display(3.3);
    EXPECT_EQ(slider->set.size(), 3u) << "the value shown already is not set again";

    // A drag to 42.3 sends 42; the cell's echo leaves the slider where the user put it.
    std::vector<double> sent;
    // The connection is declared after the vector it fills and so is destroyed first, which leaves
    // no callback writing to a dead vector.
    const boost::signals2::scoped_connection watch = model->monitor_cell_value(
        name_t("level"), [&](const any_regular_t& v) { sent.push_back(v.cast<double>()); });
    // Emptied after connecting, so that a report of the level from before the drag cannot count as
    // something the drag sent.
    sent.clear();
    slider->UI_SetLocalRectF({0, 0, 109, 21}); // a track of 100 pixels: x = value + 4.5
    slider->set.clear();
    // With x = value + 4.5, the drag starts at 7.8, where the current 3.3 stands, and ends at
    // 46.8, which is 42.3.
    user.Drag(slider.get(), {7.8f, 10}, {46.8f, 10}, 3);
    EXPECT_EQ(Cell("level"), any_regular_t(42.0));
    // Pointer positions are floats, so the value is compared with a small tolerance.
    EXPECT_NEAR(slider->GetValue(), 42.3, 1e-4);
    // The cell hands 42 back to the adapter, which remembers having sent it and leaves the control
    // alone. Without that check the slider would jump from 42.3 to 42 under the user's hand.
    EXPECT_EQ(std::count(slider->set.begin(), slider->set.end(), 42.0), 0) << "no echo";
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 42);
    for (double v : sent) EXPECT_EQ(v, std::round(v)) << "only whole numbers reach the cell";
    // 10 differs from the 42 sent last, so this change from outside does move the slider.
    Set("level", any_regular_t(10.0));
    EXPECT_EQ(slider->GetValue(), 10);
    adapter->enable(false);
    EXPECT_TRUE(slider->IsDisabled());
}

// The range is read from its cell while the adapter is made and again on each later change. The
// first range would make the page 50, but the interval then sets it to 10 * 2 = 20.
TEST_F(SliderAdapters, TheRangeFollowsItsCell) {
    UI_KivSliderAdapter* adapter = Slider("{min_max_filter: @range, interval: 2}");
    const UI_Slider& slider = *adapter->GetControl();
    EXPECT_EQ(slider.GetExtent(), (std::pair<double, double>{0, 50}));
    EXPECT_EQ(slider.GetPageSize(), 20) << "the interval's page size comes after the range";
    // A later range has no interval after it, so the page size becomes the new width, 30 - 10 =
    // 20.
    Set("range", Value("{min_value: 10, max_value: 30}"));
    EXPECT_EQ(slider.GetExtent(), (std::pair<double, double>{10, 30}));
    EXPECT_EQ(slider.GetPageSize(), 20) << "a later range sets the page size to its width";
    Set("range", Value("{max_value: 40}"));
    EXPECT_EQ(slider.GetExtent(), (std::pair<double, double>{10, 30})) << "one bound changes nothing";
    // A number is no dictionary; the failed cast leaves through the very call that sets the cell.
    EXPECT_THROW(Set("range", any_regular_t(4.0)), tolvu::bad_cast);
    EXPECT_THROW(Bound(Slider("{}"), "{bind: @title}"), tolvu::bad_cast) << "a slider shows numbers";
}

TEST_F(SliderAdapters, MeasureAndPlaceBesideTheLabel) {
    // Without a name there is no label, so there is no horizontal guide to line a column up with,
    // only the vertical one for the text.
    UI_KivSliderAdapter* plain = Slider("{}");
    tolvu::extents_t extents;
    plain->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 100);
    EXPECT_EQ(extents.vertical.length, 21);
    EXPECT_TRUE(extents.horizontal.guide_set.empty());
    ASSERT_EQ(extents.vertical.guide_set.size(), 1u) << "the text baseline";
    plain->place(Place(-5, -3, 120, 21));
    EXPECT_EQ(plain->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 120, 21}))
        << "negative positions count as 0, the length stays";

    UI_KivSliderAdapter* labelled = Slider("{name: '&Level'}");
    ASSERT_TRUE(labelled->GetTextLabel());
    EXPECT_EQ(labelled->GetTextLabel()->GetValue(), u"Level") << "the mnemonic goes to the slider";
    tolvu::extents_t with_label;
    labelled->measure(with_label);
    ASSERT_EQ(with_label.horizontal.guide_set.size(), 1u);
    // The horizontal guide is the offset at which the slider begins, with the label to its left.
    const int column = with_label.horizontal.guide_set[0];
    tolvu::place_data_t place = Place(10, 20, 200, 21);
    // The guides that measure reported are handed back to place, which needs them to put the label
    // and the slider where they belong.
    place.horizontal.guide_set.push_back(column);
    place.vertical.guide_set.push_back(with_label.vertical.guide_set[0]);
    labelled->place(place);
    // The slider starts at the guide and gives up that much width, so its right edge stays at 10 +
    // 200 = 210 whatever the label's width.
    EXPECT_EQ(labelled->GetControl()->UI_GetLocalRectF(true),
              (ui::RectT<float>{static_cast<float>(10 + column), 20, static_cast<float>(200 - column), 21}));
}

TEST_F(SliderAdapters, AChangeOfAnotherNodeIsAnInvalidConversion) {
    UI_KivSliderAdapter* adapter = Slider("{}");
    // The message holds a plain pointer, so this reference keeps the node alive during the call.
    // The node is no slider, and the adapter throws rather than read a value from it.
    boost::intrusive_ptr<ui::UI_Node> other = new ui::UI_SubView();
    ui::MessageT<ui::UI_Node> message(other.get());
    ExpectError<qircore::Error>([&] { adapter->OnSliderChanged(&message); }, "Invalid type conversion.");
}

// The combo slider.

TEST_F(SliderAdapters, TheSliderTypeChoosesTheCombo) {
    // Without a slider_type the combo is a plain slider with a default length of 150; type 1, the
    // ramp, falls back to 100. A given minLength replaces the default and follows the orientation.
    UI_KivComboSliderAdapter* slider = Combo("{}");
    EXPECT_TRUE(dynamic_cast<ui::UI_ComboSliderT<0>*>(slider->GetControl().get()));
    EXPECT_EQ(slider->GetDefaultRectangle(), (ui::RectT<float>{0, 0, 150, 21}));
    UI_KivComboSliderAdapter* ramp = Combo("{slider_type: 1}");
    EXPECT_TRUE(dynamic_cast<ui::UI_ComboSliderT<1>*>(ramp->GetControl().get()));
    EXPECT_EQ(ramp->GetMinimumLength(), 100) << "the slider's default, never an unset number";
    EXPECT_EQ(ramp->GetDefaultRectangle(), (ui::RectT<float>{0, 0, 100, 21}));
    EXPECT_EQ(Combo("{slider_type: 1, minLength: 60, orientation: @vertical}")->GetDefaultRectangle(),
              (ui::RectT<float>{0, 0, 21, 60}));
    EXPECT_EQ(Combo("{slider_type: 0.9}")->GetSliderType(), 0) << "truncated";

    // Any other type is refused before the view holds anything of it.
    const std::size_t children = top->GetChildCount();
    // The refused cases also ask for a bound name and a bound range. Equal counts of children and
    // cleanups show that the type is checked before a label or a binding is made for them.
    const std::size_t cleanups = holder->GetAssemblage().size();
    for (const char* type : {"2", "-1", "7.5"}) {
        SCOPED_TRACE(type);
        // The message names the truncated type, so 7.5 is reported as 7.
        const std::string what =
            std::string("combo_slider: \"slider_type\" is 0 (a slider) or 1 (a colour ramp), not ") +
            (type[0] == '7' ? "7" : type);
        ExpectError<std::invalid_argument>(
            [&] { Combo(std::string("{slider_type: ") + type + ", name: @title, min_max_filter: @range}"); },
            what.c_str());
    }
    EXPECT_EQ(top->GetChildCount(), children);
    EXPECT_EQ(holder->GetAssemblage().size(), cleanups);
}

TEST_F(SliderAdapters, TheNumberEditIsSetUpFromTheParameters) {
    UI_KivComboSliderAdapter* plain = Combo("{interval: 0.5}");
    auto* combo = dynamic_cast<ui::UI_ComboSliderT<0>*>(plain->GetControl().get());
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->IsNumberEditShown());
    EXPECT_EQ(combo->GetEditDigits(), 0);
    EXPECT_EQ(combo->GetNumberEdit()->GetDecimalPlaces(), 6);
    EXPECT_EQ(combo->GetNumberEdit()->GetFormatFlags(), 4);
    // The interval goes to the track as its line size, and the edit's increment must match it, so
    // that a step is equally large in both parts.
    EXPECT_EQ(combo->GetNumberEdit()->GetIncrement(), 0.5) << "the slider's line size";
    EXPECT_TRUE(combo->GetShowUnits()) << "the toolkit's default";
    EXPECT_EQ(combo->GetEditUnit(), ui::NumberEditUnit_NoUnit);

    // While this localizer is in place, localized text comes back in angle brackets:
    // "$$$/test/Suffix=pc" becomes "<pc>". Text that was localized can thus be told from text
    // taken over as it stands.
    AngleLocalizer localizer;
    UI_KivComboSliderAdapter* adapter =
        Combo("{show_editbox: false, digits: 4, decimal_places: 1, show_units: false, unit: 'mm', "
              "left_mini_label: '$$$/test/Low=Low', right_mini_label: 'High', center_mini_label: '', "
              "suffix: '$$$/test/Suffix=pc'}");
    combo = dynamic_cast<ui::UI_ComboSliderT<0>*>(adapter->GetControl().get());
    EXPECT_FALSE(combo->IsNumberEditShown());
    EXPECT_EQ(combo->GetEditDigits(), 4);
    EXPECT_EQ(combo->GetNumberEdit()->GetDecimalPlaces(), 1);
    EXPECT_FALSE(combo->GetShowUnits());
    EXPECT_EQ(combo->GetEditUnit(), ui::NumberEditUnit_MM);
    EXPECT_EQ(combo->GetLeftMiniLabel(), u"$$$/test/Low=Low") << "mini labels are not localized";
    EXPECT_EQ(combo->GetRightMiniLabel(), u"High");
    EXPECT_EQ(combo->GetCenterMiniLabel(), u"");
    EXPECT_EQ(adapter->GetSuffixText(), u"<pc>") << "the suffix is";

    // "unit" names a cell of the model sheet, or is the unit's name; anything else is refused.
    UI_KivComboSliderAdapter* bound = Combo("{unit: @unit}");
    combo = dynamic_cast<ui::UI_ComboSliderT<0>*>(bound->GetControl().get());
    EXPECT_EQ(combo->GetEditUnit(), ui::NumberEditUnit_MM);
    // The unit is accepted in either spelling, the short "mm" as well as the enumerator's full
    // name, and follows its cell after the combo is made.
    Set("unit", any_regular_t(tolvu::string_t("NumberEditUnit_Point")));
    EXPECT_EQ(combo->GetEditUnit(), ui::NumberEditUnit_Point);
    EXPECT_THROW(Set("unit", any_regular_t(2.0)), tolvu::bad_cast);
    EXPECT_THROW(Combo("{unit: 3}"), tolvu::bad_cast);
    // A string that names no known unit is not an error; the edit then has no unit.
    EXPECT_EQ(
        dynamic_cast<ui::UI_ComboSliderT<0>*>(Combo("{unit: 'furlong'}")->GetControl().get())->GetEditUnit(),
        ui::NumberEditUnit_NoUnit);
}

// A single range serves both the track and the edit; when both are given, each part keeps its own.
// With neither, the track has its default of 0 to 100 and the edit takes the whole range of a
// double.
TEST_F(SliderAdapters, OneRangeGivenServesBothParts) {
    const double lowest = std::numeric_limits<double>::lowest();
    const double highest = std::numeric_limits<double>::max();
    // A range from min_max_filter leaves the page at 10, whether it is 10 or 50 wide. When
    // value_range stands in for it, the page becomes that range's width, 100.
    const struct {
        const char* parameters;
        std::pair<double, double> extent;
        double page;
        std::pair<double, double> edit;
    } cases[] = {
        {"{min_max_filter: {min_value: 0, max_value: 10}}", {0, 10}, 10, {0, 10}},
        {"{value_range: {min_value: 0, max_value: 100}}", {0, 100}, 100, {0, 100}},
        {"{min_max_filter: {min_value: 0, max_value: 10}, value_range: {min_value: -5, max_value: 100}}",
         {0, 10},
         10,
         {-5, 100}},
        {"{}", {0, 100}, 10, {lowest, highest}},
        {"{min_max_filter: @range}", {0, 50}, 10, {0, 50}},
        {"{value_range: @edit_range}", {0, 100}, 100, {0, 100}},
        // An edit range without both bounds is no range the track could map.
        {"{value_range: {min_value: 3}}", {0, 100}, 10, {lowest, highest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        UI_KivComboSliderAdapter* adapter = Combo(c.parameters);
        EXPECT_EQ(adapter->GetControl()->GetExtent(), c.extent);
        EXPECT_EQ(adapter->GetControl()->GetPageSize(), c.page);
        std::pair<double, double> edit;
        adapter->GetComboInterface()->GetEditRange(edit.first, edit.second);
        EXPECT_EQ(edit, c.edit);
    }
    UI_KivComboSliderAdapter* adapter = Combo("{value_range: @edit_range}");
    // At the start this cell gave the track its extent too, but a later change reaches the edit
    // alone, so the track stays at 0 to 100.
    Set("edit_range", Value("{min_value: 20, max_value: 80}"));
    std::pair<double, double> edit;
    adapter->GetComboInterface()->GetEditRange(edit.first, edit.second);
    EXPECT_EQ(edit, (std::pair<double, double>{20, 80}));
    EXPECT_EQ(adapter->GetControl()->GetExtent(), (std::pair<double, double>{0, 100})) << "only the edit's";
    EXPECT_THROW(Set("edit_range", any_regular_t(1.0)), tolvu::bad_cast);
}

TEST_F(SliderAdapters, WithBindFinalOnlyFinishedChangesReachTheCell) {
    using ui::UI_InteractiveControlChangedMessage;
    using ui::UI_InteractiveNumberEditControlChangedMessage;
    // With bind_final a finished change is sent, and so is a number-edit change under way unless
    // its type is 1, typing. Plain steps that have begun, are under way or are cancelled send
    // nothing. Without bind_final, steps under way and typed keys are sent as well.
    const struct {
        const char* name;
        bool final;
        std::int32_t kind;
        std::int32_t type; // -1: a plain step, else a number-edit change of this type
        bool sent;
    } cases[] = {
        {"every change: a step under way", false, 1, -1, true},
        {"every change: a typed key", false, 1, 1, true},
        {"final: begun", true, 0, -1, false},
        {"final: under way", true, 1, -1, false},
        {"final: finished", true, 2, -1, true},
        {"final: cancelled", true, 3, -1, false},
        {"final: typing", true, 1, 1, false},
        {"final: typed text entered", true, 1, 0, true},
        {"final: a step of the edit", true, 1, 2, true},
        {"final: typing finished", true, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_KivComboSliderAdapter* adapter = Combo(c.final ? "{bind_final: true}" : "{}");
        EXPECT_EQ(adapter->ReportsEveryChange(), !c.final);
        std::vector<double> sent;
        adapter->monitor([&](const double& v) { sent.push_back(v); });
        // Setting the control sends nothing by itself; the message that follows makes the adapter
        // read the 40 and decide.
        adapter->GetControl()->SetValue(40);
        ui::UI_Node* node = adapter->GetControl().get();
        if (c.type < 0) {
            UI_InteractiveControlChangedMessage message(node, c.kind);
            adapter->OnComboSliderChanged(&message);
        } else {
            UI_InteractiveNumberEditControlChangedMessage message(node, c.kind, c.type);
            adapter->OnComboSliderChanged(&message);
        }
        EXPECT_EQ(sent, c.sent ? std::vector<double>{40} : std::vector<double>{});
        // The remembered value moves only with a change that was sent. After a suppressed one it
        // is still 0, so it keeps matching what the receiver was last told.
        EXPECT_EQ(adapter->GetLastValue(), c.sent ? 40 : 0);
    }

    // The next final change sends the value current then; an equal one sends nothing.
    UI_KivComboSliderAdapter* adapter = Combo("{bind_final: true}");
    std::vector<double> sent;
    adapter->monitor([&](const double& v) { sent.push_back(v); });
    ui::UI_Node* node = adapter->GetControl().get();
    // Three steps under way are held back and not queued: when the finish comes, only the 7 then
    // on the control goes out. The second finish finds 7 already sent and adds nothing.
    for (double value : {5.0, 6.0, 7.0}) {
        adapter->GetControl()->SetValue(value);
        UI_InteractiveControlChangedMessage step(node, 1);
        adapter->OnComboSliderChanged(&step);
    }
    UI_InteractiveControlChangedMessage finish(node, 2);
    adapter->OnComboSliderChanged(&finish);
    adapter->OnComboSliderChanged(&finish);
    EXPECT_EQ(sent, std::vector<double>{7});

    // Without a setter no message is looked at; with one, another node's is refused.
    boost::intrusive_ptr<ui::UI_Node> other = new ui::UI_SubView();
    UI_InteractiveControlChangedMessage foreign(other.get(), 2);
    // This adapter has no monitor, so it returns before it looks at the message's node; the one
    // above has a monitor and throws on the same message.
    UI_KivComboSliderAdapter* unbound = Combo("{}");
    EXPECT_NO_THROW(unbound->OnComboSliderChanged(&foreign));
    EXPECT_THROW(adapter->OnComboSliderChanged(&foreign), qircore::Error);
}

TEST_F(SliderAdapters, TheComboShowsItsCellAndSendsWhatTheUserTypes) {
    // The interval of 10 sets the size of a step but does not round: neither the 33.3 from the
    // cell nor the typed 47 is brought to a multiple of 10, unlike a plain slider's moves.
    UI_KivComboSliderAdapter* adapter =
        Bound(Combo("{min_max_filter: {min_value: 0, max_value: 100}, interval: 10, bind_final: true}"),
              "{bind: @level}");
    auto* combo = dynamic_cast<ui::UI_ComboSliderT<0>*>(adapter->GetControl().get());
    EXPECT_EQ(combo->GetValue(), 3);
    Set("level", any_regular_t(33.3));
    EXPECT_EQ(combo->GetNumberEdit()->GetValue(), 33.3) << "no rounding to the interval";
    combo->GetNumberEdit()->UI_GainKeyboardFocus(ui::kFocusReasonTab);
    combo->GetNumberEdit()->SelectAll();
    user.TypeText("47");
    EXPECT_EQ(Cell("level"), any_regular_t(33.3)) << "typing is no final change";
    // The key turns the typed text into an entered one, which counts as a final change although
    // the focus stays in the edit.
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Cell("level"), any_regular_t(47.0));
    adapter->enable(false);
    EXPECT_TRUE(combo->IsDisabled());
}

TEST_F(SliderAdapters, TheSuffixStandsRightOfTheCombo) {
    // One character of 6 pixels: the label is still 10 wide and 14 high.
    UI_KivComboSliderAdapter* short_suffix = Combo("{identifier: 'c', suffix: '%'}");
    ASSERT_TRUE(short_suffix->GetSuffixLabel());
    EXPECT_EQ(short_suffix->GetSuffixLabel()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 10, 14}));
    EXPECT_EQ(short_suffix->GetSuffixLabel()->UI_GetNodeID(), "c_suffix");
    EXPECT_EQ(short_suffix->GetSuffixLabel()->UI_GetParentNode(), top.get());
    EXPECT_EQ(short_suffix->SuffixColumnWidth(), 7) << "the text's width plus 1";
    EXPECT_EQ(Combo("{}")->SuffixColumnWidth(), 0);

    // A sample of four digits makes the column 24 wide; the combo loses 25.
    UI_KivComboSliderAdapter* adapter = Combo("{suffix: '%', suffix_width: '0000', show_editbox: false}");
    const auto& suffix = adapter->GetSuffixLabel();
    EXPECT_EQ(adapter->GetSuffixWidth(), 24);
    EXPECT_EQ(suffix->UI_GetLocalRectF(true).width, 24);
    EXPECT_EQ(suffix->GetValue(), u"%");
    tolvu::extents_t extents;
    adapter->measure(extents);
    // The suffix column is added to the combo's own length when measuring and taken off again when
    // placing: 150 + 25 here, and 200 - 25 = 175 below.
    EXPECT_EQ(extents.horizontal.length, 150 + 25);
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(extents.horizontal.guide_set[0], 0) << "no label: the combo's x";
    ASSERT_EQ(extents.vertical.guide_set.size(), 1u);
    tolvu::place_data_t place = Place(10, 20, 200, 21);
    // The baseline guide has to be supplied by hand, because the suffix is lined up by it and not
    // by the top of the row.
    place.vertical.guide_set.push_back(15);
    adapter->place(place);
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{10, 20, 175, 21}));
    const ui::RectT<float> label = suffix->UI_GetLocalRectF(true);
    // The label starts at 186 and the combo ends at 10 + 175 = 185, which leaves the one pixel
    // that the column has beyond the text.
    EXPECT_EQ(label.x, 10 + 200 - 24) << "right-aligned";
    EXPECT_EQ(label.width, 24);
    // On the text baseline: the guide less the label's own (the fixed font's 9 above its baseline,
    // centred in 14 pixels).
    EXPECT_EQ(label.y, 20 + 15 - 10);

    // The labels follow the combo's enabled state.
    UI_KivComboSliderAdapter* labelled = Combo("{name: 'Size', suffix: 'px'}");
    // The state is changed on the control itself and not through the adapter, so the labels must
    // follow the control however it comes to be enabled or disabled.
    labelled->GetControl()->UI_SetEnabled(false);
    EXPECT_FALSE(labelled->GetTextLabel()->UI_IsEnabled());
    EXPECT_FALSE(labelled->GetSuffixLabel()->UI_IsEnabled());
    labelled->GetControl()->UI_SetEnabled(true);
    EXPECT_TRUE(labelled->GetSuffixLabel()->UI_IsEnabled());
}

} // namespace
} // namespace numeric_test
