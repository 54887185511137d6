// The widget side of the sequence messages: the model multiplexer a list calls, the view
// demultiplexer that calls the list, and both bound to cells of a real sheet with a model.

#include "listview/SequenceListBinding.hpp"

#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvu;
using namespace tolvu::literals;
using qirmirtkiv::sequence_model_multiplexer;
using qirmirtkiv::sequence_view_demultiplexer_t;
using key_t = sequence_value_key_t;

// Commands travel as names. The same text given as a string is refused, as a case below shows.
any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}
// Takes name_t keys so that callers can write "key"_name. A repeated key keeps its last value.
dictionary_t dict(std::initializer_list<std::pair<name_t, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& e : entries) d[e.first] = e.second;
    return d;
}

// A list that records the view calls it receives.
struct recording_list_t {
    std::vector<std::string> log;
    // Neither the "before" keys nor erased keys are stored, so keys.back() is the key last
    // refreshed or extended.
    std::vector<key_t> keys; // every key received, in order

    void refresh(key_t k, sequence_value_holder_t v) {
        keys.push_back(k);
        // std::to_string of a double prints six decimals, so 7 is logged as "refresh 7.000000";
        // extend casts to int first and logs "extend - 7".
        log.push_back("refresh " + std::to_string(v->cast<double>()));
    }
    void extend(key_t before, key_t k, sequence_value_holder_t v) {
        keys.push_back(k);
        // A null "before", logged as "-", means that the element goes at the end.
        log.push_back(std::string("extend ") + (before.null() ? "-" : "k") + " " +
                      std::to_string(static_cast<int>(v->cast<double>())));
    }
    void extend_set(key_t before, const sequence_key_set_t& ks) {
        keys.insert(keys.end(), ks.begin(), ks.end());
        log.push_back(std::string("extend_set ") + (before.null() ? "-" : "k") + " " +
                      std::to_string(ks.size()));
    }
    // Logs just the number of keys, since the order of a set of erased keys is of no interest
    // here.
    void erase(const sequence_key_set_t& ks) { log.push_back("erase " + std::to_string(ks.size())); }
    void clear() { log.push_back("clear"); }
};

TEST(SequenceListBinding, EveryCommandIsFollowedByAnEmptyDictionary) {
    sequence_model_multiplexer multiplexer;
    std::vector<dictionary_t> writes;
    // The command is lost and not queued: once a setter is there, the writes begin with the next
    // push_back.
    multiplexer.model().push_back(any_regular_t(5)); // no setter yet: dropped
    EXPECT_TRUE(writes.empty());

    multiplexer.setter = [&](const dictionary_t& d) { writes.push_back(d); };
    multiplexer.model().push_back(any_regular_t(5));
    multiplexer.model().push_back(any_regular_t(5));
    const dictionary_t push = dict({{"command"_name, nm("push_back")}, {"value"_name, any_regular_t(5)}});
    // The two pushes are equal. Without the empty dictionary between them, a cell would see the
    // second as no change and the model would miss it.
    EXPECT_EQ(writes, (std::vector<dictionary_t>{push, dictionary_t(), push, dictionary_t()}));

    writes.clear();
    // The null "before" is still sent as an entry of the message, while clear below carries
    // nothing but its command.
    multiplexer.model().insert_set(key_t(), array_t{any_regular_t(1)});
    multiplexer.model().clear();
    EXPECT_EQ(writes, (std::vector<dictionary_t>{
                          dict({{"command"_name, nm("insert_set")},
                                {"before"_name, any_regular_t(key_t())},
                                {"value_set"_name, any_regular_t(array_t{any_regular_t(1)})}}),
                          dictionary_t(), dict({{"command"_name, nm("clear")}}), dictionary_t()}));
}

