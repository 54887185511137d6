// A list row: its sub-layout over its own sheet, the element shown in it and the edits written back.

#include "listview/UI_ListBoxItemLayoutView.hpp"

#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "listview_test_support.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UserSimulator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace listview_test {
namespace {

using tolvu::sequence_value_model_t;

// An outer model of one element and the setter a list would give its row: the model's set.
struct outer_t {
    // Holds the one element the tests start with. key() takes the first of the model's keys, so
    // key(), element() and the setter's write all need the model to be non-empty.
    sequence_value_model_t model;
    // Records what the row sends, before the model changes. An empty vector proves that nothing
    // was sent, which the element alone could not show, since writing an equal value leaves it
    // looking the same.
    std::vector<dictionary_t> written;

    explicit outer_t(const dictionary_t& element) { model.push_back(any_regular_t(element)); }
    key_t key() const { return model.keys()[0]; }
    row_t::setter_t setter() {
        // The lambda captures this, so the outer_t must outlive the row. The tests declare outer
        // before row, and the row is therefore destroyed first.
        return [this](const any_regular_t& v) {
            written.push_back(v.cast<dictionary_t>());
            model.set(key(), v);
        };
    }
    dictionary_t element() const { return key().value()->cast<dictionary_t>(); }
};

// Changes a cell of the row's own sheet as a bound widget would. The recalculation updates the
// result cell, so any write back has already happened when this returns and the callers can check
// written at once.
void edit(row_t& row, const char* cell, const any_regular_t& value) {
    row.sheet()->set_input_cell(name_t(cell), value);
    row.sheet()->recalculate();
}

class ListItemLayoutView : public ListViewTest {};

TEST_F(ListItemLayoutView, ShowsItsElementInItsOwnSheetAndLayout) {
    // The sheet has no cell called "unrelated", so building the row must tolerate element entries
    // that match no cell.
    const dictionary_t element = dict(
        {{"name", any_regular_t("Milk")}, {"done", any_regular_t(true)}, {"unrelated", any_regular_t(1)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);

    EXPECT_EQ(row->UI_GetNodeID(), "UI_ListBoxItemLayoutView");
    // The element has no "_subview_name", so the row takes the default kind.
    EXPECT_EQ(row->sublayout_name(), name_t("item_attribute_set"));
    EXPECT_EQ(row->sheet()->lookup_variable(name_t("name")), any_regular_t("Milk"));
    EXPECT_EQ(row->sheet()->lookup_variable(name_t("done")), any_regular_t(true));
    ASSERT_EQ(row->GetChildCount(), 1u);
    EXPECT_EQ(row->GetChild(0).get(), &row->root_subview());
    EXPECT_FALSE(row->root_subview().GetShowBorder());
    // The row is as large as its layout: a check box and a display text of 10 characters in a row.
    const auto rect = row->UI_GetLocalRectF(false);
    EXPECT_GT(rect.width, 60.f);
    EXPECT_GT(rect.height, 0.f);
    // The row counts as one view. It must be released by the end of the test body, because the
    // fixture's destructor expects the count to be 0.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 1u);
}

TEST_F(ListItemLayoutView, WritesEditsBackOnlyOnceItHasASetterAndOnlyWhenTheyChangeTheElement) {
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}, {"done", any_regular_t(false)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);

    // The result becomes {Milk, true} while the element is {Milk, false}, so the missing setter is
    // the one thing that keeps written empty.
    edit(*row, "done", any_regular_t(true));
    EXPECT_TRUE(outer.written.empty()) << "no setter yet";

    // Installing the setter does not send the earlier edit, although the sheet has done as true
    // and the element still has false.
    row->monitor_set(outer.setter());
    // This does change the result, from done true back to false, but the new result equals the
    // element and is dropped. The next edit sets the value the cell already has.
    edit(*row, "done", any_regular_t(false));
    edit(*row, "name", any_regular_t("Milk"));
    EXPECT_TRUE(outer.written.empty()) << "a result equal to the element is not written";

    edit(*row, "done", any_regular_t(true));
    ASSERT_EQ(outer.written.size(), 1u);
    EXPECT_EQ(outer.element(), dict({{"name", any_regular_t("Milk")}, {"done", any_regular_t(true)}}));
}

TEST_F(ListItemLayoutView, TheResultReplacesTheElementButKeepsItsKind) {
    // The element has no "done", so that cell starts at the sheet's false. The edit makes the
    // result {Milk, true}; the row adds "_subview_name" to it and "extra" is lost, which gives the
    // three entries expected below.
    const dictionary_t element = dict({{"_subview_name", any_regular_t(name_t("item_attribute_set"))},
                                       {"name", any_regular_t("Milk")},
                                       {"extra", any_regular_t(7)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);
    row->monitor_set(outer.setter());

    edit(*row, "done", any_regular_t(true));
    EXPECT_EQ(outer.element(), dict({{"name", any_regular_t("Milk")},
                                     {"done", any_regular_t(true)},
                                     {"_subview_name", any_regular_t(name_t("item_attribute_set"))}}))
        << "entries the result lacks go, except the kind";
}

TEST_F(ListItemLayoutView, AUserClickInTheRowReachesTheModel) {
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}, {"done", any_regular_t(false)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);
    row->monitor_set(outer.setter());

    qirui::ui::UserSimulator user;
    auto* box =
        dynamic_cast<qirui::ui::UI_Checkbox*>(qirui::ui::UserSimulator::FindNodeByID(row.get(), "done"));
    // The cast gives null if no node has the identifier or if the node is no check box, so the
    // test stops here before Click would use it.
    ASSERT_NE(box, nullptr);
    // No recalculation is asked for here, unlike in edit(): the click itself must carry the change
    // from the check box through the bound cell and the result to the setter.
    user.Click(box);
    EXPECT_EQ(outer.element().find(name_t("done"))->second, any_regular_t(true));
}

TEST_F(ListItemLayoutView, DisplayShowsANewValueWithoutWritingItBack) {
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}, {"done", any_regular_t(false)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);
    row->monitor_set(outer.setter());

    // Both values differ from the element in the model, so an echo from display would be seen in
    // written. Showing the same value a second time must be just as silent.
    const dictionary_t later = dict({{"name", any_regular_t("Bread")}, {"done", any_regular_t(true)}});
    row->display(later);
    row->display(later);
    EXPECT_EQ(row->sheet()->lookup_variable(name_t("name")), any_regular_t("Bread"));
    EXPECT_TRUE(outer.written.empty());
}

// The row compares the kind it was made with to the kind of the element shown, taking a missing
// "_subview_name" as "item_attribute_set" on both sides. In the last case "other_kind" meets an
// element without a kind, so the default differs from it and display throws.
TEST_F(ListItemLayoutView, DisplayKeepsTheKindOfTheRow) {
    const name_t other("other_kind");
    struct case_t {
        const char* title;
        bool row_has_kind; // the element the row was made with names "other_kind"
        const char* shown; // the "_subview_name" displayed; null: none
        bool fails;
    } cases[] = {
        {"default kind, none shown (the same default as at construction)", false, nullptr, false},
        {"default kind shown by name", false, "item_attribute_set", false},
        {"another kind shown", false, "other_kind", true},
        {"named kind, the same shown", true, "other_kind", false},
        {"named kind, none shown means the default", true, nullptr, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        dictionary_t element = dict({{"name", any_regular_t("Milk")}});
        if (c.row_has_kind) element[name_t("_subview_name")] = any_regular_t(other);
        outer_t outer(element);
        const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);

        dictionary_t shown = dict({{"name", any_regular_t("Bread")}});
        if (c.shown) shown[name_t("_subview_name")] = any_regular_t(name_t(c.shown));
        std::string error;
        try {
            row->display(shown);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // The text stays empty when display does not throw, so this one comparison covers both
        // outcomes.
        EXPECT_EQ(error,
                  c.fails ? "Changing the list item type is not supported. Use erase/insert instead" : "");
        // A refused element must leave the row as it was: the kind has to be checked before any
        // cell is set, or the sheet would show "Bread" after the error.
        EXPECT_EQ(row->sheet()->lookup_variable(name_t("name")), any_regular_t(c.fails ? "Milk" : "Bread"));
    }
}

TEST_F(ListItemLayoutView, ARowWithoutAResultCellOnlyDisplays) {
    // There is no output section and so no result cell. Building the row and giving it a setter
    // must both work all the same.
    const std::string sheet = "sheet item { interface: name : \"\"; done : false; }";
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, sheet, element);
    row->monitor_set(outer.setter());
    edit(*row, "done", any_regular_t(true));
    EXPECT_TRUE(outer.written.empty());
}

TEST_F(ListItemLayoutView, ARowWhoseElementWasErasedWritesNothingBack) {
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}, {"done", any_regular_t(false)}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);
    row->monitor_set(outer.setter());

