// The dialog's return and escape keys and its buttons: the default button is found wherever
// it sits, a disabled or hidden one is not pressed and does not let the key close the dialog,
// the OK and cancel buttons set on the dialog or its view container win.

#include "standard_controls_support.hpp"

#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

/// A dialog whose two buttons sit in a column inside a row, as generated dialogs put them.
struct Scene {
    Scene() {
        dialog = new ui::UI_Dialog(nullptr, u"Test", {200, 100}, {100, 50}, false, static_cast<HWND>(nullptr),
                                   true, false, true, true, 0, qircore::Flags<unsigned long>(1), {});
        row = new ui::UI_SubView();
        row->UI_SetLocalRectF({0, 60, 200, 40});
        column = new ui::UI_SubView();
        column->UI_SetLocalRectF({100, 0, 100, 40});
        dialog->GetContentNode()->ChildPushBack(row);
        row->ChildPushBack(column);
        // The row and column have to be in place by now, because AddButton appends to the column.
        ok = AddButton("ok", {0, 0, 60, 20});
        cancel = AddButton("cancel", {0, 20, 60, 20});
    }

    boost::intrusive_ptr<ui::UI_TextButton> AddButton(const std::string& id, ui::RectT<float> rect) {
        boost::intrusive_ptr<ui::UI_TextButton> b = new ui::UI_TextButton();
        b->UI_SetNodeID(id);
        b->UI_SetLocalRectF(rect);
        // The handler only records the press and does not close the dialog, so a dialog result
        // other than none means that the key itself closed it.
        b->NotifyWhenChanged(log.Handler("pressed"));
        column->ChildPushBack(b);
        return b;
    }

    // Hands the key straight to the dialog, without focus or a modal loop, and returns whether the
    // dialog handled it.
    bool Key(std::int32_t key) {
        return dialog->UI_DoKeyboardEvent(dialog.get(), ui::KeyboardEvent(ui::kKeyActionDown, key));
    }

    // First member, so it is destroyed last, after the buttons whose handlers write to it.
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Dialog> dialog;
    boost::intrusive_ptr<ui::UI_Node> row;
    boost::intrusive_ptr<ui::UI_Node> column;
    boost::intrusive_ptr<ui::UI_TextButton> ok;
    boost::intrusive_ptr<ui::UI_TextButton> cancel;
};

// The order of the bases matters: QiruiTest sets up the manager before Scene creates its windows,
// and Scene is torn down before the manager goes.
class DialogButtons : public QiruiTest, public Scene {
protected:
    DialogButtons() : user(manager.get()) {}
    // The hooks capture locals of the test by reference, so none may stay installed once the test
    // is over.
    ~DialogButtons() override { manager->SetModalLoopStartHook(nullptr); }

    ui::UserSimulator user;
};

