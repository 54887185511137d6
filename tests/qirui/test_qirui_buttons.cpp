// Buttons: clicks, radio values, pictures and the button drawing.

#include "message_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_Button.hpp"
#include "qirui/UI_PictureButton.hpp"
#include "qirui/UI_RadioButton.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/Image.hpp"
#include "pennet/RecordingSurface.hpp"

namespace qirui_test {
namespace {

namespace qc = qirui::controls;

// Drives button controls with simulated mouse and keyboard input, then checks the messages they
// send, the pictures they choose and the text log of what they draw. The input tests share one
// radio button inside a root view: user feeds events to it through the manager, and log collects
// the messages that result. Taking the log also empties it, so each check covers just what
// happened since the last one. The picture and drawing tests build their own controls or
// parameters and leave the shared button alone.
class Buttons : public QiruiTest {
public:
    Buttons() {
        // Mouse points in the tests are relative to the button, which is 60 by 20: {5, 5} lies
        // inside it, while {100, 5} is past its right edge but still over the root.
        root->UI_SetLocalRectF({0, 0, 200, 100});
        button->UI_SetLocalRectF({10, 10, 60, 20});
        root->ChildPushBack(button);
        log.Watch(*button);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<qc::UI_RadioButton> button = new qc::UI_RadioButton();
    // Members are initialized after the base class, so QiruiTest must have the manager ready by
    // the end of its constructor; creating it in SetUp would be too late for this pointer.
    ui::UserSimulator user{manager.get()};
    MessageLog log;
};

TEST_F(Buttons, AClickSendsTheModifierKeysOnRelease) {
    user.MoveTo(button.get(), {5, 5});
    user.Press(button.get(), {5, 5}, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_TRUE(button->GetDownState());
    // The press alone sends nothing. The single message comes with the release and carries the
    // Shift modifier as 2.
    EXPECT_TRUE(log.Take().empty());
    user.Release(button.get(), {5, 5}, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_FALSE(button->GetDownState());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"button mods=2"}));
    EXPECT_TRUE(button->IsOn());
}

// The cases run in turn on the same button, so each must leave it enabled and up for the next.
TEST_F(Buttons, WhatDoesNotClick) {
    struct Case {
        const char* what;
        void (*act)(Buttons&);
    } cases[] = {
        {"released outside",
         [](Buttons& t) {
             t.user.Drag(t.button.get(), {5, 5}, {100, 5});
         }},
        {"cancelled by escape",
         [](Buttons& t) {
             t.user.Press(t.button.get(), {5, 5});
             t.user.PressKey(ui::kKeyEscape);
             // The release is still over the button, so only the Escape before it can have stopped
             // the click.
             t.user.Release(t.button.get(), {5, 5});
         }},
        {"secondary button", [](Buttons& t) { t.user.Click(t.button.get(), ui::kMouseButtonSecondary); }},
        {"disabled",
         [](Buttons& t) {
             t.button->SetDisabled(true);
             t.user.Click(t.button.get());
             t.button->SetDisabled(false);
         }},
        {"set from code", [](Buttons& t) { t.button->SetValue(qc::UI_RadioButton::kValueOn); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from off makes the last case a real change of value. The log is not emptied
        // after this reset, so the check below also shows that the reset sends no message.
        button->SetValue(qc::UI_RadioButton::kValueOff);
        c.act(*this);
        EXPECT_TRUE(log.Take().empty());
        EXPECT_FALSE(button->GetDownState());
    }
}

TEST_F(Buttons, NotifyingOnMouseDownClicksAtThePress) {
    button->SetNotificationOnMouseDown(true);
    std::vector<bool> downDuringMessage;
    // The down state is sampled inside the message, because a check after Press could not tell
    // whether it was already set when the message went out.
    button->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(
        [&](ui::MessageT<ui::UI_Node>*) { downDuringMessage.push_back(button->GetDownState()); }));
    EXPECT_TRUE(user.Press(button.get(), {5, 5}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"button mods=0"}));
    EXPECT_EQ(downDuringMessage, (std::vector<bool>{true}));
    // The press has already finished the click and given up the capture, so the later release must
    // not send a second message.
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
    user.Release(button.get(), {5, 5});
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Buttons, TheImageSupplyFunctionIsAskedWithTheState) {
    boost::intrusive_ptr<qc::UI_ImageRadioButton> image = new qc::UI_ImageRadioButton();
    std::vector<unsigned long> states;
    image->SetImageSupplyFunction(
        [&](ui::UI_PictureSupplyMessage* m) { states.push_back(m->GetStateFlags().Get()); });
    // The supply function sets no image, so the result is null, but it still receives the state 3
    // unchanged.
    EXPECT_EQ(image->GetImageForState(ui::ControlStateFlags(3)), nullptr);
    image->SetValue(qc::UI_RadioButton::kValueOn);
    image->SetDisabled(true);
    pn::RecordingSurface surface;
    pn::Pennet drawing(surface, supplier);
    image->UI_Draw(&drawing);
    // Drawn on and disabled: pressed (value on) and disabled.
    EXPECT_EQ(states, (std::vector<unsigned long>{3, 5}));
}

// Each step adds a source without removing the earlier ones, so the result shows which wins: the
// image b over the name, then the supplied a over b.
TEST_F(Buttons, APictureComesFromTheSupplyThenTheImageThenTheName) {
    boost::intrusive_ptr<qc::UI_PictureButton> picture = new qc::UI_PictureButton();
    pn::RasterImage a(2, 2), b(3, 3);
    EXPECT_EQ(picture->GetImage(), nullptr);
    picture->SetImageName("missing");
    EXPECT_EQ(picture->GetImage(), nullptr) << "a name without a resource gives no picture";
    picture->SetImage(&b);
    EXPECT_EQ(picture->GetImage(), &b);
    picture->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(&a); });
    EXPECT_EQ(picture->GetImage(), &a);
}

