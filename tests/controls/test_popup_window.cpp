// The popup window button: its recommended size, the content and its frame, opening and placement
// (above the button or cut at the monitor's bottom), the ways it closes with the interactive change
// they end, and the focus it gives back.

#include "controls_test_support.hpp"

#include "controls/UI_FramedSubView.hpp"
#include "controls/UI_PopupWindow.hpp"

#include "qirui/UI_Checkbox.hpp"
#include "win32/windowing.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_PopupWindow;
using qirmirtkiv::controls::UI_PopupWindowWindow;

// Popup content whose wish for the keyboard focus is set by the test. It starts by refusing the
// focus, so only the focus test that sets the flag sees the content receive it.
class Content : public qirmirtkiv::controls::UI_FramedSubView {
public:
    bool wantsFocus = false;
    bool UI_WantsKeyboardFocus() const override { return wantsFocus; }
};

// Shows the button alone in a window and prepares a content view with a checkbox in it. SetContent
// is left to each test, since it creates the popup's window and changes the popup's size. The log
// watches the button, which reports the interactive change from opening to closing.
class PopupWindows : public ControlTest {
public:
    PopupWindows() {
        window = ShowInWindow(button.get(), {50, 20, 40, 21}); // the button at (150, 70) on the screen
        // The half pixel in the width is there to show the rounding up to 100.
        content->UI_SetLocalRectF({0, 0, 99.5f, 60});
        box->UI_SetLocalRectF({10, 10, 40, 16});
        content->ChildPushBack(box);
        // The button has a tooltip so that tests can see it taken away while the popup is open and
        // put back afterwards.
        button->UI_SetToolTip(u"Brush settings", 400);
        log.Watch(*button);
    }
    // The focus is state outside the fixture; clearing it keeps one test's focus window from
    // reaching the next.
    ~PopupWindows() override { SetFocus(nullptr); }

    // Needs an earlier SetContent, which creates the window.
    UI_PopupWindowWindow& Popup() { return *button->GetWindow(); }

    boost::intrusive_ptr<UI_PopupWindow> button = new UI_PopupWindow(0, 4);
    boost::intrusive_ptr<ui::OS_Window> window;
    boost::intrusive_ptr<Content> content = new Content();
    boost::intrusive_ptr<ui::UI_Checkbox> box = new ui::UI_Checkbox();
};

TEST_F(PopupWindows, RecommendsASizeFromItsPictureDividerAndArrow) {
    boost::intrusive_ptr<pn::RasterImage> image = new pn::RasterImage(16, 16);
    // Without a picture the width is 30, plus 10 for the arrow or 20 for the divider. The 16 x 16
    // picture with the arrow gives 16 + 20 = 36 by 16 + 6 = 22.
    const struct {
        const char* name;
        bool picture, divider, arrow;
        ui::RectT<float> size;
    } cases[] = {
        {"divider", false, true, false, {0, 0, 50, 21}},
        {"only the arrow", false, false, true, {0, 0, 40, 21}},
        {"neither", false, false, false, {0, 0, 30, 21}},
        {"a 16 x 16 picture with the arrow", true, false, true, {0, 0, 36, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case, so no setting carries over.
        boost::intrusive_ptr<UI_PopupWindow> b = new UI_PopupWindow(0, 4);
        if (c.picture)
            b->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(image.get()); });
        b->SetDrawDivider(c.divider);
        b->SetDrawPopupArrow(c.arrow);
        EXPECT_EQ(b->CalculateRecommendedSize(), c.size);
    }
}

