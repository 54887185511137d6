/*
 * Exercises a registry that keeps key handlers in a forest and offers a key to the tree of one
 * top-level handler. Add puts in logging handlers, each with a value as its underlying handler;
 * dispatch compares that value with the target and walks the matching tree. The handlers write to
 * one log, so the order of its lines is the order of the visit. Each test has a registry of its
 * own and does not meet handlers from elsewhere.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosting/keyboard.hpp"

namespace {

using qirmirtkiv::keyboard_t;
using tolvu::any_regular_t;

/// A handler that logs each key it is offered and takes it when told.
struct logging_handler_t {
    std::string name;
    std::vector<std::string>* log;
    any_regular_t underlying;
    bool takes = false;

    bool handle_key(long key, bool down, tolvu::modifiers_t modifiers) {
        log->push_back(name + ":" + std::to_string(key) + (down ? "d" : "u") + std::to_string(modifiers));
        return takes;
    }
    any_regular_t underlying_handler() { return underlying; }
};

class Keyboard : public ::testing::Test {
protected:
    // An empty parent makes a top-level handler. The returned position serves as the parent of
    // later handlers or as the one to erase.
    keyboard_t::iterator Add(const keyboard_t::iterator& parent, const std::string& name,
                             any_regular_t underlying, bool takes = false) {
        return registry.insert(parent,
                               keyboard_t::handler_t(logging_handler_t{name, &log, underlying, takes}));
    }
    // Just the root's direct children are listed, in forest order. The values are cast to
    // string_t, so this works only in a test whose top-level handlers all wrap strings.
    std::vector<std::string> TopLevel() {
        std::vector<std::string> names;
        // The registry gives out its forest as const, but underlying_handler() is not a const
        // method, so the const has to be cast away to call it.
        auto& f = const_cast<keyboard_t::forest_t&>(registry.handlers());
        for (auto c = f.child_begin(f.root()); c != f.child_end(f.root()); ++c)
            names.push_back(c.base()->underlying_handler().cast<tolvu::string_t>().c_str());
        return names;
    }

    keyboard_t registry;
    std::vector<std::string> log;
};

TEST_F(Keyboard, DispatchVisitsTheTargetsTreeChildrenFirst) {
    auto d = Add({}, "D", any_regular_t(1));
    auto a = Add(d, "A", any_regular_t(2));
    Add(a, "A1", any_regular_t(3));
    Add(a, "A2", any_regular_t(4));
    Add(d, "B", any_regular_t(5));
    Add({}, "E", any_regular_t(6));

    EXPECT_FALSE(registry.dispatch(13, true, tolvu::modifiers_t(3), any_regular_t(1)));
    // Each parent comes after its children: A1 and A2 before A, then B, and D last. E is a tree of
    // its own and is not asked.
    EXPECT_EQ(log, (std::vector<std::string>{"A1:13d3", "A2:13d3", "A:13d3", "B:13d3", "D:13d3"}));

    // Only top-level handlers are searched; values of another type never match.
    log.clear();
    EXPECT_FALSE(registry.dispatch(13, false, tolvu::modifiers_t(0), any_regular_t(2)));
    EXPECT_FALSE(registry.dispatch(13, false, tolvu::modifiers_t(0), any_regular_t(tolvu::string_t("1"))));
    EXPECT_TRUE(log.empty());
}

TEST_F(Keyboard, TheFirstHandlerThatTakesTheKeyEndsTheDispatch) {
    auto d = Add({}, "D", any_regular_t(1));
    Add(d, "A", any_regular_t(2), true);
    Add(d, "B", any_regular_t(3), true);
    Add({}, "D2", any_regular_t(1), true); // same underlying handler: the earlier one is used

    EXPECT_TRUE(registry.dispatch(27, true, tolvu::modifiers_t(0), any_regular_t(1)));
    // A is asked before its sibling B and its parent D, and takes the key, so neither of them sees
    // it although B would take it too.
    EXPECT_EQ(log, (std::vector<std::string>{"A:27d0"}));
}

TEST_F(Keyboard, ErasingAHandlerLiftsItsChildrenIntoItsPlace) {
    Add({}, "P", any_regular_t(tolvu::string_t("P")));
    auto d = Add({}, "D", any_regular_t(tolvu::string_t("D")));
    auto a = Add(d, "A", any_regular_t(tolvu::string_t("A")));
    Add(a, "A1", any_regular_t(tolvu::string_t("A1")));
    Add(d, "B", any_regular_t(tolvu::string_t("B")));
    Add({}, "N", any_regular_t(tolvu::string_t("N")));

    // A and B move up into the gap D leaves between P and N, in their old order.
    registry.erase(d);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"P", "A", "B", "N"}));
    // A kept its child.
    EXPECT_FALSE(registry.dispatch(1, true, tolvu::modifiers_t(0), any_regular_t(tolvu::string_t("A"))));
    // A can be a target now that it is top-level, and A1 is still offered the key before it.
    EXPECT_EQ(log, (std::vector<std::string>{"A1:1d0", "A:1d0"}));
    // Six handlers were added and one erased, which leaves P, A, A1, B and N.
    EXPECT_EQ(registry.handlers().size(), 5u);
}

} // namespace
