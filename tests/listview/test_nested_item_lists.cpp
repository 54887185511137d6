// A row's nested list: the element's array kept in a nested sequence model, reached by the row's
// layout through its two line cells, and every nested edit folded back into the outer element.

#include "listview/UI_ListBoxItemLayoutView.hpp"

#include "listview/sequence_messages.hpp"
#include "listview_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listview_test {
namespace {

using tolvu::sequence_key_set_t;
using tolvu::sequence_value_model_t;
namespace message = tolvu::sequence_message;

// Both line cells start as the empty dictionary, which stands for no message. No widget here is
// bound to them; the tests write the controller line and read the view line directly through
// layout_sheet().
const std::string nested_layout = R"(layout item {
interface:
    _sequence_controller_line : {};
    _sequence_view_line : {};
    view subview_root() {
        display_text(bind: @title, characters: 10, identifier: "title");
    }
})";
const std::string nested_layout_without_lines = R"(layout item {
    view subview_root() {
        display_text(bind: @title, characters: 10, identifier: "title");
    }
})";
// The defaults are pasted in as sheet source, so callers pass an expression such as "{ other: 1
// }". The result takes in items, which is how a nested edit gets into the value written back.
std::string nested_sheet(const std::string& defaults) {
    return "sheet item {\ninput:\n    defaults : " + defaults +
           ";\ninterface:\n    title : \"\";\n    items : [];\noutput:\n"
           "    result <== { title: title, items: items };\n}";
}
// @items is a name. The same word in quotes would be a string, which the row does not accept as a
// list attribute.
const std::string list_defaults = "{ meta: { list_attribute: @items } }";

// labels({"a", "b"}) gives [{label: "a"}, {label: "b"}].
array_t labels(std::initializer_list<const char*> texts) {
    array_t a;
    for (const char* t : texts) a.push_back(any_regular_t(dict({{"label", any_regular_t(t)}})));
    return a;
}
// Has the same two entries as the result of nested_sheet, so a written element can be compared
// with it directly.
dictionary_t element_of(const char* title, const array_t& items) {
    return dict({{"title", any_regular_t(title)}, {"items", any_regular_t(items)}});
}
// Follows the order of the model's keys and reads through each key's shared value, so the array
// can be compared with labels().
array_t nested_values(row_t& row) {
    array_t a;
    for (const key_t& k : row.nested_model().keys()) a.push_back(*k.value());
    return a;
}

// The outer model of one element, whose row is refreshed as its list would refresh it.
struct outer_t {
    sequence_value_model_t model;
    // Not owned, and null until Make sets it; refresh does nothing before that.
    row_t* row = nullptr;
    std::vector<dictionary_t> written;

    explicit outer_t(const dictionary_t& element) { model.push_back(any_regular_t(element)); }
    key_t key() const { return model.keys()[0]; }
    dictionary_t element() const { return key().value()->cast<dictionary_t>(); }
    row_t::setter_t setter() {
        return [this](const any_regular_t& v) {
            written.push_back(v.cast<dictionary_t>());
            model.set(key(), v);
        };
    }
    // As a view of the model: a refreshed element goes to the row's display.
    void refresh(key_t k, tolvu::copy_on_write<any_regular_t> v) {
        // While outer is attached as a view, the setter's model.set comes back here, so display
        // runs inside the row's own write.
        if (row && k == row->key()) row->display(v->cast<dictionary_t>());
    }
    // The other view calls do nothing, because these tests change the one outer element only by
    // setting it.
    void extend(key_t, key_t, tolvu::copy_on_write<any_regular_t>) {}
    void extend_set(key_t, const sequence_key_set_t&) {}
    void erase(const sequence_key_set_t&) {}
    void clear() {}
};

