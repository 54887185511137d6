// Choice controls: the checkbox's click cycle with and without the third state, radio buttons
// kept exclusive by their group without messages for the buttons it unchecks, a radio button that
// clicks at the press and the button-changed message of controls built on one, picture variants
// asked for the checked state, the button group's child size, and how they are drawn.

#include "standard_controls_support.hpp"

#include "qirui/UI_ButtonGroup.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_RadioButton.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"

#include <cmath>

namespace qirui_test {
namespace {

class Choices : public QiruiTest {
protected:
    // The base class is built before user, so its manager must already exist when its constructor
    // ends; creating it later, in a SetUp step, would be too late for this initialiser.
    Choices() : user(manager.get()) {
        root = new ui::UI_SubView();
        root->UI_SetNodeID("root");
        root->UI_SetLocalRectF({0, 0, 300, 200});
    }

    // Takes over a freshly allocated control, names and places it, hangs it under parent, or under
    // root when parent is null, and subscribes the log last. Messages therefore reach the log only
    // after the control is in the tree, and a value given to its constructor leaves no line. The
    // returned pointer is a reference of the test's own, so the control survives being removed
    // from its parent.
    template <typename T>
    boost::intrusive_ptr<T> Add(T* control, const std::string& id, ui::RectT<float> rect,
                                ui::UI_Node* parent = nullptr) {
        boost::intrusive_ptr<T> c(control);
        c->UI_SetNodeID(id);
        c->UI_SetLocalRectF(rect);
        (parent ? parent : root.get())->ChildPushBack(c);
        // A logged line joins this prefix, the node's id and the message, as in "changed box
        // changed", so controls in one test need distinct ids to be told apart.
        c->NotifyWhenChanged(log.Handler("changed"));
        return c;
    }

    // Members are destroyed in reverse order, so root is released while log, which the controls'
    // handlers write to, still exists.
    ui::UserSimulator user;
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Node> root;
};

// Checkbox ---------------------------------------------------------------------------------------

TEST_F(Choices, ACheckboxClickMovesTheValueOn) {
    // The first three are cast straight to CheckboxValue below, so their order must follow the
    // numbers of that enum. Unknown is not a value of the control and takes a separate branch.
    enum Start { Unchecked, Checked, Mixed, Unknown };
    struct Case {
        bool triState;
        Start start;
        ui::CheckboxValue after;
    } cases[] = {
        {false, Unchecked, ui::kCheckboxValueChecked}, {false, Checked, ui::kCheckboxValueUnchecked},
        {false, Mixed, ui::kCheckboxValueChecked},     {false, Unknown, ui::kCheckboxValueChecked},
        {true, Unchecked, ui::kCheckboxValueChecked},  {true, Checked, ui::kCheckboxValueMixed},
        {true, Mixed, ui::kCheckboxValueUnchecked},    {true, Unknown, ui::kCheckboxValueChecked},
    };
    // One box serves all eight rows, so each row has to set the mode and the starting state itself
    // and cannot rely on what the row before left.
    auto box = Add(new ui::UI_Checkbox(), "box", {10, 10, 80, 15});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.triState) + " from " + std::to_string(c.start));
        // Cleared before the setters run, so that the emptiness check below covers SetTriState as
        // well as the value setters.
        log.lines.clear();
        box->SetTriState(c.triState);
        if (c.start == Unknown) {
            // Starting from checked makes the unknown rows tell something: a click that still
            // looked at the old value would give unchecked, or mixed with the third state, where
            // checked is expected.
            box->SetValue(ui::kCheckboxValueChecked);
            box->SetValueUnknown();
        } else {
            box->SetValue(static_cast<ui::CheckboxValue>(c.start));
        }
        EXPECT_TRUE(log.lines.empty()) << "code setters send nothing";
        user.Click(box.get());
        EXPECT_EQ(box->GetValue(), c.after);
        // Matters for the unknown rows, where the click must give a new value and also end the
        // unknown state.
        EXPECT_TRUE(box->IsValueKnown());
        EXPECT_EQ(log.lines, (std::vector<std::string>{"changed box changed"}));
    }
}

