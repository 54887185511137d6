// The sequence messages between a model and two cells of a sheet: commands on the controller
// line, notifications on the view line, their errors, and delivery from inside a recalculation.

#include "listview/sequence_messages.hpp"

#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"
#include "values/dictionary.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvu;
using namespace tolvu::literals;
namespace message = tolvu::sequence_message;

using key_t = sequence_value_key_t;

// Entries are assigned one by one, so a name given twice keeps its last value.
dictionary_t dict(std::initializer_list<std::pair<name_t, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& e : entries) d[e.first] = e.second;
    return d;
}
// The controller line accepts a command only as a name; the case with the string "clear" below
// shows what a plain string leads to.
any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}
array_t numbers(std::initializer_list<double> values) {
    array_t a;
    for (double v : values) a.push_back(any_regular_t(v));
    return a;
}
// The cast throws for an element that is no number, so this serves only models filled with
// numbers. Integers work too, since any_regular_t holds them as double, as the bad_cast texts
// below show.
std::vector<double> values_of(const sequence_value_model_t& model) {
    std::vector<double> result;
    for (const key_t& k : model.keys()) result.push_back(k.value()->cast<double>());
    return result;
}

// A sheet with the interface cells "ctl" and "view" (empty dictionaries) and "trigger".
std::shared_ptr<sheet_t> make_line_sheet() {
    auto sheet = std::make_shared<sheet_t>();
    install_sheet_lookup(*sheet);
    // The controller line ignores an empty dictionary, so binding a fresh sheet runs no command.
    sheet->add_interface("ctl"_name, any_regular_t(dictionary_t()));
    sheet->add_interface("view"_name, any_regular_t(dictionary_t()));
    sheet->add_interface("trigger"_name, any_regular_t(0));
    sheet->recalculate();
    return sheet;
}

// Watchers of the cell run inside recalculate, so an exception thrown by a command on the
// controller line comes out of this call.
void set_and_recalculate(sheet_t& sheet, name_t cell, const any_regular_t& value) {
    sheet.set_input_cell(cell, value);
    sheet.recalculate();
}

// Every value the cell's watchers see, in order (the first is the value at connection).
struct cell_log_t {
    // This must stay declared before connection: connecting calls the lambda at once, and it
    // appends to this vector. In the reverse order at destruction, the connection is cut before
    // the vector goes away.
    std::vector<any_regular_t> seen;
    // The connected lambda holds a pointer to this object, so a log must stay where it was built.
    boost::signals2::scoped_connection connection;
    cell_log_t(sheet_t& sheet, name_t cell)
        : connection(sheet.monitor_cell_value(cell, [this](const any_regular_t& v) { seen.push_back(v); })) {}
};

// One row of the table below: a message for the controller line of a model holding [1, 2], and
// what must come of it.
struct controller_case_t {
    const char* title;
    // A function and not a finished value, because the keys exist only after the loop has filled
    // the model of that case.
    std::function<any_regular_t(const std::vector<key_t>&)> message; // given the keys of [1, 2]
    std::vector<double> order;                                       // the model afterwards
    // Null means that no exception may occur.
    const char* error;                                               // or the exact error text
};

