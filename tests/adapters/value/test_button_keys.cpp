// Keys and buttons: Return and Escape press the dialog's default and cancel buttons wherever they sit
// in the view, once, and never a button the user could not click; every key event shows the state of
// the modifier keys held.

#include <string>
#include <vector>

#include "button_test_support.hpp"

namespace button_test {
namespace {

const char* const kModel = R"(sheet s {
    interface: a: 1;
    output: result <== a;
    invariant: positive <== a > 0;
})";

// A default and a cancel button nested in a row and a column, as generated dialogs put them.
const char* const kDialog = R"(layout l {
    view dialog() {
        row() {
            column() {
                button(identifier: 'ok', name: 'OK', default: true, action: @ok, value: 1);
            }
            button(identifier: 'cancel', name: 'Cancel', cancel: true, action: @cancel);
            button(identifier: 'other', name: 'Other', action: @other);
        }
    }
})";

class ButtonKeys : public ButtonTest {
protected:
    /// The registry's answer for a key offered to the dialog's handlers.
    bool Dispatch(long key, bool pressed, std::uint32_t modifiers = 0) {
        return keyboard_t::get().dispatch(key, pressed, static_cast<tolvu::modifiers_t>(modifiers),
                                          any_regular_t(Dialog()));
    }
};

TEST_F(ButtonKeys, ReturnAndEscapeReachTheButtonsInsideRowsAndColumnsOnce) {
    const struct {
        std::int32_t key;
        std::vector<std::string> actions;
    } cases[] = {
        {ui::kKeyReturn, {"ok 1"}},
        {ui::kKeyEnter, {"ok 1"}},
        {ui::kKeyEscape, {"cancel empty"}},
        {ui::kKeyLeft, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        View(kDialog);
        actions.clear();
        PressKey(c.key);
        // The button's key handler took the key; the toolkit dialog did not press the button again
        // nor close itself.
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(Dialog()->GetDialogResult(), ui::kDialogResultNone);
    }
}

TEST_F(ButtonKeys, WhatTheButtonsKeyHandlersTake) {
    View(kDialog);
    const struct {
        long key;
        bool pressed;
        bool taken;
        const char* action;
    } cases[] = {
        {13, true, true, "ok 1"},    {-13, true, true, "ok 1"}, // the keypad's Enter
        {13, false, false, nullptr}, {27, true, true, "cancel empty"},
        {27, false, false, nullptr}, {9, true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << (c.pressed ? " down" : " up"));
        actions.clear();
        EXPECT_EQ(Dispatch(c.key, c.pressed), c.taken);
        EXPECT_EQ(actions, c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    }
}

TEST_F(ButtonKeys, EscapeWithoutACancelButtonIsNotTaken) {
    View("layout l { view dialog() { button(identifier: 'ok', name: 'OK', default: true, action: @ok); } }");
    EXPECT_FALSE(Dispatch(27, true));
    // The toolkit dialog then has it: without a cancel button it closes as cancelled.
    PressKey(ui::kKeyEscape);
    EXPECT_EQ(Dialog()->GetDialogResult(), ui::kDialogResultCancel);
    EXPECT_TRUE(actions.empty());
}

TEST_F(ButtonKeys, ADisabledDefaultButtonIsPressedByNobody) {
    for (const char* kind : {"button", "link_button", "button(image: 'pic', "}) {
        SCOPED_TRACE(kind);
        AddPicture("pic", 3, 2);
        auto model = Sheet(kModel);
        const std::string open = std::string(kind).back() == ' ' ? kind : std::string(kind) + "(";
        View("layout l { view dialog() { row() { " + open +
                 "identifier: 'ok', name: 'OK', default: true, action: @ok, bind: @result); "
                 "button(identifier: 'cancel', name: 'Cancel', cancel: true, action: @cancel); } } }",
             model);
        // The invariant fails: the default button is disabled, and Return must not close the dialog
        // with an invalid result.
        model->set_input_cell(name_t("a"), any_regular_t(-1.0));
        model->recalculate();
        ASSERT_FALSE(Control("ok")->UI_IsEnabled());
        actions.clear();
        EXPECT_FALSE(Dispatch(13, true));
        PressKey(ui::kKeyReturn);
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(Dialog()->GetDialogResult(), ui::kDialogResultNone);
        // Escape still works.
        PressKey(ui::kKeyEscape);
        EXPECT_EQ(actions, (std::vector<std::string>{"cancel empty"}));
        // Valid again: Return presses it.
        model->set_input_cell(name_t("a"), any_regular_t(1.0));
        model->recalculate();
        actions.clear();
        PressKey(ui::kKeyReturn);
        EXPECT_EQ(actions.size(), 1u);
    }
}

TEST_F(ButtonKeys, AFailingActionOfAKeyIsReportedNotRaised) {
    View("layout l { view dialog() { button(name: 'OK', default: true, value: 1, bind_output: @nope); } }");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Dispatch(13, true));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("input cell nope does not exist."), std::string::npos) << reported;
    EXPECT_EQ(Dialog()->GetDialogResult(), ui::kDialogResultNone);
}