TEST_F(Choices, CheckboxSettersAndKeys) {
    auto box = Add(new ui::UI_Checkbox(), "box", {10, 10, 80, 15});
    box->SetValue(static_cast<ui::CheckboxValue>(7));
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueUnchecked) << "an unknown state counts as unchecked";
    box->SetValueUnknown();
    EXPECT_FALSE(box->IsValueKnown());
    // A setter that returned early on an equal value would leave the box unknown here.
    box->SetValue(ui::kCheckboxValueUnchecked);
    EXPECT_TRUE(box->IsValueKnown()) << "setting the value it had makes it known again";
    box->SetText(u"Constrain");
    box->SetCustomFontSize(10);
    // The log has not been cleared since the box was made, so this covers every setter called so
    // far.
    EXPECT_TRUE(log.lines.empty());

    box->SetWantsKeyboardFocus(true);
    // The key press names no control and goes to whatever holds the focus, so the rest of the test
    // is pointless if the box refuses it.
    ASSERT_TRUE(box->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    user.PressKey(ui::kKeySpace);
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked);
    box->SetDisabled(true);
    user.Click(box.get());
    EXPECT_FALSE(box->Press());
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked);
    // The single line comes from the space key; the disabled box changed nothing and sent nothing
    // for either the click or Press.
    EXPECT_EQ(log.lines.size(), 1u);
}

// Checks the drawing twice, first as recorded commands with exact coordinates and then as rendered
// pixels. The numbers follow from the 60 by 15 control: the box sits at (15 - 13) / 2 = 1 from the
// top, the text starts at 13 + 4 = 17 and may use 60 - 17 = 43. The frame is stroked half a pixel
// inside the box, hence 12 by 12 from 0.5, so a line of width 1 fills whole pixels.
TEST_F(Choices, ACheckboxDrawsItsBoxMarkAndText) {
    auto box = Add(new ui::UI_Checkbox(), "box", {0, 0, 60, 15});
    box->SetText(u"Ab");
    const std::string face = ColorText(*box, ui::kControlFaceColorID);
    const std::string frame = ColorText(*box, ui::kControlFrameColorID);
    const std::string accent = ColorText(*box, ui::kControlAccentColorID);
    const std::string text = ColorText(*box, ui::kControlTextColorID);
    const std::string drawText = "DrawText \"Ab\" shown \"Ab\" font \"DejaVu Sans\" \"\" 12 solid" + text +
                                 " at (17 10.5) align 0 truncation 2 max 43";
    // The box is 13 square, one pixel down in the 15-pixel control; the text starts 4 after it.
    EXPECT_EQ(RecordDrawing(*box, supplier), (std::vector<std::string>{
                                                 "FillRect (0 1 13 13) " + face,
                                                 "StrokeRect (0.5 1.5 12 12) " + frame + " width 1",
                                                 drawText,
                                             }));
    // The mark is drawn between the frame and the text, so it takes index 2 and pushes the text to
    // 3. The mixed bar is centred in the box: 3 + 7 + 3 = 13 across, and row 7 is the middle of
    // rows 1 to 13.
    box->SetValue(ui::kCheckboxValueMixed);
    EXPECT_EQ(RecordDrawing(*box, supplier).at(2), "FillRect (3 7 7 1) " + accent);
    box->SetValue(ui::kCheckboxValueChecked);
    EXPECT_EQ(RecordDrawing(*box, supplier).at(2),
              "StrokePath [M 3 7.5; L 5.5 10.5; L 10 4.5] pen(" + accent + " width 2 style 0)");

    // The same in pixels: the frame's corner, the mark's stroke, the boxes of the fixed font.
    const auto surface = ui::UserSimulator::Render(*box, &supplier, std::nullopt);
    const auto pixels = surface->GetImage();
    // Within one step of the theme colour (the renderer rounds its own way).
    const auto is = [&](int x, int y, ui::ThemeColorID id) {
        const pn::PixelRGBA8 p = pn::ReadPixel(*pixels, x, y);
        const pn::ColorRGBA c = box->GetColor(id);
        // Theme colours are floats from 0 to 1 and pixels are bytes, so the wanted value is scaled
        // by 255 before the comparison.
        const auto near = [](std::uint8_t got, float want) { return std::abs(got - want * 255) <= 1; };
        return near(p.red, c.red) && near(p.green, c.green) && near(p.blue, c.blue) && p.alpha == 255;
    };
    // The two opposite corners of the frame: the box covers columns 0 to 12 and rows 1 to 13.
    EXPECT_TRUE(is(0, 1, ui::kControlFrameColorID));
    EXPECT_TRUE(is(12, 13, ui::kControlFrameColorID));
    EXPECT_EQ(pn::ReadPixel(*pixels, 6, 1).alpha, 255);
    EXPECT_TRUE(is(18, 5, ui::kControlTextColorID)) << "inside the A's box";
    EXPECT_EQ(pn::ReadPixel(*pixels, 17, 5).alpha, 0) << "the box's margin";
    EXPECT_EQ(pn::ReadPixel(*pixels, 40, 5).alpha, 0) << "after the text";
}

