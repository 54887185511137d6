// The modal dialog runner as a table of scenarios: what a scripted user does with the buttons of a
// dialog, and the result, the standard-error text and what is left behind.

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosting/ModalDialogRunner.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/keyboard.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "property_model/stack_thread.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/dictionary.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// The flag starts false and the invariant is the flag itself, so the result is not valid until a
// user ticks the box. That lets the scenarios start with OK disabled and enable it with a single
// click.
const char* const sheet_text = R"(sheet s {
interface:
    flag : false;
output:
    result <== { flag: flag };
invariant:
    allowed <== flag;
})";

// Only OK is bound to the result cell, so only OK follows the invariant. Apply, Reset and Cancel
// carry an action without a bind and can be pressed while the flag is still false. The default and
// cancel marks are what let Return and Escape stand in for OK and Cancel.
const char* const layout_text = R"(layout l {
    view dialog(name: "D") {
        checkbox(name: "Flag", bind: @flag, identifier: "flag");
        row() {
            button(name: "OK", action: @ok, bind: @result, default: true, identifier: "ok");
            button(name: "Apply", action: @apply, identifier: "apply");
            button(name: "Reset", action: @reset, identifier: "reset");
            button(name: "Cancel", action: @cancel, cancel: true, identifier: "cancel");
        }
    }
})";

// One row of the table: the clicks are played in order inside the modal loop, and the remaining
// fields are compared with what the runner returned once the dialog had ended.
struct scenario_t {
    const char* name;
    std::vector<std::string> clicks; // identifiers, or "key:return" / "key:escape"
    const char* action;              // the result's action
    bool flag;                       // the result's flag
    const char* error;               // standard error contains this
};

class ModalRunner : public qirui_test::QiruiTest {
protected:
    // The manager is a process-wide instance, so it is torn down before a test too; views left by
    // an earlier test would otherwise be counted in this one.
    ModalRunner() { UI_KivManager::TerminateInstance(); }
    // Runs after the test body, when the dialog should have given back its views and its keyboard
    // handlers. The counts are read before the termination, because afterwards the manager that
    // served the test is gone.
    ~ModalRunner() override {
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
        EXPECT_EQ(keyboard_t::get().handlers().size(), 0u);
        UI_KivManager::TerminateInstance();
    }

    // The script is registered first, because handle_dialog does not return until the modal loop
    // ends; the clicks therefore run from within that call. The text captured from standard error
    // goes out through the errors parameter, and the two script parameters default to the sheet
    // and layout above.
    dialog_result_t Run(const scenario_t& s, const action_callback_t& callback, std::string& errors,
                        const char* layout_script = layout_text, const char* sheet_script = sheet_text) {
        ui::UserSimulator user;
        // The lambda holds the scenario and the simulator by reference, which works because both
        // outlive the handle_dialog call below. It returns void, as ASSERT_TRUE needs in the
        // function that uses it.
        user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
            for (const std::string& click : s.clicks) {
                if (click == "key:return") {
                    user.PressKey(ui::kKeyReturn);
                } else if (click == "key:escape") {
                    user.PressKey(ui::kKeyEscape);
                } else {
                    ui::UI_Node* node = user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), click);
                    ASSERT_TRUE(node) << click;
                    user.Click(node);
                }
                // Pumping after each step lets its effects settle before the next control is
                // looked up or clicked, for instance OK becoming enabled after the flag was
                // ticked.
                user.Pump();
            }
            // A script whose last step leaves the dialog open, such as a lone click on Apply,
            // would keep the modal loop running. Ending it here lets handle_dialog return, and the
            // action in the result stays the last one latched: "apply", not "cancel".
            if (!dialog.IsRunningModal()) return;
            dialog.EndDialog(ui::kDialogResultCancel);
        });
        std::istringstream layout(layout_script);
        std::istringstream sheet(sheet_script);
        testing::internal::CaptureStderr();
        dialog_result_t result =
            handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout, sheet,
                          callback, u"", &supplier, nullptr, {}, {}, {}, {}, {});
        errors = testing::internal::GetCapturedStderr();
        return result;
    }
};

// Closes on every action but "apply"; throws for "boom".
bool host_callback(name_t action, const any_regular_t&) {
    if (action == name_t("boom")) throw std::runtime_error("the host failed");
    // Reset is answered with false just like Apply, so neither ends the dialog; "ok" and "cancel"
    // get true.
    return action != name_t("apply") && action != name_t("reset");
}