// Stands in for the face drawing and records each call as text. The list is mutable because
// DrawFace is const.
struct Face final : qc::DrawButtonFace {
    mutable std::vector<std::string> calls;
    void DrawFace(ui::ControlStateFlags state, const ui::RectT<float>& r, pn::Pennet*, const ui::Theme&,
                  const ui::ThemeIDMap* map) const override {
        calls.push_back("state " + std::to_string(state.Get()) + " rect " + Point({r.x, r.y}) + " " +
                        Point({r.width, r.height}) + (map ? " map" : ""));
    }
};

TEST_F(Buttons, TheButtonDrawingDrawsTheContainerOnlyWhenAsked) {
    const auto theme = ui::Theme::GetCurrentTheme();
    theme->SetColor(qc::kButtonFillColorID, {0, 0, 1, 1});
    theme->SetColor(qc::kButtonFillPressedColorID, {1, 0, 0, 1});
    theme->SetColor(qc::kButtonBorderColorID, {0, 1, 0, 1});
    // The map sends the fill colour to ID 500, which is yellow here. The border ID is not in the
    // map, so the border stays green in that case.
    const ui::ThemeIDMap map{{qc::kButtonFillColorID, 500}};
    theme->SetColor(500, {1, 1, 0, 1});
    struct Case {
        const char* what;
        unsigned long state;
        bool container, selected, semi;
        const ui::ThemeIDMap* map;
        std::vector<std::string> log;
    } cases[] = {
        {"no container", 0, false, false, false, nullptr, {}},
        {"at rest",
         0,
         true,
         false,
         false,
         nullptr,
         {"FillRect (0 0 20 10) (0 0 1 1)", "StrokeRect (0.5 0.5 19 9) (0 1 0 1) width 1"}},
        {"pressed",
         1,
         true,
         false,
         false,
         nullptr,
         {"FillRect (0 0 20 10) (1 0 0 1)", "StrokeRect (0.5 0.5 19 9) (0 1 0 1) width 1"}},
        {"selected",
         0,
         true,
         true,
         false,
         nullptr,
         {"FillRect (0 0 20 10) (1 0 0 1)", "StrokeRect (0.5 0.5 19 9) (0 1 0 1) width 1"}},
        {"colour change map",
         0,
         true,
         false,
         false,
         &map,
         {"FillRect (0 0 20 10) (1 1 0 1)", "StrokeRect (0.5 0.5 19 9) (0 1 0 1) width 1"}},
        {"semi-rounded: open on the left",
         0,
         true,
         false,
         true,
         nullptr,
         {"FillRect (0 0 20 10) (0 0 1 1)",
          "StrokePath [M 0 0.5; L 19.5 0.5; L 19.5 9.5; L 0 9.5] pen((0 1 0 1) width 1 style 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pn::RecordingSurface surface;
        pn::Pennet drawing(surface, supplier);
        Face face;
        // The border is inset by half its width of 1, which turns 20 by 10 into 19 by 9 at 0.5 and
        // keeps the line inside the rectangle.
        qc::DrawButtonParameters p(ui::ControlStateFlags(c.state), c.container, c.selected, {0, 0, 20, 10},
                                   c.map, nullptr);
        p.SetDrawButtonFace(&face);
        p.SetSemiRounded(c.semi);
        qc::UI_Button::Draw(&drawing, p);
        EXPECT_EQ(surface.GetLog(), c.log);
        ASSERT_EQ(face.calls.size(), 1u);
        // The face is drawn once even without a container, inset by 2 on each side: 20 - 4 = 16
        // and 10 - 4 = 6. A selected button takes the pressed fill, yet its face still gets state
        // 0.
        EXPECT_EQ(face.calls[0],
                  "state " + std::to_string(c.state) + " rect 2,2 16,6" + (c.map ? " map" : ""));
    }
}

TEST_F(Buttons, AButtonAtRestShowsItsFrameOnlyWhenItDrawsLikeAButton) {
    boost::intrusive_ptr<qc::UI_Button> plain = new qc::UI_Button();
    EXPECT_FALSE(plain->MakeDrawButtonParameters().GetDrawContainer());
    plain->SetDownState(true);
    EXPECT_TRUE(plain->MakeDrawButtonParameters().GetDrawContainer());
    // The button is still down here, so being disabled outweighs the down state. Drawing like a
    // button then outweighs both and brings the container back.
    plain->SetDisabled(true);
    EXPECT_FALSE(plain->MakeDrawButtonParameters().GetDrawContainer());
    plain->SetDrawsLikeAButton(true);
    EXPECT_TRUE(plain->MakeDrawButtonParameters().GetDrawContainer());
    EXPECT_EQ(qc::UI_Button::GetDefaultButtonRepeatDelay(), 0.5f);
}

} // namespace
} // namespace qirui_test