// The supply function notes the state flags of each request, so the list at the end shows both how
// often the control asked for its picture and what it asked for.
TEST_F(Choices, AnImageCheckboxAsksForThePressedStateWhileChecked) {
    auto box = Add(new ui::UI_ImageCheckbox(), "image", {10, 10, 18, 18});
    const auto image = MakePicture(32, 32, "big");
    std::vector<unsigned long> states;
    box->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) {
        states.push_back(m->GetStateFlags().Get());
        m->SetImage(image.get());
    });
    // Asking for the rectangle also calls the supply function, which accounts for the first entry
    // in states.
    EXPECT_EQ(box->GetImageRect(), (ui::RectT<std::int32_t>{0, 0, 32, 32}));
    // Without fitting, the picture keeps its size and is centred, so it may start outside the
    // control: (18 - 32) / 2 = -7.
    EXPECT_EQ(RecordDrawing(*box, supplier),
              (std::vector<std::string>{"DrawImage \"big\" 32x32 at (-7 -7) opacity 1"}));
    box->SetFitImageSize(true);
    EXPECT_EQ(RecordDrawing(*box, supplier),
              (std::vector<std::string>{"DrawImage \"big\" 18x18 at (0 0) opacity 1"}));
    box->SetDrawsLikeAButton(true);
    // The click checks the box and also leaves the pointer over it, which is why the last request
    // carries the rollover flag along with the pressed one.
    user.Click(box.get());
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked);
    // Hides the fixture's message log for the rest of the test; these lines are drawing commands.
    const std::vector<std::string> log = RecordDrawing(*box, supplier);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "FillRect (0 0 18 18) " + ColorText(*box, ui::kControlPressedFaceColorID));
    // Rect, draw without fit, draw with fit, then the drawing after the click: checked and
    // under the pointer.
    EXPECT_EQ(states,
              (std::vector<unsigned long>{0, 0, 0, ui::kControlStatePressed | ui::kControlStateRollover}));
}

// Radio buttons ----------------------------------------------------------------------------------

TEST_F(Choices, RecommendedRadioButtonSizes) {
    // Works without a supplier. Of the 53 pixels, 13 are the button and 4 the gap before the text,
    // which leaves 36 for the word. Empty text drops the gap too, so only the 13 remain.
    EXPECT_EQ(ui::UI_RadioButton::UI_GetRecommendedSize(nullptr, u"Inches", 12), (ui::PointT<float>{53, 15}));
    EXPECT_EQ(ui::UI_RadioButton::UI_GetRecommendedSize(&supplier, u"", 12), (ui::PointT<float>{13, 15}));
}

