// The sequence list in a view: its rows follow a host's sequence model through two cells, its
// commands and selection go through two more, and its rows come from resources read once.

#include "listview/UI_KivSequenceListBoxAdapter.hpp"

#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/assemblage.hpp"
#include "listview/sequence_messages.hpp"
#include "listview_test_support.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UserSimulator.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace listview_test {
namespace {

namespace ui = qirui::ui;
using tolvu::sequence_key_set_t;
using tolvu::sequence_value_model_t;

// The output has the same two fields as the elements built by item, so a row that nobody has
// edited gives back an equal dictionary. The empty name and the false are only starting values:
// RowsFollowTheModelInItsOrder finds the element's own name in this cell.
const std::string row_sheet_text = "sheet item { interface: name : \"\"; done : false; output: result <== "
                                   "{ name: name, done: done }; }";
// The text stands last in the row, which ClickRow depends on: a press at the right end must miss
// the checkbox, or it would tick the element instead of selecting the row.
const std::string row_layout_text = "layout item { view subview_root() { row() { checkbox(bind: @done, "
                                    "identifier: \"done\"); display_text(bind: @name, characters: 10); } } }";

// A row that holds a list of its own: its element's "items", shown by a sequence list bound to the
// row's two line cells.
const std::string group_layout_text = R"(layout group {
interface:
    _sequence_controller_line : {};
    _sequence_view_line : {};
    view subview_root() {
        column() {
            display_text(bind: @title, characters: 10);
            sequence_list(identifier: "nested", width: 150, height: 60, bind_view: @_sequence_view_line,
                          bind_controller: @_sequence_controller_line);
        }
    }
})";
// The result has no _subview_name, yet ARowsNestedListShowsAndEditsItsArray expects the edited
// element to keep it, so a row's result must not simply replace the whole element.
const std::string group_sheet_text = R"(sheet group {
input:
    defaults : { meta: { list_attribute: @items } };
interface:
    title : "";
    items : [];
output:
    result <== { title: title, items: items };
})";

// The extra text lands directly behind the last argument, so it must be empty or begin with a
// comma: ", context: @shop" gives "bind_list_view: @sel, context: @shop);". The cell names v, c,
// cmd and sel are used again by Open, Command and the selection test.
std::string list_layout(const std::string& extra) {
    return "layout l {\ninterface:\n    v: {}; c: {}; cmd: {}; sel: {};\n"
           "    view dialog(name: \"List\") {\n"
           "        sequence_list(identifier: \"list\", width: 200, height: 100, bind_view: @v, "
           "bind_controller: "
           "@c, bind_list_controller: @cmd, bind_list_view: @sel" +
           extra + ");\n    }\n}";
}

dictionary_t item(const char* name) {
    return dict({{"name", any_regular_t(name)}, {"done", any_regular_t(false)}});
}
// A name and a string are different types inside any_regular_t, so commands and row kinds are
// wrapped here while display texts are passed as plain strings.
any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}

// A test calls Open before it uses list or the sheets, while Fill may come before or after it. To
// open a second view, call Close first, as RowResourcesAreNamedByContextAndKindAndReadOnce does.
class SequenceListBox : public ListViewTest {
protected:
    // Close must run while the members still exist. After a test that closed the view itself it
    // finds null pointers and does nothing.
    ~SequenceListBox() override { Close(); }

    // Files the list may read: the default row kind, and "x" rows under the context "shop".
    std::map<std::string, std::string> files = {
        {"__default___item_attribute_set.kiv", row_layout_text},
        {"__default___item_attribute_set.mrt", row_sheet_text},
        {"shop_x.kiv", row_layout_text},
        {"shop_x.mrt", row_sheet_text},
        {"__default___group.kiv", group_layout_text},
        {"__default___group.mrt", group_sheet_text},
        {"__default___broken.kiv", row_layout_text},
        {"__default___broken.mrt", "sheet item { interface: name : ; }"},
    };
    // Names without an entry in files are recorded too, because the provider logs a name before it
    // looks it up.
    std::vector<std::string> read; // the resource names asked for, in order

