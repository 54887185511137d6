// The widget set's commands: each command and selector, mistyped arguments, and commands it does
// not know.

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "expression/stream_error.hpp"
#include "hosting/UI_KivManager.hpp"
#include "property_model/behavior.hpp"
#include "qircore/DebugAssert.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "widgetset/HostServices.hpp"
#include "widgetset/WidgetSetCommands.hpp"

namespace {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::name_t;

// Runs commands against a live node manager and one suspender that lasts for the whole test, so a
// suspension made by one command is still there for the next. The destructor releases the
// suspender first, while the node manager and the view manager still exist. It then terminates the
// view manager, so that verbs added to its root behaviour do not carry over into another test.
class WidgetSetCommands : public ::testing::Test {
protected:
    ~WidgetSetCommands() override {
        suspender.reset();
        UI_KivManager::TerminateInstance();
    }

    any_regular_t Run(const char* command, const any_regular_t& argument = any_regular_t()) {
        return ExecuteWidgetSetCommand(name_t(command), argument, suspender);
    }

    QIROSNodeManager node_manager;
    qircore::ScopedPtr<qirui::ui::UI_SuspendToolTips> suspender;
};

// The number is truncated toward zero and its low 16 bits choose the exception. For example, 65538
// is 0x10002, whose low bits are 2, so it selects the logic error, and -0.7 becomes 0. Values 0 to
// 3 throw. Other selectors, infinities, NaN and arguments that are not numbers do nothing.
TEST_F(WidgetSetCommands, TestThrowExceptionThrowsWhatTheLowSixteenBitsSelect) {
    const struct {
        any_regular_t argument;
        const char* expected;
    } cases[] = {
        {any_regular_t(0.0), "std::exception"},
        {any_regular_t(1.0), "runtime_error: testing std::runtime_error"},
        {any_regular_t(2.0), "logic_error: testing std::logic_error"},
        {any_regular_t(3.0), "stream_error_t: testing tolvu::stream_error_t at 1::1"},
        {any_regular_t(1.9), "runtime_error: testing std::runtime_error"}, // truncated toward zero
        {any_regular_t(-0.7), "std::exception"},
        {any_regular_t(65536.0 + 2), "logic_error: testing std::logic_error"},
        {any_regular_t(7.0), "nothing"},
        {any_regular_t(-1.0), "nothing"},         // 0xFFFF
        {any_regular_t(1e300), "std::exception"}, // beyond every integer type; its low 16 bits are 0
        {any_regular_t(4503599627370497.0), "runtime_error: testing std::runtime_error"}, // 2^52 + 1
        {any_regular_t(std::numeric_limits<double>::infinity()), "nothing"},
        {any_regular_t(std::numeric_limits<double>::quiet_NaN()), "nothing"},
        {any_regular_t(std::string("1")), "nothing"},
        {any_regular_t(true), "nothing"},
        {any_regular_t(), "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The handlers run from narrow to wide because the first match wins. The one for
        // std::exception would also take the runtime and logic errors if it stood earlier.
        try {
            Run("test_throw_exception", c.argument);
            // Reached only when the command returns normally, so a case that expects an exception
            // fails here.
            EXPECT_STREQ("nothing", c.expected);
        } catch (const tolvu::stream_error_t& error) {
            const auto& positions = error.line_position_set();
            // ASSERT rather than EXPECT, because front() on an empty set of positions would be
            // undefined behaviour.
            ASSERT_EQ(positions.size(), 1u);
            EXPECT_EQ(std::string("stream_error_t: ") + error.what() +
                          " at 1:" + positions.front().stream_name_text() + ":" +
                          std::to_string(positions.front().line_number),
                      c.expected);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string("runtime_error: ") + error.what(), c.expected);
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string("logic_error: ") + error.what(), c.expected);
        } catch (const std::exception& error) {
            // The handler also catches derived classes, so typeid checks that the object thrown is
            // exactly a std::exception.
            EXPECT_TRUE(typeid(error) == typeid(std::exception));
            EXPECT_STREQ("std::exception", c.expected);
        }
    }
}

// The selectors in the order they were received. Both testers append before they do anything else,
// so a call that throws is recorded too.
std::vector<std::int32_t> tested;
// Throws, for each selector, an exception of the kind that selector names.
void fitting_tester(std::int32_t selector) {
    tested.push_back(selector);
    switch (selector) {
    case 0:
        throw std::out_of_range("any std::exception");
    case 1:
        throw std::runtime_error("a runtime error");
    case 2:
        throw std::invalid_argument("a logic error");
    default:
        throw tolvu::stream_error_t("a stream error", tolvu::line_position_t("script", 4));
    }
}
// Returns normally for each selector. The command must still answer true, so its result does not
// tell whether the tester threw.
void quiet_tester(std::int32_t selector) {
    tested.push_back(selector);
}
// Throws a kind that does not fit selector 2, so the command must let it through to the caller.
void runtime_for_logic(std::int32_t selector) {
    if (selector == 2) throw std::runtime_error("not a logic error");
}
// An int is no std::exception, so even selector 0, which accepts any std::exception, must not
// swallow it.
void int_at_zero(std::int32_t selector) {
    if (selector == 0) throw 5;
}

