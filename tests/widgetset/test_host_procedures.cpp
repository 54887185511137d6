// What initialize reads from the host's dictionary (typed lookups into the process's slots, the
// localization routine over the host's procedure) and puts into the plug-in's procedure dictionary.

#include <string>

#include <gtest/gtest.h>

#include "expression/locale.hpp"
#include "widgetset/HostProcedures.hpp"
#include "widgetset/ThemeProcedures.hpp"

namespace {

using namespace qirmirtkiv;
namespace v0 = tolvu::ulk_canvas::version_0;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// This and manage_b share one type and differ only in address, which lets a test tell a kept slot
// from an overwritten one.
void manage_a(const dictionary_t&, const any_regular_t&, void*) {}
void manage_b(const dictionary_t&, const any_regular_t&, void*) {}
// Its signature differs from the colour management procedure's, so it also serves as the mistyped
// entry under that key.
void cleanup_a(HWND) {}
// The brackets make a call through the host's procedure visible: "Open" becomes "[Open]", while
// the fallback returns the text as it is.
tolvu::string_t shout(const std::string& text) {
    return tolvu::string_t("[" + text + "]");
}

dictionary_t dictionary(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& [key, value] : entries) result.insert({name_t(key), value});
    return result;
}

class HostProcedureReading : public ::testing::Test {
protected:
    // The localization routine is registered for the process, not for the slots, so an empty one
    // is registered after each test.
    ~HostProcedureReading() override { tolvu::localization_register(tolvu::localization_routine_t()); }

    // A private set of slots, so these tests leave the one behind HostProcedures() untouched.
    host_procedures_t slots;
};

TEST_F(HostProcedureReading, AnEmptyDictionaryLeavesTheSlotsNullAndLocalizesToTheSameText) {
    ReadHostProcedures(dictionary_t(), slots);
    EXPECT_EQ(slots.color_management, nullptr);
    EXPECT_EQ(slots.layout_cleanup, nullptr);
    // Fatal if it fails, because the next line invokes the routine.
    ASSERT_TRUE(tolvu::localization_ready()) << "installed although the key is absent";
    EXPECT_EQ(tolvu::localization_invoke("$$$/a/b=Text"), "$$$/a/b=Text");
}

TEST_F(HostProcedureReading, EachProcedureIsReadOnlyUnderItsOwnType) {
    // All three keys hold the matching type here, which gives the later, incomplete dictionaries
    // something to keep.
    ReadHostProcedures(dictionary({{"color_management_proc", any_regular_t(&manage_a)},
                                   {"localization_proc", any_regular_t(&shout)},
                                   {"layout_cleanup_proc", any_regular_t(&cleanup_a)}}),
                       slots);
    EXPECT_EQ(slots.color_management, &manage_a);
    EXPECT_EQ(slots.layout_cleanup, &cleanup_a);
    EXPECT_EQ(tolvu::localization_invoke("Open"), "[Open]");

    // A later dictionary: a mistyped entry and an absent key leave their slots; the routine is
    // replaced every time.
    ReadHostProcedures(dictionary({{"color_management_proc", any_regular_t(&cleanup_a)},
                                   {"localization_proc", any_regular_t(std::string("not a procedure"))}}),
                       slots);
    // The key is present but holds a cleanup procedure, so the typed lookup fails and the earlier
    // value stays.
    EXPECT_EQ(slots.color_management, &manage_a);
    EXPECT_EQ(slots.layout_cleanup, &cleanup_a);
    // Unlike the slots, the routine does not keep the earlier procedure: a mistyped entry puts
    // back the one that returns its text, so "[Open]" becomes "Open".
    EXPECT_EQ(tolvu::localization_invoke("Open"), "Open");

    ReadHostProcedures(dictionary({{"color_management_proc", any_regular_t(&manage_b)}}), slots);
    EXPECT_EQ(slots.color_management, &manage_b) << "present again, it overwrites";
}

TEST(HostProcedureSlots, TheProcessHasOneSetOfSlots) {
    // Compares addresses: two calls must give the same object, otherwise a procedure stored
    // through one would be missed through the other.
    EXPECT_EQ(&HostProcedures(), &HostProcedures());
}

TEST(MonitorProcedures, ExactlyTheThreeMonitorsReplacingEntriesOfTheirNames) {
    // Starts with a number under one of the monitor keys. The typed lookup below can only find the
    // monitor if that entry was replaced and not kept.
    dictionary_t procedures = dictionary({{"font_monitor", any_regular_t(1.0)}});
    PutMonitorProcedures(procedures);
    // The second call must replace its own entries too, so the size stays at three.
    PutMonitorProcedures(procedures);
    EXPECT_EQ(procedures.size(), 3u);
    const struct {
        const char* key;
        v0::monitor_option_t expected;
    } cases[] = {
        {"brightness_monitor", &BrightnessMonitor},
        {"theme_monitor", &ThemeMonitor},
        {"font_monitor", &FontMonitor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts as null, so a failed lookup cannot leave a value that happens to match.
        v0::monitor_option_t monitor = nullptr;
        // The lookup goes by exact type, so the monitors have to be stored as monitor_option_t.
        EXPECT_TRUE(tolvu::get_value(procedures, name_t(c.key), monitor));
        EXPECT_EQ(monitor, c.expected);
    }
}

} // namespace