    // The extra text may bind cells of model_sheet, such as @picked, so that sheet is parsed and
    // calculated before the layout is parsed against it.
    void Open(const std::string& extra = "",
              const std::string& model_sheet = "sheet s { interface: picked : 0; }") {
        model_sheet_m = std::make_shared<tolvu::sheet_t>();
        tolvu::install_sheet_lookup(*model_sheet_m);
        std::istringstream mirt(model_sheet);
        front_m = std::make_unique<UI_Kiv>(&supplier, static_cast<ui::UI_Node*>(nullptr));
        front_m->ParseMirtScript(mirt, model_sheet_m, "s");
        model_sheet_m->recalculate();
        // The lambda keeps a pointer to this fixture and looks into files at each request. An
        // unknown name yields an empty vector, not an exception.
        front_m->SetResourceProvider([this](name_t n) {
            read.push_back(n.c_str());
            const auto found = files.find(n.c_str());
            const std::string text = found == files.end() ? std::string() : found->second;
            return tolvu::vector<unsigned char>(text.begin(), text.end());
        });
        std::istringstream kiv(list_layout(extra));
        root_m.reset(front_m->ParseKivScript(kiv, model_sheet_m, nullptr));
        layout_sheet_m = root_m->GetKivViewHolder().GetLayoutSheet();
        bindings_m = std::make_unique<assemblage_t>();
        // The cells v and c live in the layout sheet, which exists only once the layout is parsed,
        // so the binding cannot come earlier.
        tolvu::attach_sequence_model_to_cells(model, *layout_sheet_m, name_t("v"), name_t("c"), *bindings_m);
        list = dynamic_cast<ui::UI_ListBox*>(
            ui::UserSimulator::FindNodeByID(root_m->GetRootNode().get(), "list"));
        ASSERT_NE(list, nullptr);
    }
    // The bindings go first, so no change of the model can reach a sheet whose view is going away.
    // Release gets the root while root_m still owns it, and reset follows. The pointer in list is
    // not cleared here and must not be used until the next Open.
    void Close() {
        bindings_m.reset();
        if (root_m) UI_Kiv::Release(root_m.get());
        root_m.reset();
    }

    row_t* Row(std::size_t i) const { return dynamic_cast<row_t*>(list->GetItem(i)); }
    // A press on the row's right end, over its text, which takes no press: the list's own.
    void ClickRow(std::size_t i, bool add = false) {
        ui::UserSimulator user;
        // For a row 180 wide and 20 high the press lands at (178, 10).
        const auto rect = Row(i)->UI_GetLocalRectF(false);
        user.ClickAt(Row(i), {rect.width - 2, rect.height / 2}, ui::kMouseButtonPrimary,
                     add ? ui::ModifierFlags(ui::kModifierControl) : ui::ModifierFlags());
    }
    // Comparing these keys with ModelKeys shows that the right rows stand in the right order, not
    // merely that the counts agree.
    std::vector<key_t> RowKeys() const {
        std::vector<key_t> keys;
        for (std::size_t i = 0; i != list->CountItems(); ++i) keys.push_back(Row(i)->key());
        return keys;
    }
    std::vector<key_t> ModelKeys() const {
        const sequence_key_set_t keys = model.keys();
        return std::vector<key_t>(keys.begin(), keys.end());
    }
    // The second pass leaves the empty dictionary in the cell, so no later recalculation finds the
    // old command there. If the first pass throws, that reset is skipped and the cell keeps the
    // faulty command until the next Command overwrites it.
    void Command(const dictionary_t& command) {
        layout_sheet_m->set_input_cell(name_t("cmd"), any_regular_t(command));
        layout_sheet_m->recalculate();
        layout_sheet_m->set_input_cell(name_t("cmd"), any_regular_t(dictionary_t()));
        layout_sheet_m->recalculate();
    }
    // The names count from zero, and tests rely on it: after one Fill, row 1 shows "item 1".
    void Fill(int n) {
        for (int i = 0; i != n; ++i)
            model.push_back(any_regular_t(item(("item " + std::to_string(i)).c_str())));
    }

    sequence_value_model_t model;
    // Borrowed from the view under root_m; valid from Open until Close.
    ui::UI_ListBox* list = nullptr;
    std::shared_ptr<tolvu::sheet_t> model_sheet_m;
    std::shared_ptr<tolvu::sheet_t> layout_sheet_m;

private:
    std::unique_ptr<UI_Kiv> front_m;
    std::unique_ptr<UI_QIRKivRoot> root_m;
    std::unique_ptr<assemblage_t> bindings_m;
};