TEST_F(ModalRunner, ScenariosOfButtonsAndKeys) {
    // Three rows never close the dialog themselves and rely on the fallback in Run: Apply alone,
    // the reset row, and Return with the failing invariant. In the reset row the flag goes true,
    // Apply latches its action, and Reset puts the flag back to false while "apply" stays the
    // action.
    const scenario_t scenarios[] = {
        {"OK after setting the flag", {"flag", "ok"}, "ok", true, ""},
        {"a callback answering false keeps the dialog open", {"apply"}, "apply", false, ""},
        {"reset restores the primed values and is not the action",
         {"flag", "apply", "reset"},
         "apply",
         false,
         ""},
        {"cancel", {"flag", "cancel"}, "cancel", true, ""},
        {"escape presses the cancel button", {"key:escape"}, "cancel", false, ""},
        // The default button is disabled by the failing invariant: Return presses nothing.
        {"return with a failing invariant", {"key:return"}, "", false, ""},
        {"return with the invariant holding", {"flag", "key:return"}, "ok", true, ""},
    };
    for (const scenario_t& s : scenarios) {
        SCOPED_TRACE(s.name);
        std::string errors;
        const dialog_result_t result = Run(s, &host_callback, errors);
        EXPECT_EQ(std::string(result.action.c_str()), s.action);
        // The flag is checked for cancelled dialogs as well: after ticking it and pressing Cancel
        // the result still holds true, so cancelling does not bring back the primed values.
        EXPECT_EQ(tolvu::get_value(result.result, name_t("flag")), any_regular_t(s.flag));
        EXPECT_NE(errors.find(s.error), std::string::npos) << errors;
    }
}

TEST_F(ModalRunner, AThrowingCallbackIsReportedAndTheDialogStaysOpen) {
    int calls = 0;
    auto throwing = [&](name_t action, const any_regular_t&) -> bool {
        ++calls;
        if (action == name_t("apply")) throw std::runtime_error("the host failed");
        return true;
    };
    std::string errors;
    // The flag is ticked between the two buttons because OK stays disabled until the invariant
    // holds. Reaching OK at all shows that the exception from Apply did not end the dialog.
    const dialog_result_t result = Run({"throw", {"apply", "flag", "ok"}, "ok", true, ""}, throwing, errors);
    // Compared as a whole, so a second report or any other output during the run fails the test
    // too.
    EXPECT_EQ(errors, "Exception (mdi_implementation_t::latch_callback) : the host failed\n");
    // One call for Apply and one for OK; ticking the checkbox changes a cell but triggers no
    // action.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result.action, name_t("ok"));
}

TEST_F(ModalRunner, WithoutACallbackActionsOnlyUpdateTheAction) {
    std::string errors;
    const dialog_result_t result = Run({"none", {"flag", "ok"}, "ok", true, ""}, action_callback_t(), errors);
    EXPECT_EQ(result.action, name_t("ok")); // the dialog ended by other means (the scripted user)
    EXPECT_TRUE(errors.empty());
}

TEST_F(ModalRunner, ShowNeverWithAnInvalidResultRaises) {
    std::istringstream layout(layout_text);
    std::istringstream sheet(sheet_text);
    try {
        // With no inputs the flag keeps its false, the invariant fails, and show_never rules out
        // asking the user, so raising an error is the only way out.
        handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_never, layout, sheet, {}, u"",
                      &supplier, nullptr, {}, {}, {}, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handle_dialog: Invalid command parameters and UI not permitted.");
    }
    // Valid inputs: nothing is shown, the primed result comes back; the second dictionary wins.
    dictionary_t first, second;
    // The two inputs disagree on purpose. If the first won, the flag would be false and the call
    // would raise as above instead of returning.
    first[name_t("flag")] = any_regular_t(false);
    second[name_t("flag")] = any_regular_t(true);
    // The first call has already read from the earlier streams, so the second one gets fresh ones
    // over the same texts.
    std::istringstream layout2(layout_text);
    std::istringstream sheet2(sheet_text);
    const dialog_result_t result = handle_dialog(first, second, dictionary_t(), show_never, layout2, sheet2,
                                                 {}, u"", &supplier, nullptr, {}, {}, {}, {}, {});
    EXPECT_EQ(tolvu::get_value(result.result, name_t("flag")), any_regular_t(true));
    EXPECT_TRUE(result.action.empty());
    EXPECT_TRUE(result.layout_state.empty());
}

