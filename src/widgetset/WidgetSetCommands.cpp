/*
 * Carries out the commands a host sends by name, comparing the name with each known command in
 * turn. The arguments are dynamically typed, so each branch casts before acting; a failed cast is
 * ignored except by the exception-catching test, which throws. The two exception tests cover both
 * directions: one throws from here to the host, the other calls a host function and catches here.
 * The tooltip state lives in the caller's suspender, not in this code.
 */
#include "widgetset/WidgetSetCommands.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "expression/stream_error.hpp"
#include "hosting/UI_Kiv.hpp"
#include "qircore/DebugAssert.hpp"
#include "ulk/ICanvasWidgetSet.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::name_t;

constexpr name_t command_execute_root_behavior{"execute_root_behavior", tolvu::static_name};
constexpr name_t command_test_throw_exception{"test_throw_exception", tolvu::static_name};
constexpr name_t command_test_catch_exception{"test_catch_exception", tolvu::static_name};
constexpr name_t command_action_change_use_tooltips{"action_change_use_tooltips", tolvu::static_name};
constexpr name_t command_allow_debug_ui{"allow_debug_ui", tolvu::static_name};

// The low 16 bits of the number truncated toward zero, computed so that no number (however large,
// infinite or NaN) goes through an integer conversion it does not fit: false for NaN and infinities.
bool LowSixteenBits(double number, std::uint16_t& bits) {
    // 65538.7 is truncated to 65538 and leaves 2; -65533 stays -65533 under fmod, which keeps the
    // sign, and becomes 3 once 65536 is added. fmod of an infinity is NaN, so the one test below
    // catches infinities too.
    double low = std::fmod(std::trunc(number), 65536.0);
    if (std::isnan(low)) return false;
    if (low < 0) low += 65536.0;
    bits = static_cast<std::uint16_t>(low);
    return true;
}

void ThrowSelected(const any_regular_t& argument) {
    double number = 0;
    std::uint16_t selector = 0;
    if (!argument.cast(number) || !LowSixteenBits(number, selector)) return;
    switch (selector) {
    case 0:
        throw std::exception();
    case 1:
        throw std::runtime_error("testing std::runtime_error");
    case 2:
        throw std::logic_error("testing std::logic_error");
    case 3:
        throw tolvu::stream_error_t("testing tolvu::stream_error_t", tolvu::line_position_t(name_t(), 0));
    default:
        break;
    }
}

// Catching by const reference also takes classes derived from Exception. An exception of an
// unrelated type leaves this function, and with it CatchTested, so the remaining selectors are
// then not tried.
template <typename Exception>
void CallCatching(tolvu::ulk_canvas::version_0::exception_tester tester, std::int32_t selector) {
    try {
        tester(selector);
    } catch (const Exception&) {
    }
}

any_regular_t CatchTested(const any_regular_t& argument) {
    tolvu::ulk_canvas::version_0::exception_tester tester = nullptr;
    // A null function pointer is refused like an argument of the wrong type, before the first
    // call.
    if (!argument.cast(tester) || !tester) throw std::runtime_error("Invalid Argument");
    CallCatching<std::exception>(tester, 0);
    CallCatching<std::logic_error>(tester, 2);
    CallCatching<std::runtime_error>(tester, 1);
    CallCatching<tolvu::stream_error_t>(tester, 3);
    return any_regular_t(true);
}

} // namespace

any_regular_t ExecuteWidgetSetCommand(const name_t& command, const any_regular_t& argument,
                                      qircore::ScopedPtr<qirui::ui::UI_SuspendToolTips>& suspender) {
    bool flag = false;
    if (command == command_execute_root_behavior) {
        UI_Kiv::RunRootBehavior();
    } else if (command == command_test_throw_exception) {
        ThrowSelected(argument);
    } else if (command == command_test_catch_exception) {
        return CatchTested(argument);
    } else if (command == command_action_change_use_tooltips) {
        if (argument.cast(flag)) {
            // The new suspender is constructed before reset lets go of the held one, so for a
            // moment a repeated false has two of them alive and never none.
            if (flag)
                suspender.reset();
            else
                suspender.reset(new qirui::ui::UI_SuspendToolTips);
        }
    } else if (command == command_allow_debug_ui) {
        if (argument.cast(flag)) qircore::SetAssertWriteToStdOut(!flag);
    }
    return any_regular_t();
}

} // namespace qirmirtkiv
