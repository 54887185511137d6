/*
 * Checks in what order a behavior_t runs its verbs and nested behaviours, and how edits,
 * exceptions, copies and observers affect that order. A table drives the first test: a build
 * function fills a behaviour with verbs that append letters to a shared log, and the log taken
 * after a run is compared with the expected string. The other tests make their edits step by step,
 * and most read the result from the same kind of log. Verbs made by the log point back to it, so
 * the log has to outlive the last run that calls them.
 */
#include "property_model/behavior.hpp"

#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tolvu::behavior_t;

// Records the verbs that ran; each verb appends its letter.
struct behavior_log_t {
    std::string text;
    // The verb holds a pointer to this log, so copies of the verb, also those in a copied
    // behaviour, write to the same text. Moving or destroying the log while such a verb can still
    // run would leave the pointer dangling.
    behavior_t::verb_t verb(char c) {
        return [this, c] { text += c; };
    }
    // Swapping with an empty string hands over the letters and clears the log in one step, so the
    // next check sees just what ran since this call.
    std::string take() {
        std::string result;
        result.swap(text);
        return result;
    }
};

// The builders are plain function pointers, so their lambdas cannot capture. State that must last
// from one run to the next lives in shared pointers captured by the verbs themselves.
struct run_case_t {
    const char* title;
    // Goes to the constructor. With true a completed run drops the items it ran, so A B gives "AB"
    // and then ""; with false it gives "AB" again.
    bool run_once;
    // Builds the behaviour; may keep positions for later edits.
    void (*build)(behavior_t&, behavior_log_t&);
    // The number of entries also sets how many times the behaviour is run.
    std::vector<std::string> runs; // expected log of each successive run
};

