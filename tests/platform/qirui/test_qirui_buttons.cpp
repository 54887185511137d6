// Buttons: push and toggle clicks and their messages, what ends a press without a click, clicks at
// the press, code setters that notify nobody, modifier variants, recommended sizes with the
// fixed-metrics font, the drawing protocol (container, face, outline, the semi-rounded frame and
// frames of nodes that are no buttons) and pictures.

#include "standard_controls_support.hpp"

#include "qirui/UI_Buttons.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>

namespace qirui_test {
namespace {

// Clicks, presses and draws the button kinds and compares the outcome with recorded text: messages
// go to a log, and drawing calls are written down as lines in the order they are made. The shared
// fixture holds one text button of 60 by 20 inside a root node, with a handler that logs its
// clicks; the picture and link buttons are built in the tests that need them. A click needs a
// press and a release over an enabled button unless a setting moves it to the press or to the
// release alone. Sizes and text positions rest on a font with fixed metrics, so they can be worked
// out by hand.
class Buttons : public QiruiTest {
protected:
    Buttons() : user(manager.get()) {
        root = new ui::UI_SubView();
        root->UI_SetNodeID("root");
        root->UI_SetLocalRectF({0, 0, 300, 200});
        button = new ui::UI_TextButton();
        button->UI_SetNodeID("ok");
        button->UI_SetLocalRectF({20, 30, 60, 20});
        button->SetText(u"OK");
        root->ChildPushBack(button);
        // Handlers add up: tests that register another one still get these log lines too.
        button->NotifyWhenChanged(log.Handler("changed"));
    }

public:
    // Public because the tables of cases hold lambdas that reach the members through a Buttons&. A
    // test is a class derived from this one and may not use protected members through a reference
    // to the base.
    ui::UserSimulator user;
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<ui::UI_TextButton> button;
};

TEST_F(Buttons, APushButtonNotifiesEveryClickWithItsModifiersAndStaysOff) {
    // Shift shows up as 2 in the message. A push button reports a click but doesn't keep it, so
    // the value is off afterwards.
    EXPECT_TRUE(user.Click(button.get(), ui::kMouseButtonPrimary, ui::ModifierFlags(ui::kModifierShift)));
    EXPECT_TRUE(user.Click(button.get()));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed ok button mods 2", "changed ok button mods 0"}));
    EXPECT_EQ(button->GetValue(), ui::kButtonValueOff);
}

TEST_F(Buttons, AToggleFlipsItsValueOnEachClick) {
    // A button that is not spring loaded stays where a click puts it.
    button->SetSpringLoaded(false);
    std::vector<ui::ButtonValue> values;
    button->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(
        [&](ui::MessageT<ui::UI_Node>*) { values.push_back(button->GetValue()); }));
    user.Click(button.get());
    user.Click(button.get());
    user.Click(button.get());
    EXPECT_EQ(values,
              (std::vector<ui::ButtonValue>{ui::kButtonValueOn, ui::kButtonValueOff, ui::kButtonValueOn}));
}

// Each case acts on the same button and names how many messages it must cause. What a case sets
// stays set, except for the disabled state and the log, which the loop resets. So the case of
// space without the focus has to come before the one that gives the button the focus.
TEST_F(Buttons, WhatEndsAPressWithoutAClick) {
    struct Case {
        const char* name;
        std::function<void(Buttons&)> act;
        std::size_t messages;
    };
    const Case cases[] = {
        {"release inside", [](Buttons& t) { t.user.Click(t.button.get()); }, 1},
        {"release outside",
         [](Buttons& t) {
             t.user.Press(t.button.get(), {5, 5});
             // The button is 60 wide, so x 100 is outside. Moves name the held button, as in a
             // real drag.
             t.user.MoveTo(t.button.get(), {100, 5}, ui::kMouseButtonPrimary);
             t.user.Release(t.button.get(), {100, 5});
         },
         0},
        {"out and back in",
         [](Buttons& t) {
             t.user.Press(t.button.get(), {5, 5});
             t.user.MoveTo(t.button.get(), {100, 5}, ui::kMouseButtonPrimary);
             // Leaving the button only suspends the press; coming back before the release makes it
             // a click again.
             t.user.MoveTo(t.button.get(), {6, 6}, ui::kMouseButtonPrimary);
             t.user.Release(t.button.get(), {6, 6});
         },
         1},
        {"escape while pressed",
         [](Buttons& t) {
             t.user.Press(t.button.get(), {5, 5});
             t.user.PressKey(ui::kKeyEscape);
             // Escape has ended the press, so this release finds nothing to finish.
             t.user.Release(t.button.get(), {5, 5});
         },
         0},
        {"secondary button", [](Buttons& t) { t.user.Click(t.button.get(), ui::kMouseButtonSecondary); }, 0},
        {"disabled",
         [](Buttons& t) {
             t.button->SetDisabled(true);
             t.user.Click(t.button.get());
             // Being disabled blocks the call from code as well as the mouse.
             t.button->Press();
         },
         0},
        {"space without the focus", [](Buttons& t) { t.user.PressKey(ui::kKeySpace); }, 0},
        {"space with the focus",
         [](Buttons& t) {
             t.button->SetWantsKeyboardFocus(true);
             // An ASSERT leaves only the lambda, which is allowed because it returns nothing; the
             // checks in the loop still run.
             ASSERT_TRUE(t.button->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
             t.user.PressKey(ui::kKeySpace);
             t.user.PressKey(ui::kKeyReturn); // the return key belongs to the dialog
         },
         1},
        {"Press from code", [](Buttons& t) { EXPECT_TRUE(t.button->Press()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        button->SetDisabled(false);
        c.act(*this);
        EXPECT_EQ(log.lines.size(), c.messages);
        // However the press ended, the button must not be left down or tracking.
        EXPECT_FALSE(button->GetDownState());
        EXPECT_FALSE(button->IsTracking());
    }
}

TEST_F(Buttons, NotifyingOnMouseDownClicksAtThePress) {
    // Off by default, so that a click normally waits for the release.
    EXPECT_FALSE(button->GetNotificationOnMouseDown());
    button->SetNotificationOnMouseDown(true);
    button->SetWantsKeyboardFocus(true);
    std::vector<bool> downDuringMessage;
    button->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(
        [&](ui::MessageT<ui::UI_Node>*) { downDuringMessage.push_back(button->GetDownState()); }));
    // The press alone must do everything: take the focus, notify with its modifiers and come back
    // up, without capturing the pointer.
    EXPECT_TRUE(
        user.Press(button.get(), {5, 5}, ui::kMouseButtonPrimary, ui::ModifierFlags(ui::kModifierShift)));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed ok button mods 2"}));
    EXPECT_EQ(downDuringMessage, (std::vector<bool>{true})) << "shown down while it notifies";
    EXPECT_FALSE(button->GetDownState());
    EXPECT_FALSE(button->IsTracking());
    EXPECT_EQ(manager->GetInputCapture(), nullptr) << "no tracking follows";
    EXPECT_TRUE(button->UI_HasKeyboardFocus());
    user.Release(button.get(), {5, 5});
    EXPECT_EQ(log.lines.size(), 1u) << "the release does nothing";
    // The count stays at 1 through both attempts, since the press from before is the only message.
    user.Click(button.get(), ui::kMouseButtonSecondary);
    button->SetDisabled(true);
    user.Press(button.get(), {5, 5});
    EXPECT_EQ(log.lines.size(), 1u) << "neither another button nor a disabled one";
    EXPECT_EQ(ui::UI_Button::GetDefaultButtonRepeatDelay(), 0.5f);
}

// The pressed state follows the pointer while the press goes on: off at x 100, which is outside,
// and on again at x 5. It is what the drawing uses, so the user sees whether a release would
// click.
TEST_F(Buttons, TheButtonIsDownOnlyWhileThePressedPointerIsOverIt) {
    user.Press(button.get(), {5, 5});
    EXPECT_TRUE(button->GetControlState(false).IsSet(ui::kControlStatePressed));
    user.MoveTo(button.get(), {100, 5}, ui::kMouseButtonPrimary);
    EXPECT_FALSE(button->GetControlState(false).IsSet(ui::kControlStatePressed));
    user.MoveTo(button.get(), {5, 5}, ui::kMouseButtonPrimary);
    EXPECT_TRUE(button->GetControlState(false).IsSet(ui::kControlStatePressed));
    user.Release(button.get(), {5, 5});
    EXPECT_FALSE(button->GetControlState(false).IsSet(ui::kControlStatePressed));
}

TEST_F(Buttons, APressTakesTheFocusOnlyWhenTheButtonWantsIt) {
    // The click works without the focus; it just doesn't take it.
    user.Click(button.get());
    EXPECT_FALSE(button->UI_HasKeyboardFocus());
    button->SetWantsKeyboardFocus(true);
    user.Click(button.get());
    EXPECT_TRUE(button->UI_HasKeyboardFocus());
}

// Code that sets a value knows about it already, so only a redraw is requested and no message is
// sent. Setting an equal value or text requests nothing.
TEST_F(Buttons, SettersCalledFromCodeNotifyNobody) {
    const std::size_t before = button->GetInvalidateCount();
    button->SetValue(ui::kButtonValueOn);
    button->SetText(u"Cancel");
    button->SetDefaultAppearance(true);
    button->SetDisplayBorderNever(true);
    button->SetDrawInnerBevelOutline(true);
    button->SetSpringLoaded(false);
    button->InsertModifiedName(ui::ModifierFlags(ui::kModifierOption), u"Reset");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_GT(button->GetInvalidateCount(), before);
    // Taken after the changes, so that the two repeated setters below must add nothing to it.
    const std::size_t settled = button->GetInvalidateCount();
    button->SetValue(ui::kButtonValueOn);
    button->SetText(u"Cancel");
    EXPECT_EQ(button->GetInvalidateCount(), settled) << "an unchanged value does not redraw";
}

TEST_F(Buttons, ARecordedMenuItemClicksOnAReleaseAlone) {
    // A move with the button held and then a release, without a press on this button: what it
    // receives when the press happened elsewhere.
    const auto releaseOnly = [&] {
        user.MoveTo(button.get(), {5, 5}, ui::kMouseButtonPrimary);
        user.Release(button.get(), {5, 5});
    };
    releaseOnly();
    EXPECT_TRUE(log.lines.empty());
    // With this set, a release over the button is enough for a click.
    button->SetNotificationOnMouseUp(true);
    releaseOnly();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed ok button mods 0"}));
    user.Click(button.get());
    // Two in all, one from the release alone and one from this click. The press and release of a
    // whole click must not both count under this setting.
    EXPECT_EQ(log.lines.size(), 2u) << "a whole click still clicks once";
}

TEST_F(Buttons, HoverHandlersHearThePointerOverTheButton) {
    button->NotifyHover(log.Hover("hover"));
    user.MoveTo(button.get(), {5, 5});
    // The root's (1, 1) is outside the button, which starts at (20, 30), so this move leaves it.
    user.MoveTo(root.get(), {1, 1});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"hover hover 3", "hover hover 5"}));
}

// A variant applies only when the held keys match its keys exactly: option and shift together
// match neither of the two and show the plain text. Names and tooltips are looked up separately,
// so shift, which has only a name, keeps the plain tooltip.
TEST_F(Buttons, ModifierVariantsFollowTheHeldKeys) {
    const ui::ModifierFlags option(ui::kModifierOption);
    button->UI_SetToolTip(u"Accept", 400);
    button->InsertModifiedName(option, u"Accept All");
    button->InsertModifiedToolTip(option, u"Accept every change");
    button->InsertModifiedName(ui::ModifierFlags(ui::kModifierShift), u"");
    struct Case {
        unsigned char held;
        const char16_t* text;
        const char16_t* tooltip;
    } cases[] = {
        {0, u"OK", u"Accept"},
        {ui::kModifierOption, u"Accept All", u"Accept every change"},
        {ui::kModifierShift, u"OK", u"Accept"}, // an empty variant shows the text
        {ui::kModifierOption | ui::kModifierShift, u"OK", u"Accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.held));
        // The text is chosen from the manager's current keys at the time of asking, so no event
        // has to be sent.
        manager->SetCurrentModKeys(ui::ModifierFlags(c.held));
        EXPECT_EQ(button->GetShownText(), c.text);
        EXPECT_EQ(button->UI_GetToolTip(), c.tooltip);
    }
}

// Each call of GetImageRect or GetImage asks once and the setters in between ask nothing, which is
// why four entries are expected. The entries read state/modifiers.
TEST_F(Buttons, PicturesAreAskedForTheStateAndTheRegisteredModifiers) {
    boost::intrusive_ptr<ui::UI_PictureButton> picture = new ui::UI_PictureButton();
    picture->UI_SetLocalRectF({100, 30, 24, 24});
    root->ChildPushBack(picture);
    const auto image = MakePicture(16, 16, "icon");
    std::vector<std::string> asked;
    picture->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) {
        asked.push_back(std::to_string(m->GetStateFlags().Get()) + "/" +
                        std::to_string(m->GetModKeys().Get()));
        m->SetImage(image.get());
    });
    // Only registered modifiers reach the supplier. Shift isn't registered, so the third request
    // still says 0.
    picture->InsertModifiedPicture(ui::ModifierFlags(ui::kModifierOption));
    EXPECT_EQ(picture->GetImageRect(), (ui::RectT<std::int32_t>{0, 0, 16, 16}));
    picture->SetValue(ui::kButtonValueOn);
    picture->GetImage();
    manager->SetCurrentModKeys(ui::ModifierFlags(ui::kModifierShift));
    picture->GetImage();
    manager->SetCurrentModKeys(ui::ModifierFlags(ui::kModifierOption));
    // Disabled adds 4 to the 1 of the value that is on, giving 5; option is the 16.
    picture->SetDisabled(true);
    picture->GetImage();
    EXPECT_EQ(asked, (std::vector<std::string>{"0/0", "1/0", "1/0", "5/16"}));
}

