/*
 * Checks the process-wide slot that holds one localization routine: registering fills or replaces
 * it, registering an empty routine clears it, and invoking passes a text through the routine it
 * holds. The error cases matter as much as the results: an empty slot raises a runtime_error, a
 * routine's own exception reaches the caller, and a failed registration leaves the previous
 * routine in place.
 */
#include "expression/locale.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using tolvu::localization_invoke;
using tolvu::localization_ready;
using tolvu::localization_register;
using tolvu::localization_routine_t;

// The slot is process-wide: every test starts and ends with it empty.
class localization_registry : public ::testing::Test {
protected:
    void SetUp() override { localization_register(localization_routine_t()); }
    // Some routines capture locals of the test by reference, so none may stay in the slot once the
    // test body has ended.
    void TearDown() override { localization_register(localization_routine_t()); }
};

// Catches only std::runtime_error; another exception type escapes and fails the test.
std::string expect_unregistered_error() {
    try {
        localization_invoke("text");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no exception";
}

TEST_F(localization_registry, empty_slot_is_not_ready_and_invoke_raises) {
    EXPECT_FALSE(localization_ready());
    EXPECT_EQ(expect_unregistered_error(), "Attempting to call an unregistered localization routine.");
}

TEST_F(localization_registry, registered_routine_is_invoked_and_empty_routine_clears) {
    localization_register([](const std::string& text) { return "<" + text + ">"; });
    ASSERT_TRUE(localization_ready());
    EXPECT_EQ(localization_invoke("Cancel"), "<Cancel>");

    localization_register(localization_routine_t());
    EXPECT_FALSE(localization_ready());
    EXPECT_EQ(expect_unregistered_error(), "Attempting to call an unregistered localization routine.");
}

TEST_F(localization_registry, second_registration_replaces_first) {
    int first_calls = 0;
    localization_register([&](const std::string&) {
        ++first_calls;
        return std::string("first");
    });
    localization_register([](const std::string& text) { return "second:" + text; });
    EXPECT_EQ(localization_invoke("x"), "second:x");
    EXPECT_EQ(first_calls, 0);
}

TEST_F(localization_registry, empty_result_is_returned_without_fallback) {
    localization_register([](const std::string&) { return std::string(); });
    EXPECT_EQ(localization_invoke("OK"), "");
}

TEST_F(localization_registry, routine_exception_passes_and_routine_stays) {
    bool fail = true;
    localization_register([&](const std::string& text) {
        // std::invalid_argument is not a std::runtime_error, so it cannot be mistaken for the
        // empty slot's error.
        if (fail) throw std::invalid_argument("routine failed");
        return text + "!";
    });
    EXPECT_THROW(localization_invoke("a"), std::invalid_argument);
    // The registered routine sees fail by reference, so it recovers without being registered
    // again.
    fail = false;
    ASSERT_TRUE(localization_ready());
    EXPECT_EQ(localization_invoke("a"), "a!");
}

// A routine whose copy can be made to throw, to show that a failing registration keeps the old one.
bool copy_should_throw = false;
struct throwing_copy_routine {
    throwing_copy_routine() = default;
    // Declaring the copy constructor removes the implicit move constructor, so attempts to move
    // the routine copy it as well.
    throwing_copy_routine(const throwing_copy_routine&) {
        if (copy_should_throw) throw std::runtime_error("copy failed");
    }
    std::string operator()(const std::string&) const { return "new"; }
};

TEST_F(localization_registry, failing_copy_keeps_old_routine) {
    localization_register([](const std::string&) { return std::string("old"); });
    // Built while copies still succeed, so that the throw comes from registering and not from this
    // line.
    localization_routine_t replacement = throwing_copy_routine();
    copy_should_throw = true;
    EXPECT_THROW(localization_register(replacement), std::runtime_error);
    copy_should_throw = false;
    EXPECT_EQ(localization_invoke("x"), "old");
}

} // namespace