// To add a case, give one string for each run you want checked; a second or third run is what
// shows whether an edit made during the first one lasted.
const run_case_t run_cases[] = {
    {"empty persistent", false, [](behavior_t&, behavior_log_t&) {}, {"", ""}},
    {"empty run-once", true, [](behavior_t&, behavior_log_t&) {}, {"", ""}},
    {"run-once A B",
     true,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         b.insert_verb(log.verb('B'));
     },
     {"AB", "", ""}},
    {"persistent A B",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         b.insert_verb(log.verb('B'));
     },
     {"AB", "AB", "AB"}},
    {"A, run-once N{C}, B",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         // The nested behaviour takes its place when it is inserted, not when it is filled: C is
         // added after B but runs before it. The nested one is run-once inside a persistent
         // parent, so C is gone from the second run.
         auto n = b.insert_behavior(true);
         b.insert_verb(log.verb('B'));
         n->insert_verb(log.verb('C'));
     },
     {"ACB", "AB", "AB"}},
    {"middle verb erased, fourth appended last",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         auto middle = b.insert_verb(log.verb('B'));
         b.insert_verb(log.verb('C'));
         // The erased place is not reused: D goes behind C, which gives "ACD" and not "ADC".
         b.erase_verb(middle);
         b.insert_verb(log.verb('D'));
     },
     {"ACD", "ACD"}},
    {"set_verb on the second of three",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         auto second = b.insert_verb(log.verb('B'));
         b.insert_verb(log.verb('C'));
         // Replacing keeps the position, so X runs where B stood.
         b.set_verb(second, log.verb('X'));
     },
     {"AXC"}},
    {"erasing a nested behaviour keeps the order of the rest",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         auto n1 = b.insert_behavior(false);
         b.insert_verb(log.verb('B'));
         auto n2 = b.insert_behavior(false);
         b.insert_verb(log.verb('C'));
         n1->insert_verb(log.verb('X'));
         n2->insert_verb(log.verb('Y'));
         // Takes the nested behaviour and its verb X out together. Verbs and nested behaviours
         // share one order, so Y still runs between B and C.
         b.erase_behavior(n1);
     },
     {"ABYC", "ABYC"}},
    {"verb erases itself while running",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         // The position is known only after insert_verb returns, but the verb needs it inside its
         // body. The shared holder is captured first and filled by the assignment, well before the
         // first run.
         auto self = std::make_shared<behavior_t::verb_position>();
         *self = b.insert_verb([&b, &log, self] {
             log.text += 'A';
             b.erase_verb(*self);
             log.text += 'a'; // the erased verb keeps running to its end
         });
         b.insert_verb(log.verb('B'));
     },
     {"AaB", "B"}},
    {"verb erases a later verb while running",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         // Optional, because the holder must be able to say that the later verb no longer exists.
         auto later = std::make_shared<std::optional<behavior_t::verb_position>>();
         b.insert_verb([&b, &log, later] {
             log.text += 'A';
             // In the first run this removes B before the run gets there. In the second run the
             // holder is empty and the check keeps the stale position from being used.
             if (*later) b.erase_verb(**later);
             later->reset(); // the position is invalid once its verb is gone
         });
         *later = b.insert_verb(log.verb('B'));
         b.insert_verb(log.verb('C'));
     },
     {"AC", "AC"}},
    {"verb inserts into its persistent behaviour while running",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto done = std::make_shared<bool>(false);
         b.insert_verb([&b, &log, done] {
             log.text += 'A';
             // The flag limits this to one insertion; without it each run would add one more D.
             // The run in progress does not reach the new item, so the logs are "AB" and then
             // "ABD".
             if (!*done) b.insert_verb(log.verb('D'));
             *done = true;
         });
         b.insert_verb(log.verb('B'));
     },
     {"AB", "ABD", "ABD"}},
    {"verb inserts into its run-once behaviour: kept for the next run",
     true,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb([&b, &log] {
             log.text += 'A';
             // The run drops the items it started with, A and B, but not the D added meanwhile.
             // The second run therefore gives "D", and the third finds nothing.
             b.insert_verb(log.verb('D'));
         });
         b.insert_verb(log.verb('B'));
     },
     {"AB", "D", ""}},
    {"verb replaces itself while running",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto self = std::make_shared<behavior_t::verb_position>();
         *self = b.insert_verb([&b, &log, self] {
             // The new function counts from the next run on: the first log is "A", the later ones
             // are "X".
             b.set_verb(*self, log.verb('X'));
             log.text += 'A'; // runs on the copy: the replaced function is still intact
         });
     },
     {"A", "X", "X"}},
    {"nested verb erases its own behaviour from the parent",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         auto n = b.insert_behavior(false);
         b.insert_verb(log.verb('B'));
         // The position n is captured by value, so the verb can name its own behaviour to the
         // parent. Erasing it does not cut short the nested run: c still follows C, and the second
         // run is "AB".
         n->insert_verb([&b, &log, n] {
             log.text += 'C';
             b.erase_behavior(n);
         });
         n->insert_verb(log.verb('c'));
     },
     {"ACcB", "AB"}},
    {"re-entrant run of a run-once behaviour runs each item once",
     true,
     [](behavior_t& b, behavior_log_t& log) {
         auto entered = std::make_shared<bool>(false);
         b.insert_verb([&b, &log, entered] {
             log.text += 'A';
             // Stops the recursion: the inner run calls this same verb again, and without the flag
             // it would start yet another run.
             if (*entered) return;
             *entered = true;
             // The outer run has logged A; the inner run logs A and B. Back in the outer run B is
             // not run a second time, so the log is "AAB" and the next run is empty.
             b.run();
         });
         b.insert_verb(log.verb('B'));
     },
     {"AAB", ""}},
    {"dormant verbs keep their place and are passed over",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         b.insert_verb(log.verb('A'));
         // Sleeping verbs are skipped but not removed, so B holds its place between A and C
         // without showing in the log.
         b.set_verb_dormant(b.insert_verb(log.verb('B')), true);
         auto c = b.insert_verb(log.verb('C'));
         b.set_verb_dormant(c, true);
         // Put to sleep and woken before the first run, C must come out in its old place before D,
         // not at the end.
         b.set_verb_dormant(c, false);
         b.insert_verb(log.verb('D'));
     },
     {"ACD", "ACD"}},
    {"a verb wakes a later dormant verb: it runs in the same run",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto later = std::make_shared<behavior_t::verb_position>();
         b.insert_verb([&b, &log, later] {
             log.text += 'A';
             // The run has not yet come to C when A wakes it, so C already shows in the first log.
             // In the second run C is awake and the call changes nothing.
             b.set_verb_dormant(*later, false);
         });
         b.insert_verb(log.verb('B'));
         *later = b.insert_verb(log.verb('C'));
         b.set_verb_dormant(*later, true);
     },
     {"ABC", "ABC"}},
    {"a verb wakes an earlier dormant verb: it runs from the next run on",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto earlier = std::make_shared<behavior_t::verb_position>(b.insert_verb(log.verb('A')));
         b.set_verb_dormant(*earlier, true);
         b.insert_verb([&b, &log, earlier] {
             log.text += 'B';
             // A stands before this verb, so the run has already passed it by: the first log is
             // "B", the second "AB".
             b.set_verb_dormant(*earlier, false);
         });
     },
     {"B", "AB"}},
    {"a verb puts itself to sleep while running",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto self = std::make_shared<behavior_t::verb_position>();
         *self = b.insert_verb([&b, &log, self] {
             log.text += 'A';
             // Sleep does not stop the call in progress; it takes effect from the next run, which
             // logs B alone.
             b.set_verb_dormant(*self, true);
         });
         b.insert_verb(log.verb('B'));
     },
     {"AB", "B", "B"}},
    {"a verb erased during the run stays erased when woken",
     false,
     [](behavior_t& b, behavior_log_t& log) {
         auto later = std::make_shared<std::optional<behavior_t::verb_position>>();
         b.insert_verb([&b, &log, later] {
             log.text += 'A';
             if (!*later) return;
             b.erase_verb(**later);
             // Waking through the position of a verb erased in this same run must not bring it
             // back. C is missing from both logs, and the holder is cleared so that the next run
             // returns early.
             b.set_verb_dormant(**later, false);
             later->reset();
         });
         *later = b.insert_verb(log.verb('C'));
         b.set_verb_dormant(**later, true);
     },
     {"A", "A"}},
    {"a run-once run drops its dormant verbs too",
     true,
     [](behavior_t& b, behavior_log_t& log) {
         // A never runs, yet the completed run drops it along with B. If it were kept, it would
         // stay in the behaviour without being seen.
         b.set_verb_dormant(b.insert_verb(log.verb('A')), true);
         b.insert_verb(log.verb('B'));
     },
     {"B", ""}},
};