// Checks the static functions that tell a size without a button. With or without a supplier they
// use the same metrics: "OK" is 2 * 6 + 20 = 32 wide and eight zeros are 48 + 20 = 68.
TEST_F(Buttons, RecommendedSizesWithTheFixedMetricsFont) {
    const auto image = MakePicture(16, 16, "icon");
    struct Case {
        const char* name;
        // Filled while the table is built, so the loop has nothing to do but compare.
        ui::PointT<float> size;
        // With a picture the padding is 6 on each side, and the spacing counts only when both
        // parts are there: 16 + 4 + 24 + 12 = 56 for the pair, 16 + 12 = 28 for the picture alone.
        // The link has 1 pixel around its text: 54 + 2 = 56.
        ui::PointT<float> expected;
    } cases[] = {
        // 6 pixels a character, 12 a line; text buttons add 10 on each side and 8 in height.
        {"text", ui::UI_TextButton::UI_GetRecommendedSize(nullptr, u"OK", 12, u""), {32, 20}},
        {"eight zeros",
         ui::UI_TextButton::UI_GetRecommendedSize(&supplier, u"00000000", 12, u"Bold"),
         {68, 20}},
        {"empty text", ui::UI_TextButton::UI_GetRecommendedSize(nullptr, u"", 12, u""), {20, 20}},
        {"picture and text",
         ui::UI_PictureTextButton::UI_GetRecommendedSize(nullptr, image.get(), u"Open", 12,
                                                         ui::UI_PictureTextButton::GetDefaultSpacing(), u""),
         {16 + 4 + 24 + 12, 24}},
        {"picture alone",
         ui::UI_PictureTextButton::UI_GetRecommendedSize(nullptr, image.get(), u"", 12, 4, u""),
         {28, 24}},
        {"text alone",
         ui::UI_PictureTextButton::UI_GetRecommendedSize(nullptr, nullptr, u"Open", 12, 4, u""),
         {36, 20}},
        {"hot text",
         ui::UI_HotTextButton::UI_GetRecommendedSize(nullptr, nullptr, u"More info", 12),
         {56, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.size, c.expected);
    }
}

TEST_F(Buttons, ATextButtonDrawsContainerOutlineAndCentredText) {
    const std::string face = ColorText(*button, ui::kControlFaceColorID);
    const std::string frame = ColorText(*button, ui::kControlFrameColorID);
    const std::string text = ColorText(*button, ui::kControlTextColorID);
    // The outline runs along pixel centres, half a pixel inside the rectangle, so that a line of
    // width 1 fills whole pixels at the edge. The order is part of the check: the container first,
    // then the outline, and the text on top.
    EXPECT_EQ(RecordDrawing(*button, supplier),
              (std::vector<std::string>{
                  "FillRect (0 0 60 20) " + face,
                  "StrokeRect (0.5 0.5 59 19) " + frame + " width 1",
                  // Centred in the 40 pixels inside the padding; baseline (20 - 12) / 2 + 9.
                  "DrawText \"OK\" shown \"OK\" font \"DejaVu Sans\" \"\" 12 solid" + text +
                      " at (30 13) align 1 truncation 2 max 40",
              }));
}

TEST_F(Buttons, LookVariantsOfTheFrame) {
    const std::string pressed = ColorText(*button, ui::kControlPressedFaceColorID);
    const std::string accent = ColorText(*button, ui::kControlAccentColorID);
    button->SetValue(ui::kButtonValueOn); // on draws pressed and moves the content by (1, 1)
    button->SetDefaultAppearance(true);
    // Four calls: the container, the usual outline, a second ring in the accent colour for the
    // default button, and the text.
    std::vector<std::string> log = RecordDrawing(*button, supplier);
    // Has to stop the test when it fails, as the entries are then read by number.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "FillRect (0 0 60 20) " + pressed);
    // The default ring lies one pixel inside the outline: 0.5 + 1 = 1.5, and 59 - 2 = 57.
    EXPECT_EQ(log[2], "StrokeRect (1.5 1.5 57 17) " + accent + " width 1");
    // The unpressed text is at (30, 13), so the shift by (1, 1) gives (31, 14).
    EXPECT_NE(log[3].find("at (31 14)"), std::string::npos) << log[3];

    button->SetDisplayBorderNever(true);
    button->SetDefaultAppearance(false);
    log = RecordDrawing(*button, supplier);
    ASSERT_EQ(log.size(), 1u) << "no container, no outline";
    EXPECT_EQ(log[0].rfind("DrawText", 0), 0u);

    button->SetDisplayBorderNever(false);
    button->SetInsetUndrawnSpace(true);
    button->SetDrawOuterBevelOutline(false);
    log = RecordDrawing(*button, supplier);
    // The inset takes one pixel from each side: 60 - 2 = 58 and 20 - 2 = 18.
    EXPECT_EQ(log[0], "FillRect (1 1 58 18) " + pressed);
    EXPECT_EQ(log[1].rfind("DrawText", 0), 0u) << "no frame without the outer bevel";
}

TEST_F(Buttons, TheMnemonicIsUnderlinedWhileMnemonicsAreShown) {
    // The ampersand marks the O as the mnemonic and is not part of the text that is drawn.
    button->SetText(button->UI_ProcessStringAndSetMnemonic(u"&OK"));
    // Container, outline and text; the underline must be missing while mnemonics are switched off.
    EXPECT_EQ(RecordDrawing(*button, supplier).size(), 3u);
    ui::UI_NodeManager::EnableMnemonics(true);
    const std::vector<std::string> log = RecordDrawing(*button, supplier);
    // The switch is static and belongs to every manager, so it goes back before the first ASSERT.
    // If that came first, a failure would leave it on for the tests that follow.
    ui::UI_NodeManager::EnableMnemonics(false);
    ASSERT_EQ(log.size(), 4u);
    // "OK" starts at 30 - 12 / 2 = 24; the O is 6 wide; one pixel below the baseline 13.
    EXPECT_EQ(log[3], "FillRect (24 14 6 1) " + ColorText(*button, ui::kControlTextColorID));
}

/// A face that records which of its two operations ran.
class RecordingFace : public ui::DrawButtonFace {
public:
    // Mutable because Draw is const and still has to record its call.
    mutable std::vector<std::string> calls;
    // Overriding one Draw hides the base's other overloads of that name; the using declaration
    // below brings them back.
    void Draw(ui::ControlStateFlags state, const ui::RectT<float>& face, pn::Pennet*,
              const boost::intrusive_ptr<ui::Theme>& theme, const ui::ThemeIDMap*) const override {
        // Records the state, the size of the face and whether a theme arrived, but draws nothing,
        // so that the recorder's log holds only what the button itself drew.
        calls.push_back("theme " + std::to_string(state.Get()) + " " + Point({face.width, face.height}) +
                        (theme ? " with theme" : " no theme"));
    }
    using ui::DrawButtonFace::Draw;
};

TEST_F(Buttons, TheFaceIsDrawnBetweenContainerAndOutlineThroughTheProviderCall) {
    RecordingFace face;
    ui::DrawButtonParameters params(*button, &face);
    EXPECT_TRUE(params.drawOutline);
    EXPECT_TRUE(params.drawContainer);
    // Replaces the state taken from the button, which shows that the face gets the state of the
    // parameters: rollover is the 2 in the expected call.
    params.state = ui::ControlStateFlags(ui::kControlStateRollover);
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    button->Draw(&drawing, params);
    EXPECT_EQ(face.calls, (std::vector<std::string>{"theme 2 60,20 with theme"}));
    EXPECT_EQ(recorder.GetLog().size(), 2u) << "container and outline; the face drew nothing";
}

TEST_F(Buttons, ASemiRoundedFrameIsOpenOnItsLeftSide) {
    const std::string frame = ColorText(*button, ui::kControlFrameColorID);
    // Without a face object the button draws just its container and outline.
    ui::DrawButtonParameters params(*button, nullptr);
    params.semiRounded = true;
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    button->Draw(&drawing, params);
    // The path is left open: it runs along the top, down the right side and back along the bottom.
    // Both ends are at x 0 and not 0.5, so the lines reach the left edge.
    EXPECT_EQ(recorder.GetLog(), (std::vector<std::string>{
                                     "FillRect (0 0 60 20) " + ColorText(*button, ui::kControlFaceColorID),
                                     "StrokePath [M 0 0.5; L 59.5 0.5; L 59.5 19.5; L 0 19.5] pen(" + frame +
                                         " width 1 style 0)",
                                 }));
}

TEST_F(Buttons, ANodeThatIsNoButtonDrawsAButtonFrameInItsOwnColours) {
    boost::intrusive_ptr<ui::UI_SubView> strip = new ui::UI_SubView();
    // Sends the node's pressed face colour to the theme's entry 500, which is given a yellow
    // below. Finding that yellow in the log proves that the lookup went through the node's own
    // map.
    const ui::ThemeIDMap map{{ui::kControlPressedFaceColorID, 500}};
    strip->SetColorChangeMap(&map);
    ui::Theme::GetCurrentTheme()->SetColor(500, {1, 1, 0, 1});
    RecordingFace face;
    // These parameters come from a state, a rectangle and a face, with no button to copy settings
    // from: the container and outline are on, the special looks off.
    const ui::DrawButtonParameters plain(ui::ControlStateFlags(), {2, 3, 20, 10}, &face);
    EXPECT_TRUE(plain.drawContainer && plain.drawOutline);
    EXPECT_FALSE(plain.defaultAppearance || plain.innerBevel || plain.semiRounded);
    ui::DrawButtonParameters pressed = plain;
    pressed.state = ui::ControlStateFlags(ui::kControlStatePressed);
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    // Called without a button object; the node passed in supplies the colours, and the rectangle
    // of the parameters places the frame inside it.
    ui::UI_Button::DrawButtonFrame(&drawing, *strip, pressed);
    EXPECT_EQ(recorder.GetLog(),
              (std::vector<std::string>{
                  "FillRect (2 3 20 10) (1 1 0 1)", // the node's colour change map
                  "StrokeRect (2.5 3.5 19 9) " + ColorText(*strip, ui::kControlFrameColorID) + " width 1",
              }));
    EXPECT_EQ(face.calls, (std::vector<std::string>{"theme 1 20,10 with theme"}));
}

TEST_F(Buttons, APictureButtonShowsItsBorderOnlyUnderThePointerByDefault) {
    boost::intrusive_ptr<ui::UI_PictureButton> picture = new ui::UI_PictureButton();
    picture->UI_SetLocalRectF({100, 30, 24, 24});
    root->ChildPushBack(picture);
    const auto image = MakePicture(16, 16, "icon");
    picture->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(image.get()); });
    // The picture is centred: (24 - 16) / 2 = 4 on both axes. It is the only call as long as the
    // pointer is elsewhere.
    EXPECT_EQ(RecordDrawing(*picture, supplier),
              (std::vector<std::string>{"DrawImage \"icon\" 16x16 at (4 4) opacity 1"}));
    user.MoveTo(picture.get(), {2, 2});
    EXPECT_EQ(RecordDrawing(*picture, supplier).size(), 3u) << "container, outline, picture";
    // Takes the pointer away, so that the border drawn next can come only from the setting.
    user.MoveTo(root.get(), {1, 1});
    picture->SetDisplayBorderAlways(true);
    picture->SetDisabled(true);
    const std::vector<std::string> log = RecordDrawing(*picture, supplier);
    ASSERT_EQ(log.size(), 3u);
    // The disabled look is the lower opacity; place and size stay the same.
    EXPECT_EQ(log[2], "DrawImage \"icon\" 16x16 at (4 4) opacity 0.4");
}