TEST_F(PopupWindows, TheContentGoesIntoTheWindowWithItsFrame) {
    EXPECT_EQ(button->UI_GetNodeID(), "UI_PopupWindow");
    // Until there is content, the size is the one given to the constructor.
    EXPECT_EQ(button->GetPopupWidth(), 0);
    EXPECT_EQ(button->GetPopupHeight(), 4);
    button->SetContent(content);
    EXPECT_EQ(button->GetPopupWidth(), 100) << "rounded up";
    EXPECT_EQ(button->GetPopupHeight(), 60);
    // SetContent turns the frame and the background on itself; the test never asks for them.
    EXPECT_TRUE(content->GetShowBorder());
    EXPECT_TRUE(content->GetShowBackground());
    ASSERT_TRUE(button->GetWindow());
    EXPECT_EQ(Popup().UI_GetNodeID(), "UI_PopupWindowWindow");
    EXPECT_EQ(content->UI_GetParentNode(), Popup().GetContainer().get());
    EXPECT_EQ(button->GetContentContainer(), Popup().GetContainer());
    EXPECT_FALSE(Popup().UI_IsShown());
    boost::intrusive_ptr<Content> other = new Content();
    button->SetContent(other);
    // A second SetContent does not add its view beside the first, which would make the count 2.
    EXPECT_EQ(Popup().GetContainer()->GetChildCount(), 1u) << "a window keeps its content";
}

TEST_F(PopupWindows, OpeningHoldsTheButtonDownBelowItAndBeginsTheChange) {
    button->SetContent(content);
    EXPECT_TRUE(user.Click(button.get()));
    EXPECT_TRUE(button->IsOpen());
    EXPECT_TRUE(button->GetDownState());
    // The tooltip is emptied while the popup is open.
    EXPECT_TRUE(button->UI_GetToolTip().empty());
    // The top is the button's bottom edge, 70 + 21 = 91.
    EXPECT_EQ(Popup().UI_GetGlobalStructureRect(), (ui::RectT<float>{150, 91, 100, 60}));
    EXPECT_TRUE(Popup().UI_IsShown());
    EXPECT_TRUE(Popup().UI_IsActive());
    EXPECT_EQ(log.Take(), Lines{"begin"}) << "the release over the owner button did not close it";
    // The second click must not open the popup again after closing it. It ends the change as a
    // commit, not as a cancel.
    EXPECT_TRUE(user.Click(button.get()));
    EXPECT_FALSE(button->IsOpen()) << "a press on the button closes the popup and is swallowed";
    EXPECT_EQ(log.Take(), (Lines{"changed", "finish"}));
    EXPECT_FALSE(button->GetDownState());
    EXPECT_EQ(button->UI_GetToolTip(), u"Brush settings");
}

TEST_F(PopupWindows, AChangeInsideThePopupClosesIt) {
    button->SetContent(content);
    user.Click(button.get());
    // Drops the "begin" of the opening.
    log.Take();
    user.Click(box.get());
    EXPECT_EQ(box->GetValue(), ui::kCheckboxValueChecked) << "the click reached the content";
    EXPECT_FALSE(button->IsOpen());
    EXPECT_FALSE(Popup().UI_IsShown());
    EXPECT_EQ(log.Take(), (Lines{"changed", "finish"}));
}

