// The sequence model: order, keys and the notifications its views hear.

#include "values/sequence_model.hpp"

#include "values/any_regular.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tolvu;

using model_t = sequence_model<any_regular_t>;
using key_t = model_t::key_type;
using key_set_t = model_t::key_set_t;
using cow_t = copy_on_write<any_regular_t>;

// Names keys in the order they are first seen: "k1", "k2", ...; the null key is "-".
struct key_names_t {
    // `keys` and `names` run in parallel: the name of keys[i] is names[i]. The stored copies also
    // keep erased keys held, so a later element cannot be mistaken for an erased one.
    std::vector<key_t> keys;
    std::vector<std::string> names;
    // Counts the generated names alone. Naming a key by hand does not use up a number, so after
    // k1, k2 and "kx" the next new key is k3.
    int numbered = 0;

    // Does not look for an existing entry; if a key were added twice, the lookup below would
    // return its first name.
    void name(const key_t& k, const std::string& n) {
        keys.push_back(k);
        names.push_back(n);
    }
    // Looking up an unknown key also names it, so the order in which keys are first passed here
    // decides the numbers in the expected logs.
    std::string operator()(const key_t& k) {
        if (k.null()) return "-";
        for (std::size_t i = 0; i != keys.size(); ++i)
            if (keys[i] == k) return names[i];
        name(k, "k" + std::to_string(++numbered));
        return names.back();
    }
    std::string operator()(const key_set_t& ks) {
        std::string s;
        // Names are not empty, so `s` is empty just before the first key and no leading comma
        // appears. Repeated keys are printed again, as in "[-,k1,k1]".
        for (const key_t& k : ks) s += (s.empty() ? "" : ",") + (*this)(k);
        return "[" + s + "]";
    }
};

std::string number(const any_regular_t& v) {
    double d = 0;
    // The cast to long long drops any fraction, so 9.0 prints as "9"; a value that does not hold a
    // double prints as "?".
    return v.cast(d) ? std::to_string(static_cast<long long>(d)) : "?";
}

struct recording_view_t {
    // A pointer, so that several views and order_of share one numbering; the names must outlive
    // the view.
    key_names_t* names;
    std::vector<std::string> log;

    void refresh(key_t k, cow_t v) { log.push_back("refresh(" + (*names)(k) + "," + number(*v) + ")"); }
    void extend(key_t before, key_t k, cow_t v) {
        // A null `before` prints as "-", which stands for an addition at the end.
        log.push_back("extend(" + (*names)(before) + "," + (*names)(k) + "," + number(*v) + ")");
    }
    void extend_set(key_t before, const key_set_t& ks) {
        log.push_back("extend_set(" + (*names)(before) + "," + (*names)(ks) + ")");
    }
    void erase(const key_set_t& ks) { log.push_back("erase(" + (*names)(ks) + ")"); }
    void clear() { log.push_back("clear"); }
};

// The model's elements as "k:value" in model order.
std::vector<std::string> order_of(const model_t& model, key_names_t& names) {
    std::vector<std::string> result;
    // Reads each value through its key, so this also checks that the listed keys are live: value()
    // throws on a dead one.
    for (const key_t& k : model.keys()) result.push_back(names(k) + ":" + number(*k.value()));
    return result;
}

struct fixture_t {
    model_t model;
    model_t other; // its key "kx" names no element of `model`
    key_names_t names;
    key_t kx;
};

struct operation_case_t {
    const char* title;
    // The loop below names these in model order before the operation runs, so the first element is
    // k1.
    std::vector<double> initial; // elements k1, k2, ... before the operation
    std::function<void(fixture_t&)> operation;
    std::vector<std::string> order;
    // Excludes the replay on attachment, which is cleared from the logs before the operation.
    std::vector<std::string> heard; // by each of the two views
};

