// Dialogs and the headless modal loop: a scripted user in the start hook, DefaultCloseOk, keys,
// the post-close callback, repeated pushes, idle endings, timers run by the loop, modality.

#include "qirui_test_support.hpp"

#include "qirui/UI_Dialog.hpp"
#include "qirui/UserSimulator.hpp"

#include "win32/timers.hpp"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace qirui_test {
namespace {

/// A button that closes its dialog as accepted when pressed.
class OkButton : public ui::UI_ControlView {
public:
    OkButton() {
        UI_SetNodeID("ok");
        UI_SetLocalRectF({10, 10, 40, 20});
    }
    int presses = 0;
    bool UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& e) override {
        if (!e.IsAction(ui::kMouseActionDown)) return false;
        ++presses;
        // Finds the dialog by walking up the parents, so the button works at any depth. The walk
        // does not stop at the first dialog it meets.
        for (ui::UI_Node* n = this; n; n = n->UI_GetParentNode())
            if (auto* dialog = dynamic_cast<ui::UI_Dialog*>(n)) dialog->DefaultCloseOk();
        return true;
    }
};

/// Closes its dialog when its timer fires.
class TimerCloser : public ui::UI_SubView {
public:
    int fired = 0;
    std::uint64_t firedAt = 0;
    bool UI_DoTimerNotify(std::uint32_t) override {
        ++fired;
        firedAt = win32_standin::current_time();
        for (ui::UI_Node* n = this; n; n = n->UI_GetParentNode())
            if (auto* dialog = dynamic_cast<ui::UI_Dialog*>(n)) dialog->DefaultCloseOk();
        return true;
    }
};

// A dialog without a parent, with content of 200 x 100 and a minimum size of 100 x 50. The
// returned pointer is what keeps it alive, so the tests hold it until the loop has ended.
boost::intrusive_ptr<ui::UI_Dialog> MakeDialog(const char16_t* name = u"Test") {
    return new ui::UI_Dialog(nullptr, name, {200, 100}, {100, 50}, false, static_cast<HWND>(nullptr), true,
                             false, true, true, 0, qircore::Flags<unsigned long>(1), {});
}

class Dialogs : public QiruiTest {
protected:
    Dialogs() : user(manager.get()) {}
    // Test bodies install hooks that capture their locals by reference; clearing the hook here
    // keeps a later loop from calling one of them.
    ~Dialogs() override { manager->SetModalLoopStartHook(nullptr); }
    ui::UserSimulator user;
};

TEST_F(Dialogs, TheDialogHoldsAViewContainerAndAContentNode) {
    auto dialog = MakeDialog();
    ui::UI_DialogViewContainer* container = dialog->GetViewContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->UI_GetParentNode(), dialog.get());
    EXPECT_EQ(dialog->GetContentNode()->UI_GetParentNode(), container);
    EXPECT_EQ(dialog->GetContentNode()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 200, 100}));
    EXPECT_NE(dialog->GetPlatformWindow(), nullptr);
    EXPECT_FALSE(dialog->UI_IsShown()) << "a window is hidden until shown";
    // The height of 70 is above the minimum of 50 and stays, but the width of 60 is below 100. The
    // dialog is raised to 100, and that size change in turn widens the content from 60 to 100.
    dialog->SetContentSize(60, 70);
    EXPECT_EQ(dialog->GetContentNode()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 100, 70}))
        << "the dialog's size change made the content fill it";
    EXPECT_EQ(dialog->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 100, 70}))
        << "raised to the minimum width";
    EXPECT_EQ(container->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 100, 70}));
    dialog->Position();
    // The corner is half the free space: with a screen of 1920 x 1080, (1920 - 100) / 2 = 910 and
    // (1080 - 70) / 2 = 505.
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), (ui::RectT<float>{910, 505, 100, 70}))
        << "centred on the screen";
}