TEST_F(SequenceListBox, RowsFollowTheModelInItsOrder) {
    Fill(3);
    Open(); // the model's elements reach the list as it is bound
    EXPECT_EQ(RowKeys(), ModelKeys());

    const sequence_value_model_t other;
    // The new element goes before the one at index 1, so the names become item 0, between, item 1,
    // item 2, and then last.
    model.insert(ModelKeys()[1], any_regular_t(item("between")));
    model.push_back(any_regular_t(item("last")));
    EXPECT_EQ(RowKeys(), ModelKeys());
    EXPECT_EQ(Row(1)->sheet()->lookup_variable(name_t("name")), any_regular_t("between"));

    // A set keeps the element's key, so row 0 stays in place and only its sheet changes.
    model.set(ModelKeys()[0], any_regular_t(item("renamed")));
    EXPECT_EQ(Row(0)->sheet()->lookup_variable(name_t("name")), any_regular_t("renamed"));

    model.clear();
    EXPECT_EQ(list->CountItems(), 0u);
}

TEST_F(SequenceListBox, ReleasingTheViewReleasesTheViewOfEveryRow) {
    Open();
    Fill(3);
    // Three rows with a view each, and the view that holds the list, make four.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 4u);
    Close(); // each row releases its own view while the list's view is being deleted
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(SequenceListBox, ExtendBeforeAKeyWithoutARowAppends) {
    Open();
    Fill(2);
    sequence_value_model_t other;
    // This key belongs to another model, so no row here carries it and the new row goes behind the
    // two present ones, at index 2.
    other.push_back(any_regular_t(item("elsewhere")));
    model.insert(other.keys()[0], any_regular_t(item("appended")));
    ASSERT_EQ(list->CountItems(), 3u);
    EXPECT_EQ(Row(2)->sheet()->lookup_variable(name_t("name")), any_regular_t("appended"));
}

TEST_F(SequenceListBox, ErasingRowsOneAndThreeLeavesTheOthers) {
    Open();
    Fill(5);
    const std::vector<key_t> keys = ModelKeys();
    sequence_value_model_t other;
    other.push_back(any_regular_t(0));
    // Removing row 1 first would move row 3 to index 2: the highest index goes first.
    model.erase(sequence_key_set_t({keys[3], other.keys()[0], keys[1]}));
    EXPECT_EQ(RowKeys(), (std::vector<key_t>{keys[0], keys[2], keys[4]}));
}

TEST_F(SequenceListBox, RowResourcesAreNamedByContextAndKindAndReadOnce) {
    Open();
    Fill(2);
    // A name is the context, an underscore, the kind and the ending: "__default__" and
    // "item_attribute_set" give "__default___item_attribute_set.kiv". The layout is asked for
    // before the sheet.
    EXPECT_EQ(read, (std::vector<std::string>{"__default___item_attribute_set.kiv",
                                              "__default___item_attribute_set.mrt"}))
        << "two rows of one kind read their resources once";
    // Closing before the model is cleared lets the second view start with an empty model and an
    // empty log.
    Close();

    read.clear();
    model.clear();
    Open(", context: @shop");
    dictionary_t x = item("x");
    // This field chooses the row kind; an element without it gets item_attribute_set.
    x[name_t("_subview_name")] = nm("x");
    model.push_back(any_regular_t(x));
    EXPECT_EQ(read, (std::vector<std::string>{"shop_x.kiv", "shop_x.mrt"}));
    EXPECT_EQ(Row(0)->sublayout_name(), name_t("x"));
}

TEST_F(SequenceListBox, ARowThatFailsIsReadAgainNextTime) {
    Open();
    dictionary_t broken = item("b");
    broken[name_t("_subview_name")] = nm("broken");
    // The sheet text of this kind has no value after "name :", so the failure comes only after
    // both resources were read. Nothing of the attempt may be kept, or the second push would add
    // no names to the log.
    EXPECT_THROW(model.push_back(any_regular_t(broken)), std::exception);
    EXPECT_THROW(model.push_back(any_regular_t(broken)), std::exception);
    EXPECT_EQ(read, (std::vector<std::string>{"__default___broken.kiv", "__default___broken.mrt",
                                              "__default___broken.kiv", "__default___broken.mrt"}));
    EXPECT_EQ(list->CountItems(), 0u);
}

TEST_F(SequenceListBox, KindsThatAreNoIdentifierNeverBecomeAPath) {
    Open();
    // Each kind holds a character that no identifier has: a dot, a slash, a space or a backslash.
    for (const char* kind : {"../secret", "a/b", "a.b", "a b", "..\\x"}) {
        SCOPED_TRACE(kind);
        dictionary_t element = item("e");
        element[name_t("_subview_name")] = nm(kind);
        try {
            model.push_back(any_regular_t(element));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "One or more resources are empty.");
        }
    }
    EXPECT_TRUE(read.empty()) << "nothing was asked for";
}