    // The row is not a view of this model, so nothing tells it about the erasure and its key now
    // belongs to a removed element. A write back would run the setter, whose key() would then
    // index an empty key set.
    outer.model.erase(outer.model.keys());
    edit(*row, "done", any_regular_t(true)); // its list has not removed the row yet
    EXPECT_TRUE(outer.written.empty());
    EXPECT_EQ(outer.model.size(), 0u);
}

TEST_F(ListItemLayoutView, TheTopViewMustBeASubview) {
    // The top view is a plain row() where item_layout has subview_root().
    const std::string layout = "layout item { view row() { checkbox(bind: @done); } }";
    const dictionary_t element;
    outer_t outer(element);
    try {
        static_cast<void>(MakeRow(outer.key(), layout, item_sheet, element));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "UI_ListBoxItemLayoutView: the layout's top view must be a subview");
    }
    // The constructor throws, so the row's own destructor does not run. What was made up to that
    // point has to be released by other means for the count to return to 0.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u) << "the view made for it is released";
}

TEST_F(ListItemLayoutView, SheetErrorsNameTheRow) {
    const dictionary_t element;
    outer_t outer(element);
    try {
        // The cell "name" has a colon but no initial value, so the sheet text does not parse.
        static_cast<void>(MakeRow(outer.key(), item_layout, "sheet item { interface: name : ; }", element));
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("UI_ListBoxItemLayoutView"), std::string::npos) << e.what();
    }
}