TEST_F(Buttons, PictureButtonParametersPlaceScaleAndOffsetThePicture) {
    boost::intrusive_ptr<ui::UI_PictureButton> picture = new ui::UI_PictureButton();
    const auto image = MakePicture(16, 8, "wide");
    ui::DrawPictureButtonParameters params;
    params.rect = {0, 0, 30, 30};
    params.offset = {1, 1};
    // Each axis has its own scale: 16 * 1.5 = 24 and 8 * 2 = 16.
    params.scale = {1.5f, 2};
    params.image = image.get();
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    picture->Draw(&drawing, params);
    // 24 x 16 centred in 30 x 30 at (3, 7), moved by the offset.
    EXPECT_EQ(recorder.GetLog(), (std::vector<std::string>{"DrawImage \"wide\" 24x16 at (4 8) opacity 1"}));
    // The recorder keeps adding lines, so the first drawing has to go before the second is
    // compared.
    recorder.ClearLog();
    // Extreme input, one kind for each axis. The width stops at 16384 and stays centred: (30 -
    // 16384) / 2 = -8177. The NaN counts as a scale of 1, so the height stays 8 and y is (30 - 8)
    // / 2 = 11.
    params.scale = {1e9f, std::nanf("")};
    params.offset = {};
    picture->Draw(&drawing, params);
    EXPECT_EQ(recorder.GetLog(),
              (std::vector<std::string>{"DrawImage \"wide\" 16384x8 at (-8177 11) opacity 1"}))
        << "the largest raster side; no scale for NaN";
}