// The command calls the tester with 0, 2, 1 and 3, in that order, and catches only the kind that
// belongs to the current selector. An exception of another kind leaves the command and ends the
// sequence. A null tester of the right type is refused with the same "Invalid Argument" as a value
// of another type.
TEST_F(WidgetSetCommands, TestCatchExceptionCallsTheTesterWithEachSelectorCatchingItsKind) {
    for (auto tester : {&fitting_tester, &quiet_tester}) {
        tested.clear();
        EXPECT_EQ(Run("test_catch_exception",
                      any_regular_t(tolvu::ulk_canvas::version_0::exception_tester(tester))),
                  any_regular_t(true));
        EXPECT_EQ(tested, (std::vector<std::int32_t>{0, 2, 1, 3}));
    }
    EXPECT_THROW(Run("test_catch_exception", any_regular_t(&runtime_for_logic)), std::runtime_error);
    EXPECT_THROW(Run("test_catch_exception", any_regular_t(&int_at_zero)), int);
    const struct {
        const char* name;
        any_regular_t argument;
    } mistyped[] = {
        {"a number", any_regular_t(1.0)},
        {"nothing", any_regular_t()},
        {"a null tester", any_regular_t(tolvu::ulk_canvas::version_0::exception_tester(nullptr))},
    };
    for (const auto& c : mistyped) {
        SCOPED_TRACE(c.name);
        try {
            Run("test_catch_exception", c.argument);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid Argument");
        }
    }
}

// Two false commands in a row must not stack: a single true ends the suspension and leaves the
// suspender empty. The number 1.0 is not taken for true, so the tooltips stay suspended after it.
TEST_F(WidgetSetCommands, TooltipsAreSuspendedByOneSuspenderAtATime) {
    const qirui::ui::ToolTipManager& tips = node_manager.GetToolTipManager();
    EXPECT_EQ(Run("action_change_use_tooltips", any_regular_t(false)), any_regular_t());
    Run("action_change_use_tooltips", any_regular_t(false));
    EXPECT_TRUE(tips.AreToolTipsSuspended());
    Run("action_change_use_tooltips", any_regular_t(1.0));
    EXPECT_TRUE(tips.AreToolTipsSuspended()) << "not a bool: nothing";
    Run("action_change_use_tooltips", any_regular_t(true));
    EXPECT_FALSE(tips.AreToolTipsSuspended()) << "one true shows them again";
    EXPECT_FALSE(suspender);
}

// The flag is the inverse of the argument: false turns writing to standard output on, and true
// turns it off. The string "true" is sent while the flag is on, so reading it as a bool would show
// as a change.
TEST_F(WidgetSetCommands, AllowDebugUiSendsAssertionReportsToStandardOutputWhenFalse) {
    // The setting belongs to the process and not to the fixture, so the test saves it here and
    // restores it at the end.
    const bool before = qircore::GetAssertWriteToStdOut();
    Run("allow_debug_ui", any_regular_t(false));
    EXPECT_TRUE(qircore::GetAssertWriteToStdOut());
    Run("allow_debug_ui", any_regular_t(std::string("true")));
    EXPECT_TRUE(qircore::GetAssertWriteToStdOut()) << "not a bool: nothing";
    Run("allow_debug_ui", any_regular_t(true));
    EXPECT_FALSE(qircore::GetAssertWriteToStdOut());
    qircore::SetAssertWriteToStdOut(before);
}

// The argument 42.0 has no influence: the behaviour runs once and the command returns an empty
// value.
TEST_F(WidgetSetCommands, ExecuteRootBehaviorRunsTheViewManagersRootBehaviour) {
    int runs = 0;
    UI_KivManager::Instance().GetRootBehavior()->insert_verb([&runs] { ++runs; });
    EXPECT_EQ(Run("execute_root_behavior", any_regular_t(42.0)), any_regular_t());
    EXPECT_EQ(runs, 1);
}

// Names must match exactly and in full. The list includes another spelling, a capital letter and a
// mere prefix of real commands. The argument is false because that value would create a suspender
// or turn on assertion output if such a name reached the tooltip or debug command.
TEST_F(WidgetSetCommands, AnUnknownCommandDoesNothing) {
    int runs = 0;
    UI_KivManager::Instance().GetRootBehavior()->insert_verb([&runs] { ++runs; });
    const bool assert_to_stdout = qircore::GetAssertWriteToStdOut();
    for (const char* command : {"execute_root_behaviour", "Allow_debug_ui", "", "test_throw"})
        EXPECT_EQ(Run(command, any_regular_t(false)), any_regular_t());
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(suspender);
    EXPECT_EQ(qircore::GetAssertWriteToStdOut(), assert_to_stdout);
}

} // namespace
