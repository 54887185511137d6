/*
 * Checks how ThrowError turns a localizable text, codes and up to four replacement values into a
 * qircore::Error, and how an installed ErrorManager comes in between. Text flows from the key's
 * default or the current localizer through placeholder replacement into what(), while GetText()
 * keeps the original. Localizer and manager are installed process-wide by pointer, so the tests
 * take their local objects out again before or as these die.
 */
#include "qircore/Error.hpp"
#include "qircore/Localizer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using qircore::ReplacementValue;
using qircore::config::ErrorManager;

namespace {

constexpr const char* invalid_conversion =
    "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.";

// Runs the call and hands back a copy of the error it raised, so that a test can inspect it after
// the handler has ended. Exceptions of other types pass through. If nothing is raised, the test is
// marked as failed and a dummy error lets the caller go on.
template <typename Call> qircore::Error caught_error(Call call) {
    try {
        call();
    } catch (const qircore::Error& error) {
        return error;
    }
    ADD_FAILURE() << "no qircore::Error";
    return qircore::Error(0, "", 0, 0, false, {});
}

TEST(ThrowError, RaisesTheCoreErrorWithLevelTextCodesAndFlag) {
    const auto error = caught_error([] { qircore::ThrowError(1, invalid_conversion, 105, 21, true); });
    EXPECT_EQ(error.GetErrorLevel(), 1);
    EXPECT_EQ(error.GetText(), invalid_conversion);
    EXPECT_EQ(error.GetErrorGroup(), 105);
    EXPECT_EQ(error.GetErrorCode(), 21);
    EXPECT_TRUE(error.GetFlag());
    EXPECT_STREQ(error.what(), "Invalid type conversion.");
    EXPECT_EQ(error.GetMessage(), qircore::UString(u"Invalid type conversion."));
    // Callers that know nothing of qircore can catch the error as a std::runtime_error.
    EXPECT_THROW(qircore::ThrowError(0, invalid_conversion), std::runtime_error);
}

TEST(ThrowError, PutsEachReplacementValueInPlaceOfTheFirstMatchingPlaceholder) {
    const int marker = 0;
    // Each row is formatted with four values, those left out being of no kind. In the first row ^1
    // becomes -5 at its first place and the last ^1 stays, while the pointer given as ^4 has no
    // text form and yields the marker text. A key without "=" has no default, so the key itself
    // becomes the message.
    const struct {
        const char* text;
        qircore::ReplacementValues values;
        const char* expected;
    } cases[] = {
        {"$$$/t/a=Value ^1 of ^2 is ^3 (^4) ^1",
         {ReplacementValue(-5), ReplacementValue(qircore::UString(u"n\u00E4me")), ReplacementValue(0.5),
          ReplacementValue::Other(&marker)},
         "Value -5 of n\xC3\xA4me is 0.5 (<<<bad replacement value>>>) ^1"},
        {"$$$/t/b=^2 before ^1",
         {ReplacementValue(std::numeric_limits<std::uint64_t>::max()), ReplacementValue(1e21)},
         "1e+21 before 18446744073709551615"},
        {"$$$/t/c=kept ^1 and ^2",
         {ReplacementValue(), ReplacementValue(std::string_view("utf8"))},
         "kept ^1 and utf8"},
        {"plain ^1 text", {ReplacementValue(3)}, "plain 3 text"},
        {"$$$/t/no-default", {}, "$$$/t/no-default"},
        {"$$$/t/d=no placeholder", {ReplacementValue(9)}, "no placeholder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto error = caught_error([&] {
            qircore::ThrowError(0, c.text, 0, 0, false, c.values[0], c.values[1], c.values[2], c.values[3]);
        });
        EXPECT_STREQ(error.what(), c.expected);
        // The error carries the values themselves as well as the finished text.
        EXPECT_EQ(error.GetReplacementValues()[0].GetKind(), c.values[0].GetKind());
    }
}

TEST(ReplacementValues, EachValueTakesTheFirstPlaceOfItsPlaceholderInTurn) {
    std::string text = "^3 and ^3";
    qircore::ApplyReplacementValue(text, "^3", ReplacementValue(7));
    EXPECT_EQ(text, "7 and ^3");
    // The second ^3 is still there to be replaced, so an unchanged text shows that the empty value
    // was skipped and not written as an empty string.
    qircore::ApplyReplacementValue(text, "^3", ReplacementValue());
    EXPECT_EQ(text, "7 and ^3") << "a value of no kind leaves its placeholder";
    // The values go in one after the other, so the text of the first may hold the second's place.
    text = "^1!";
    // "^1!" first becomes "^2!", and the second value then turns that into "2.5!".
    qircore::ApplyReplacementValues(text, {ReplacementValue(std::string_view("^2")), ReplacementValue(2.5)});
    EXPECT_EQ(text, "2.5!");
}

TEST(ThrowError, ANullTextCountsAsEmpty) {
    const auto error = caught_error([] { qircore::ThrowError(2, nullptr); });
    EXPECT_EQ(error.GetText(), "");
    EXPECT_STREQ(error.what(), "");
}

TEST(ThrowError, TheMessageUsesTheInstalledLocalizer) {
    qircore::config::StandardLocalizer german("de_DE");
    german.AddTranslation("de", "$$$/t/count", u"^1 Dateien fehlen.");
    // The installed localizer is a local object, so the previous one is put back before the
    // checks. The German text in what() afterwards shows that the message is built while the error
    // is raised and not when it is read.
    auto* previous = qircore::config::Localizer::Set(&german);
    const auto error =
        caught_error([] { qircore::ThrowError(1, "$$$/t/count=^1 files are missing.", 0, 0, false, 7); });
    qircore::config::Localizer::Set(previous);
    EXPECT_STREQ(error.what(), "7 Dateien fehlen.");
    EXPECT_EQ(error.GetText(), "$$$/t/count=^1 files are missing.");
}