TEST_F(SequenceListBox, SelectingReportsTheIndicesThenAnEmptyDictionary) {
    Open(", multiple_selection: true");
    Fill(3);
    std::vector<any_regular_t> seen;
    boost::signals2::scoped_connection c =
        layout_sheet_m->monitor_cell_value(name_t("sel"), [&](const any_regular_t& v) { seen.push_back(v); });
    // Connecting already delivers the cell's present value, which is no report of a selection.
    seen.clear();

    ClickRow(2);
    // Row 0 is added after row 2, yet the report lists the indices in ascending order, {0, 2}.
    ClickRow(0, true);
    const auto select = [](std::initializer_list<double> indices) {
        array_t a;
        for (double i : indices) a.push_back(any_regular_t(i));
        return any_regular_t(dict({{"command", nm("select")}, {"value", any_regular_t(a)}}));
    };
    const std::vector<any_regular_t> expected = {select({2}), any_regular_t(dictionary_t()), select({0, 2}),
                                                 any_regular_t(dictionary_t())};
    EXPECT_EQ(seen, expected);
}

TEST_F(SequenceListBox, CommandsActOnTheRowsAndTheModel) {
    Open(", multiple_selection: true");
    Fill(5);
    const std::vector<key_t> keys = ModelKeys();
    const auto selected = [&] {
        // The set is ordered, so the result is ascending whatever order the command gave.
        const std::set<std::uint32_t> s = list->GetSelectedItems();
        return std::vector<std::uint32_t>(s.begin(), s.end());
    };
    const auto indices = [](std::initializer_list<any_regular_t> values) {
        return any_regular_t(array_t(values));
    };

    Command(dict({{"command", nm("select")}, {"value", indices({any_regular_t(0), any_regular_t(2)})}}));
    EXPECT_EQ(selected(), (std::vector<std::uint32_t>{0, 2}));
    // A select replaces the selection, so an empty array clears it.
    Command(dict({{"command", nm("select")}, {"value", indices({})}}));
    EXPECT_TRUE(selected().empty());
    // Indices that name no row, or are no whole number, are passed over.
    Command(dict(
        {{"command", nm("select")},
         {"value", indices({any_regular_t(-1), any_regular_t(7), any_regular_t(1.5), any_regular_t(3)})}}));
    EXPECT_EQ(selected(), (std::vector<std::uint32_t>{3}));
    // Unlike an unsuitable number, a string is not passed over: the whole command fails.
    EXPECT_THROW(Command(dict({{"command", nm("select")}, {"value", indices({any_regular_t("1")})}})),
                 tolvu::bad_cast);

    Command(dict({{"command", nm("select_all")}}));
    EXPECT_EQ(selected().size(), 5u);

    // insert before the lowest selected row; nothing with no selection.
    Command(dict({{"command", nm("select")}, {"value", indices({any_regular_t(4), any_regular_t(2)})}}));
    // With rows 4 and 2 selected the lowest is 2, so the new element takes index 2 and the former
    // third element moves to index 3.
    Command(dict({{"command", nm("insert")}, {"value", any_regular_t(item("inserted"))}}));
    ASSERT_EQ(model.size(), 6u);
    EXPECT_EQ(ModelKeys()[2].value()->cast<dictionary_t>(), item("inserted"));
    EXPECT_TRUE(ModelKeys()[3] == keys[2]);
    Command(dict({{"command", nm("select")}, {"value", indices({})}}));
    Command(dict({{"command", nm("insert")}, {"value", any_regular_t(item("nowhere"))}}));
    EXPECT_EQ(model.size(), 6u);

    // erase the selected rows' elements, then nothing is selected.
    Command(dict({{"command", nm("select")}, {"value", indices({any_regular_t(0), any_regular_t(2)})}}));
    Command(dict({{"command", nm("erase")}}));
    EXPECT_EQ(model.size(), 4u);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(RowKeys(), ModelKeys());

    Command(dict({{"command", nm("push_back")}, {"value", any_regular_t(item("pushed"))}}));
    EXPECT_EQ(model.size(), 5u);
    // Without a command the dictionary has no effect and raises no error, whereas the controller
    // line of a model rejects it.
    Command(dict({{"value", any_regular_t(item("no command"))}}));
    EXPECT_EQ(model.size(), 5u);

    Command(dict(
        {{"command", nm("debug_big_push_back")}, {"value", any_regular_t(dict({{"a", any_regular_t(1)}}))}}));
    // The command appends its value 100 times: 5 + 100 = 105. Each value checked below also
    // carries a "command" field, so the last element is not equal to the value that was sent.
    ASSERT_EQ(model.size(), 105u);
    EXPECT_EQ(ModelKeys()[104].value()->cast<dictionary_t>(),
              dict({{"a", any_regular_t(1)}, {"command", nm("push_back")}}));
    EXPECT_EQ(list->CountItems(), 105u);
}