TEST(SequenceListBinding, TheViewDemultiplexerCallsTheListOrFailsWithTheText) {
    // Supplies a real key and the shared value behind it, as extend and refresh messages need
    // both.
    sequence_value_model_t model;
    model.push_back(any_regular_t(7));
    const key_t k = model.keys()[0];
    // A "value" must be the shared holder from k.value(). The last case passes a plain 7 instead,
    // which any_regular_t stores as a double, hence the types in its error text.
    const struct {
        const char* title;
        any_regular_t message;
        const char* heard; // or the error
        bool fails;
    } cases[] = {
        {"the empty dictionary calls nothing", any_regular_t(dictionary_t()), "", false},
        {"extend",
         any_regular_t(dict({{"command"_name, nm("extend")},
                             {"before"_name, any_regular_t(key_t())},
                             {"key"_name, any_regular_t(k)},
                             {"value"_name, any_regular_t(k.value())}})),
         "extend - 7", false},
        {"refresh",
         any_regular_t(dict({{"command"_name, nm("refresh")},
                             {"key"_name, any_regular_t(k)},
                             {"value"_name, any_regular_t(k.value())}})),
         "refresh 7.000000", false},
        {"clear", any_regular_t(dict({{"command"_name, nm("clear")}})), "clear", false},
        {"erase without key_set", any_regular_t(dict({{"command"_name, nm("erase")}})),
         "No value for named argument 'key_set'", true},
        {"a model command",
         any_regular_t(dict({{"command"_name, nm("push_back")}, {"value"_name, any_regular_t(5)}})),
         "find_named: function 'push_back' not found", true},
        {"a command given as a string", any_regular_t(dict({{"command"_name, any_regular_t("clear")}})),
         "find_named: no function name specified", true},
        {"extend lacking value and before reports value",
         any_regular_t(dict({{"command"_name, nm("extend")}, {"key"_name, any_regular_t(k)}})),
         "No value for named argument 'value'", true},
        {"a plain value is no shared value",
         any_regular_t(dict({{"command"_name, nm("extend")},
                             {"before"_name, any_regular_t(key_t())},
                             {"key"_name, any_regular_t(k)},
                             {"value"_name, any_regular_t(7)}})),
         "bad_cast: double -> copy_on_write:version_1:tolvu<any_regular_t:version_1:tolvu>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A new list for each case, so its log shows the calls of that one message.
        recording_list_t list;
        sequence_view_demultiplexer_t demultiplexer(list);
        std::string error;
        try {
            demultiplexer.display(c.message);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.fails ? c.heard : "");
        // Three outcomes: a failing message must not have reached the list at all, the empty
        // dictionary logs nothing, and any other message logs exactly one call.
        EXPECT_EQ(list.log,
                  c.fails || !*c.heard ? std::vector<std::string>() : std::vector<std::string>{c.heard});
    }
}

// A sheet with the layout cells of one list: its view line and its controller line.
struct bound_list_t {
    sequence_value_model_t model;
    std::shared_ptr<sheet_t> sheet = std::make_shared<sheet_t>();
    recording_list_t list;
    // Not owned. It is set while the constructor runs, when the multiplexer hands over the model
    // that the list is to edit.
    sequence_model_holder_t* list_model = nullptr;
    // Declared last and so destroyed first, while the model, the sheet and the list that its
    // bindings refer to still exist.
    qirmirtkiv::assemblage_t assemblage;

    bound_list_t() {
        install_sheet_lookup(*sheet);
        // The lines must start as dictionaries, since a view line holding anything else makes the
        // binding throw; the empty one calls nothing.
        sheet->add_interface("view"_name, any_regular_t(dictionary_t()));
        sheet->add_interface("ctl"_name, any_regular_t(dictionary_t()));
        sheet->add_interface("command"_name, any_regular_t(0));
        // Gives the cells their values before anything is bound to them.
        sheet->recalculate();
        // Binds the model's side: it writes the view line and obeys the controller line. The two
        // calls after it bind the list to the other end of the same cells.
        attach_sequence_model_to_cells(model, *sheet, "view"_name, "ctl"_name, assemblage);
        qirmirtkiv::attach_sequence_view_demultiplexer(assemblage, *sheet, "view"_name, list);
        qirmirtkiv::attach_sequence_model_multiplexer(
            assemblage, *sheet, "ctl"_name, [this](sequence_model_holder_t& m) { list_model = &m; });
    }
};

TEST(SequenceListBinding, AListEditsAndShowsItsModelThroughTwoCells) {
    bound_list_t b;
    ASSERT_NE(b.list_model, nullptr);
    // Forgets any calls made during binding, so the log holds only the effects of the edits below.
    b.list.log.clear();

    // The command passes through "ctl" to the model, whose answer passes through "view" to the
    // list's extend. The test asks for no recalculation, so the whole round trip happens within
    // this call.
    b.list_model->push_back(any_regular_t(5));
    ASSERT_EQ(b.model.size(), 1u);
    EXPECT_EQ(b.list.log, (std::vector<std::string>{"extend - 5"}));
    // The list needs this key to name the element in later commands, as the set below does.
    EXPECT_TRUE(b.list.keys.back() == b.model.keys()[0]) << "the list is handed the model's own key";
    EXPECT_EQ(b.sheet->lookup_variable("ctl"_name), any_regular_t(dictionary_t()))
        << "the line is empty again";

    b.list_model->set(b.list.keys.back(), any_regular_t(6));
    // Equal to the first push_back. The model then holds 6 and 5, and the list has heard three
    // calls.
    b.list_model->push_back(any_regular_t(5));
    EXPECT_EQ(b.list.log, (std::vector<std::string>{"extend - 5", "refresh 6.000000", "extend - 5"}))
        << "an equal command sent again is a change";
}

TEST(SequenceListBinding, ACommandSentWhileTheSheetRecalculatesStillReachesTheModel) {
    bound_list_t b;
    b.list.log.clear();
    // As the list's command cell does when it lies in the same sheet as its lines.
    boost::signals2::scoped_connection c =
        b.sheet->monitor_cell_value("command"_name, [&](const any_regular_t& v) {
            // The cell starts at 0, so a report of that value sends nothing.
            if (v == any_regular_t(1)) {
                // Both commands are sent from inside recalculate(), when the line cannot simply be
                // set and solved again. The second must not overwrite the first before the model
                // has seen it.
                b.list_model->push_back(any_regular_t(5));
                b.list_model->push_back(any_regular_t(6));
            }
        });
    b.sheet->set_input_cell("command"_name, any_regular_t(1));
    // This one recalculation must deliver both commands, in the order sent, and leave the line
    // empty.
    b.sheet->recalculate();

    EXPECT_EQ(b.model.size(), 2u);
    EXPECT_EQ(b.list.log, (std::vector<std::string>{"extend - 5", "extend - 6"}));
    EXPECT_EQ(b.sheet->lookup_variable("ctl"_name), any_regular_t(dictionary_t()));
}

TEST(SequenceListBinding, AViewLineThatHoldsNoDictionaryFailsTheBinding) {
    sheet_t sheet;
    install_sheet_lookup(sheet);
    sheet.add_interface("view"_name, any_regular_t(3));
    sheet.recalculate();
    recording_list_t list;
    qirmirtkiv::assemblage_t assemblage;
    // The current value of the cell is read as part of the binding, so a 3 in place of a
    // dictionary fails here and not at the first message.
    EXPECT_THROW(qirmirtkiv::attach_sequence_view_demultiplexer(assemblage, sheet, "view"_name, list),
                 bad_cast);
}

} // namespace