// Adds a group with three buttons as its direct children, the first one checked. The group and the
// buttons all write to the same log, so a test can see who spoke and in which order.
class RadioGroup : public Choices {
protected:
    RadioGroup() {
        group = Add(new ui::UI_RadioGroup(true), "group", {0, 0, 200, 100});
        // The buttons b0, b1 and b2 stand at y 10, 30 and 50, each 15 high, so they do not overlap
        // and a click reaches just one.
        for (int i = 0; i < 3; ++i)
            buttons.push_back(Add(
                new ui::UI_RadioButton(u"Choice", i == 0 ? ui::kRadioValueChecked : ui::kRadioValueUnchecked),
                "b" + std::to_string(i), {10, 10 + 20.0f * i, 80, 15}, group.get()));
    }

    // Reads the values in creation order, so index i belongs to button "b" plus i.
    std::vector<ui::RadioValue> Values() const {
        std::vector<ui::RadioValue> v;
        for (const auto& b : buttons) v.push_back(b->GetValue());
        return v;
    }

    boost::intrusive_ptr<ui::UI_RadioGroup> group;
    std::vector<boost::intrusive_ptr<ui::UI_RadioButton>> buttons;
};

// A click has three effects to keep apart: the clicked button reports first, the group reports
// after it, and the button that loses its check changes silently.
TEST_F(RadioGroup, CheckingOneUnchecksTheOthersWithoutTellingThem) {
    ASSERT_EQ(group->GetRadioButtons().size(), 3u) << "children join the group";
    user.Click(buttons[2].get());
    EXPECT_EQ(Values(), (std::vector<ui::RadioValue>{ui::kRadioValueUnchecked, ui::kRadioValueUnchecked,
                                                     ui::kRadioValueChecked}));
    // The unchecked first button says nothing, so its cell keeps the chosen value.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed b2 changed", "changed group changed"}));
    EXPECT_EQ(group->GetCheckedButton(), buttons[2].get());

    log.lines.clear();
    user.Click(buttons[2].get());
    EXPECT_TRUE(log.lines.empty()) << "a click on the checked button changes nothing";
    // Press from code takes the same route as a click, group included, so the third button loses
    // its check. SetValue does not.
    buttons[0]->Press();
    EXPECT_EQ(Values()[2], ui::kRadioValueUnchecked);
}

// SetValue bypasses the group, so the first two buttons end up checked together. Code that sets a
// value this way has to uncheck the others itself.
TEST_F(RadioGroup, CodeSetsOneButtonOnly) {
    buttons[1]->SetValue(ui::kRadioValueChecked);
    EXPECT_EQ(Values(), (std::vector<ui::RadioValue>{ui::kRadioValueChecked, ui::kRadioValueChecked,
                                                     ui::kRadioValueUnchecked}));
    // A number outside the enum counts as unchecked. The button was checked just before, so the
    // change is visible.
    buttons[1]->SetValue(static_cast<ui::RadioValue>(5));
    EXPECT_EQ(buttons[1]->GetValue(), ui::kRadioValueUnchecked);
    EXPECT_TRUE(log.lines.empty());
}

// Only direct children join by themselves. The deep button sits one level further down, inside a
// plain subview, and stays without a group until it is associated by hand.
TEST_F(RadioGroup, ButtonsDeeperInTheGroupJoinByAssociation) {
    boost::intrusive_ptr<ui::UI_Node> inner = new ui::UI_SubView();
    inner->UI_SetLocalRectF({100, 0, 100, 100});
    group->ChildPushBack(inner);
    auto deep =
        Add(new ui::UI_RadioButton(u"Deep", ui::kRadioValueUnchecked), "deep", {0, 0, 80, 15}, inner.get());
    EXPECT_EQ(deep->GetRadioGroup(), nullptr);
    group->AssociateRadioButton(deep);
    group->AssociateRadioButton(deep);
    EXPECT_EQ(group->GetRadioButtons().size(), 4u) << "joins once";
    user.Click(deep.get());
    EXPECT_EQ(buttons[0]->GetValue(), ui::kRadioValueUnchecked);

    // This group is in no tree, which shows that membership depends on the association alone and
    // not on where the button hangs.
    boost::intrusive_ptr<ui::UI_RadioGroup> other = new ui::UI_RadioGroup();
    other->AssociateRadioButton(deep);
    EXPECT_EQ(group->GetRadioButtons().size(), 3u) << "a button belongs to one group";
    EXPECT_EQ(deep->GetRadioGroup(), other.get());
    // Drops the tree's reference; the test's own pointer is then released below. The group must
    // not keep the button alive, or its list would not become empty.
    inner->DeleteChildren();
    deep.reset(); // a destroyed button leaves its group
    EXPECT_TRUE(other->GetRadioButtons().empty());
}