// Each case gets a fresh log and behaviour, while the runs within a case share one behaviour, so a
// later string depends on what the earlier runs left behind.
TEST(behavior, runs_items_in_insertion_order) {
    for (const auto& c : run_cases) {
        SCOPED_TRACE(c.title);
        behavior_log_t log;
        behavior_t b(c.run_once);
        c.build(b, log);
        for (std::size_t i = 0; i != c.runs.size(); ++i) {
            // Counts from 1 in the trace, so "run 2" names the second string of the case.
            SCOPED_TRACE("run " + std::to_string(i + 1));
            b.run();
            EXPECT_EQ(log.take(), c.runs[i]);
        }
    }
}

// A position just past the last item names nothing, so erasing or replacing through it must be a
// no-op. Each kind of item has its own end: next(last) for verbs, next(nested) for behaviours.
TEST(behavior, erase_with_end_positions_changes_nothing) {
    behavior_log_t log;
    behavior_t b(false);
    b.insert_verb(log.verb('A'));
    auto nested = b.insert_behavior(false);
    nested->insert_verb(log.verb('N'));
    auto last = b.insert_verb(log.verb('B'));
    b.erase_verb(std::next(last));
    b.erase_behavior(std::next(nested));
    b.set_verb(std::next(last), log.verb('Z'));
    b.run();
    // N still runs between A and B, and Z was stored nowhere.
    EXPECT_EQ(log.take(), "ANB");
}

struct failing_case_t {
    const char* title;
    bool run_once;
    behavior_t::verb_t failing; // the verb between A and B
    const char* what;
};

