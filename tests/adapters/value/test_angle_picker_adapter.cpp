// The angle-picker adapter: what its parameters set on the dial, which of the picker's messages
// finish a change, what reaches the cell from a drag, a key or the number field, what a display
// shows, and how it measures as a square.

#include <string>
#include <vector>

#include "adapters/value/UI_KivAnglePickerAdapter.hpp"
#include "choice_test_support.hpp"
#include "hosting/CellAttachment.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

using Angles = std::vector<double>;

// Gives each test a model with one interface cell, "range", for parameters that refer to it as
// @range, together with a recorder of sent values and a simulated user.
class AnglePickerAdapter : public AdapterTest {
protected:
    AnglePickerAdapter() : AdapterTest("sheet s { interface: range: {min_value: 0, max_value: 90}; }") {}

    // Makes an adapter that is ready for input: what it sends lands in `sent`, and it is laid out
    // at (10, 10) at its measured size before the simulated user aims at it.
    UI_KivAnglePickerAdapter* Picker(const std::string& text) {
        UI_KivAnglePickerAdapter* adapter = Make<UI_KivAnglePickerAdapter>(Parameters(text), "angle_picker");
        adapter->monitor(sent.setter());
        Lay(*adapter, 10, 10);
        return adapter;
    }

    // The setter handed to monitor() keeps a pointer to this recorder, so the recorder must stay
    // in place for as long as an adapter may send.
    sent_t<double> sent;
    // The manager comes from the base class, which is constructed before this member, so it can be
    // used in the initializer.
    ui::UserSimulator user{manager.get()};
};

// A parameter of the wrong type leaves the default in place: 'yes' shows no edit box, 0 does not
// turn the direction, and 'up' does not move the origin. A range counts only when both bounds are
// numbers, so {min_value: 0} alone leaves -180 to 180 and not 0 to 180. @range takes the 0 to 90
// of the fixture's cell.
TEST_F(AnglePickerAdapter, TheParametersSetTheDial) {
    const struct {
        const char* parameters;
        bool editBox, counterClockwise;
        double origin, minimum, maximum;
    } cases[] = {
        {"{}", false, true, 0, -180, 180},
        {"{show_editbox: true}", true, true, 0, -180, 180},
        {"{show_editbox: false}", false, true, 0, -180, 180},
        {"{show_editbox: 'yes'}", false, true, 0, -180, 180},
        {"{counter_clockwise: false}", false, false, 0, -180, 180},
        {"{counter_clockwise: 0}", false, true, 0, -180, 180},
        {"{origin: 90}", false, true, 90, -180, 180},
        {"{origin: 'up'}", false, true, 0, -180, 180},
        {"{value_range: {min_value: 0, max_value: 360}}", false, true, 0, 0, 360},
        {"{value_range: {min_value: 0}}", false, true, 0, -180, 180},
        {"{value_range: {max_value: 90}}", false, true, 0, -180, 180},
        {"{value_range: {min_value: '0', max_value: 90}}", false, true, 0, -180, 180},
        {"{value_range: [0, 90]}", false, true, 0, -180, 180},
        {"{value_range: @range}", false, true, 0, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // Made without Picker(), so there is no recorder and no layout, and the 36 x 36 rectangle
        // is what the adapter's creation gives.
        UI_KivAnglePickerAdapter* adapter = Make<UI_KivAnglePickerAdapter>(Parameters(c.parameters));
        const ui::UI_AnglePicker& picker = *adapter->GetControl();
        EXPECT_EQ(picker.UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 36, 36}));
        EXPECT_EQ(picker.GetValue(), 0);
        EXPECT_EQ(picker.IsEditBoxShown(), c.editBox);
        EXPECT_EQ(picker.GetRotationDirection(), c.counterClockwise);
        EXPECT_EQ(picker.GetOrigin(), c.origin);
        EXPECT_EQ(picker.GetMinValue(), c.minimum);
        EXPECT_EQ(picker.GetMaxValue(), c.maximum);
        // The control must be registered with the view holder under the adapter's identifier and
        // hang below the top node.
        EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
        EXPECT_EQ(picker.UI_GetParentNode(), top.get());
        EXPECT_TRUE(picker.GetWantsKeyboardFocus());
    }
}

// Later writes to the bound cell reach the dial, under the same rule as the parameters: both
// bounds or no change.
TEST_F(AnglePickerAdapter, ARangeCellIsFollowedAndMustHoldADictionary) {
    UI_KivAnglePickerAdapter* adapter = Picker("{value_range: @range}");
    set_cell_and_update(*model, name_t("range"), Value("{min_value: -90, max_value: 90}"));
    EXPECT_EQ(adapter->GetControl()->GetMinValue(), -90);
    set_cell_and_update(*model, name_t("range"), Value("{min_value: 10}"));
    EXPECT_EQ(adapter->GetControl()->GetMinValue(), -90) << "without both bounds nothing changes";
    // The error comes out of the cell update itself. It is caught by hand because the text is
    // checked too: the type found, then the type wanted. An array written straight into the
    // parameters is ignored, but one held by the cell raises.
    try {
        set_cell_and_update(*model, name_t("range"), Value("[0, 90]"));
        FAIL() << "no error";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(),
                     "bad_cast: vector:version_1:tolvu<any_regular_t:version_1:tolvu> -> "
                     "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>");
    }
}