TEST_F(Dialogs, AScriptedUserClosesTheModalDialogWithDefaultCloseOk) {
    auto dialog = MakeDialog();
    boost::intrusive_ptr<OkButton> ok = new OkButton();
    dialog->GetContentNode()->ChildPushBack(ok);
    dialog->Position();
    std::vector<std::int32_t> responses;
    dialog->GetViewContainer()->SetPostCloseCallback(
        boost::make_shared<ui::UI_DialogViewContainer::PostCloseFunction>(
            [&](ui::UI_DialogViewContainer::Response& r) {
                responses.push_back(r.GetResult());
                // The callback's answer is kept by the view container and read back after the
                // loop.
                return true;
            }));
    // The checks inside the hook prove nothing if it is not called, so its running is checked as
    // well.
    bool hookRan = false;
    user.OnModalLoopStart([&](ui::OS_Dialog& running) {
        hookRan = true;
        EXPECT_EQ(&running, dialog.get());
        EXPECT_TRUE(running.UI_IsShown());
        EXPECT_TRUE(running.UI_IsActive());
        EXPECT_EQ(manager->GetTopModalWindow(), dialog.get());
        ui::UI_Node* button = user.FindNodeByID("ok");
        // An ASSERT returns from the hook alone, not from the test. The loop would then go on
        // without a click, and the result check after RunModal would fail as well.
        ASSERT_EQ(button, ok.get());
        EXPECT_TRUE(user.Click(button));
    });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultOk);
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(ok->presses, 1);
    // Exactly one entry: closing from inside a mouse handler and then leaving the loop must not
    // run the callback twice.
    EXPECT_EQ(responses, (std::vector<std::int32_t>{ui::kDialogResultOk}));
    EXPECT_TRUE(dialog->GetViewContainer()->GetLastPostCloseAnswer());
    EXPECT_FALSE(dialog->UI_IsShown());
    EXPECT_FALSE(dialog->IsRunningModal());
    EXPECT_EQ(manager->GetModalWindowCount(), 0u);
}

TEST_F(Dialogs, ANodeOfADialogNotYetShownTakesTheFocus) {
    auto dialog = MakeDialog();
    boost::intrusive_ptr<ui::UI_ControlView> field = new ui::UI_ControlView();
    field->SetWantsKeyboardFocus(true);
    dialog->GetContentNode()->ChildPushBack(field);
    ASSERT_FALSE(dialog->UI_IsShown());
    // The dialog's own hidden state must not refuse the focus. Only hidden nodes below the window
    // do, as the last check shows.
    EXPECT_TRUE(field->UI_GainKeyboardFocus(ui::kFocusReasonProgram))
        << "the initial focus is set before the loop";
    bool focusedInLoop = false;
    user.OnModalLoopStart([&](ui::OS_Dialog& d) {
        // Stored rather than checked here, because the focus has to survive showing the window and
        // starting the loop.
        focusedInLoop = field->UI_HasKeyboardFocus();
        static_cast<ui::UI_Dialog&>(d).DefaultCloseOk();
    });
    dialog->RunModal();
    EXPECT_TRUE(focusedInLoop);
    EXPECT_FALSE(field->UI_HasKeyboardFocus()) << "a closed dialog keeps no focus";
    // Both the dialog and its content are hidden now. The dialog alone was no obstacle before, so
    // the refusal comes from the content node.
    dialog->GetContentNode()->UI_Show(false);
    EXPECT_FALSE(field->UI_GainKeyboardFocus(ui::kFocusReasonProgram))
        << "a hidden ancestor below the window";
}