// A run that throws must not count as completed: even a run-once behaviour keeps A, which had
// already run, as well as the failing verb and B. Repairing the middle verb and running again
// therefore starts from A and gives "AEB".
TEST(behavior, exception_mid_run_keeps_every_item) {
    const failing_case_t cases[] = {
        {"empty verb, run-once", true, behavior_t::verb_t(), "call to empty boost::function"},
        {"empty verb, persistent", false, behavior_t::verb_t(), "call to empty boost::function"},
        {"throwing verb, run-once", true, [] { throw std::runtime_error("verb failed"); }, "verb failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        behavior_log_t log;
        behavior_t b(c.run_once);
        b.insert_verb(log.verb('A'));
        // The position stays valid across the exception, which lets the test repair this verb
        // afterwards.
        auto middle = b.insert_verb(c.failing);
        b.insert_verb(log.verb('B'));
        try {
            b.run();
            ADD_FAILURE() << "run did not throw";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        // A ran and B was not reached, so the exception left the run at the middle verb.
        EXPECT_EQ(log.take(), "A");
        // All three items are still there, in their places.
        b.set_verb(middle, log.verb('E'));
        b.run();
        EXPECT_EQ(log.take(), "AEB");
        b.run();
        // The run before this one completed, so now the flag matters again: the run-once behaviour
        // is empty and the persistent one repeats.
        EXPECT_EQ(log.take(), c.run_once ? "" : "AEB");
    }
}

// Inserting an empty verb is accepted; the error comes when the run calls it.
TEST(behavior, empty_verb_raises_bad_function_call) {
    behavior_t b(false);
    b.insert_verb(behavior_t::verb_t());
    EXPECT_THROW(b.run(), boost::bad_function_call);
}

// Both levels are run-once, and the exception crosses both. Neither may drop its items, so after
// the empty verb is erased the next run logs A and C again before B.
TEST(behavior, exception_in_nested_behaviour_reaches_the_caller) {
    behavior_log_t log;
    behavior_t b(true);
    b.insert_verb(log.verb('A'));
    auto n = b.insert_behavior(true);
    n->insert_verb(log.verb('C'));
    auto empty = n->insert_verb(behavior_t::verb_t());
    b.insert_verb(log.verb('B'));
    EXPECT_THROW(b.run(), boost::bad_function_call);
    EXPECT_EQ(log.take(), "AC");
    n->erase_verb(empty);
    b.run();
    EXPECT_EQ(log.take(), "ACB");
    b.run();
    EXPECT_EQ(log.take(), "");
}

// Positions belong to one object, so the edits of the copy use positions taken from the copy, and
// the original must not notice them.
TEST(behavior, copies_are_independent) {
    behavior_log_t log;
    behavior_t original(false);
    original.insert_verb(log.verb('A'));
    auto n = original.insert_behavior(false);
    n->insert_verb(log.verb('N'));
    original.insert_verb(log.verb('C'));

    // Positions of the copy come from its own lists: walk back from a new item.
    behavior_t copy(original);
    auto appended = copy.insert_verb(log.verb('D'));
    copy.erase_verb(std::prev(appended)); // the copy of C
    auto nested = copy.insert_behavior(false);
    copy.erase_behavior(std::prev(nested)); // the copy of N
    copy.erase_behavior(nested);
    copy.run();
    EXPECT_EQ(log.take(), "AD");
    original.run();
    EXPECT_EQ(log.take(), "ANC");

    // Deep copy: the nested behaviour of a copy is a separate object.
    behavior_t second(original);
    // Added after `second` was made, so M must show in the original's log and not in that of the
    // copy.
    n->insert_verb(log.verb('M'));
    second.run();
    EXPECT_EQ(log.take(), "ANC");
    original.run();
    EXPECT_EQ(log.take(), "ANMC");

    // Starts as run-once on purpose: if assignment left the flag alone, the second run would add
    // nothing.
    behavior_t assigned(true);
    assigned = original;
    assigned.run();
    assigned.run();
    EXPECT_EQ(log.take(), "ANMCANMC"); // the flag is copied too: persistent
}

// A copy takes the items but not their sleep, nor the observer. B runs in the copy while it stays
// asleep in the original.
TEST(behavior, copies_wake_dormant_verbs_and_leave_the_observer_behind) {
    behavior_log_t log;
    int told = 0;
    behavior_t original(false);
    original.insert_verb(log.verb('A'));
    original.set_verb_dormant(original.insert_verb(log.verb('B')), true);
    original.insert_verb(log.verb('C'));
    // Set after the inserts above, so the count starts at 0 and could rise only through a later
    // insertion.
    original.set_insert_observer([&told] { ++told; });

    behavior_t copy(original);
    copy.run();
    EXPECT_EQ(log.take(), "ABC");
    original.run();
    EXPECT_EQ(log.take(), "AC");
    copy.insert_verb(log.verb('D'));
    EXPECT_EQ(told, 0);
}

// The count rises once for an insertion at this level, and once for an assignment that brings
// items. Replacing a verb, changing its sleep, running, and assigning an empty behaviour leave it
// as it was.
TEST(behavior, the_insert_observer_hears_of_what_makes_the_behaviour_hold_items) {
    behavior_log_t log;
    int told = 0;
    behavior_t b(true);
    b.set_insert_observer([&told] { ++told; });
    auto verb = b.insert_verb(log.verb('A'));
    EXPECT_EQ(told, 1);
    b.insert_behavior(false)->insert_verb(log.verb('N')); // into the nested one: not told
    EXPECT_EQ(told, 2);
    b.set_verb(verb, log.verb('B'));
    b.set_verb_dormant(verb, true);
    b.run();
    // The verb is asleep, so just N is logged; the run-once run then drops both items.
    EXPECT_EQ(log.take(), "N");
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(told, 2);

    behavior_t empty(false);
    b = empty;
    EXPECT_EQ(told, 2);
    behavior_t other(false);
    other.insert_verb(log.verb('X'));
    b = other; // keeps its own observer, which hears of the new items
    EXPECT_EQ(told, 3);
    b.run();
    b.run();
    EXPECT_EQ(log.take(), "XX"); // the flag came with the items
}

// The object is shared by the whole process, so the test must leave nothing in it: the verb points
// to a local log. The first run drops the verb, and the second shows that it is gone.
TEST(behavior, global_behavior_is_one_run_once_queue) {
    behavior_log_t log;
    EXPECT_EQ(&tolvu::global_behavior(), &tolvu::global_behavior());
    tolvu::global_behavior().insert_verb(log.verb('G'));
    tolvu::global_behavior().run();
    tolvu::global_behavior().run();
    EXPECT_EQ(log.take(), "G");
}

} // namespace
