// The flyout sub-view: placement, dismissal, activation, the focus hand-back and the drawing.

#include "controls_test_support.hpp"

#include "controls/UI_FlyoutSubView.hpp"

#include "pennet/RecordingSurface.hpp"
#include "win32/windowing.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_FlyoutSubView;
using qirmirtkiv::controls::UI_FlyoutSubViewWindow;

// HostProc is a plain callback with no access to the fixture, so it reaches the running test's
// vector through this pointer. The fixture sets it on construction and clears it on destruction;
// while it is null, HostProc records nothing.
std::vector<UINT>* sHostMessages = nullptr;

// Records WM_SETFOCUS and still passes it on to DefWindowProcW like other messages, so a host
// window behaves normally while its focus messages are counted.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (sHostMessages && message == WM_SETFOCUS) sHostMessages->push_back(message);
    return DefWindowProcW(window, message, w, l);
}

// Holds one button in an owner window, and a sub-view with an inner field that wants the focus.
// The sub-view is not attached here: a test calls SetSubView itself, which leaves room for the
// case without one.
class FlyoutSubViews : public ControlTest {
public:
    FlyoutSubViews() {
        sHostMessages = &hostMessages;
        window = ShowInWindow(button.get(), {50, 20, 21, 21});
        content = qirui_test::MakeNode("content", nullptr, {0, 0, 100, 60});
        field = qirui_test::MakeNode("field", nullptr, {10, 10, 40, 20});
        field->wantsFocus = true;
        content->ChildPushBack(field);
        button->UI_SetToolTip(u"More options", 400);
    }
    ~FlyoutSubViews() override {
        // Cleared before the members go, since hostMessages dies with the fixture and a late
        // WM_SETFOCUS would otherwise be written to a dead vector.
        sHostMessages = nullptr;
        SetFocus(nullptr);
    }

    // Call this after the popup has been opened once: GetWindow() can be null, as the test without
    // a sub-view shows, and it is dereferenced unchecked. The window object survives closing, so
    // tests may still query it afterwards.
    UI_FlyoutSubViewWindow& Popup() { return *button->GetWindow(); }

    std::vector<UINT> hostMessages;
    boost::intrusive_ptr<UI_FlyoutSubView> button = new UI_FlyoutSubView();
    boost::intrusive_ptr<ui::OS_Window> window;
    boost::intrusive_ptr<qirui_test::RecordingNode> content, field;
};

// The popup is wider than the button, so the centring offset is negative: (21 - 100) / 2 = -39.5,
// which truncates towards zero to -39 and gives 111. Rounding down would give 110. The top is the
// button's lower edge, 70 + 21 = 91.
TEST_F(FlyoutSubViews, OpensCentredJustBelowTheButton) {
    button->SetSubView(content);
    EXPECT_TRUE(user.Click(button.get()));
    EXPECT_TRUE(button->IsOpen());
    EXPECT_TRUE(button->GetDownState());
    EXPECT_TRUE(button->UI_GetToolTip().empty()) << "the tooltip is set aside while open";
    // The button is at (150, 70) on the screen: left 150 + trunc((21 - 100) / 2) = 111, top 91.
    EXPECT_EQ(Popup().UI_GetGlobalStructureRect(), (ui::RectT<float>{111, 91, 100, 60}));
    EXPECT_TRUE(Popup().UI_IsActive());
    EXPECT_TRUE(field->UI_HasKeyboardFocus()) << "a window that wants the focus gives it to its content";
}

// The click counts as handled even though there is nothing to show, and no popup window is created
// for it.
TEST_F(FlyoutSubViews, WithoutASubViewAPressIsTakenAndDoesNothing) {
    EXPECT_TRUE(user.Click(button.get()));
    EXPECT_FALSE(button->IsOpen());
    EXPECT_EQ(button->GetWindow(), nullptr);
}

