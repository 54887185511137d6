#pragma once

// handle_dialog: the one-call entry for a modal dialog. The host hands over a Kiv layout script, a Mirt
// sheet script, starting values, a display option and a callback for actions, and gets back the
// sheet's values once the dialog has closed (or at once when it is not to be shown).

#include <cstdint>
#include <istream>

#include <boost/function.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/ViewSheet.hpp"
#include "qircore/UString.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {
class sheet_t;
}
namespace qirui::pennet {
class SupplierInterface;
}
namespace qirui::ui {
class UI_Node;
}

namespace qirmirtkiv {

/// Whether the dialog is shown. Any other value than these three shows no dialog.
enum display_options_t : std::int32_t {
    show_always = 0,     ///< the dialog is shown
    show_if_invalid = 1, ///< shown only when the result is invalid
    show_never = 2,      ///< never shown; an invalid result is an error
};

struct QMK_EXPORT dialog_result_t {
    tolvu::dictionary_t contributing; ///< the values contributing to the cell "result"
    tolvu::dictionary_t
        layout_state;           ///< the values contributing to the layout sheet's outputs (after a dialog)
    tolvu::dictionary_t result; ///< the last value of the cell "result"
    tolvu::name_t action;       ///< the last action other than "reset"; empty when none came
};

using action_callback_t = boost::function<bool(tolvu::name_t, const tolvu::any_regular_t&)>;
using dictionary_function_lookup_t =
    boost::function<tolvu::any_regular_t(tolvu::name_t, const tolvu::dictionary_t&)>;
using array_function_lookup_t = boost::function<tolvu::any_regular_t(tolvu::name_t, const tolvu::array_t&)>;

/*
    Parses the sheet script, primes the sheet (recalculate; set `inputs`, then `more_inputs`;
    recalculate), watches its cell "result", and shows the layout as a modal dialog as `display` says.
    Each action reaches `callback` with its value ("reset" first restores the values contributing to
    the outputs after priming); a callback answering true closes the dialog; an exception it raises
    is reported (ReportCaughtError: by default to the standard error stream) and the dialog stays
    open. `unused` is not read.
    Raises std::runtime_error "handle_dialog: Invalid command parameters and UI not permitted." for
    show_never with an invalid result, and the located parse errors of either script.
*/
QMK_EXPORT dialog_result_t handle_dialog(
    const tolvu::dictionary_t& inputs, const tolvu::dictionary_t& more_inputs,
    const tolvu::dictionary_t& unused, display_options_t display, std::istream& layout, std::istream& sheet,
    action_callback_t callback, const qircore::UString& resource_folder,
    const qirui::pennet::SupplierInterface* supplier, qirui::ui::UI_Node* parent,
    const resource_provider_t& resource_provider, const dictionary_function_lookup_t& dictionary_functions,
    const array_function_lookup_t& array_functions, const sheet_variable_lookup_t& sheet_variables,
    const custom_variables_callback_t& layout_variables);

} // namespace qirmirtkiv