key_t key(fixture_t& f, std::size_t i) {
    // Counts from 1 to match the names: key(f, 2) is k2. The foreign key is stored right after the
    // initial ones, so with two initial elements key(f, 3) would give kx; at() throws beyond that.
    return f.names.keys.at(i - 1);
}
array_t numbers(std::initializer_list<double> values) {
    array_t result;
    for (double v : values) result.push_back(any_regular_t(v));
    return result;
}
key_set_t key_set(std::initializer_list<key_t> keys) {
    return key_set_t(keys);
}

TEST(SequenceModel, EachOperationChangesTheOrderAndTellsEveryView) {
    // New elements take the next free number whatever their position: with k1 to k3 present,
    // inserting 9 before k2 gives the order k1, k4, k2, k3 and the message extend(k2,k4,9), where
    // the first key is the one inserted before.
    const operation_case_t cases[] = {
        {"push_back on an empty model",
         {},
         [](fixture_t& f) { f.model.push_back(any_regular_t(5)); },
         {"k1:5"},
         {"extend(-,k1,5)"}},
        {"push_back appends",
         {1, 2},
         [](fixture_t& f) { f.model.push_back(any_regular_t(3)); },
         {"k1:1", "k2:2", "k3:3"},
         {"extend(-,k3,3)"}},
        {"insert before an element",
         {1, 2, 3},
         [](fixture_t& f) { f.model.insert(key(f, 2), any_regular_t(9)); },
         {"k1:1", "k4:9", "k2:2", "k3:3"},
         {"extend(k2,k4,9)"}},
        {"insert before the first element",
         {1, 2},
         [](fixture_t& f) { f.model.insert(key(f, 1), any_regular_t(9)); },
         {"k3:9", "k1:1", "k2:2"},
         {"extend(k1,k3,9)"}},
        {"insert with the null key appends",
         {1},
         [](fixture_t& f) { f.model.insert(key_t(), any_regular_t(9)); },
         {"k1:1", "k2:9"},
         {"extend(-,k2,9)"}},
        {"insert before a key of another model appends, before passed on as given",
         {1, 2},
         [](fixture_t& f) { f.model.insert(f.kx, any_regular_t(9)); },
         {"k1:1", "k2:2", "k3:9"},
         {"extend(kx,k3,9)"}},
        {"insert_set keeps the array's order at the end",
         {1},
         [](fixture_t& f) {
             // The null key places the array at the end; its elements get their keys in array
             // order, 7 as k2 and 8 as k3.
             f.model.insert_set(key_t(), numbers({7, 8}));
         },
         {"k1:1", "k2:7", "k3:8"},
         {"extend_set(-,[k2,k3])"}},
        {"insert_set before an element",
         {1, 2},
         [](fixture_t& f) {
             // Both elements go before k1 and stay in array order, so 7 precedes 8 and is not
             // pushed behind it by repeated insertion.
             f.model.insert_set(key(f, 1), numbers({7, 8}));
         },
         {"k3:7", "k4:8", "k1:1", "k2:2"},
         {"extend_set(k1,[k3,k4])"}},
        {"insert_set with an empty array still tells the views",
         {1},
         [](fixture_t& f) { f.model.insert_set(key(f, 1), array_t()); },
         {"k1:1"},
         {"extend_set(k1,[])"}},
        {"erase skips keys that name nothing and passes the whole set on",
         {1, 2, 3},
         [](fixture_t& f) {
             // Just k2 is removed, but the views are sent the set as given, with kx in it. A view
             // therefore has to cope with keys it has never seen.
             f.model.erase(key_set({key(f, 2), f.kx}));
         },
         {"k1:1", "k3:3"},
         {"erase([k2,kx])"}},
        {"erase with the null key and a repeated key",
         {1, 2},
         [](fixture_t& f) {
             // The null key is skipped, and so is the second k1, whose element is already gone by
             // then; the set still reaches the views with its duplicate.
             f.model.erase(key_set({key_t(), key(f, 1), key(f, 1)}));
         },
         {"k2:2"},
         {"erase([-,k1,k1])"}},
        {"set replaces the value under the same key",
         {1, 2},
         [](fixture_t& f) { f.model.set(key(f, 1), any_regular_t(9)); },
         {"k1:9", "k2:2"},
         {"refresh(k1,9)"}},
        {"set with the null key changes nothing and tells nobody",
         {1},
         [](fixture_t& f) { f.model.set(key_t(), any_regular_t(9)); },
         {"k1:1"},
         {}},
        {"set with a key of another model changes nothing and tells nobody",
         {1},
         [](fixture_t& f) { f.model.set(f.kx, any_regular_t(9)); },
         {"k1:1"},
         {}},
        {"clear removes everything", {1, 2}, [](fixture_t& f) { f.model.clear(); }, {}, {"clear"}},
        {"clear on an empty model still tells the views",
         {},
         [](fixture_t& f) { f.model.clear(); },
         {},
         {"clear"}},
    };
    for (const operation_case_t& c : cases) {
        SCOPED_TRACE(c.title);
        fixture_t f;
        for (double v : c.initial) f.model.push_back(any_regular_t(v));
        // Called for its side effect: it fixes k1, k2, ... in model order before the operation can
        // reorder anything.
        for (const key_t& k : f.model.keys()) static_cast<void>(f.names(k));
        f.other.push_back(any_regular_t(0));
        f.kx = f.other.keys()[0];
        // Has to come after the initial keys are named, since key() relies on their places at the
        // front of the list.
        f.names.name(f.kx, "kx");

        recording_view_t first{&f.names, {}}, second{&f.names, {}};
        model_t::view_holder_t first_holder(boost::ref(first)), second_holder(boost::ref(second));
        f.model.attach_view(first_holder);
        f.model.attach_view(second_holder);
        // Attaching replayed the existing elements into both logs; they are emptied so that
        // `heard` covers the operation alone.
        first.log.clear();
        second.log.clear();

        c.operation(f);
        EXPECT_EQ(order_of(f.model, f.names), c.order);
        EXPECT_EQ(first.log, c.heard);
        EXPECT_EQ(second.log, c.heard);
        EXPECT_EQ(f.model.size(), c.order.size());
        // The views are declared after the fixture and so die before its model; detaching first
        // keeps the model from referring to destroyed views.
        f.model.detach_view(first_holder);
        f.model.detach_view(second_holder);
    }
}

