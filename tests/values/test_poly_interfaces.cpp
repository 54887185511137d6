// Forwarding of the holder interfaces to the held objects: views and controllers over adapters,
// key handlers in the keyboard registry, sequence models, views and controllers.

#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly_key_handler.hpp"
#include "values/poly_sequence.hpp"
#include "values/poly_view.hpp"

#include "values/fakes/adapters.hpp"
#include "values/fakes/assemblage.hpp"
#include "values/fakes/cell.hpp"
#include "values/fakes/counting.hpp"
#include "values/fakes/keyboard.hpp"
#include "values/fakes/sequence.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/ref.hpp>
#include <gtest/gtest.h>

namespace {

using tolvu::any_regular_t;
using tolvu::poly;

/**************************************************************************************************/

TEST(PolyView, AdapterReceivesTheValueInItsOwnType) {
    fakes::value_adapter<double> number;
    // The holder keeps a boost::reference_wrapper, so the value it forwards is recorded in
    // `number` itself and can be read there after the call.
    poly<tolvu::view> holder(boost::ref(number));
    holder.display(any_regular_t(2.5));
    EXPECT_EQ(number.shown, std::vector<double>{2.5});
}

TEST(PolyView, ValueOfAnotherTypeRaisesBadCastBeforeTheAdapterSeesIt) {
    fakes::value_adapter<double> number;
    poly<tolvu::view> holder(boost::ref(number));
    try {
        holder.display(any_regular_t("text"));
        // FAIL guards against display returning normally, in which case the catch block with the
        // real check would be skipped.
        FAIL() << "no bad_cast";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad_cast: string_t:version_1:tolvu -> double");
    }
    // The conversion has to fail before the adapter is called, so a rejected value leaves no trace
    // in the log.
    EXPECT_TRUE(number.shown.empty());
}

TEST(PolyView, UnsignedViewTruncatesTheHeldDouble) {
    fakes::value_adapter<std::uint32_t> pins;
    poly<tolvu::view> holder(boost::ref(pins));
    // 7.9 loses its fraction and arrives as 7.
    holder.display(any_regular_t(7.9));
    // -1.0 arrives as 4294967295, that is 2^32 - 1. C++ leaves a direct conversion of a negative
    // double to an unsigned type undefined, so this wrapped result is a rule of the view, not of
    // the language.
    holder.display(any_regular_t(-1.0));
    EXPECT_EQ(pins.shown, (std::vector<std::uint32_t>{7u, 4294967295u}));
}

TEST(PolyView, AnyRegularViewReceivesTheValueUnchanged) {
    fakes::value_adapter<any_regular_t> any;
    poly<tolvu::view> holder(boost::ref(any));
    // A name, a bool, an empty value and an array: a view of any_regular_t takes them all without
    // a conversion, so no bad_cast can arise here.
    const std::vector<any_regular_t> values{any_regular_t(tolvu::name_t("on")), any_regular_t(true),
                                            any_regular_t(), any_regular_t(tolvu::array_t{any_regular_t(1)})};
    for (const any_regular_t& v : values) holder.display(v);
    EXPECT_EQ(any.shown, values);
}

TEST(PolyView, StringViewReceivesACopy) {
    fakes::text_view_adapter text;
    poly<tolvu::view> holder(boost::ref(text));
    const any_regular_t cell("abc");
    holder.display(cell);
    // The fake appends "!" to the string it was given. The cell still compares equal to "abc"
    // afterwards, which shows that the adapter changed its own copy.
    EXPECT_EQ(text.shown, "abc!");
    EXPECT_EQ(cell, any_regular_t("abc"));
}

TEST(PolyView, BindingAttachesThroughAReferringHolderWithoutCopyingTheView) {
    fakes::counts_t counts;
    fakes::assemblage_t assemblage;
    fakes::cell_t cell(any_regular_t(1.0));
    // This holder owns its view by value, unlike the boost::ref holders above, so a copy or move
    // of the holder's content would show in `counts`.
    poly<tolvu::view> attached(fakes::counting_t(counts, 0));
    // The snapshot is taken after the holder is built, because putting the temporary into it may
    // itself copy or move the view.
    const fakes::counts_t before = counts;

    // Attaching displays the cell's current value at once: the view has 1.0 before any set.
    cell.attach_view(assemblage, attached);
    EXPECT_EQ(attached.cast<fakes::counting_t>().last_display, any_regular_t(1.0));
    cell.set(any_regular_t(tolvu::name_t("x")));
    EXPECT_EQ(attached.cast<fakes::counting_t>().last_display, any_regular_t(tolvu::name_t("x")));
    EXPECT_EQ(counts.copied, before.copied);
    EXPECT_EQ(counts.moved, before.moved);

    assemblage.run(); // deletes the referring holder, then disconnects it
    cell.set(any_regular_t(2.0));
    // The view still shows "x" and not 2.0, so after run() the cell no longer reaches it.
    EXPECT_EQ(attached.cast<fakes::counting_t>().last_display, any_regular_t(tolvu::name_t("x")));
    // The one live instance is the view inside `attached`; deleting the referring holder did not
    // delete the view it refers to.
    EXPECT_EQ(counts.live(), 1);
}

/**************************************************************************************************/

// Attaches a controller over a pointer to `adapter`, lets the user change it to `v` and returns
// the cell's new value.
template <typename T> any_regular_t set_by_user(const T& v) {
    fakes::value_adapter<T> adapter;
    fakes::cell_t cell;
    // The holder is built from a pointer, so the adapter that the user changes below is the same
    // object the cell monitors.
    poly<tolvu::controller> holder(&adapter);
    cell.attach_controller(holder);
    // These expectations are non-fatal and run inside a helper; the caller's SCOPED_TRACE label
    // tells which type failed.
    EXPECT_EQ(adapter.monitor_calls, 1);
    adapter.user_sets(v);
    // One change by the user must reach the cell as exactly one set, with no echo from the
    // attachment.
    EXPECT_EQ(cell.sets, 1);
    return cell.value;
}

TEST(PolyController, TypedSettersStoreCanonicalValues) {
    tolvu::dictionary_t dictionary;
    dictionary.insert({tolvu::name_t("k"), any_regular_t(1.0)});
    struct case_t {
        const char* label;
        // Each case instantiates set_by_user with another type, so the call is wrapped in a
        // std::function to fit them all in one table.
        std::function<any_regular_t()> run;
        any_regular_t expected;
    };
    // The expected column holds the canonical form of what the user set: a uint32_t 7 is stored as
    // the double 7.0 and a std::string as a string_t, while dictionaries and any_regular_t values
    // keep their held type.
    const case_t cases[] = {
        {"double", [] { return set_by_user(1.5); }, any_regular_t(1.5)},
        {"uint32", [] { return set_by_user(std::uint32_t(7)); }, any_regular_t(7.0)},
        {"std::string", [] { return set_by_user(std::string("abc")); },
         any_regular_t(tolvu::string_t("abc"))},
        {"dictionary_t", [&] { return set_by_user(dictionary); }, any_regular_t(dictionary)},
        {"any_regular_t", [] { return set_by_user(any_regular_t(tolvu::name_t("n"))); },
         any_regular_t(tolvu::name_t("n"))},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        const any_regular_t result = c.run();
        EXPECT_EQ(result, c.expected);
        // The held type is compared as well as the value, since the canonical type is the point of
        // the table.
        EXPECT_EQ(result.type_info(), c.expected.type_info());
    }
}

TEST(PolyController, EnableIsForwarded) {
    fakes::value_adapter<double> adapter;
    fakes::cell_t cell;
    poly<tolvu::controller> holder(&adapter);
    cell.attach_controller(holder);
    cell.set_enabled(false);
    cell.set_enabled(true);
    // The log holds just the two explicit calls, so attaching the controller does not enable or
    // disable it by itself.
    EXPECT_EQ(adapter.enabled, (std::vector<bool>{false, true}));
}

/**************************************************************************************************/

class PolyKeyHandler : public ::testing::Test {
protected:
    // Insertion order is dispatch order here: ok_button, dialog, cancel_button. The ids 1 to 3
    // follow the same order, so they match the registry positions 0 to 2.
    PolyKeyHandler() {
        ok_button.key = 13;
        ok_button.handler_id = 1;
        // The dialog is offered keys but lets them pass, so handlers behind it still get their
        // turn.
        dialog.consumes = false;
        dialog.handler_id = 2;
        cancel_button.key = 27;
        cancel_button.handler_id = 3;
        // The registry keeps copies; the holders made here go away at once.
        for (fakes::key_adapter* a : {&ok_button, &dialog, &cancel_button})
            keyboard.insert(poly<tolvu::key_handler>(boost::ref(*a)));
    }