TEST_F(DialogButtons, KeysPressTheDialogsButtonsOrCloseIt) {
    // Each case expects one of three outcomes: a button is pressed and the result stays none, a
    // button is found but cannot be pressed and nothing happens, or no button is found and the
    // dialog closes itself with OK or cancel.
    struct Case {
        const char* name;
        std::function<void(Scene&)> setUp;
        std::int32_t key;
        std::vector<std::string> pressed;
        std::int32_t result;
    };
    const Case cases[] = {
        {"no default button", [](Scene&) {}, ui::kKeyReturn, {}, ui::kDialogResultOk},
        {"a default button deep in the tree",
         [](Scene& t) { t.ok->SetDefaultAppearance(true); },
         ui::kKeyReturn,
         {"pressed ok button mods 0"},
         ui::kDialogResultNone},
        {"enter as return",
         [](Scene& t) { t.ok->SetDefaultAppearance(true); },
         ui::kKeyEnter,
         {"pressed ok button mods 0"},
         ui::kDialogResultNone},
        {"a disabled default button",
         [](Scene& t) {
             t.ok->SetDefaultAppearance(true);
             // The key must be swallowed here. Falling back to closing would accept the dialog
             // although its OK button is disabled.
             t.ok->SetDisabled(true);
         },
         ui::kKeyReturn,
         {},
         ui::kDialogResultNone},
        {"a default button in a disabled row",
         [](Scene& t) {
             t.ok->SetDefaultAppearance(true);
             // The button itself stays enabled; it is the disabled ancestor two levels up that has
             // to stop the press.
             t.row->UI_SetEnabled(false);
         },
         ui::kKeyReturn,
         {},
         ui::kDialogResultNone},
        {"a hidden default button",
         [](Scene& t) {
             t.ok->SetDefaultAppearance(true);
             // Again only an ancestor changes, and a button hidden this way still counts as found,
             // so the dialog stays open.
             t.column->UI_Show(false);
         },
         ui::kKeyReturn,
         {},
         ui::kDialogResultNone},
        {"the OK button wins over the default appearance",
         [](Scene& t) {
             t.ok->SetDefaultAppearance(true);
             // Two different buttons compete on purpose: the press is logged for "cancel", so the
             // button set on the dialog was used and the search for a default appearance was not.
             t.dialog->SetOkButton(t.cancel.get());
         },
         ui::kKeyReturn,
         {"pressed cancel button mods 0"},
         ui::kDialogResultNone},
        {"no cancel button", [](Scene&) {}, ui::kKeyEscape, {}, ui::kDialogResultCancel},
        {"the dialog's cancel button",
         [](Scene& t) { t.dialog->SetCancelButton(t.cancel.get()); },
         ui::kKeyEscape,
         {"pressed cancel button mods 0"},
         ui::kDialogResultNone},
        {"a disabled cancel button",
         [](Scene& t) {
             t.dialog->SetCancelButton(t.cancel.get());
             // As with return, a cancel button that is set but disabled blocks the key instead of
             // letting escape close the dialog.
             t.cancel->SetDisabled(true);
         },
         ui::kKeyEscape,
         {},
         ui::kDialogResultNone},
        {"the view container's cancel button",
         [](Scene& t) { t.dialog->GetViewContainer()->SetCancelButton(t.cancel.get(), true); },
         ui::kKeyEscape,
         {"pressed cancel button mods 0"},
         ui::kDialogResultNone},
        {"the view container's button not meant for escape",
         [](Scene& t) { t.dialog->GetViewContainer()->SetCancelButton(t.cancel.get(), false); },
         ui::kKeyEscape,
         {},
         ui::kDialogResultCancel},
        {"the default button is not the cancel button",
         [](Scene& t) { t.ok->SetDefaultAppearance(true); },
         ui::kKeyEscape,
         {},
         ui::kDialogResultCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dialog result or a button setting would carry over to the next case, so nothing is
        // shared between them.
        Scene fresh;
        c.setUp(fresh);
        // Handled in every case, even when nothing is pressed or closed.
        EXPECT_TRUE(fresh.Key(c.key));
        EXPECT_EQ(fresh.log.lines, c.pressed);
        EXPECT_EQ(fresh.dialog->GetDialogResult(), c.result);
    }
}

TEST_F(DialogButtons, TheModifiersHeldWithReturnReachTheButton) {
    ok->SetDefaultAppearance(true);
    // The key event is built without modifiers, so the 16 in the logged line can only come from
    // the manager's current ones.
    manager->SetCurrentModKeys(ui::ModifierFlags(ui::kModifierOption));
    Key(ui::kKeyReturn);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pressed ok button mods 16"}));
}

TEST_F(DialogButtons, InTheModalLoopReturnPressesTheDefaultButtonWhichClosesTheDialog) {
    ok->SetDefaultAppearance(true);
    // Added beside the logging handler, which still hears the press. Pressing a button does not
    // end the loop by itself; this handler does.
    ok->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(
        [&](ui::MessageT<ui::UI_Node>*) { dialog->DefaultCloseOk(); }));
    // The key is posted, so the running loop itself has to pick it up and deliver it to the
    // dialog.
    user.OnModalLoopStart([&](ui::OS_Dialog&) { user.PostKeyPress(ui::kKeyReturn); });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultOk);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pressed ok button mods 0"}));
}

TEST_F(DialogButtons, ADisabledDefaultButtonKeepsTheModalDialogOpen) {
    ok->SetDefaultAppearance(true);
    ok->SetDisabled(true);
    bool stillOpen = false;
    user.OnModalLoopStart([&](ui::OS_Dialog& d) {
        // Pressed directly rather than posted, so its effect can be checked on the next line while
        // the loop is still running.
        user.PressKey(ui::kKeyReturn);
        stillOpen = d.IsRunningModal() && d.GetDialogResult() == ui::kDialogResultNone;
        // The test has to close the dialog itself. A loop with nothing left to do also ends as
        // cancelled, so the result alone would not show that return was ignored; stillOpen does.
        static_cast<ui::UI_Dialog&>(d).DefaultCloseCancel();
    });
    EXPECT_EQ(dialog->RunModal(), ui::kDialogResultCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace qirui_test