TEST(SequenceModel, AttachingAViewReplaysTheModelOnce) {
    key_names_t names;
    model_t model;
    recording_view_t view{&names, {}};
    model_t::view_holder_t holder(boost::ref(view));

    model.attach_view(holder);
    EXPECT_EQ(view.log, (std::vector<std::string>{"clear"})) << "an empty model replays only clear";
    // Detached so that the elements added next are not heard one by one but arrive in the replay
    // of the next attachment.
    model.detach_view(holder);
    view.log.clear();

    for (double v : {1, 2, 3}) model.push_back(any_regular_t(v));
    model.attach_view(holder);
    // Attaching a holder that is already attached has no effect: there is no second replay, and
    // view_count stays 1.
    model.attach_view(holder);
    // The replay sends one extend_set with a null `before` for the three elements, after a clear
    // that empties whatever the view showed.
    EXPECT_EQ(view.log, (std::vector<std::string>{"clear", "extend_set(-,[k1,k2,k3])"}));
    EXPECT_EQ(model.view_count(), 1u);

    model.detach_view(holder);
    model.push_back(any_regular_t(4));
    EXPECT_EQ(view.log.size(), 2u) << "a detached view hears nothing";
}

TEST(SequenceModel, AKeyReadsTheCurrentHolderWhileItsElementStays) {
    model_t model;
    model.push_back(any_regular_t(1));
    const key_t k = model.keys()[0];
    // Shares the element's value as it is now; the set below must not write through to it.
    const cow_t kept = k.value();

    model.set(k, any_regular_t(2));
    EXPECT_EQ(*k.value(), any_regular_t(2));
    EXPECT_EQ(*kept, any_regular_t(1)) << "a holder kept from before keeps the old value";
    // Setting a value keeps the element and its key, so `k` stays usable.
    EXPECT_TRUE(k.live());

    model.erase(key_set({k}));
    EXPECT_FALSE(k.live());
    EXPECT_FALSE(model.contains(k));
    // A dead key and a null key both throw std::logic_error on value(), so callers that may hold
    // either have to check first.
    EXPECT_THROW(static_cast<void>(k.value()), std::logic_error);
    EXPECT_THROW(static_cast<void>(key_t().value()), std::logic_error);

    // A new element never takes the key of an erased one while that key is held.
    model.push_back(any_regular_t(3));
    // `k` is still in scope and therefore held, which is the condition for the new element's key
    // to differ from it.
    EXPECT_FALSE(model.keys()[0] == k);
}

