#pragma once

// What the dialog targets share: the sample dialogs, a run of handle_dialog on a toolkit of its own
// for each input, and a scripted user that operates every control it finds.
//
// Each run starts from the same state (a fresh node manager drawing with fixed font metrics, a
// fresh view manager and theme), so an input behaves alike whenever it runs. Errors that a host
// sees for bad scripts (located script errors, sheet and value errors, failed casts) end a run
// quietly. A crash, a sanitizer report, an error that escapes a user's action or the drawing, and
// anything left behind after handle_dialog returns (a view in the view manager, a key handler, a
// window) abort.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "hosting/ModalDialogRunner.hpp"

namespace qirui::ui {
class OS_Dialog;
class UserSimulator;
} // namespace qirui::ui

namespace dialog_fuzzing {

/// The folder of the sample dialogs (examples/dialogs): the resource folder of every fuzzed dialog,
/// so that the nested layouts and list rows the samples name are found.
const std::string& sample_folder();

/// The text of the file `name` in the sample folder, read once; aborts when it cannot be read.
const std::string& sample_text(const std::string& name);

/// Splits `input` at its first NUL byte (no NUL: all of it is the first part, the second empty).
std::pair<std::string, std::string> split_at_nul(std::string_view input);

/// What acts as the user once the dialog's modal loop has started.
using user_t = std::function<void(qirui::ui::UserSimulator&, qirui::ui::OS_Dialog&)>;

/// Runs handle_dialog over the scripts (always shown, no inputs) with `user` acting from the
/// modal loop's start hook and `callback` receiving the actions, then checks that nothing is left.
void run_dialog(const std::string& sheet, const std::string& layout,
                const qirmirtkiv::action_callback_t& callback, const user_t& user);

/// Runs the dialog with the user below: it operates every control, draws the dialog and closes it.
/// Actions close the dialog only when the user closes it.
void run_operated_dialog(const std::string& sheet, const std::string& layout);

/// The user that operates every shown control of the dialog and of the windows it opened (a click;
/// each entry of a popup, row of a list and tab of a tab group; typing into text and number fields;
/// scrolling bars and sliders), draws the dialog, then closes it: Escape, and when that does not
/// end it, the dialog's close box. `closing` is set before the user starts to close it. An
/// exception that leaves a user's action or the drawing aborts.
void operate_every_control(qirui::ui::UserSimulator& user, qirui::ui::OS_Dialog& dialog, bool& closing);

} // namespace dialog_fuzzing