TEST_F(ModalRunner, ParseErrorsOfEitherScriptNameTheirScript) {
    std::istringstream layout(layout_text);
    // The plus sign lacks its right operand. The sheet spans several lines so that the check below
    // can look for the faulty one quoted in the message.
    std::istringstream bad_sheet("sheet s {\ninterface:\n    a : 1 + ;\n}");
    try {
        handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout, bad_sheet, {}, u"",
                      &supplier, nullptr, {}, {}, {}, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("File: mdi_implementation_t::handle_dialog"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("a : 1 + ;"), std::string::npos);
    }
    std::istringstream bad_layout("layout l {\n    view dialog( {\n}");
    std::istringstream sheet(sheet_text);
    try {
        handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, bad_layout, sheet, {}, u"",
                      &supplier, nullptr, {}, {}, {}, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // An error in the layout is labelled differently from one in the sheet, which is how the
        // caller can tell the two scripts apart.
        EXPECT_NE(std::string(e.what()).find("File: layout description"), std::string::npos) << e.what();
    }
}

// A number field with a range: what the user types reaches the cell while typing, so the OK button,
// bound to the result, follows the invariant; the click on OK ends the edit first, and the range
// applies at either end before OK acts.
TEST_F(ModalRunner, AClickOnOKEndsANumberEditWithinItsRangeAtEitherEnd) {
    // Hides the file's sheet of the same name. The invariant knows only the lower end, so a number
    // that is too large does not disable OK while it is being typed.
    const char* const sheet_text = R"(sheet s {
interface:
    copies : 5;
output:
    result <== { copies: copies };
invariant:
    positive <== copies >= 1;
})";
    const char* const layout_text = R"(layout l {
    view dialog(name: "D") {
        unit_edit_number(name: "Copies", bind: @copies, min_value: 1, max_value: 99, decimal_places: 0,
                         identifier: "copies");
        button(name: "OK", action: @ok, bind: @result, default: true, identifier: "ok");
    }
})";
    // Typing 0 puts 0 in the cell, the invariant fails and OK is disabled; the click ends the
    // edit, the field raises the value to 1, and OK can act. Typing 500 satisfies the invariant
    // throughout, and ending the edit lowers it to 99.
    const struct {
        const char* typed;
        bool ok_while_typing;
        double copies;
    } cases[] = {{"0", false, 1}, {"-3", false, 1}, {"500", true, 99}, {"42", true, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::UserSimulator user;
        bool ok_enabled = false;
        user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
            ui::UI_Node* field = user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "copies");
            ui::UI_Node* ok = user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "ok");
            ASSERT_TRUE(field && ok);
            user.Click(field);
            user.TypeText(c.typed);
            // Has to be read between typing and clicking: the click brings the number into range,
            // after which OK would be enabled in each of the cases.
            ok_enabled = ok->UI_IsEnabled();
            user.Click(ok);
            user.Pump();
            if (dialog.IsRunningModal()) dialog.EndDialog(ui::kDialogResultCancel);
        });
        std::istringstream layout(layout_text);
        std::istringstream sheet(sheet_text);
        const dialog_result_t result =
            handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout, sheet,
                          &host_callback, u"", &supplier, nullptr, {}, {}, {}, {}, {});
        EXPECT_EQ(ok_enabled, c.ok_while_typing);
        EXPECT_EQ(result.action, name_t("ok"));
        EXPECT_EQ(tolvu::get_value(result.result, name_t("copies")), any_regular_t(c.copies));
    }
}