// Each case opens the same button again, so this also shows that either ending leaves the button
// ready for another opening.
TEST_F(PopupWindows, TheCommitAndCancelKeysEndTheChange) {
    button->SetContent(content);
    const struct {
        std::int32_t key;
        Lines messages;
    } cases[] = {{ui::kKeyEscape, {"cancel"}},
                 {ui::kKeyReturn, {"changed", "finish"}},
                 {ui::kKeyEnter, {"changed", "finish"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        user.Click(button.get());
        log.Take();
        EXPECT_TRUE(Popup().UI_DoKeyboardEvent(&Popup(), ui::KeyboardEvent(ui::kKeyActionDown, c.key)));
        EXPECT_EQ(log.Take(), c.messages);
        EXPECT_FALSE(Popup().UI_IsShown());
        // The tooltip comes back after a cancel as well as after a commit.
        EXPECT_EQ(button->UI_GetToolTip(), u"Brush settings");
    }
    // Any key that the popup does not use is to be left for others; Tab stands for these and
    // reports false.
    EXPECT_FALSE(Popup().UI_DoKeyboardEvent(&Popup(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyTab)));
}

TEST_F(PopupWindows, WheelAndPressesOutsideCloseItAndLosingTheActivationToo) {
    button->SetContent(content);
    user.Click(button.get());
    // The wheel turns over the button's window, not over the popup, and the event still counts as
    // handled.
    EXPECT_TRUE(user.Scroll(window.get(), 1)) << "taken";
    EXPECT_FALSE(button->IsOpen());
    user.Click(button.get());
    Popup().UI_ActivationChanged(ui::kActivationLost);
    EXPECT_FALSE(button->IsOpen());
    EXPECT_FALSE(Popup().UI_IsShown());
}

TEST_F(PopupWindows, NearTheMonitorsBottomItOpensAboveOrIsCut) {
    button->SetContent(content);
    const struct {
        const char* name;
        float top; // of the button's window on the screen
        ui::RectT<float> popup;
    } cases[] = {
        {"room below", 50, {150, 91, 100, 60}},
        {"no room below: above", 1000, {150, 960, 100, 60}},
    };
    // With the window at 50 the button ends at 91 and the popup starts there. At 1000 the button's
    // top is 1020, and 1020 - 60 = 960.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->UI_SetGlobalStructureRect({100, static_cast<std::int32_t>(c.top), 400, 200});
        user.Click(button.get());
        EXPECT_EQ(Popup().UI_GetGlobalStructureRect(), c.popup);
        // Closes the popup before the next case; otherwise the next click would close it instead
        // of opening it.
        Popup().UI_ActivationChanged(ui::kActivationLost);
    }
    // A monitor too low for either: the popup is cut at its bottom, and never below 1 pixel.
    manager->SetMonitorRects({{0, 0, 1920, 100}});
    window->UI_SetGlobalStructureRect({100, 10, 400, 200});
    user.Click(button.get());
    // The button spans 30 to 51. Above it are only 30 pixels, too few for 60, so the popup stays
    // below and is cut to 100 - 51 = 49.
    EXPECT_EQ(Popup().UI_GetGlobalStructureRect(), (ui::RectT<float>{150, 51, 100, 49}));
    Popup().UI_ActivationChanged(ui::kActivationLost);
    manager->SetMonitorRects({{0, 0, 1920, 40}}); // the button ends at 51, below the monitor
    button->DoPopupMenu({});
    // Here 40 - 51 is negative, and the height is held at 1.
    EXPECT_EQ(Popup().UI_GetGlobalStructureRect().height, 1);
}

// A window procedure that leaves every message to the system's default, for a window that only has
// to hold the focus.
LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM a, LPARAM b) {
    return DefWindowProcW(w, m, a, b);
}

TEST_F(PopupWindows, APopupThatTakesNoFocusGivesItBackWhenItCloses) {
    const HWND host = win32_standin::create_window(nullptr, &Plain);
    button->SetWantsKeyboardFocus(false);
    button->SetContent(content);
    // The focus must be on the host before the popup opens, because the opening is when the popup
    // remembers whom to give it back to.
    SetFocus(host);
    user.Click(button.get());
    EXPECT_EQ(Popup().GetSavedFocusWindow(), host);
    // A click outside the popup closes it, and the closing restores the focus.
    user.Click(window.get());
    EXPECT_EQ(GetFocus(), host);
    // The remembered window is forgotten once used, so a later closing cannot move the focus to
    // it.
    EXPECT_EQ(Popup().GetSavedFocusWindow(), nullptr);
    DestroyWindow(host);
}

// Both wishes are needed here: the button's lets the popup window take the focus, and the
// content's makes it the view that receives it.
TEST_F(PopupWindows, ThePopupGivesItsContentTheFocusWhenTheButtonWantsIt) {
    content->wantsFocus = true;
    button->SetWantsKeyboardFocus(true);
    button->SetContent(content);
    user.Click(button.get());
    EXPECT_TRUE(Popup().UI_WantsKeyboardFocus());
    EXPECT_TRUE(content->UI_HasKeyboardFocus());
}

} // namespace
} // namespace controls_test