TEST_F(AnglePickerAdapter, OnlyAFinishedChangeCounts) {
    // Declared before the table because the messages hold a bare pointer to the picker, which
    // therefore has to outlive them.
    const boost::intrusive_ptr<ui::UI_AnglePicker> picker = new ui::UI_AnglePicker();
    using Plain = ui::UI_InteractiveControlChangedMessage;
    using Number = ui::UI_InteractiveNumberEditControlChangedMessage;
    // A plain interactive message counts only in its finish phase. For a number edit message the
    // last argument matters as well: the rows with 0 (entered) and 2 (a step) count in whatever
    // phase they show, while 1 (typing) counts only with the finish phase. A message without a
    // phase does not count.
    const struct {
        const char* what;
        std::unique_ptr<ui::MessageT<ui::UI_Node>> message;
        bool finished;
    } cases[] = {
        {"begin", std::make_unique<Plain>(picker.get(), ui::kInteractiveChangeBegin), false},
        {"continue", std::make_unique<Plain>(picker.get(), ui::kInteractiveChangeContinue), false},
        {"finish", std::make_unique<Plain>(picker.get(), ui::kInteractiveChangeFinish), true},
        {"cancel", std::make_unique<Plain>(picker.get(), ui::kInteractiveChangeCancel), false},
        {"entered", std::make_unique<Number>(picker.get(), ui::kInteractiveChangeFinish, 0), true},
        {"entered, even as a begin", std::make_unique<Number>(picker.get(), ui::kInteractiveChangeBegin, 0),
         true},
        {"a step", std::make_unique<Number>(picker.get(), ui::kInteractiveChangeContinue, 2), true},
        {"typing", std::make_unique<Number>(picker.get(), ui::kInteractiveChangeContinue, 1), false},
        {"typing, finished", std::make_unique<Number>(picker.get(), ui::kInteractiveChangeFinish, 1), true},
        {"a plain change", std::make_unique<ui::UI_ControlChangedMessage>(picker.get()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsFinishedAngleChange(*c.message), c.finished);
    }
}

TEST_F(AnglePickerAdapter, ADragReachesTheCellOnceWhenItEnds) {
    UI_KivAnglePickerAdapter* adapter = Picker("{}");
    ui::UI_AnglePicker& picker = *adapter->GetControl();
    // The drag passes 45 on its way to 90. Only the release ends the change, so 45 is never sent
    // and 90 is sent once. Take() empties the recorder, so each check sees just what came since
    // the one before.
    user.Press(&picker, picker.PointAtValue(0));
    user.MoveTo(&picker, picker.PointAtValue(45), ui::kMouseButtonPrimary);
    user.MoveTo(&picker, picker.PointAtValue(90), ui::kMouseButtonPrimary);
    EXPECT_TRUE(sent.Take().empty()) << "nothing while the drag goes on";
    user.Release(&picker, picker.PointAtValue(90));
    EXPECT_EQ(sent.Take(), Angles{90});
    // A finished change to the value sent last sends nothing; a key step sends at once.
    user.Drag(&picker, picker.PointAtValue(90), picker.PointAtValue(90));
    EXPECT_TRUE(sent.Take().empty());
    // The key press needs the focus on the picker. One step up from 90 gives 91, and a key step is
    // a finished change of its own.
    picker.UI_GainKeyboardFocus(ui::kFocusReasonTab);
    user.PressKey(ui::kKeyUp);
    EXPECT_EQ(sent.Take(), Angles{91});
    // A cancelled drag sends nothing.
    user.Press(&picker, picker.PointAtValue(-90));
    // Escape ends the drag before the button is released, so the later release has nothing to
    // finish and the picker stands at 91, not at -90.
    user.PressKey(ui::kKeyEscape);
    user.Release(&picker, picker.PointAtValue(-90));
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(picker.GetValue(), 91);
}

TEST_F(AnglePickerAdapter, TheNumberFieldReachesTheCellWhenItsEditEnds) {
    UI_KivAnglePickerAdapter* adapter = Picker("{show_editbox: true}");
    ui::UI_NumberEdit* field = adapter->GetControl()->GetEditBox();
    field->UI_GainKeyboardFocus(ui::kFocusReasonTab);
    // Selecting everything first makes the typed "30" replace the field's text instead of being
    // added to it.
    field->SelectAll();
    user.TypeText("30");
    EXPECT_TRUE(sent.Take().empty()) << "typing goes on";
    // Return ends the edit, which turns the pending text into a finished change.
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent.Take(), Angles{30});
}