TEST_F(Dialogs, KeysCloseTheDialog) {
    struct Case {
        std::int32_t key;
        std::int32_t result;
    } cases[] = {{ui::kKeyReturn, ui::kDialogResultOk},
                 {ui::kKeyEnter, ui::kDialogResultOk},
                 {ui::kKeyEscape, ui::kDialogResultCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto dialog = MakeDialog();
        // Installed anew for each dialog, so each loop gets the key of its own case.
        user.OnModalLoopStart([&](ui::OS_Dialog&) { user.PostKeyPress(c.key); });
        EXPECT_EQ(dialog->RunModal(), c.result);
    }
}

TEST_F(Dialogs, ARepeatedPushIsHeldOnce) {
    auto dialog = MakeDialog();
    manager->PushModalWindow(dialog);
    // The same dialog, once through the owning pointer and once through a plain one: the manager
    // has to recognise it by identity.
    manager->PushModalWindow(dialog.get());
    EXPECT_EQ(manager->GetModalWindowCount(), 1u);
    user.OnModalLoopStart([&](ui::OS_Dialog& d) {
        EXPECT_EQ(manager->GetModalWindowCount(), 1u);
        static_cast<ui::UI_Dialog&>(d).DefaultCloseOk();
    });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultOk);
    // RunModal found the dialog already on the stack, and ending it once has to leave the stack
    // empty; a second entry would keep blocking the windows below.
    EXPECT_EQ(manager->GetModalWindowCount(), 0u);
}

// With no hook, no posted input and no timer nothing could ever close the dialog, so the loop
// gives up instead of hanging. It still goes through the normal closing path, so the callback
// hears the cancel result.
TEST_F(Dialogs, ALoopWithNothingLeftToDoEndsCancelled) {
    auto dialog = MakeDialog();
    std::vector<std::int32_t> responses;
    dialog->GetViewContainer()->SetPostCloseCallback(
        boost::make_shared<ui::UI_DialogViewContainer::PostCloseFunction>(
            [&](ui::UI_DialogViewContainer::Response& r) {
                responses.push_back(r.GetResult());
                return false;
            }));
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultCancel);
    EXPECT_EQ(responses, (std::vector<std::int32_t>{ui::kDialogResultCancel}));
}

TEST_F(Dialogs, TheLoopRunsTheClockForTimers) {
    auto dialog = MakeDialog();
    boost::intrusive_ptr<TimerCloser> closer = new TimerCloser();
    dialog->GetContentNode()->ChildPushBack(closer);
    const std::uint64_t start = win32_standin::current_time();
    // The interval is in seconds and the clock in milliseconds, so the timer is due 500 after it
    // is installed. With nothing else to do, the loop has to move the clock forward until then.
    user.OnModalLoopStart(
        [&](ui::OS_Dialog&) { closer->UI_InstallTimer(0.5f, manager->GetUniqueTimerID()); });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultOk);
    EXPECT_EQ(closer->fired, 1);
    EXPECT_GE(closer->firedAt - start, 500u);
    // Leaves less than 20 milliseconds for the steps in which the loop moves the clock.
    EXPECT_LT(closer->firedAt - start, 520u);
}

TEST_F(Dialogs, TheIdleLimitEndsALoopWhoseTimersNeverAct) {
    auto dialog = MakeDialog();
    boost::intrusive_ptr<ui::UI_SubView> node = new ui::UI_SubView();
    dialog->GetContentNode()->ChildPushBack(node);
    // A pending timer counts as something left to do, so the loop would wait for it. The limit of
    // 200 milliseconds ends the wait long before the 60 seconds are over.
    manager->SetModalIdleLimit(200);
    const std::uint64_t start = win32_standin::current_time();
    user.OnModalLoopStart([&](ui::OS_Dialog&) { node->UI_InstallTimer(60, 1); });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultCancel);
    // Exact: the clock must stop at the limit and not run on to the timer.
    EXPECT_EQ(win32_standin::current_time() - start, 200u);
}

TEST_F(Dialogs, RunningTheSameDialogInsideItsLoopIsRefused) {
    auto dialog = MakeDialog();
    // The exception starts in the inner call, passes through the hook and leaves the outer
    // RunModal, which still has to hide the dialog and take it off the modal stack on the way out.
    user.OnModalLoopStart([&](ui::OS_Dialog& d) { d.RunModal(); });
    EXPECT_THROW(dialog->RunModal(), std::logic_error);
    EXPECT_FALSE(dialog->IsRunningModal());
    EXPECT_FALSE(dialog->UI_IsShown());
    EXPECT_EQ(manager->GetModalWindowCount(), 0u);
}