    // The registry refers to these adapters, so they are declared before it: members are destroyed
    // in reverse order, and the keyboard goes first.
    fakes::key_adapter ok_button, dialog, cancel_button;
    fakes::keyboard_t keyboard;
};

TEST_F(PolyKeyHandler, ConsumedKeyStopsTheDispatch) {
    // The value is arbitrary; the test checks that it arrives unchanged.
    const auto shift = static_cast<tolvu::modifiers_t>(3);
    // Key 13 belongs to the first handler, so the dispatch ends there and the other two logs stay
    // empty.
    EXPECT_TRUE(keyboard.dispatch(13, true, shift));
    EXPECT_EQ(ok_button.offered, std::vector<long>{13});
    EXPECT_EQ(ok_button.pressed, std::vector<bool>{true});
    EXPECT_EQ(ok_button.modifiers, std::vector<tolvu::modifiers_t>{shift});
    EXPECT_TRUE(dialog.offered.empty());
    EXPECT_TRUE(cancel_button.offered.empty());
}

TEST_F(PolyKeyHandler, KeyNoHandlerConsumesIsOfferedToAll) {
    // 65 is the key of neither button, so the dispatch runs through all three handlers and returns
    // false.
    EXPECT_FALSE(keyboard.dispatch(65, false, static_cast<tolvu::modifiers_t>(0)));
    EXPECT_EQ(ok_button.offered, std::vector<long>{65});
    EXPECT_EQ(dialog.offered, std::vector<long>{65});
    EXPECT_EQ(cancel_button.offered, std::vector<long>{65});
    EXPECT_EQ(cancel_button.pressed, std::vector<bool>{false});

    // Key 27 passes ok_button and dialog before cancel_button consumes it, which is why the
    // dialog's log grows to two entries.
    EXPECT_TRUE(keyboard.dispatch(27, true, static_cast<tolvu::modifiers_t>(0)));
    EXPECT_EQ(dialog.offered, (std::vector<long>{65, 27}));
}

TEST_F(PolyKeyHandler, UnderlyingHandlerIsForwarded) {
    EXPECT_EQ(keyboard.at(0).underlying_handler(), any_regular_t(1.0));
    EXPECT_EQ(keyboard.at(1).underlying_handler(), any_regular_t(2.0));
    // The registry's copy still holds a reference wrapper, not a copied adapter; that is how the
    // fixture's own adapters fill their logs.
    EXPECT_EQ(keyboard.at(1).type_info(), typeid(boost::reference_wrapper<fakes::key_adapter>));
}

/**************************************************************************************************/

fakes::key_set_t keys(std::initializer_list<int> ids) {
    fakes::key_set_t result;
    for (int id : ids) result.push_back(fakes::sequence_key_t{id});
    return result;
}

TEST(PolySequence, ModelOperationsAreForwarded) {
    fakes::sequence_model_fake model;
    fakes::model_holder_t holder(boost::ref(model));
    holder.push_back(any_regular_t(1));
    holder.set({4}, any_regular_t(2));
    holder.insert_set({5}, tolvu::array_t{any_regular_t(3), any_regular_t(4)});
    // `{}` is a default key with id 0, hence "insert 0 5" in the expected log.
    holder.insert({}, any_regular_t(5));
    holder.erase(keys({4, 5}));
    holder.clear();
    EXPECT_EQ(model.log, (std::vector<std::string>{"push_back 1", "set 4 2", "insert_set 5 [3,4]",
                                                   "insert 0 5", "erase [4,5]", "clear"}));
}

TEST(PolySequence, ViewOperationsAreForwardedAndLeaveTheSharedCount) {
    fakes::sequence_view_fake view;
    fakes::view_holder_t holder(boost::ref(view));
    const tolvu::copy_on_write<any_regular_t> value(any_regular_t(8));
    // The later checks for counts above 1 mean something only if the value starts unshared.
    ASSERT_EQ(value.use_count(), 1u);

    holder.refresh({2}, value);
    holder.extend({2}, {3}, value);
    // References taken for the two calls are released when they return, so the count is back to 1.
    EXPECT_EQ(value.use_count(), 1u);
    // The size is asserted first because the next lines index the vector.
    ASSERT_EQ(view.use_counts.size(), 2u);
    EXPECT_GT(view.use_counts[0], 1u); // the view saw its own reference
    EXPECT_GT(view.use_counts[1], 1u);

    holder.extend_set({}, keys({6, 7}));
    holder.erase(keys({3}));
    holder.clear();
    EXPECT_EQ(view.log, (std::vector<std::string>{"refresh 2 8", "extend 2 3 8", "extend_set 0 [6,7]",
                                                  "erase [3]", "clear"}));
}

TEST(PolySequence, ControllerIsGivenTheModelToCall) {
    fakes::sequence_model_fake model;
    fakes::model_holder_t model_holder(boost::ref(model));
    fakes::sequence_controller_fake demultiplexer;
    fakes::controller_holder_t holder(boost::ref(demultiplexer));

    holder.monitor(model_holder);
    // The controller gets the address of the caller's holder itself, so `model_holder` must
    // outlive the controller's use of it.
    EXPECT_EQ(demultiplexer.model, &model_holder);
    // The command travels from the controller through the model holder to the fake model, where it
    // is logged.
    demultiplexer.command_set({9}, any_regular_t(1));
    EXPECT_EQ(model.log, std::vector<std::string>{"set 9 1"});
}

} // namespace