// The adapter compares a displayed value with the last one it showed or sent, not with what the
// picker holds at the moment.
TEST_F(AnglePickerAdapter, ADisplayOfTheLastValueLeavesThePickerAlone) {
    UI_KivAnglePickerAdapter* adapter = Picker("{}");
    ui::UI_AnglePicker& picker = *adapter->GetControl();
    adapter->display(45);
    EXPECT_EQ(picker.GetValue(), 45);
    // Moves the picker behind the adapter's back. The second display(45) equals the remembered
    // value and is skipped, so 10 stays.
    picker.SetValue(10);
    adapter->display(45);
    EXPECT_EQ(picker.GetValue(), 10) << "the value shown last";
    adapter->display(0);
    EXPECT_EQ(picker.GetValue(), 0);
    // The key goes one step down from the 0 just displayed and sends -1, which thereby becomes the
    // remembered value.
    picker.UI_GainKeyboardFocus(ui::kFocusReasonTab);
    user.PressKey(ui::kKeyLeft);
    EXPECT_EQ(sent.Take(), Angles{-1});
    // Takes the picker off -1 first. Otherwise a skipped echo and an applied one would look the
    // same.
    picker.SetValue(5);
    adapter->display(-1);
    EXPECT_EQ(picker.GetValue(), 5) << "the echo of the value sent";
}

TEST_F(AnglePickerAdapter, ANodeThatIsNoAnglePickerRaisesTheToolkitsError) {
    UI_KivAnglePickerAdapter* adapter = Picker("{}");
    // The message names the top node as its sender, and that node is no angle picker, so the
    // handler's checked cast fails.
    ui::UI_InteractiveControlChangedMessage message(top.get(), ui::kInteractiveChangeFinish);
    ExpectInvalidTypeConversion([&] { adapter->OnAnglePickerChanged(&message); });
}

// The square's side is the smaller side rounded up to whole pixels: 36.2 x 40 gives 37, and 50 x
// 30 gives 30. With the edit box the width grows by 44 to 80, while the height stays that of the
// square.
TEST_F(AnglePickerAdapter, MeasureStartsFromTheSquareOfTheSmallerSide) {
    const struct {
        const char* parameters;
        ui::RectT<float> rect;
        std::int32_t width, height;
    } cases[] = {
        {"{}", {0, 0, 36.2f, 40}, 37, 37},
        {"{}", {0, 0, 50, 30}, 30, 30},
        {"{show_editbox: true}", {0, 0, 36, 36}, 36 + 4 + 40, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        UI_KivAnglePickerAdapter* adapter = Make<UI_KivAnglePickerAdapter>(Parameters(c.parameters));
        // Has to come before measure(), which starts from the control's current rectangle and, as
        // the last check shows, resizes the control to the result.
        adapter->GetControl()->UI_SetLocalRectF(c.rect);
        tolvu::extents_t extents;
        adapter->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(false),
                  (ui::RectT<float>{0, 0, float(c.width), float(c.height)}));
    }
}

TEST_F(AnglePickerAdapter, TheLabelComesBeforeThePickerCentredOnIt) {
    UI_KivAnglePickerAdapter* adapter = Picker("{name: 'Angle:'}");
    ASSERT_TRUE(adapter->GetTextLabel());
    EXPECT_EQ(adapter->GetTextLabel()->GetValue(), u"Angle:");
    tolvu::extents_t extents;
    // Measured again so that the test can build its own placement, with different x and y
    // positions, from the lengths and guides.
    adapter->measure(extents);
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    // The horizontal guide marks where the picker begins, counted from the left edge of the
    // placement. It equals the label's width here, so the picker lands at x = 10 + 36 = 46.
    EXPECT_EQ(extents.horizontal.guide_set[0], 36) << "'Angle:' is 36 wide";
    tolvu::place_data_t place;
    place.horizontal = {extents.horizontal.length, 10, {}, extents.horizontal.guide_set};
    place.vertical = {extents.vertical.length, 20, {}, extents.vertical.guide_set};
    adapter->place(place);
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{10 + 36, 20, 36, 36}));
    // Half the label's height is cut to whole pixels before it is subtracted: a label 15 high
    // would start at 20 + 18 - 7 = 31.
    const ui::RectT<float> label = adapter->GetTextLabel()->UI_GetLocalRectF(true);
    EXPECT_EQ(label.x, 10);
    // Centred on the picker's height, in whole pixels.
    EXPECT_EQ(label.y, 20 + 36 / 2 - static_cast<int>(label.height) / 2);
}

} // namespace
} // namespace adapter_test