// One recorded call. Of the replacement values just the kinds are kept, which is enough to see
// that each arrived in its own position.
struct reported_t {
    qircore::ErrorLevel level;
    std::string text;
    std::int32_t group, code;
    bool flag;
    std::vector<ReplacementValue::Kind> kinds;
};

// Stands in for an application's manager: it records each report and then, depending on returns_,
// either comes back to ThrowError or raises an error of its own. That error is a std::logic_error,
// so a test can tell it from the std::runtime_error family that qircore::Error belongs to.
class recording_manager_t : public ErrorManager {
public:
    explicit recording_manager_t(bool returns) : returns_(returns) {}
    void ReportError(qircore::ErrorLevel level, const char* text, std::int32_t group, std::int32_t code,
                     bool flag, const ReplacementValue& r1, const ReplacementValue& r2,
                     const ReplacementValue& r3, const ReplacementValue& r4) override {
        reports.push_back(
            {level, text, group, code, flag, {r1.GetKind(), r2.GetKind(), r3.GetKind(), r4.GetKind()}});
        if (!returns_) throw std::logic_error("reported: " + std::string(text));
    }
    std::vector<reported_t> reports;

private:
    bool returns_;
};

class ErrorManagerTest : public ::testing::Test {
protected:
    // Setting null brings the built-in manager back into use, so a manager installed by one test
    // has no effect on the next.
    void TearDown() override { ErrorManager::Set(nullptr); }
};

TEST_F(ErrorManagerTest, AnInstalledManagerReceivesEveryArgumentAndRaisesItsOwnError) {
    recording_manager_t manager(false);
    // Null as the previous manager means that none was installed; the built-in one is not reported
    // here.
    EXPECT_EQ(ErrorManager::Set(&manager), nullptr);
    EXPECT_EQ(ErrorManager::Get(), &manager);
    try {
        qircore::ThrowError(1, invalid_conversion, 105, 21, true, {}, {}, {}, ReplacementValue(2.5));
        FAIL() << "returned";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), std::string("reported: ") + invalid_conversion);
    }
    ASSERT_EQ(manager.reports.size(), 1u);
    const auto& r = manager.reports[0];
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.text, invalid_conversion);
    EXPECT_EQ(r.group, 105);
    EXPECT_EQ(r.code, 21);
    EXPECT_TRUE(r.flag);
    using K = ReplacementValue::Kind;
    // The one real value is passed last, so a mix-up in the order of the four would show.
    EXPECT_EQ(r.kinds, (std::vector<K>{K::kNone, K::kNone, K::kNone, K::kDouble}));
}

TEST_F(ErrorManagerTest, ThrowErrorDoesNotReturnWhenTheManagerDoes) {
    recording_manager_t manager(true);
    ErrorManager::Set(&manager);
    // The manager records the report and returns, yet an error still arrives here. Code after a
    // ThrowError call may therefore rely on not being reached.
    const auto error = caught_error([] { qircore::ThrowError(0, "$$$/t/x=Still raised.", 105, 25); });
    EXPECT_EQ(manager.reports.size(), 1u);
    EXPECT_STREQ(error.what(), "Still raised.");
    EXPECT_EQ(error.GetErrorCode(), 25);
}

TEST_F(ErrorManagerTest, ADestroyedManagerUninstallsItselfAndSetReturnsThePrevious) {
    ErrorManager* const builtin = ErrorManager::Get();
    recording_manager_t outer(false);
    ErrorManager::Set(&outer);
    {
        recording_manager_t inner(false);
        EXPECT_EQ(ErrorManager::Set(&inner), &outer);
    }
    // The destructor of inner falls back to the built-in manager and not to outer, although outer
    // is still alive. Whoever nests managers has to reinstall the earlier one by hand.
    EXPECT_EQ(ErrorManager::Get(), builtin);
    EXPECT_THROW(qircore::ThrowError(1, invalid_conversion), qircore::Error);
}

TEST_F(ErrorManagerTest, RunGuardedReturnsTheResultOrOneAfterReportingTheFailure) {
    ErrorManager manager;
    EXPECT_EQ(manager.RunGuarded([] { return 7; }), 7);
    testing::internal::CaptureStderr();
    // Whatever the function throws is turned into the result 1 and one line on the error stream:
    // the what() text for standard exceptions, including the one boost raises for an empty
    // function, and "unknown" for anything else, such as an int.
    EXPECT_EQ(manager.RunGuarded([]() -> std::int32_t { throw std::runtime_error("boom"); }), 1);
    EXPECT_EQ(manager.RunGuarded(boost::function<std::int32_t()>()), 1); // empty function
    EXPECT_EQ(manager.RunGuarded([]() -> std::int32_t { throw 42; }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: boom\nError: call to empty boost::function\nError: unknown\n");
}

TEST_F(ErrorManagerTest, LazyDisplayDepthCountsAndNeverGoesNegative) {
    ErrorManager manager;
    // Starts with a decrement at zero. Had that gone to -1, the two increments and one decrement
    // below would end at 0 instead of 1.
    manager.DecrementLazilyDisplayErrors();
    EXPECT_EQ(manager.GetLazilyDisplayErrorsDepth(), 0);
    manager.IncrementLazilyDisplayErrors();
    manager.IncrementLazilyDisplayErrors();
    manager.DecrementLazilyDisplayErrors();
    EXPECT_EQ(manager.GetLazilyDisplayErrorsDepth(), 1);
    EXPECT_EQ(manager.NewDeferredErrorReporter(), nullptr);
}

} // namespace
