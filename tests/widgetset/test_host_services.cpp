// The services the bootstrap installs: the localizer's default texts, the error manager's reported
// texts and guarded calls, and the node manager that installs itself.

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "qircore/Error.hpp"
#include "qircore/UString.hpp"
#include "widgetset/HostServices.hpp"

namespace {

using namespace qirmirtkiv;
using qircore::ReplacementValue;

// The rules the cases pin: a text starting with $$$ is cut after its first equals sign, so
// "$$$/a/b=x=y" gives "x=y". One without an equals sign comes back whole, and a pair of enclosing
// parentheses is dropped. A text without the $$$ mark gives an empty string.
TEST(HostLocalizer, EveryLocalizableTextIsItsDefaultText) {
    // In the case with UTF-8 bytes the literal is split before the "e", because a hex escape takes
    // every hex digit that follows and would swallow that letter.
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"$$$/qirmirtkiv/Area/Key=Default text", "Default text"},
        {"($$$/qirmirtkiv/Area/Key=Default text)", "Default text"},
        {"($$$/qirmirtkiv/Area/Key=Default text", "Default text"}, // no closing parenthesis to drop
        {"$$$/qirmirtkiv/Area/Key", "$$$/qirmirtkiv/Area/Key"},
        {"$$$/a/b=x=y", "x=y"},
        {"$$$/a/b=", ""},
        {"$$$/a/b=Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"plain text", ""},
        {"(plain text)", ""},
        {"($$/a=b)", ""},
        {"", ""},
    };
    QIRLocalizer localizer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(localizer.GetLocalizedString(c.key), qircore::UTF8to16(c.expected));
    }
}

// Reports through a manager of its own and hands back the text of the exception, so each case
// below is a plain comparison of strings. Values left out are default ones, which replace nothing.
std::string reported(const char* text, const ReplacementValue& r1 = {}, const ReplacementValue& r2 = {},
                     const ReplacementValue& r3 = {}, const ReplacementValue& r4 = {}) {
    QIRErrorManager manager;
    try {
        manager.ReportError(3, text, 105, 21, true, r1, r2, r3, r4);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Reached only if ReportError comes back without throwing. No case expects this text, so a
    // return shows up as a mismatch.
    return "(returned)";
}

// Each value replaces only the first place that names it, so "^1 and ^1" with 7 gives "7 and ^1".
// A default value leaves its mark standing, as with ^3. Unlike the localizer, the manager also
// cuts a text without $$$ at the equals sign, so "left=right ^1" gives "right 1", and a null text
// gives an empty one.
TEST(HostErrorManager, AReportedErrorIsARuntimeErrorWithTheDefaultTextAndItsValues) {
    // Exists only to give ReplacementValue::Other an address; such a value is written as the fixed
    // bad-value text.
    const int marker = 0;
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {reported("$$$/a/Bad=Item ^1 of ^2 is bad", ReplacementValue(-42),
                  ReplacementValue(std::string_view("list"))),
         "Item -42 of list is bad"},
        {reported("$$$/a/Twice=^1 and ^1", ReplacementValue(7)), "7 and ^1"},
        {reported("$$$/a/Kinds=^1|^2|^3|^4", ReplacementValue(std::uint64_t{18}), ReplacementValue(0.25),
                  ReplacementValue(), ReplacementValue::Other(&marker)),
         "18|0.25|^3|<<<bad replacement value>>>"},
        {reported("no key ^2", ReplacementValue(1), ReplacementValue(qircore::UString(u"\u00E9"))),
         "no key \xC3\xA9"},
        {reported("$$$/a/NoDefault"), "$$$/a/NoDefault"},
        {reported("left=right ^1", ReplacementValue(1)), "right 1"},
        {reported(nullptr), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(HostErrorManager, ThrowErrorThroughItArrivesAsTheFormattedRuntimeError) {
    QIRErrorManager manager;
    // Set returns the manager that was installed before. It must be put back before this function
    // ends, because the installed one is a local.
    qircore::config::ErrorManager* before = qircore::config::ErrorManager::Set(&manager);
    try {
        qircore::ThrowError(1, "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.",
                            105, 21, true);
        ADD_FAILURE() << "returned";
    } catch (const qircore::Error&) {
        ADD_FAILURE() << "the core library's own error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid type conversion.");
    }
    qircore::config::ErrorManager::Set(before);
}

// The guard turns an exception into the result 1 and one line on the error stream. An empty
// boost::function throws a standard exception when called, so it takes the same path as the logic
// error, with the library's own message.
TEST(HostErrorManager, AGuardedCallReturnsItsResultOrOneWithTheExceptionOnTheErrorStream) {
    const struct {
        const char* name;
        boost::function<std::int32_t()> function;
        std::int32_t result;
        const char* written;
    } cases[] = {
        {"result", [] { return 17; }, 17, ""},
        {"std::exception", []() -> std::int32_t { throw std::logic_error("broken"); }, 1,
         "Exception: broken\n"},
        {"anything else", []() -> std::int32_t { throw 5; }, 1, "Exception: unknown\n"},
        {"empty function", {}, 1, "Exception: call to empty boost::function\n"},
    };
    QIRErrorManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream captured;
        // The standard error stream writes into the local buffer only during the call. It is put
        // back before the checks, since a stream left pointing at a destroyed buffer would break
        // later output.
        std::streambuf* const cerr = std::cerr.rdbuf(captured.rdbuf());
        const std::int32_t result = manager.RunGuarded(c.function);
        std::cerr.rdbuf(cerr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(captured.str(), c.written);
    }
}

TEST(HostNodeManager, MadeItIsTheInstalledManagerUntilItGoes) {
    // May be null; the last check only asks that the earlier state comes back.
    qirui::ui::UI_NodeManager* const before = qirui::ui::UI_NodeManager::Get(true);
    {
        QIROSNodeManager manager;
        // Nothing is called to install it: the constructor does so, and leaving this inner scope
        // lets the destructor undo it.
        EXPECT_EQ(qirui::ui::UI_NodeManager::Get(true), &manager);
        EXPECT_EQ(manager.GetDPIAwarenessType(), 0);
    }
    EXPECT_EQ(qirui::ui::UI_NodeManager::Get(true), before);
}

} // namespace