// The kept pointer outlives the group. The group has to clear the link in its buttons when it
// goes, or the later Press would follow a pointer to a destroyed object.
TEST_F(RadioGroup, ADestroyedGroupLetsItsButtonsGo) {
    boost::intrusive_ptr<ui::UI_RadioButton> kept = buttons[1];
    // The tree and the fixture each hold a reference to the group, so both must let go before it
    // is destroyed.
    root->DeleteChildren();
    group.reset();
    EXPECT_EQ(kept->GetRadioGroup(), nullptr);
    kept->Press(); // a lone button no longer reaches the group
    EXPECT_EQ(kept->GetValue(), ui::kRadioValueChecked);
}

TEST_F(RadioGroup, DrawingTheGroupAndAButton) {
    const std::vector<std::string> groupLog = RecordDrawing(*group, supplier);
    ASSERT_FALSE(groupLog.empty());
    EXPECT_EQ(groupLog[0],
              "StrokeRect (0.5 0.5 199 99) " + ColorText(*group, ui::kControlFrameColorID) + " width 1");
    const std::string accent = ColorText(*group, ui::kControlAccentColorID);
    const std::vector<std::string> button = RecordDrawing(*buttons[0], supplier);
    ASSERT_EQ(button.size(), 4u);
    // Searching backwards from position 0 makes this a test of the prefix only, leaving the colour
    // open. The circle's centre is half of 13 across and half of 15 down.
    EXPECT_EQ(button[0].rfind("FillPath [C 6.5 7.5 6]", 0), 0u) << button[0];
    // The dot shares the circle's centre. It is drawn only for a checked button, so the four
    // entries rely on b0 being the one checked at the start.
    EXPECT_EQ(button[2], "FillPath [C 6.5 7.5 3] solid" + accent) << "the dot of the checked button";
    EXPECT_NE(button[3].find("\"Choice\""), std::string::npos);
    EXPECT_NE(button[3].find("at (17 10.5)"), std::string::npos) << button[3];
}

TEST_F(Choices, AnImageRadioButtonAsksForThePressedStateWhileChecked) {
    auto radio = Add(new ui::UI_ImageRadioButton(), "image", {10, 10, 40, 20});
    const auto image = MakePicture(16, 16, "unit");
    std::vector<unsigned long> states;
    radio->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) {
        states.push_back(m->GetStateFlags().Get());
        m->SetImage(image.get());
    });
    radio->SetDrawsLikeAButton(true);
    radio->SetValue(ui::kRadioValueChecked);
    const std::vector<std::string> log = RecordDrawing(*radio, supplier);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "FillRect (0 0 40 20) " + ColorText(*radio, ui::kControlPressedFaceColorID));
    // Centred in the control: (40 - 16) / 2 = 12 and (20 - 16) / 2 = 2.
    EXPECT_EQ(log[2], "DrawImage \"unit\" 16x16 at (12 2) opacity 1");
    EXPECT_EQ(radio->GetImageRect(), (ui::RectT<std::int32_t>{0, 0, 16, 16}));
    // One request came from the drawing and one from GetImageRect. The value was set by code and
    // the pointer never came near, so no rollover flag is mixed in.
    EXPECT_EQ(states, (std::vector<unsigned long>{ui::kControlStatePressed, ui::kControlStatePressed}));
}

