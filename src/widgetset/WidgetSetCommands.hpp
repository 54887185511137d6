#pragma once

// The commands a canvas host sends the widget set (execute_command). Internal to the library.
//
//   "execute_root_behavior"       runs the view manager's root behaviour (argument ignored)
//   "test_throw_exception"        a number: truncated toward zero, its low 16 bits select what is
//                                 thrown: 0 std::exception, 1 std::runtime_error "testing
//                                 std::runtime_error", 2 std::logic_error "testing std::logic_error",
//                                 3 stream_error_t "testing tolvu::stream_error_t" at line 1 of a
//                                 script without a name; another selector or argument does nothing
//   "test_catch_exception"        an exception_tester, called with 0, 2, 1 and 3, each call catching
//                                 the exception its selector names (std::exception, std::logic_error,
//                                 std::runtime_error, stream_error_t); anything else passes. Result:
//                                 true. Another argument throws std::runtime_error "Invalid Argument".
//   "action_change_use_tooltips"  a bool: false suspends tooltips (a new suspender replaces the held
//                                 one), true shows them again; another argument does nothing
//   "allow_debug_ui"              a bool: assertion reports go to standard output when it is false
//                                 (qircore::SetAssertWriteToStdOut of its negation)
// Any other command does nothing. Every result but that of "test_catch_exception" is empty.

#include "qircore/ScopedPtr.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// Runs `command` with `argument`; `suspender` is the widget set's tooltip suspender.
tolvu::any_regular_t ExecuteWidgetSetCommand(const tolvu::name_t& command,
                                             const tolvu::any_regular_t& argument,
                                             qircore::ScopedPtr<qirui::ui::UI_SuspendToolTips>& suspender);

} // namespace qirmirtkiv