// Each case gets its own model, sheet and assemblage, so none sees the changes of another. The
// failing cases expect [1, 2] afterwards: a rejected command must leave the model as it was.
TEST(SequenceMessages, ControllerLineCommandsChangeTheModelOrFailWithTheirText) {
    // Used in the error column, it says that there is no error text; the order of the model may
    // still change.
    const char* const unchanged = nullptr;
    const controller_case_t cases[] = {
        {"the empty dictionary is ignored",
         [](auto&) { return any_regular_t(dictionary_t()); },
         {1, 2},
         unchanged},
        {"push_back",
         [](auto&) {
             return any_regular_t(
                 dict({{message::command, nm("push_back")}, {message::value, any_regular_t(5)}}));
         },
         {1, 2, 5},
         unchanged},
        {"set",
         [](auto& k) {
             return any_regular_t(dict({{message::command, nm("set")},
                                        {message::key, any_regular_t(k[0])},
                                        {message::value, any_regular_t(9)}}));
         },
         {9, 2},
         unchanged},
        {"insert",
         [](auto& k) {
             // The second key is the one of element 2, so 7 lands between the two: [1, 7, 2].
             return any_regular_t(dict({{message::command, nm("insert")},
                                        {message::before, any_regular_t(k[1])},
                                        {message::value, any_regular_t(7)}}));
         },
         {1, 7, 2},
         unchanged},
        {"insert_set before the null key",
         [](auto&) {
             // The null key stands for the end of the sequence, and the array's own order is kept:
             // [1, 2] becomes [1, 2, 3, 4].
             return any_regular_t(dict({{message::command, nm("insert_set")},
                                        {message::before, any_regular_t(key_t())},
                                        {message::value_set, any_regular_t(numbers({3, 4}))}}));
         },
         {1, 2, 3, 4},
         unchanged},
        {"erase",
         [](auto& k) {
             // The keys travel as a sequence_key_set_t, not as an array of keys.
             return any_regular_t(dict({{message::command, nm("erase")},
                                        {message::key_set, any_regular_t(sequence_key_set_t({k[0]}))}}));
         },
         {2},
         unchanged},
        {"clear",
         [](auto&) {
             return any_regular_t(dict({{message::command, nm("clear")}}));
         },
         {},
         unchanged},
        {"erase without key_set",
         [](auto&) {
             return any_regular_t(dict({{message::command, nm("erase")}}));
         },
         {1, 2},
         "No value for named argument 'key_set'"},
        {"insert without arguments reports the value first",
         [](auto&) {
             // Both 'before' and 'value' are absent, but the text names only 'value', which fixes
             // the order in which the arguments are looked up.
             return any_regular_t(dict({{message::command, nm("insert")}}));
         },
         {1, 2},
         "No value for named argument 'value'"},
        {"set without its key",
         [](auto&) {
             return any_regular_t(dict({{message::command, nm("set")}, {message::value, any_regular_t(1)}}));
         },
         {1, 2},
         "No value for named argument 'key'"},
        {"a number is no key",
         [](auto&) {
             // The error speaks of a double although the literal is an int, because numbers are
             // held as double.
             return any_regular_t(dict({{message::command, nm("insert")},
                                        {message::before, any_regular_t(3)},
                                        {message::value, any_regular_t(1)}}));
         },
         {1, 2},
         "bad_cast: double -> sequence_key:version_0:tolvu<any_regular_t:version_1:tolvu>"},
        {"value_set must be an array",
         [](auto&) {
             // A single value is not wrapped into an array of one; even one element must come
             // inside an array.
             return any_regular_t(dict({{message::command, nm("insert_set")},
                                        {message::before, any_regular_t(key_t())},
                                        {message::value_set, any_regular_t(5)}}));
         },
         {1, 2},
         "bad_cast: double -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {"no command",
         [](auto&) {
             // Only a dictionary with no entries is ignored. One that has entries but no command
             // is an error.
             return any_regular_t(dict({{message::value, any_regular_t(1)}}));
         },
         {1, 2},
         "find_named: no function name specified"},
        {"a command given as a string is no name",
         [](auto&) {
             // The string is treated as if the command were absent, so the text is the same as in
             // the case before.
             return any_regular_t(dict({{message::command, any_regular_t("clear")}}));
         },
         {1, 2},
         "find_named: no function name specified"},
        {"a view notification is no command",
         [](auto&) {
             // Here the name is well formed but is none of the model's commands, so the error
             // differs from that of a missing name and quotes it.
             return any_regular_t(dict({{message::command, nm("refresh")}}));
         },
         {1, 2},
         "find_named: function 'refresh' not found"},
        {"a value that is no dictionary",
         [](auto&) { return any_regular_t(5); },
         {1, 2},
         "bad_cast: double -> "
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
    };
    for (const controller_case_t& c : cases) {
        SCOPED_TRACE(c.title);
        sequence_value_model_t model;
        const auto sheet = make_line_sheet();
        qirmirtkiv::assemblage_t assemblage;
        // The two elements go in before the cell is bound, so that their keys can be handed to the
        // message function.
        model.push_back(any_regular_t(1));
        model.push_back(any_regular_t(2));
        attach_model_demultiplexer_to_cell(assemblage, *sheet, "ctl"_name, model);
        // The set is held in a variable so that begin and end belong to the same object.
        const sequence_key_set_t key_set = model.keys();
        const std::vector<key_t> keys(key_set.begin(), key_set.end());

        std::string error;
        try {
            // On success error stays empty, which the comparison below matches with the null of
            // the table.
            set_and_recalculate(*sheet, "ctl"_name, c.message(keys));
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error ? c.error : "");
        EXPECT_EQ(values_of(model), c.order);
    }
}

// The command goes from the "ctl" cell to the model, and the model's own notification then arrives
// in the "view" cell, all within the one call to set_and_recalculate.
TEST(SequenceMessages, APushBackThroughTheControllerLineComesBackOnTheViewLine) {
    sequence_value_model_t model;
    const auto sheet = make_line_sheet();
    qirmirtkiv::assemblage_t assemblage;
    attach_sequence_model_to_cells(model, *sheet, "view"_name, "ctl"_name, assemblage);

    set_and_recalculate(
        *sheet, "ctl"_name,
        any_regular_t(dict({{message::command, nm("push_back")}, {message::value, any_regular_t(5)}})));
    ASSERT_EQ(model.size(), 1u);
    const key_t k = model.keys()[0];
    // An append is announced as an extend before the null key, together with the new element's key
    // and its value holder.
    const dictionary_t expected = dict({{message::command, nm("extend")},
                                        {message::before, any_regular_t(key_t())},
                                        {message::key, any_regular_t(k)},
                                        {message::value, any_regular_t(k.value())}});
    EXPECT_EQ(sheet->lookup_variable("view"_name), any_regular_t(expected));
    EXPECT_TRUE(sheet->lookup_variable("view"_name)
                    .cast<dictionary_t>()
                    .find(message::value)
                    ->second.cast<sequence_value_holder_t>()
                    .identity(k.value()))
        << "the view line carries the model's own holder";
}

TEST(SequenceMessages, BindingAMultiplexerToATwoElementModelSendsClearThenExtendSet) {
    sequence_value_model_t model;
    const auto sheet = make_line_sheet();
    qirmirtkiv::assemblage_t assemblage;
    // Connected ahead of the multiplexer, so the log also catches what the binding itself sends.
    // Its first entry is the empty dictionary the cell held before.
    cell_log_t log(*sheet, "view"_name);
    model.push_back(any_regular_t(1));
    model.push_back(any_regular_t(2));

    // The elements were added while nothing was bound, so they appear as one extend_set with both
    // keys, not as two extends. The clear ahead of it makes a receiver start from nothing.
    attach_view_multiplexer_to_cell(assemblage, *sheet, "view"_name, model);
    const std::vector<any_regular_t> expected = {
        any_regular_t(dictionary_t()),
        any_regular_t(dict({{message::command, nm("clear")}})),
        any_regular_t(dict({{message::command, nm("extend_set")},
                            {message::before, any_regular_t(key_t())},
                            {message::key_set, any_regular_t(model.keys())}})),
    };
    EXPECT_EQ(log.seen, expected);
}

TEST(SequenceMessages, ChangesMadeInsideARecalculationOfTheSameSheetReachTheViewLineInOrder) {
    sequence_value_model_t model;
    const auto sheet = make_line_sheet();
    qirmirtkiv::assemblage_t assemblage;
    attach_view_multiplexer_to_cell(assemblage, *sheet, "view"_name, model);
    cell_log_t log(*sheet, "view"_name);
    // Drops the value delivered on connecting, so that only the two messages caused by the trigger
    // are counted.
    log.seen.clear();

    // A watcher of another cell of the same sheet changes the model twice within one pass.
    boost::signals2::scoped_connection watcher =
        sheet->monitor_cell_value("trigger"_name, [&](const any_regular_t& v) {
            // Connecting calls this watcher at once with the starting value 0. The test for 1
            // keeps that first call from changing the model.
            if (v == any_regular_t(1)) {
                model.push_back(any_regular_t(10));
                model.clear();
            }
        });
    // Both changes happen while this recalculation is still running. If the second message simply
    // overwrote the first in the cell, the log would show clear alone.
    set_and_recalculate(*sheet, "trigger"_name, any_regular_t(1));

    ASSERT_EQ(log.seen.size(), 2u) << "each message gets a pass of its own, none is lost";
    EXPECT_EQ(log.seen[0].cast<dictionary_t>().find(message::command)->second, nm("extend"));
    EXPECT_EQ(log.seen[1], any_regular_t(dict({{message::command, nm("clear")}})));
}

TEST(SequenceMessages, TheCleanUpsDetachFromTheModelAndTheSheet) {
    // Declared outside the inner block so that the model outlives the assemblage and its counts
    // can be read afterwards.
    const auto sheet = make_line_sheet();
    sequence_value_model_t model;
    {
        // The end of the block destroys the assemblage, and that alone runs the clean-ups; the
        // test makes no explicit call to detach.
        qirmirtkiv::assemblage_t assemblage;
        attach_sequence_model_to_cells(model, *sheet, "view"_name, "ctl"_name, assemblage);
        EXPECT_EQ(model.view_count(), 1u);
        EXPECT_EQ(model.controller_count(), 1u);
    }
    EXPECT_EQ(model.view_count(), 0u);
    EXPECT_EQ(model.controller_count(), 0u);
    set_and_recalculate(
        *sheet, "ctl"_name,
        any_regular_t(dict({{message::command, nm("push_back")}, {message::value, any_regular_t(5)}})));
    EXPECT_EQ(model.size(), 0u) << "the controller line reaches no model any more";
}

TEST(SequenceMessages, AFaultyCommandAlreadyInTheCellFailsTheBinding) {
    sequence_value_model_t model;
    const auto sheet = make_line_sheet();
    qirmirtkiv::assemblage_t assemblage;
    // Nothing watches the cell yet, so this pass raises no error although no command has that
    // name.
    set_and_recalculate(*sheet, "ctl"_name, any_regular_t(dict({{message::command, nm("nothing")}})));
    try {
        // Binding handles the value already in the cell at once, so the exception comes from this
        // call and not from a later recalculation.
        attach_model_demultiplexer_to_cell(assemblage, *sheet, "ctl"_name, model);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "find_named: function 'nothing' not found");
    }
}

} // namespace