// In this mode the press alone does the whole click. The value and the message are checked before
// the release, and the button holds no input capture, so nothing is left waiting for the mouse to
// come up.
TEST_F(Choices, ARadioButtonNotifyingOnMouseDownIsCheckedAtThePress) {
    auto radio = Add(new ui::UI_ImageRadioButton(), "tool", {10, 10, 40, 20});
    radio->SetNotificationOnMouseDown(true);
    user.Press(radio.get(), {5, 5});
    EXPECT_EQ(radio->GetValue(), ui::kRadioValueChecked);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed tool changed"}));
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
    user.Release(radio.get(), {5, 5});
    user.Click(radio.get());
    EXPECT_EQ(log.lines.size(), 1u) << "the release does nothing, and a checked button stays silent";
}

// The message goes through the same subscription as an ordinary change but carries the modifiers;
// 18 is the two flags combined. Sending it leaves the value alone: the click that follows still
// reports a change, which an already checked button would not.
TEST_F(Choices, TheButtonChangedMessageCarriesTheModifiersAndOnlyCodeSendsIt) {
    auto radio = Add(new ui::UI_RadioButton(u"Pen", ui::kRadioValueUnchecked), "pen", {10, 10, 80, 15});
    radio->SendButtonChangedMessage(ui::ModifierFlags(ui::kModifierShift | ui::kModifierOption));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed pen button mods 18"}));
    log.lines.clear();
    user.Click(radio.get());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed pen changed"}))
        << "a click sends its own message";
}

// Button group -----------------------------------------------------------------------------------

TEST_F(Choices, AButtonGroupGivesItsChildSizeToChildrenWithoutOne) {
    // The first two arguments are the size for children that have none. It fills in only the size:
    // the second child keeps the position it was moved to and becomes 21 by 17 there.
    auto buttons = Add(new ui::UI_ButtonGroup(21, 17, false), "buttons", {0, 0, 100, 30});
    boost::intrusive_ptr<ui::UI_Node> sized = new ui::UI_SubView();
    sized->UI_SetLocalRectF({2, 3, 40, 10});
    boost::intrusive_ptr<ui::UI_Node> unsized = new ui::UI_SubView();
    unsized->UI_Move({50, 4});
    buttons->ChildPushBack(sized);
    buttons->ChildPushBack(unsized);
    EXPECT_EQ(sized->UI_GetLocalRectF(true), (ui::RectT<float>{2, 3, 40, 10}));
    EXPECT_EQ(unsized->UI_GetLocalRectF(true), (ui::RectT<float>{50, 4, 21, 17}));
    // Three commands for each child, so a border would show up as a seventh.
    EXPECT_EQ(RecordDrawing(*buttons, supplier).size(), 6u) << "two children drawn clipped, no border";
    buttons->SetShowBorder(true);
    // The border is drawn before the children and lies half a pixel inside the 100 by 30 control.
    EXPECT_EQ(RecordDrawing(*buttons, supplier).at(0),
              "StrokeRect (0.5 0.5 99 29) " + ColorText(*buttons, ui::kControlFrameColorID) + " width 1");
}

// Moving onto a child must not look like leaving the container. The points are local to the named
// node: (150, 50) is in the group but clear of the button, and (250, 150) is outside the 200 by
// 100 group. The first three moves report 3, and only the last reports 5.
TEST_F(Choices, ContainersReportHoverOverTheirChildrenAndOneExitWhenLeft) {
    auto group = Add(new ui::UI_RadioGroup(), "group", {0, 0, 200, 100});
    auto button =
        Add(new ui::UI_RadioButton(u"A", ui::kRadioValueUnchecked), "a", {10, 10, 80, 15}, group.get());
    group->NotifyHover(log.Hover("group"));
    user.MoveTo(group.get(), {150, 50});
    user.MoveTo(button.get(), {5, 5}); // the pointer stays inside the group
    user.MoveTo(group.get(), {150, 50});
    user.MoveTo(root.get(), {250, 150});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"group hover 3", "group hover 3", "group hover 3", "group hover 5"}));
}

} // namespace
} // namespace qirui_test