// Sheets of rows made while this is installed read only their own cells.
void own_lookup(tolvu::sheet_t& sheet) {
    // With this lookup a name that is no cell of the sheet, such as align_left, is an error
    // instead of a value.
    tolvu::install_sheet_lookup(sheet);
}

TEST_F(ListItemLayoutView, LayoutKeywordsAreValuesUnlessASetupCallbackIsInstalled) {
    // align_left is written without @, so it is looked up as a variable and its value depends on
    // the lookup the sheet was given.
    const std::string sheet =
        "sheet item { interface: name : \"\"; done : false; output: where <== align_left; }";
    const dictionary_t element;
    outer_t outer(element);
    {
        const row_ptr row = MakeRow(outer.key(), item_layout, sheet, element);
        EXPECT_EQ(row->sheet()->lookup_variable(name_t("where")), any_regular_t(name_t("align_left")));
    }
    row_t::SetVirtualMachineSetupCallback(&own_lookup);
    EXPECT_THROW(static_cast<void>(MakeRow(outer.key(), item_layout, sheet, element)), std::exception);
    // The callback is static and applies to rows made by later tests too, so it has to be removed
    // before this test ends. EXPECT_THROW does not leave the function, so this line is reached
    // even if nothing was thrown.
    row_t::SetVirtualMachineSetupCallback(nullptr);
    const row_ptr again = MakeRow(outer.key(), item_layout, sheet, element);
    EXPECT_EQ(again->sheet()->lookup_variable(name_t("where")), any_regular_t(name_t("align_left")));
}

TEST_F(ListItemLayoutView, WideningTheRowSolvesItsLayoutForTheNewWidth) {
    const dictionary_t element = dict({{"name", any_regular_t("Milk")}});
    outer_t outer(element);
    const row_ptr row = MakeRow(outer.key(), item_layout, item_sheet, element);
    const auto natural = row->UI_GetLocalRectF(false);
    const auto subview_before = row->root_subview().UI_GetLocalRectF(true);

    // Only the width grows. If the natural width were 120, the row and its sub-view would both
    // have to be 170 wide afterwards, with their heights unchanged.
    row->UI_SetLocalRectF({0, 0, natural.width + 50, natural.height});
    EXPECT_EQ(row->UI_GetLocalRectF(false).width, natural.width + 50);
    // The sub-view is placed by the solve for the new width; the row keeps the height it had.
    const auto subview_after = row->root_subview().UI_GetLocalRectF(true);
    EXPECT_EQ(subview_after.width, natural.width + 50);
    EXPECT_EQ(subview_after.height, subview_before.height);
    EXPECT_EQ(row->UI_GetLocalRectF(false).height, natural.height);
}

} // namespace
} // namespace listview_test