// The layout's own cells: an interface read from a constant, and two interface cells that a relate
// clause keeps opposite; the user ticks one and the other follows.
TEST_F(ModalRunner, LayoutCellsReadLayoutCellsAndKeepTheirRelateClause) {
    // Here b comes to 2 * 3 = 6. The starting values of "on" and "off" already satisfy the relate
    // clause.
    const char* const layout = R"(layout l {
    constant: a: 2;
    interface: b: a * 3;
    interface: on: false; off: true;
    logic: relate { on <== !off; off <== !on; }
    view dialog(name: "D") {
        checkbox(name: "On", bind: @on, identifier: "on");
        checkbox(name: "Off", bind: @off, identifier: "off");
        button(name: "OK", action: @ok, default: true, identifier: "ok");
    }
})";
    // The sheet has no cells named on, off or b, so the checkboxes can only be working on the
    // layout's own cells.
    const char* const sheet = "sheet s { output: result <== { done: true }; }";
    std::vector<int> off_values; // the "Off" box before and after the click on "On"
    ui::UserSimulator user;
    user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
        auto* on =
            dynamic_cast<ui::UI_Checkbox*>(user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "on"));
        auto* off =
            dynamic_cast<ui::UI_Checkbox*>(user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "off"));
        ASSERT_TRUE(on && off);
        off_values.push_back(off->GetValue());
        user.Click(on);
        // Read straight after the click without pumping, so "off" must have followed within the
        // click itself.
        off_values.push_back(off->GetValue());
        user.Click(user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "ok"));
    });
    std::istringstream layout_in(layout);
    std::istringstream sheet_in(sheet);
    const dialog_result_t result =
        handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout_in, sheet_in,
                      &host_callback, u"", &supplier, nullptr, {}, {}, {}, {}, {});
    EXPECT_EQ(result.action, name_t("ok"));
    EXPECT_EQ(off_values, (std::vector<int>{ui::kCheckboxValueChecked, ui::kCheckboxValueUnchecked}));
    // What the layout's interface cells come from: b itself, and "on", from which "off" follows.
    dictionary_t state;
    state[name_t("b")] = any_regular_t(6);
    state[name_t("on")] = any_regular_t(true);
    // The whole dictionary is compared, so an entry for the constant a or for the derived "off"
    // would fail the test.
    EXPECT_EQ(result.layout_state, state);
}

// A sheet of 100,000 chained logic cells, primed and shown as a dialog on a thread with a 1 MB
// stack: under the runner's own lookup and under a host's lookup, which answers "scale" and asks
// the sheet for every other name.
TEST_F(ModalRunner, AChainOf100000CellsRunsUnderA1MbStackWithAndWithoutAHostLookup) {
    constexpr int length = 100000;
    // Each cell adds 1 to the one before, so c0 is x + 1 and the last, c99999, is x + 100000.
    // Without the scale cell the sheet refers to a name it does not define, which the host's
    // lookup then has to supply.
    const auto chain = [&](bool scale_cell) {
        std::string text = "sheet chain {\ninput: x: 1;\n";
        if (scale_cell) text += "constant: scale: 2;\n";
        text += "logic:\n c0 <== x + 1;\n";
        for (int i = 1; i != length; ++i)
            text += " c" + std::to_string(i) + " <== c" + std::to_string(i - 1) + " + 1;\n";
        text += "output: result <== { last: c" + std::to_string(length - 1) + " * scale };\n}\n";
        return text;
    };
    const sheet_variable_lookup_t host = [](name_t name, tolvu::sheet_t* sheet) {
        return name == name_t("scale") ? any_regular_t(3) : sheet->lookup_variable(name);
    };
    // With x = 3 the last cell is 100003; times the sheet's own scale of 2 that gives 200006, and
    // times the host's 3 it gives 300009. The differing scales show which lookup answered.
    struct case_t {
        const char* label;
        bool host_lookup;
        double last; // (x + length) * scale, with x = 3
    } cases[] = {{"the runner's own lookup", false, 200006}, {"a host's lookup", true, 300009}};
    const char* const layout = R"(layout chain {
    view dialog(name: "Chain") { button(name: "OK", action: @ok, bind: @result, default: true, identifier: "ok"); }
})";
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = chain(!c.host_lookup);
        dialog_result_t result;
        // One megabyte shared among 100,000 cells is about 10 bytes each, so any step that
        // recursed once per cell would overflow the stack. The result is declared outside the
        // lambda so that it can be checked after the run.
        stack_test::run_with_stack(stack_test::one_megabyte, [&] {
            ui::UserSimulator user;
            user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
                user.Click(user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), "ok"));
            });
            dictionary_t inputs;
            // Replaces the 1 written in the sheet; had the input been ignored, the first case
            // would end at 100001 * 2 = 200002.
            inputs[name_t("x")] = any_regular_t(3);
            std::istringstream layout_in(layout);
            std::istringstream sheet_in(text);
            result = handle_dialog(inputs, dictionary_t(), dictionary_t(), show_always, layout_in, sheet_in,
                                   &host_callback, u"", &supplier, nullptr, {}, {}, {},
                                   c.host_lookup ? host : sheet_variable_lookup_t(), {});
        });
        EXPECT_EQ(result.action, name_t("ok"));
        EXPECT_EQ(tolvu::get_value(result.result, name_t("last")), any_regular_t(c.last));
    }
}

} // namespace
