/*
 * Checks the text form of generated identifiers and that they stay distinct when several threads
 * create them at once. The text is compared position by position with a pattern, and the null
 * identifier with its fixed all-zero text.
 */
#include "qircore/Guid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Guid, TheTextHasTheHyphenatedUpperCaseForm) {
    const std::string text = qircore::UTF16to8(qircore::Guid::CreateUnique().AsString());
    // 8-4-4-4-12 upper-case hexadecimal digits, version 4, variant binary 10.
    const std::string pattern = "HHHHHHHH-HHHH-4HHH-VHHH-HHHHHHHHHHHH";
    // Stops the test on a wrong length, because the loop below uses one index for both strings.
    ASSERT_EQ(text.size(), pattern.size()) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        if (pattern[i] == 'H') {
            EXPECT_NE(std::string("0123456789ABCDEF").find(text[i]), std::string::npos) << text;
        } else if (pattern[i] == 'V') {
            EXPECT_NE(std::string("89AB").find(text[i]), std::string::npos) << text;
        } else {
            EXPECT_EQ(text[i], pattern[i]) << text;
        }
    }
    EXPECT_EQ(qircore::UTF16to8(qircore::Guid().AsString()), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(qircore::Guid().IsNull());
}

TEST(Guid, NoTwoCallsGiveTheSameText) {
    constexpr int threads = 4;
    constexpr int per_thread = 5000;
    // Has its full size before the threads start, and each thread appends to its own inner list,
    // so no lock is needed.
    std::vector<std::vector<qircore::UString>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&made, t] {
            for (int i = 0; i < per_thread; ++i)
                made[static_cast<std::size_t>(t)].push_back(qircore::Guid::CreateUnique().AsString());
        });
    // The lists may be read only after all threads have ended.
    for (auto& w : workers) w.join();
    std::set<qircore::UString> distinct;
    for (const auto& list : made) distinct.insert(list.begin(), list.end());
    // A repeated text would be stored once in the set and leave fewer than 4 * 5000 = 20000
    // entries.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threads * per_thread));
}

} // namespace