TEST_F(Dialogs, NestedDialogsStackAndEndInOrder) {
    auto outer = MakeDialog(u"outer");
    auto inner = MakeDialog(u"inner");
    // Starts at -1 so that an inner loop which did not run cannot pass for a result.
    std::int32_t innerResult = -1;
    // One hook serves both loops: starting the inner one from the outer's branch calls the hook
    // again, and the argument tells which dialog has just started.
    user.OnModalLoopStart([&](ui::OS_Dialog& d) {
        if (&d == outer.get()) {
            innerResult = inner->RunModal();
            // The inner dialog has left the stack by the time its RunModal returns, so the outer
            // one is on top again before it closes.
            EXPECT_EQ(manager->GetTopModalWindow(), outer.get());
            outer->DefaultCloseCancel();
        } else {
            EXPECT_EQ(manager->GetModalWindowCount(), 2u);
            inner->DefaultCloseOk();
        }
    });
    EXPECT_EQ(outer->RunModal(), ui::kDialogResultCancel);
    EXPECT_EQ(innerResult, ui::kDialogResultOk);
}

TEST_F(Dialogs, AModalDialogBlocksPointerEventsToWindowsBelowIt) {
    std::vector<std::string> log;
    boost::intrusive_ptr<ui::OS_PopupWindow> below = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    below->UI_SetGlobalStructureRect({0, 0, 100, 100});
    below->UI_Show(true);
    auto target = MakeNode("below-node", &log, {0, 0, 100, 100});
    // The node would take the click if it got one, so a refused click can only be due to the
    // dialog.
    target->takeMouse = true;
    below->ChildPushBack(target);
    // Drops whatever setting up the window and its node has logged; the check at the end is about
    // events during the loop.
    log.clear();
    auto dialog = MakeDialog();
    // Placed well away from the window below, so the blocking cannot come from the dialog covering
    // the point.
    dialog->UI_SetGlobalStructureRect({500, 500, 200, 100});
    user.OnModalLoopStart([&](ui::OS_Dialog& d) {
        // The window covers this point, yet the manager reports none: blocked windows are skipped
        // in the lookup itself.
        EXPECT_EQ(manager->GetWindowAt({50, 50}), nullptr);
        EXPECT_FALSE(user.Click(target.get()));
        // A popup opened by the dialog's user is above it and gets events.
        boost::intrusive_ptr<ui::OS_PopupWindow> popup = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
        popup->UI_SetGlobalStructureRect({0, 0, 50, 50});
        popup->UI_Show(true);
        // Being modal blocks what lies below the dialog in the window order, not each window
        // outside it.
        EXPECT_EQ(manager->GetWindowAt({10, 10}), popup.get());
        static_cast<ui::UI_Dialog&>(d).DefaultCloseOk();
    });
    dialog->RunModal();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetWindowAt({50, 50}), below.get()) << "free again after the loop";
}

TEST_F(Dialogs, AModelessDialogRunsThePostCloseCallbackAtOnce) {
    auto dialog = MakeDialog();
    std::vector<std::int32_t> responses;
    dialog->GetViewContainer()->SetPostCloseCallback(
        boost::make_shared<ui::UI_DialogViewContainer::PostCloseFunction>(
            [&](ui::UI_DialogViewContainer::Response& r) {
                responses.push_back(r.GetResult());
                return true;
            }));
    // No callback runs for a dialog that was not open, though its result still changes.
    dialog->DefaultCloseOk(); // neither running nor shown: only the result is kept
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(dialog->GetDialogResult(), ui::kDialogResultOk);
    dialog->UI_Show(true);
    // The dialog is now shown but has no loop to leave, so closing hides it and runs the callback
    // before this call returns. The new result replaces the earlier OK.
    dialog->DefaultCloseCancel();
    EXPECT_EQ(responses, (std::vector<std::int32_t>{ui::kDialogResultCancel}));
    EXPECT_FALSE(dialog->UI_IsShown());
}

} // namespace
} // namespace qirui_test