class NestedItemLists : public ListViewTest {
protected:
    // The row is complete before outer learns of it and before it has a setter, so filling the
    // nested model during construction cannot write to outer.
    row_ptr Make(outer_t& outer, const std::string& layout, const std::string& sheet) {
        row_ptr row = MakeRow(outer.key(), layout, sheet, outer.element());
        outer.row = row.get();
        row->monitor_set(outer.setter());
        return row;
    }
};

TEST_F(NestedItemLists, TheListAttributeComesFromDefaultsMeta) {
    // After the first case, the sheets lack a step of the path defaults, meta, list_attribute, or
    // end it with a string instead of a name. None of these may throw; the nested model just stays
    // empty although the element has two items.
    const struct {
        const char* title;
        std::string sheet;
        const char* attribute;
    } cases[] = {
        {"defaults.meta.list_attribute", nested_sheet(list_defaults), "items"},
        {"no defaults cell", "sheet item { interface: title : \"\"; items : []; }", ""},
        {"defaults without meta", nested_sheet("{ other: 1 }"), ""},
        {"meta without list_attribute", nested_sheet("{ meta: { other: @items } }"), ""},
        {"a list_attribute that is no name", nested_sheet("{ meta: { list_attribute: \"items\" } }"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        outer_t outer(element_of("Groceries", labels({"a", "b"})));
        const row_ptr row = Make(outer, nested_layout, c.sheet);
        EXPECT_EQ(row->list_attribute(), name_t(c.attribute));
        EXPECT_EQ(row->nested_model().size(), *c.attribute ? 2u : 0u);
    }
}

TEST_F(NestedItemLists, TheNestedModelFollowsTheElementWithoutWritingBack) {
    outer_t outer(element_of("Groceries", labels({"a", "b"})));
    const row_ptr row = Make(outer, nested_layout, nested_sheet(list_defaults));
    EXPECT_EQ(nested_values(*row), labels({"a", "b"}));
    const sequence_key_set_t keys = row->nested_model().keys();
    EXPECT_EQ(row->key_order(), std::vector<key_t>(keys.begin(), keys.end()));

    // The row is itself a view of its nested model, so this replacement comes back to it as view
    // calls. It must not treat them as edits, or showing an element would write to the model it
    // came from.
    row->display(element_of("Groceries", labels({"c"})));
    EXPECT_EQ(nested_values(*row), labels({"c"}));
    EXPECT_TRUE(outer.written.empty()) << "repopulating writes nothing back";
}

TEST_F(NestedItemLists, AnEmptyArrayReachesTheNestedListAsClearThenAnEmptyExtendSet) {
    outer_t outer(element_of("Groceries", labels({"a"})));
    const row_ptr row = Make(outer, nested_layout, nested_sheet(list_defaults));
    std::vector<any_regular_t> seen;
    boost::signals2::scoped_connection c = row->layout_sheet()->monitor_cell_value(
        name_t("_sequence_view_line"), [&](const any_regular_t& v) { seen.push_back(v); });
    // Drops anything reported while connecting, so that only the messages caused by display are
    // compared.
    seen.clear();

    row->display(element_of("Groceries", array_t()));
    EXPECT_EQ(row->nested_model().size(), 0u);
    // The null key as "before" means the end of the sequence. No empty dictionary comes between
    // the two messages on the view line.
    const std::vector<any_regular_t> expected = {
        any_regular_t(dict({{"command", any_regular_t(name_t("clear"))}})),
        any_regular_t(dict({{"command", any_regular_t(name_t("extend_set"))},
                            {"before", any_regular_t(key_t())},
                            {"key_set", any_regular_t(sequence_key_set_t())}})),
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(NestedItemLists, AnEditThroughTheControllerLineIsFoldedIntoTheOuterElement) {
    outer_t outer(element_of("Groceries", labels({"a", "b"})));
    const row_ptr row = Make(outer, nested_layout, nested_sheet(list_defaults));
    // boost::ref makes the holder call this very outer and not a copy, so refreshes reach the row
    // that Make stored in it.
    tolvu::sequence_view_holder_t outer_view(boost::ref(outer));
    outer.model.attach_view(outer_view);

    // What a nested list sends when its user adds an entry of a named kind.
    const dictionary_t added =
        dict({{"label", any_regular_t("c")}, {"_subview_name", any_regular_t(name_t("x"))}});
    tolvu::sheet_t& layout = *row->layout_sheet();
    // The command goes from the line to the nested model, whose extend reaches the row; the row
    // rebuilds items, the result changes and the setter writes the outer element.
    layout.set_input_cell(name_t("_sequence_controller_line"),
                          any_regular_t(dict({{"command", any_regular_t(name_t("push_back"))},
                                              {"value", any_regular_t(added)}})));
    layout.recalculate();

    // Exactly one write: the refresh that the write sets off must not produce another.
    ASSERT_EQ(outer.written.size(), 1u);
    EXPECT_EQ(outer.element(), element_of("Groceries", labels({"a", "b", "c"})))
        << "the array grows by one dictionary, without its _subview_name";
    const dictionary_t view_line = layout.lookup_variable(name_t("_sequence_view_line")).cast<dictionary_t>();
    // Had the row repopulated itself on that refresh, the last message here would be extend_set
    // and the nested keys would have been replaced in the middle of the edit.
    EXPECT_EQ(view_line.find(message::command)->second, any_regular_t(name_t("extend")));
    EXPECT_EQ(nested_values(*row).size(), 3u) << "the refresh of the row came while it was busy";

    // A later edit of the row's own cells keeps the nested edit.
    row->sheet()->set_input_cell(name_t("title"), any_regular_t("Shop"));
    row->sheet()->recalculate();
    // The result is computed from the title and items cells together, so items must already hold
    // all three entries, or this edit would drop "c".
    EXPECT_EQ(outer.element(), element_of("Shop", labels({"a", "b", "c"})));
    // The model must let go of the view while outer_view and the row still exist.
    outer.model.detach_view(outer_view);
}

TEST_F(NestedItemLists, InsertionsAndErasuresKeepTheModelsOrder) {
    outer_t outer(element_of("Groceries", labels({"a", "b"})));
    const row_ptr row = Make(outer, nested_layout, nested_sheet(list_defaults));
    const sequence_key_set_t keys = row->nested_model().keys();

    // Inserts before the key of "b", which gives a, x, b. The keys copied above still identify
    // their elements after the insertion.
    row->nested_model().insert(keys[1], any_regular_t(dict({{"label", any_regular_t("x")}})));
    EXPECT_EQ(outer.element(), element_of("Groceries", labels({"a", "x", "b"})));

    row->nested_model().erase(sequence_key_set_t({keys[0]}));
    EXPECT_EQ(outer.element(), element_of("Groceries", labels({"x", "b"})));

    // A key the row does not hold changes nothing in its order; the rebuild writes nothing new.
    const std::size_t writes = outer.written.size();
    // Calls the row directly, as the model would, with the key of "a" that is already gone. The
    // order stays x, b, and the rebuilt result equals the element, so the setter is not called.
    row->erase(sequence_key_set_t({keys[0]}));
    EXPECT_EQ(row->key_order().size(), 2u);
    EXPECT_EQ(outer.written.size(), writes);
}

TEST_F(NestedItemLists, WithoutLineCellsTheNestedModelStillFollowsTheElement) {
    outer_t outer(element_of("Groceries", labels({"a"})));
    const row_ptr row = Make(outer, nested_layout_without_lines, nested_sheet(list_defaults));
    // With no line cells to bind, the row attaches just itself, and no controller.
    EXPECT_EQ(row->nested_model().view_count(), 1u) << "only the row views it";
    EXPECT_EQ(row->nested_model().controller_count(), 0u);
    row->display(element_of("Groceries", labels({"b", "c"})));
    EXPECT_EQ(nested_values(*row), labels({"b", "c"}));
}

} // namespace
} // namespace listview_test