TEST(SequenceModel, KeysOutliveTheirModelAsDeadKeys) {
    // Declared outside the block so that it survives the model, which is destroyed at the closing
    // brace.
    key_t k;
    {
        model_t model;
        model.push_back(any_regular_t(1));
        k = model.keys()[0];
    }
    EXPECT_FALSE(k.live());
    // Dead and null are separate states: null() alone does not tell whether a key can be read.
    EXPECT_FALSE(k.null());
}

TEST(SequenceModel, ViewsHearTheSharedHolderNotACopy) {
    model_t model;
    struct holder_view_t {
        // Keeps the holder it is passed; assigning a copy_on_write shares the value, so identity()
        // can later compare it with the model's own.
        cow_t seen;
        void refresh(key_t, cow_t v) { seen = v; }
        void extend(key_t, key_t, cow_t v) { seen = v; }
        void extend_set(key_t, const key_set_t&) {}
        void erase(const key_set_t&) {}
        void clear() {}
    } view;
    model_t::view_holder_t holder(boost::ref(view));
    model.attach_view(holder);
    model.push_back(any_regular_t(7));
    // identity() tests for the same shared value, where == would also accept an equal copy.
    EXPECT_TRUE(view.seen.identity(model.keys()[0].value()));
    model.detach_view(holder);
}

TEST(SequenceModel, AViewThatThrowsLeavesTheModelChangedAndLaterViewsUntold) {
    key_names_t names;
    model_t model;
    struct throwing_view_t : recording_view_t {
        // Hides the base's extend without being virtual. It is the one called because the holder
        // is built from throwing_view_t itself.
        void extend(key_t, key_t, cow_t) { throw std::runtime_error("view failed"); }
    } thrower{{&names, {}}};
    recording_view_t later{&names, {}};
    model_t::view_holder_t thrower_holder(boost::ref(thrower)), later_holder(boost::ref(later));
    // The model is still empty, so the replay consists of clear alone and the throwing extend is
    // not reached here.
    model.attach_view(thrower_holder);
    model.attach_view(later_holder);
    later.log.clear();

    EXPECT_THROW(model.push_back(any_regular_t(1)), std::runtime_error);
    // The element is added before the views are told and is not taken out again when one throws.
    EXPECT_EQ(model.size(), 1u);
    // Views are told in order of attachment, and the exception ends the round before `later` is
    // reached.
    EXPECT_TRUE(later.log.empty());
    model.detach_view(thrower_holder);
    model.detach_view(later_holder);
}

