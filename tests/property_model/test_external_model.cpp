/*
 * Checks the named cells of external_model_t, where set goes out to the monitors of a cell and
 * call goes to its one handler. The fixture holds a model and a log; its monitors write a label
 * and a number, so the log shows who was called, with what and in which order. A cell has to be
 * added before its name can be used.
 */
#include "property_model/external_model.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/signals2/shared_connection_block.hpp>
#include <gtest/gtest.h>

namespace {

using tolvu::any_regular_t;
using tolvu::external_model_t;
using tolvu::name_t;

// The value must hold a double. Going through int drops the fraction, so 2.0 becomes "2" and not
// "2.000000".
std::string number_text(const any_regular_t& v) {
    return std::to_string(static_cast<int>(v.cast<double>()));
}

class external_model : public ::testing::Test {
protected:
    external_model_t model;
    std::vector<std::string> log;

    // Serves as a monitor or as a handler. It captures the fixture, whose log it writes to.
    external_model_t::monitor_t monitor(const std::string& label) {
        return [this, label](const any_regular_t& v) { log.push_back(label + ":" + number_text(v)); };
    }
};

TEST_F(external_model, unknown_names_are_refused) {
    // The model is not empty, so the refusal must come from the name and not from a lack of cells.
    model.add_cell(name_t("known"));
    struct case_t {
        const char* title;
        void (*call)(external_model_t&);
    } const cases[] = {
        {"monitor", [](external_model_t& m) { m.monitor(name_t("e"), [](const any_regular_t&) {}); }},
        {"set", [](external_model_t& m) { m.set(name_t("e"), any_regular_t(1.0)); }},
        {"set_handler", [](external_model_t& m) { m.set_handler(name_t("e"), [](const any_regular_t&) {}); }},
        {"call", [](external_model_t& m) { m.call(name_t("e"), any_regular_t(1.0)); }},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        try {
            c.call(model);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "external_model_t cell does not exist: e");
        }
    }
}

TEST_F(external_model, set_calls_the_monitors_in_connection_order) {
    model.add_cell(name_t("e"));
    model.set(name_t("e"), any_regular_t(1.0)); // no monitors: nothing happens
    auto first = model.monitor(name_t("e"), monitor("first"));
    // The connection is not kept, and the monitor still stays connected: dropping the returned
    // object does not disconnect.
    model.monitor(name_t("e"), monitor("second"));
    EXPECT_TRUE(log.empty()); // connecting calls nothing, and earlier values are not replayed
    model.set(name_t("e"), any_regular_t(2.0));
    EXPECT_EQ(log, (std::vector<std::string>{"first:2", "second:2"}));
    log.clear();
    {
        // Blocks the first monitor until the end of this scope, so the value 3 reaches just the
        // second one.
        boost::signals2::shared_connection_block blocked(first);
        model.set(name_t("e"), any_regular_t(3.0));
    }
    first.disconnect();
    model.set(name_t("e"), any_regular_t(4.0));
    EXPECT_EQ(log, (std::vector<std::string>{"second:3", "second:4"}));
}

// The throwing monitor was connected first, so the later one is not called, and the exception
// comes out of set.
TEST_F(external_model, exception_of_a_monitor_stops_the_later_ones) {
    model.add_cell(name_t("e"));
    model.monitor(name_t("e"), [](const any_regular_t&) { throw std::runtime_error("monitor failed"); });
    model.monitor(name_t("e"), monitor("later"));
    EXPECT_THROW(model.set(name_t("e"), any_regular_t(1.0)), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(external_model, call_goes_to_the_latest_handler) {
    model.add_cell(name_t("e"));
    try {
        // The cell exists but has no handler yet. Unlike a set without monitors, which does
        // nothing, this is an error.
        model.call(name_t("e"), any_regular_t(1.0));
        ADD_FAILURE() << "no error";
    } catch (const boost::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
    model.set_handler(name_t("e"), monitor("one"));
    model.call(name_t("e"), any_regular_t(5.0));
    // Replaces the handler where a monitor would be added: 6 goes to "two" alone.
    model.set_handler(name_t("e"), monitor("two"));
    model.call(name_t("e"), any_regular_t(6.0));
    EXPECT_EQ(log, (std::vector<std::string>{"one:5", "two:6"}));
}

TEST_F(external_model, adding_a_name_twice_keeps_its_first_cell) {
    static const char text[] = "e";
    model.add_cell(name_t(text, tolvu::static_name));
    model.monitor(name_t("e"), monitor("m"));
    model.set_handler(name_t("e"), monitor("h"));
    // If this made a new cell, the monitor m and the handler h would be lost. The log shows both
    // still called, and n joined to the same cell behind m.
    model.add_cell(name_t("e"));
    model.monitor(name_t("e"), monitor("n"));
    // A literal and an interned name with equal text reach the same cell.
    model.set(name_t(text, tolvu::static_name), any_regular_t(7.0));
    model.call(name_t("e"), any_regular_t(8.0));
    EXPECT_EQ(log, (std::vector<std::string>{"m:7", "n:7", "h:8"}));
}

} // namespace