// The pair is placed as a block between paddings of 6: in the middle at (100 - 44) / 2 = 28, on
// the left at 6, on the right at 100 - 6 - 44 = 50. The text starts 16 + 4 = 20 after the
// picture's place, with its baseline at (24 - 12) / 2 + 9 = 15.
TEST_F(Buttons, APictureTextButtonArrangesPictureAndText) {
    boost::intrusive_ptr<ui::UI_PictureTextButton> both = new ui::UI_PictureTextButton();
    both->UI_SetLocalRectF({0, 0, 100, 24});
    both->SetText(u"Open");
    const auto image = MakePicture(16, 16, "icon");
    both->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(image.get()); });
    struct Case {
        std::int32_t alignment;
        const char* image;
        const char* text;
    } cases[] = {
        // The pair is 16 + 4 + 24 = 44 wide.
        {1, "at (28 4)", "at (48 15)"},
        {0, "at (2 4)", "at (26 15)"}, // the picture moved by the offset adjustment (-4, 0)
        {2, "at (50 4)", "at (70 15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        both->SetImageAndTextAlignment(c.alignment);
        // The adjustment moves the picture alone: it goes from 6 to 2, while the text stays at 6 +
        // 20 = 26.
        both->SetImageOffsetAdjustment(c.alignment == 0 ? -4.0f : 0.0f, 0);
        const std::vector<std::string> log = RecordDrawing(*both, supplier);
        // Container, outline, picture and text, so the last two entries hold the positions to
        // check.
        ASSERT_EQ(log.size(), 4u);
        EXPECT_NE(log[2].find(c.image), std::string::npos) << log[2];
        EXPECT_NE(log[3].find(c.text), std::string::npos) << log[3];
    }
}

TEST_F(Buttons, AHotTextButtonIsUnderlinedUnderThePointer) {
    boost::intrusive_ptr<ui::UI_HotTextButton> link = new ui::UI_HotTextButton();
    link->UI_SetLocalRectF({0, 100, 56, 14});
    link->SetText(u"More info");
    // The link must be in the tree for the pointer to find it below.
    root->ChildPushBack(link);
    const std::string accent = ColorText(*link, ui::kControlAccentColorID);
    std::vector<std::string> log = RecordDrawing(*link, supplier);
    // A link has no container or outline, so at rest the text is its only drawing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "DrawText \"More info\" shown \"More info\" font \"DejaVu Sans\" \"\" 12 solid" +
                          accent + " at (28 10) align 1 truncation 2 max 56");
    user.MoveTo(link.get(), {3, 3});
    log = RecordDrawing(*link, supplier);
    ASSERT_EQ(log.size(), 2u);
    // The text is 9 * 6 = 54 wide and centred at 28, so it starts at 28 - 27 = 1. The line lies
    // one pixel below the baseline 10 and has the text's colour.
    EXPECT_EQ(log[1], "FillRect (1 11 54 1) " + accent);
}

} // namespace
} // namespace qirui_test