TEST_F(ButtonKeys, AHiddenDefaultButtonIsPressedByNobody) {
    View("layout l { view dialog() { group(identifier: 'g') { "
         "button(identifier: 'ok', name: 'OK', default: true, action: @ok); } } }");
    Control<ui::UI_Node>("g")->UI_Show(false);
    EXPECT_FALSE(Dispatch(13, true));
    PressKey(ui::kKeyReturn);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(Dialog()->GetDialogResult(), ui::kDialogResultNone);
    Control<ui::UI_Node>("g")->UI_Show(true);
    PressKey(ui::kKeyReturn);
    EXPECT_EQ(actions, (std::vector<std::string>{"ok empty"}));
}

TEST_F(ButtonKeys, KeyEventsShowTheStateOfTheHeldKeys) {
    View("layout l { view dialog() { button(identifier: 'b', default: true, action: @go, items: "
         "[{name: 'Plain', value: 1}, {name: 'Option', value: 2, modifiers: @opt}]); } }");
    ui::UI_Button* b = Control("b");
    const struct {
        long key;
        bool pressed;
        std::uint32_t modifiers;
        const char* text;
        const char* action;
    } cases[] = {
        {16, true, 12, "Option", nullptr},  // option goes down
        {13, false, 12, "Option", nullptr}, // a release shows the state and fires nothing
        {13, true, 12, "Option", "go 2"},   {13, true, 3, "Plain", "go 1"}, // shift: used by no state
        {16, false, 0, "Plain", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << (c.pressed ? " down " : " up ") << c.modifiers);
        actions.clear();
        Dispatch(c.key, c.pressed, c.modifiers);
        EXPECT_EQ(qircore::UTF16to8(b->GetText()), c.text);
        EXPECT_EQ(actions, c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    }
}

TEST_F(ButtonKeys, ReturnInAModalDialogRunsTheDefaultActionOnce) {
    View(kDialog);
    UI_KivDialog* dialog = Dialog();
    // As the modal runner's action handler: the action closes the dialog.
    on_action = [dialog](name_t action) {
        dialog->EndDialog(action == name_t("ok") ? ui::kDialogResultOk : ui::kDialogResultCancel);
    };
    ui::UserSimulator user;
    user.OnModalLoopStart([](ui::OS_Dialog&) { ui::UserSimulator().PostKeyPress(ui::kKeyReturn); });
    UI_KivManager::Instance().GetView(views.back())->RunModal();
    EXPECT_EQ(actions, (std::vector<std::string>{"ok 1"}));
    EXPECT_EQ(dialog->GetDialogResult(), ui::kDialogResultOk);
}

TEST_F(ButtonKeys, AButtonsHandlerSitsUnderTheDialogsHandler) {
    View(kDialog);
    const keyboard_t::forest_t& forest = keyboard_t::get().handlers();
    // The dialog's handler and the three buttons' below it.
    EXPECT_EQ(forest.size(), 4u);
    auto top = forest.child_begin(forest.root());
    ASSERT_NE(top, forest.child_end(forest.root()));
    EXPECT_EQ(std::next(top), forest.child_end(forest.root()));
    std::vector<ui::UI_Node*> below;
    for (auto child = forest.child_begin(top.base()); child != forest.child_end(top.base()); ++child)
        below.push_back(
            const_cast<keyboard_t::handler_t&>(*child).underlying_handler().cast<ui::UI_Button*>());
    EXPECT_EQ(below, (std::vector<ui::UI_Node*>{Control("ok"), Control("cancel"), Control("other")}));
}

} // namespace
} // namespace button_test