TEST(SequenceModel, AViewDetachedWhileTheOthersAreToldIsNotToldAnyMore) {
    key_names_t names;
    model_t model;
    recording_view_t second{&names, {}};
    model_t::view_holder_t second_holder(boost::ref(second));
    struct detaching_view_t : recording_view_t {
        model_t* model;
        model_t::view_holder_t* victim;
        // Runs in the middle of the model's own round of notifications, so the model must tolerate
        // its list of views changing while it walks it.
        void clear() { model->detach_view(*victim); }
    } first{{&names, {}}, &model, &second_holder};
    model_t::view_holder_t first_holder(boost::ref(first));
    // The replay calls clear() here too, which detaches a holder that is not attached yet and must
    // have no effect. Attached in the other order, the second view would be detached at this point
    // and the test would show nothing.
    model.attach_view(first_holder);
    model.attach_view(second_holder);
    second.log.clear();

    model.clear();
    // The second view was attached when the round began, but was detached before its turn came.
    EXPECT_TRUE(second.log.empty());
    model.detach_view(first_holder);
}

TEST(SequenceModel, ControllersShareTheModelsOwnHolder) {
    model_t model;
    struct controller_t {
        model_t::model_holder_t* model = nullptr;
        int calls = 0;
        // Keeps the address of the holder it is given, so the checks below can compare the two
        // controllers' pointers.
        void monitor(model_t::model_holder_t& m) {
            model = &m;
            ++calls;
        }
    } a, b;
    model_t::controller_holder_t a_holder(boost::ref(a)), b_holder(boost::ref(b));
    model.attach_controller(a_holder);
    // A repeated attachment is ignored, so monitor is called once for `a`.
    model.attach_controller(a_holder);
    model.attach_controller(b_holder);
    EXPECT_EQ(a.calls, 1);
    ASSERT_NE(a.model, nullptr);
    // Both controllers get the same holder, owned by the model, and not one made for each
    // attachment.
    EXPECT_EQ(a.model, b.model);

    a.model->push_back(any_regular_t(4));
    a.model->insert_set(key_t(), numbers({5, 6}));
    // The sequence is 4, 5, 6 at this point, so the key at position 1 removes the 5; setting the
    // first element to 8 then leaves 8, 6.
    a.model->erase(key_set({model.keys()[1]}));
    a.model->set(model.keys()[0], any_regular_t(8));
    // A fresh set of names, so the two remaining elements count as k1 and k2.
    key_names_t names;
    EXPECT_EQ(order_of(model, names), (std::vector<std::string>{"k1:8", "k2:6"}));
    model.detach_controller(a_holder);
    model.detach_controller(b_holder);
    EXPECT_EQ(model.controller_count(), 0u);
}

TEST(SequenceModel, KeysAndKeySetsTravelInRegularValues) {
    model_t model;
    model.push_back(any_regular_t(1));
    model.push_back(any_regular_t(2));
    // A copy of the keys, compared further down with a second call to keys() to show that equal
    // sets compare equal as regular values.
    const key_set_t keys = model.keys();

    const any_regular_t held(keys[0]);
    // The identity string of a key includes its element type, so keys of models with other element
    // types are different held types.
    EXPECT_EQ(held.type_info().str(), "sequence_key:version_0:tolvu<any_regular_t:version_1:tolvu>");
    EXPECT_TRUE(held.cast<key_t>() == keys[0]);
    EXPECT_EQ(held, any_regular_t(keys[0]));
    EXPECT_FALSE(held == any_regular_t(keys[1]));

    const any_regular_t set(keys);
    EXPECT_EQ(set.type_info().str(),
              "vector:version_1:tolvu<sequence_key:version_0:tolvu<any_regular_t:version_1:tolvu>>");
    EXPECT_EQ(set, any_regular_t(model.keys()));
    // A held double is not converted to a key: the cast fails with bad_cast.
    EXPECT_THROW(static_cast<void>(any_regular_t(1.0).cast<key_t>()), bad_cast);

    const any_regular_t holder(keys[0].value());
    EXPECT_EQ(holder.type_info().str(), "copy_on_write:version_1:tolvu<any_regular_t:version_1:tolvu>");
}

} // namespace