TEST_F(FlyoutSubViews, WhatClosesThePopupAndWhatDoesNot) {
    button->SetSubView(content);
    // A node in the owner's window, clear of both button and popup. The window's origin is (100,
    // 50), so this node starts at (300, 150) on the screen, while the popup ends at (211, 151).
    boost::intrusive_ptr<qirui_test::RecordingNode> other = qirui_test::MakeNode("other", nullptr);
    other->takeMouse = true;
    window->ChildPushBack(other);
    other->UI_SetLocalRectF({200, 100, 50, 50});
    // The actions are captureless lambdas stored as function pointers, so the fixture and the
    // outside node have to be passed in as arguments.
    struct Case {
        const char* what;
        void (*act)(FlyoutSubViews&, ui::UI_Node* other);
        bool staysOpen;
    } cases[] = {
        {"a press inside the content", [](FlyoutSubViews& t, ui::UI_Node*) { t.user.Click(t.field.get()); },
         true},
        {"a wheel inside", [](FlyoutSubViews& t, ui::UI_Node*) { t.user.Scroll(t.field.get(), 1); }, true},
        {"a wheel outside", [](FlyoutSubViews& t, ui::UI_Node* o) { t.user.Scroll(o, 1); }, false},
        {"a press outside",
         [](FlyoutSubViews& t, ui::UI_Node* o) {
             t.user.Press(o, {5, 5});
         },
         false},
        {"a release outside",
         [](FlyoutSubViews& t, ui::UI_Node* o) {
             t.user.Release(o, {5, 5});
         },
         false},
        {"a second press on the button",
         [](FlyoutSubViews& t, ui::UI_Node*) { t.user.Click(t.button.get()); }, false},
        {"another window activated", [](FlyoutSubViews& t, ui::UI_Node*) { t.window->UI_Activate(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the popup afresh for the case at hand, which relies on the end of the previous
        // round having left it closed.
        user.Click(button.get());
        ASSERT_TRUE(button->IsOpen());
        c.act(*this, other.get());
        EXPECT_EQ(button->IsOpen(), c.staysOpen);
        EXPECT_EQ(Popup().UI_IsShown(), c.staysOpen);
        // Closing has to undo what opening did: the down state, the tooltip that was set aside and
        // the focus given to the content.
        if (!c.staysOpen) {
            EXPECT_FALSE(button->GetDownState());
            EXPECT_EQ(button->UI_GetToolTip(), u"More options");
            EXPECT_TRUE(button->UI_HasKeyboardFocus()) << "the button takes the focus back";
        }
        // Closes the popup for the cases that leave it open; for the others it is already closed
        // and the call must do no harm.
        Popup().ClosePopup();
        // Ends the press that "a press outside" leaves pending, so that no held button reaches the
        // next case. It comes after ClosePopup, when the popup is no longer open to react to it.
        user.Release(other.get(), {1, 1});
    }
}

TEST_F(FlyoutSubViews, APressOnTheButtonClosesItAndIsSwallowed) {
    button->SetSubView(content);
    user.Click(button.get());
    // The click is split into its halves to show that the press does the closing. If the release
    // opened the popup again, the button could not be used to dismiss it.
    EXPECT_TRUE(user.Press(button.get(), {5, 5}));
    EXPECT_FALSE(button->IsOpen());
    user.Release(button.get(), {5, 5});
    EXPECT_FALSE(button->IsOpen()) << "the release does not open it again";
}

TEST_F(FlyoutSubViews, TheActivateAppMessageIsNotPassedOn) {
    button->SetSubView(content);
    user.Click(button.get());
    // A zero WPARAM says that the application is being deactivated. Even so the event is reported
    // as unhandled and the popup stays open.
    EXPECT_FALSE(Popup().UI_DispatchEvent(ui::OS_Event(Popup().GetPlatformWindow(), WM_ACTIVATEAPP, 0, 0)));
    EXPECT_TRUE(button->IsOpen());
}

TEST_F(FlyoutSubViews, APopupThatDoesNotWantTheFocusHandsTheNativeFocusBack) {
    // Set before the click, because the choice has to be in force when the popup opens and saves
    // the native focus.
    button->SetWantsKeyboardFocus(false);
    button->SetSubView(content);
    const HWND host = win32_standin::create_window(nullptr, &HostProc);
    SetFocus(host);
    hostMessages.clear();
    user.Click(button.get());
    EXPECT_EQ(Popup().GetSavedFocusWindow(), host);
    EXPECT_EQ(GetFocus(), Popup().GetPlatformWindow()) << "the activated popup has the native focus";
    EXPECT_FALSE(field->UI_HasKeyboardFocus());
    // Drops what SetFocus(host) and the opening produced, so that the count below covers the
    // closing alone.
    hostMessages.clear();
    Popup().ClosePopup();
    EXPECT_EQ(GetFocus(), host);
    EXPECT_EQ(Popup().GetSavedFocusWindow(), nullptr);
    // ClosePopup moves the focus at once, as GetFocus() already shows, but its posted message
    // waits in the queue. Without the pump the host would have recorded one WM_SETFOCUS instead of
    // two.
    manager->Pump();
    EXPECT_EQ(hostMessages, (std::vector<UINT>{WM_SETFOCUS, WM_SETFOCUS}))
        << "SetFocus's own and the posted one";
    DestroyWindow(host);
}

TEST_F(FlyoutSubViews, AFocusWindowDestroyedMeanwhileIsNotUsed) {
    button->SetWantsKeyboardFocus(false);
    button->SetSubView(content);
    const HWND host = win32_standin::create_window(nullptr, &HostProc);
    SetFocus(host);
    user.Click(button.get());
    // The popup now holds a saved handle to a window that no longer exists, so closing has to
    // check it before use.
    DestroyWindow(host);
    // Counted after DestroyWindow, so that messages left over from the destruction are not blamed
    // on ClosePopup.
    const std::size_t queued = win32_standin::posted_message_count();
    Popup().ClosePopup();
    EXPECT_EQ(win32_standin::posted_message_count(), queued) << "nothing is posted to a window that is gone";
    EXPECT_EQ(GetFocus(), window->GetPlatformWindow()) << "the focus goes to the owner's window";
    EXPECT_EQ(Popup().GetSavedFocusWindow(), nullptr);
}

// The arrow is 7 wide and 5 high: (21 - 7) / 2 = 7 and (21 - 5) / 2 = 8 give its corner, and the
// tip lies at 7 + 3.5 = 10.5 across and 8 + 5 = 13 down. The shadow is the same path moved by -1,
// -1 when dark and by 2, 2 when light.
TEST_F(FlyoutSubViews, TheFaceIsAnArrowWithAShadowShiftedByTheIconType) {
    button->UI_SetLocalRectF({0, 0, 21, 21});
    const auto theme = ui::Theme::GetCurrentTheme();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ui::Theme::SetBrightness(dark ? 0.2f : 0.8f);
        pn::RecordingSurface surface;
        pn::Pennet drawing(surface, supplier);
        button->UI_Draw(&drawing);
        // The face lies between the button's container and its outline. Centred in the button's
        // 21 x 21: x0 = 7, y0 = 8.
        const std::string shadow = dark ? "FillPath [M 6 7; L 13 7; L 9.5 12; Z] solid"
                                        : "FillPath [M 9 10; L 16 10; L 12.5 15; Z] solid";
        const auto& log = surface.GetLog();
        // The order matters as much as the entries: the shadow comes before the face so that the
        // face covers it, and the state is restored before the outline so that the drawing mode
        // switch does not reach it.
        ASSERT_EQ(log.size(), 7u);
        EXPECT_EQ(log[0].substr(0, 20), "FillRect (0 0 21 21)");
        EXPECT_EQ(log[1], "SaveState");
        EXPECT_EQ(log[2], "SetDrawingModeSwitch on");
        EXPECT_EQ(log[3].substr(0, shadow.size()), shadow);
        EXPECT_EQ(log[4].substr(0, 49), "FillPath [M 7 8; L 14 8; L 10.5 13; Z] linear((10");
        EXPECT_NE(log[4].find("(10.5 13) "), std::string::npos) << "the gradient starts at the tip";
        EXPECT_NE(log[4].find("(10.5 8) "), std::string::npos) << "and ends at the top";
        EXPECT_EQ(log[5], "RestoreState");
        // Inset by half a pixel, the outline runs from 0.5 to 20.5 and so stays within the 21
        // pixels of the button.
        EXPECT_EQ(log[6].substr(0, 26), "StrokeRect (0.5 0.5 20 20)");
    }
}

TEST_F(FlyoutSubViews, ANonStandaloneButtonIsSemiRounded) {
    // Taken before the first call: a new button is already standalone, so setting true is no
    // change and setting false is one.
    const std::size_t invalidated = button->GetInvalidateCount();
    button->SetStandalone(true);
    EXPECT_EQ(button->GetInvalidateCount(), invalidated) << "the same flag does not invalidate";
    button->SetStandalone(false);
    EXPECT_GT(button->GetInvalidateCount(), invalidated);
    pn::RecordingSurface surface;
    pn::Pennet drawing(surface, supplier);
    button->UI_Draw(&drawing);
    ASSERT_FALSE(surface.GetLog().empty());
    // The outline is the last thing drawn. As a path it starts at x = 0, on the button's edge,
    // where the closed rectangle of a standalone button starts at 0.5.
    EXPECT_EQ(surface.GetLog().back().substr(0, 22), "StrokePath [M 0 0.5; L")
        << "the outline open on its left side";
}

TEST_F(FlyoutSubViews, RendersTheFaceAndThePopupBackground) {
    const auto theme = ui::Theme::GetCurrentTheme();
    // Flat, distinct colours let single pixels tell the parts apart. 65 and 69 share one blue, so
    // the arrow's colour does not depend on where in the gradient a pixel lies.
    theme->SetColor(65, {0, 0, 1, 1});
    theme->SetColor(69, {0, 0, 1, 1});
    theme->SetColor(73, {0, 0, 0, 1});
    theme->SetColor(19, {1, 0, 0, 1});
    theme->SetColor(277, {0, 1, 0, 1});
    button->UI_SetLocalRectF({0, 0, 21, 21});
    const auto face = RenderThroughPNG(*button);
    EXPECT_TRUE(Near(pn::ReadPixel(*face, 10, 9), 0, 0, 255)) << "inside the arrow";
    // The arrow ends at y = 13 and its shadow at y = 15, so the pixel centre (12.5, 13.5) lies in
    // the shadow and outside the face.
    EXPECT_TRUE(Near(pn::ReadPixel(*face, 12, 13), 0, 0, 0)) << "the shadow, 2 right and down, below the tip";
    EXPECT_FALSE(Near(pn::ReadPixel(*face, 3, 3), 0, 0, 255));

    button->SetSubView(content);
    user.Click(button.get());
    // The popup is 100 x 60, so (0, 0) and (99, 59) are its outermost corners and (1, 1) and (98,
    // 58) the first pixels inside a frame one pixel wide.
    const auto popup = RenderThroughPNG(Popup());
    EXPECT_TRUE(Near(pn::ReadPixel(*popup, 0, 0), 255, 0, 0)) << "the frame in colour 19";
    EXPECT_TRUE(Near(pn::ReadPixel(*popup, 99, 59), 255, 0, 0));
    EXPECT_TRUE(Near(pn::ReadPixel(*popup, 1, 1), 0, 255, 0)) << "inset by 1 in colour 277";
    EXPECT_TRUE(Near(pn::ReadPixel(*popup, 98, 58), 0, 255, 0));
}

} // namespace
} // namespace controls_test