TEST_F(SequenceListBox, ARowEditReachesTheModel) {
    Open();
    Fill(3);
    // Setting the cell stands for ticking the checkbox bound to it; the recalculation then carries
    // the row's new result to the model.
    Row(1)->sheet()->set_input_cell(name_t("done"), any_regular_t(true));
    Row(1)->sheet()->recalculate();
    EXPECT_EQ(ModelKeys()[1].value()->cast<dictionary_t>(),
              dict({{"name", any_regular_t("item 1")}, {"done", any_regular_t(true)}}));
}

TEST_F(SequenceListBox, ARowsNestedListShowsAndEditsItsArray) {
    Open();
    dictionary_t group = dict({{"_subview_name", nm("group")}, {"title", any_regular_t("Fruit")}});
    group[name_t("items")] =
        any_regular_t(array_t{any_regular_t(item("apple")), any_regular_t(item("pear"))});
    model.push_back(any_regular_t(group));
    ASSERT_EQ(list->CountItems(), 1u);
    auto* nested = dynamic_cast<ui::UI_ListBox*>(ui::UserSimulator::FindNodeByID(Row(0), "nested"));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->CountItems(), 2u) << "the nested list shows the element's array";

    // Ticking the second entry in the nested list reaches the outer model through both lists.
    auto* pear = dynamic_cast<row_t*>(nested->GetItem(1));
    pear->sheet()->set_input_cell(name_t("done"), any_regular_t(true));
    pear->sheet()->recalculate();
    // Only the second entry of items may differ; the title and the kind must survive the edit.
    dictionary_t expected = group;
    expected[name_t("items")] = any_regular_t(
        array_t{any_regular_t(item("apple")),
                any_regular_t(dict({{"name", any_regular_t("pear")}, {"done", any_regular_t(true)}}))});
    EXPECT_EQ(ModelKeys()[0].value()->cast<dictionary_t>(), expected);
    // The edited element comes back from the outer model, and that must not add its entries a
    // second time.
    EXPECT_EQ(nested->CountItems(), 2u);

    // A new value of the element from elsewhere refills the nested list.
    dictionary_t later = group;
    later[name_t("items")] = any_regular_t(array_t{any_regular_t(item("plum"))});
    model.set(ModelKeys()[0], any_regular_t(later));
    ASSERT_EQ(nested->CountItems(), 1u);
    EXPECT_EQ(dynamic_cast<row_t*>(nested->GetItem(0))->sheet()->lookup_variable(name_t("name")),
              any_regular_t("plum"));
}

TEST_F(SequenceListBox, TheSingleSelectionCellHoldsTheOneSelectedElement) {
    Open(", multiple_selection: true, single_selection: @picked");
    Fill(3);
    const auto picked = [&] { return model_sheet_m->lookup_variable(name_t("picked")); };
    ClickRow(1);
    EXPECT_EQ(picked(), any_regular_t(item("item 1")));
    ClickRow(2, true);
    // With two rows selected there is no single element, so the cell holds an empty value instead
    // of the last one.
    EXPECT_EQ(picked(), any_regular_t());

    // A plain click drops the earlier selection of rows 1 and 2 and leaves row 2 alone selected.
    ClickRow(2);
    Row(2)->sheet()->set_input_cell(name_t("done"), any_regular_t(true));
    Row(2)->sheet()->recalculate();
    EXPECT_EQ(picked(),
              any_regular_t(dict({{"name", any_regular_t("item 2")}, {"done", any_regular_t(true)}})))
        << "an edit in the single selected row sends its new value";
}

} // namespace
} // namespace listview_test
