// The toggle, link, tab, group and structure views built from Kiv text through the table of view
// names and bound to a sheet: clicks reach their cells, cells reach their controls, tabs and panels
// find each other, an optional panel's show and hide wait in the visible-change queue, a group's
// header is made and bound, and a button view runs its action.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/UI_ClickView.hpp"
#include "controls/UI_ControlLink.hpp"
#include "controls/UI_DisplayText.hpp"
#include "controls/UI_PlaceHolder.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_Divider.hpp"
#include "qirui/UI_OutlineBox.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_ToggleButtons.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/dictionary.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Gives each test one Mirt sheet and one view tree built over it, and checks both directions
// between them. Build parses the sheet, settles it, then parses the Kiv text into root; a test
// finds nodes with Node, acts through user or SetFromCode, and compares cells, node values and the
// recorded actions. The views are bound to the sheet, so Release has to take the tree down before
// another Build and before the members are destroyed.
class StructureViews : public qirui_test::QiruiTest {
protected:
    // Drops any manager left by an earlier test, so the count of zero that the destructor expects
    // concerns this test's views only.
    StructureViews() { UI_KivManager::TerminateInstance(); }
    ~StructureViews() override {
        // Comes before the count, since a tree that is still up would keep its view registered.
        // Because this runs after each test, the count also covers tests whose parse is meant to
        // throw: a failed creation must leave no view behind.
        Release();
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
        UI_KivManager::TerminateInstance();
    }

    /// The sheet from Mirt text, recalculated; `before` runs on it before the view is built.
    void Build(const char* mirt, const char* kiv, std::function<void(tolvu::sheet_t&)> before = {}) {
        sheet = std::make_shared<tolvu::sheet_t>();
        // The lambda holds a raw pointer on purpose: it is stored inside the sheet's own machine,
        // and a shared_ptr there would make the sheet own itself and never be freed.
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream m(mirt);
        front.ParseMirtScript(m, sheet, "s.mrt");
        sheet->recalculate();
        // Runs when the cells already have their computed values but no view reads them yet. A
        // hook that sets a cell has to recalculate by itself, as nothing does so between here and
        // the parse of the views.
        if (before) before(*sheet);
        // Each action becomes one string, its name, a space and its value as text, so that action
        // @apply with value 5 is recorded as "apply 5". An action without a value ends in "empty".
        front.SetActionHandler([this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + Text(value));
            return false;
        });
        std::istringstream k(kiv);
        root = front.ParseKivScript(k, sheet, nullptr);
        // ASSERT_TRUE returns from the function it stands in and so needs a void one; the tree is
        // therefore handed on through root and not as a result.
        ASSERT_TRUE(root);
    }
    // May be called more than once: the null check makes a second call do nothing. A test that
    // builds twice must call it in between, because Build overwrites root without looking at the
    // old tree.
    void Release() {
        if (!root) return;
        UI_Kiv::Release(root);
        delete root;
        root = nullptr;
    }
    // Null both when no node has the identifier and when the node is of another class, so a test
    // that asserts the pointer checks the kind of control too. The pointer does not own the node
    // and is dead after Release.
    template <typename T> T* Node(const char* id) { return dynamic_cast<T*>(front.GetUINodePtr(id).get()); }
    any_regular_t Cell(const char* name) { return sheet->lookup_variable(name_t(name)); }
    // Stands for a change made by the program and not by the user: it recalculates the sheet but
    // does not run the root behaviour, a difference the optional panel's test relies on.
    void SetFromCode(const char* name, const any_regular_t& value) {
        sheet->set_input_cell(name_t(name), value);
        sheet->recalculate();
    }
    // The conditional yields a plain character pointer, possibly into a temporary. That holds
    // because the returned std::string copies the characters before the temporary ends with the
    // return expression.
    static std::string Text(const any_regular_t& value) {
        return value == any_regular_t() ? "empty" : serialize_regular(value).c_str();
    }
    /// The node's rectangle relative to the dialog's content.
    static ui::RectT<float> InDialog(const ui::UI_Node* node) {
        // Adds the offset of each ancestor that itself has a parent, so the topmost node's own
        // position is left out. A view at y 5 in a panel at y 30 directly under the top node gives
        // 35; width and height stay the node's own.
        ui::RectT<float> r = node->UI_GetLocalRectF(true);
        for (const ui::UI_Node* p = node->UI_GetParentNode(); p && p->UI_GetParentNode();
             p = p->UI_GetParentNode()) {
            r.x += p->UI_GetLocalRectF(true).x;
            r.y += p->UI_GetLocalRectF(true).y;
        }
        return r;
    }

    UI_Kiv front{&supplier, static_cast<ui::UI_Node*>(nullptr)};
    std::shared_ptr<tolvu::sheet_t> sheet;
    // Owned by the fixture and deleted in Release; null whenever no tree is up.
    UI_QIRKivRoot* root = nullptr;
    std::vector<std::string> actions;
    ui::UserSimulator user;
};

TEST_F(StructureViews, TwoStateViewsSetTheirCellsAndFollowThem) {
    Build(R"(sheet s {
interface:
    bold : false;
    linked : 0;
    more : @closed;
})",
          R"(layout l { view dialog(name: "D") {
    toggle_button(name: "Bold", bind: @bold, identifier: "bold");
    link(bind: @linked, value_on: 1, value_off: 0, identifier: "link");
    reveal(name: "More", bind: @more, value_on: @open, identifier: "more");
} })");
    auto* bold = Node<ui::UI_TextButton>("bold");
    auto* link = Node<ui::UI_LinkButton>("link");
    auto* more = Node<ui::UI_DisclosureTriangleButton>("more");
    ASSERT_TRUE(bold && link && more);
    // The class alone proves little here, since the plain button view makes a UI_TextButton as
    // well; this flag is what the test checks beyond it.
    EXPECT_FALSE(bold->IsSpringLoaded());
    user.Click(bold);
    user.Click(link);
    user.Click(more);
    // The toggle names no value_on, and its click writes true; the link and the reveal write the
    // values they were given.
    EXPECT_EQ(Cell("bold"), any_regular_t(true));
    EXPECT_EQ(Cell("linked"), any_regular_t(1));
    // The cell began at @closed, which is not the value_on. The control therefore started in its
    // off state, and one click was enough to reach @open.
    EXPECT_EQ(Cell("more"), any_regular_t(name_t("open")));
    // This reveal has no value_off, so turning it off writes the empty value and does not bring
    // back the initial @closed.
    user.Click(more);
    EXPECT_EQ(Cell("more"), any_regular_t()) << "closed: the empty value";

    // Each cell gets the opposite of what the clicks left (true to false, 1 to 0, empty to @open),
    // so a control that ignored its cell would fail below.
    SetFromCode("bold", any_regular_t(false));
    SetFromCode("linked", any_regular_t(0));
    SetFromCode("more", any_regular_t(name_t("open")));
    EXPECT_EQ(bold->GetValue(), ui::kButtonValueOff);
    EXPECT_EQ(link->GetValue(), ui::kButtonValueOff);
    EXPECT_EQ(more->GetValue(), ui::kButtonValueOn);
}

TEST_F(StructureViews, TheLockButtonTakesAndSetsAButtonValue) {
    const char* mirt = "sheet s { interface: lock : 0; }";
    const char* kiv =
        R"(layout l { view dialog(name: "D") { qir_lock_button(bind: @lock, identifier: "lock"); } })";
    // The sheet text starts the cell with a number, but this view needs a value of the button's
    // own type. The hook swaps it in before the view is created and reads the cell.
    Build(mirt, kiv, [](tolvu::sheet_t& s) {
        s.set_input_cell(name_t("lock"), any_regular_t(ui::kButtonValueOn));
        s.recalculate();
    });
    auto* lock = Node<ui::UI_LockButton>("lock");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->GetValue(), ui::kButtonValueOn);
    user.Click(lock);
    EXPECT_EQ(Cell("lock"), any_regular_t(ui::kButtonValueOff));
    // The first view has to go before the cell changes its type, so that no live control is bound
    // to it when the number arrives.
    Release();

    // A cell that holds another type fails the view's creation.
    SetFromCode("lock", any_regular_t(1));
    std::istringstream k(kiv);
    try {
        // The result is not kept because creation has to throw. The sheet is the one from above,
        // whose cell now holds the number, and root stays null.
        front.ParseKivScript(k, sheet, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 is a test for a prefix; the type name after the
        // arrow is left out of the comparison and printed on failure.
        EXPECT_EQ(std::string(e.what()).rfind("bad_cast: double -> ", 0), 0u) << e.what();
    }
}

TEST_F(StructureViews, ATabGroupAndItsPanelsShareTheTabsAndTheCell) {
    Build(R"(sheet s {
interface:
    page : @advanced;
    detail : true;
})",
          R"(layout l { view dialog(name: "D") {
    tab_group(bind: @page, items: [{name: "General", value: @general}, {name: "Advanced", value: @advanced}],
              identifier: "pages") {
        panel(value: @general, identifier: "general") {
            checkbox(name: "Detail", bind: @detail, identifier: "detail");
        }
        panel(value: @advanced, identifier: "advanced") { static_text(name: "Nothing here", identifier: "note"); }
    }
} })");
    auto* tabs = Node<ui::UI_TabContainer>("pages");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->UI_GetNodeID(), "TabContainer");
    // The panels carry no index: value @general matches the first item and @advanced the second.
    // The identifiers therefore lead to the tab views that the container made from its items.
    EXPECT_EQ(front.GetUINodePtr("general"), tabs->GetTabView(0)) << "the panel adopted the tab of its value";
    EXPECT_EQ(front.GetUINodePtr("advanced"), tabs->GetTabView(1));
    auto* detail = Node<ui::UI_Checkbox>("detail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->UI_GetParentNode(), tabs->GetTabView(0).get()) << "a panel's views lie on its page";
    EXPECT_EQ(tabs->GetFrontTabIndex(), 1) << "the cell's tab in front";
    EXPECT_FALSE(tabs->GetTabView(0)->UI_IsShown());

    // The tab group has its size from the layout; the pages lie below the tabs.
    const ui::RectT<float> area = tabs->UI_GetLocalRectF(true);
    EXPECT_GT(area.width, 0);
    // A page's rectangle is relative to the container, so its top equals the height of the strip
    // of tabs above it.
    EXPECT_EQ(tabs->GetTabView(0)->UI_GetLocalRectF(true).y, ui::UI_TabWell::kTabWellHeight);
    const ui::RectT<float> box = detail->UI_GetLocalRectF(true);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.y + box.height, tabs->GetTabView(0)->UI_GetLocalRectF(true).height);

    // A point near the strip's top left corner falls on the first tab, so the cell takes that
    // tab's value, @general.
    user.ClickAt(tabs->GetTabWell(), {5, 5});
    EXPECT_EQ(Cell("page"), any_regular_t(name_t("general")));
    EXPECT_TRUE(tabs->GetTabView(0)->UI_IsShown());
    // The checkbox lies on the General page, which was hidden at the start, so it is clicked only
    // after the tab click brought that page up.
    user.Click(detail);
    EXPECT_EQ(Cell("detail"), any_regular_t(false));
    SetFromCode("page", any_regular_t(name_t("advanced")));
    EXPECT_EQ(tabs->GetFrontTabIndex(), 1);
    // The front tab was 1 just before, so finding 1 again shows that an unknown value leaves the
    // choice alone and does not fall back to the first tab.
    SetFromCode("page", any_regular_t(name_t("elsewhere")));
    EXPECT_EQ(tabs->GetFrontTabIndex(), 1) << "a value no tab carries";
}

// The pages of a tab group lie over each other, and a panel's baselines take part in the guides of the
// overlay: the n-th row of the page in back sits at the height of the n-th row of the page in front. A
// panel that masks its baselines keeps its rows to itself.
TEST_F(StructureViews, ThePagesOfATabGroupShareTheirRowsUnlessAPanelMasksItsBaselines) {
    // Both passes build the same layout; only the second panel's parameters differ, so a
    // difference in its rows comes from the mask.
    for (const char* mask : {"", ", guide_mask: [@guide_baseline]"}) {
        SCOPED_TRACE(*mask ? "masked" : "shared");
        // The first raw string ends after "value: @b", since the parenthesis before the quote
        // belongs to its delimiter, and the last one begins with the real closing parenthesis. The
        // mask text thus lands inside the panel's parameter list.
        Build("sheet s { interface: page : @a; }", (std::string(R"(layout l { view dialog(name: "D") {
    tab_group(bind: @page, items: [{name: "A", value: @a}, {name: "B", value: @b}]) {
        panel(value: @a) {
            group(name: "Frame", identifier: "frame") { checkbox(name: "Inside", identifier: "a1"); }
            checkbox(name: "Below", identifier: "a2");
        }
        panel(value: @b)") + mask + R"() {
            checkbox(name: "First", identifier: "b1");
            checkbox(name: "Second", identifier: "b2");
        }
    }
} })")
                                                       .c_str());
        // The checkbox a1 lies inside the frame and the others directly on their pages, so local
        // positions could not be compared; all five are brought to the dialog's coordinates.
        const ui::RectT<float> frame = InDialog(Node<ui::UI_Node>("frame"));
        const ui::RectT<float> a1 = InDialog(Node<ui::UI_Node>("a1"));
        const ui::RectT<float> a2 = InDialog(Node<ui::UI_Node>("a2"));
        const ui::RectT<float> b1 = InDialog(Node<ui::UI_Node>("b1"));
        const ui::RectT<float> b2 = InDialog(Node<ui::UI_Node>("b2"));
        if (!*mask) {
            // The first row of page A is pushed down by the frame around it, and page B's first
            // row follows although it has no frame.
            EXPECT_EQ(b1.y, a1.y) << "the first rows share the baseline inside the frame";
            EXPECT_EQ(b2.y, a2.y);
        } else {
            EXPECT_EQ(b1.y, frame.y) << "each page's first row at its page's top";
            // With a first row at y 40 and 16 high, the second would stand at 40 + 16 + 10 = 66.
            // Page A's second row is lower still, as the frame needs more room.
            EXPECT_EQ(b2.y, b1.y + b1.height + 10) << "the next row the panel's spacing below";
            EXPECT_LT(b2.y, a2.y);
        }
        // The next pass assigns a new root, so this tree has to be taken down here; the destructor
        // only sees the last one.
        Release();
    }
}

// Shared by the two tests below, so that an optional and a plain panel face the same start: more
// is false, and a panel with value true begins hidden.
const char* const optional_sheet = R"(sheet s {
interface:
    more : false;
    extra : false;
})";

TEST_F(StructureViews, AnOptionalPanelShowsAndHidesThroughTheVisibleChangeQueue) {
    Build(optional_sheet, R"(layout l { view dialog(name: "D") {
    column() {
        checkbox(name: "More", bind: @more, identifier: "toggle");
        optional(bind: @more, value: true, identifier: "extra") {
            checkbox(name: "Extra", bind: @extra, identifier: "extra_box");
        }
        static_text(name: "After", identifier: "after");
    }
} })");
    auto* extra = Node<ui::UI_TabView>("extra");
    auto* toggle = Node<ui::UI_Checkbox>("toggle");
    auto* after = Node<ui::UI_StaticText>("after");
    ASSERT_TRUE(extra && toggle && after);
    EXPECT_FALSE(extra->UI_IsShown()) << "hidden by the queue when the front ran the root behaviour";
    // Measured while the panel is hidden, this is the reference for the rest of the test: the text
    // below must stay here while the show waits, move down once it is done, and come back to
    // exactly this height.
    const float collapsed = InDialog(after).y;

    // From code (no root behaviour): the show waits in the queue.
    SetFromCode("more", any_regular_t(true));
    EXPECT_FALSE(extra->UI_IsShown());
    EXPECT_EQ(InDialog(after).y, collapsed);
    // Carries out the waiting show and lays the dialog out again; until this call both the
    // visibility and the position of the text are unchanged.
    UI_Kiv::RunRootBehavior();
    EXPECT_TRUE(extra->UI_IsShown());
    const float expanded = InDialog(after).y;
    EXPECT_GT(expanded, collapsed) << "the panel takes its room in the new layout";

    // A click runs the root behaviour: hidden, and the layout closes the gap.
    user.Click(toggle);
    EXPECT_EQ(Cell("more"), any_regular_t(false));
    EXPECT_FALSE(extra->UI_IsShown());
    EXPECT_EQ(InDialog(after).y, collapsed);
}

TEST_F(StructureViews, APanelShowsAndHidesAtOnceAndKeepsItsRoom) {
    Build(optional_sheet, R"(layout l { view dialog(name: "D") {
    column() {
        checkbox(name: "More", bind: @more, identifier: "toggle");
        panel(bind: @more, value: true, identifier: "extra") { checkbox(name: "Extra", identifier: "extra_box"); }
        static_text(name: "After", identifier: "after");
    }
} })");
    auto* extra = Node<ui::UI_TabView>("extra");
    auto* after = Node<ui::UI_StaticText>("after");
    ASSERT_TRUE(extra && after);
    EXPECT_FALSE(extra->UI_IsShown());
    const float y = InDialog(after).y;
    SetFromCode("more", any_regular_t(true));
    EXPECT_TRUE(extra->UI_IsShown()) << "no root behaviour needed";
    // The panel is already visible. The call is made all the same, to show that no waiting change
    // moves the text below afterwards, as it would for an optional panel.
    UI_Kiv::RunRootBehavior();
    EXPECT_EQ(InDialog(after).y, y) << "its layout item never changes";
}

TEST_F(StructureViews, AGroupFramesItsViewsUnderAHeader) {
    // The Kiv text needs a named raw string delimiter because its headers contain a parenthesis
    // followed by a quote, which would end a plain raw string early.
    Build(R"(sheet s { interface: enabled : false; inner : false; mode : 2; })",
          R"kiv(layout l { view dialog(name: "D") {
    group(name: "Options", identifier: "options") { checkbox(name: "A", identifier: "a"); }
    group(header: "checkbox(name: 'Enabled', bind: @enabled, identifier: 'enabled')", identifier: "switch") {
        guide_consumer(consume_horizontal: 1) { checkbox(name: "Inner", bind: @inner, identifier: "inner"); }
    }
    group(header: "'just a text'", identifier: "plain") { }
    group(header: "popup(items: [{name: 'One', value: 1}, {name: 'Two', value: 2}], bind: @mode, identifier: 'mode')",
          identifier: "with_popup") { }
} })kiv");
    auto* options = Node<ui::UI_OutlineBox>("options");
    ASSERT_TRUE(options);
    EXPECT_EQ(front.GetUINodePtr("a")->UI_GetParentNode(), options);
    controls::UI_DisplayText* title = nullptr;
    // The header made from a group's name has no identifier to look up, so it is searched among
    // the frame's direct children, where the checkbox sits as well.
    for (const auto& child : options->GetChildren())
        if (auto* t = dynamic_cast<controls::UI_DisplayText*>(child.get())) title = t;
    ASSERT_TRUE(title) << "the name's header";
    EXPECT_EQ(title->GetValueText()->GetValue(), u"Options");
    EXPECT_GT(options->GetLocalClipRect().width, 0) << "the frame opens around the header";
    // The frame's top edge is set at half the header's height, rounded down: a header 17 high
    // gives an inset of 8.
    EXPECT_EQ(options->GetInset().y, std::floor(title->UI_GetLocalRectF(true).height * 0.5f));

    auto* with_switch = Node<ui::UI_OutlineBox>("switch");
    auto* enabled = Node<ui::UI_Checkbox>("enabled");
    ASSERT_TRUE(with_switch && enabled);
    EXPECT_EQ(enabled->UI_GetParentNode(), with_switch) << "the header's control sits in the frame";
    EXPECT_EQ(front.GetUINodePtr("inner")->UI_GetParentNode(), with_switch)
        << "a guide consumer makes no control: the views inside it go to the group";
    user.Click(enabled);
    EXPECT_EQ(Cell("enabled"), any_regular_t(true));

    // The header parses, but it yields a string and not a call that makes a control. The group is
    // still created, without a header and without an error.
    EXPECT_EQ(Node<ui::UI_OutlineBox>("plain")->GetChildCount(), 0u) << "an expression of no header kind";
    auto* mode = Node<ui::UI_Popup>("mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->UI_GetParentNode(), Node<ui::UI_OutlineBox>("with_popup"));
    // The cell holds 2, so the second item is shown and not the first.
    EXPECT_EQ(mode->GetValueString(), u"Two") << "the cell's value chooses its entry";
}

TEST_F(StructureViews, AGroupHeaderThatIsNoExpressionFailsTheView) {
    // Build is not used because it asserts that a tree came back, while this parse has to throw.
    // No cell is bound, so an empty sheet is enough.
    sheet = std::make_shared<tolvu::sheet_t>();
    std::istringstream k(
        R"(layout l { view dialog(name: "D") { group(header: "checkbox(", identifier: "g") { } } })");
    try {
        front.ParseKivScript(k, sheet, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The parser's error in the header's text, then where the group stands in the layout.
        const std::string report = e.what();
        // The header lacks its closing parenthesis, and the report starts with that inner error.
        // The outer place follows later in the same text, so it is searched for anywhere.
        EXPECT_EQ(report.rfind("Expected \"close_parenthesis\", Found \"eof\"\nFile: inlined\n", 0), 0u)
            << report;
        EXPECT_NE(report.find("File: layout description"), std::string::npos) << report;
    }
}

TEST_F(StructureViews, AButtonViewRunsItsActionAndFollowsItsCellsInvariant) {
    Build(R"(sheet s {
interface:
    w : 10;
output:
    result <== { w: w };
invariant:
    positive <== w > 0;
})",
          R"(layout l { view dialog(name: "D") {
    button_view(action: @apply, value: 5, identifier: "plain") { static_text(name: "Apply", identifier: "label"); }
    button_view(action: @commit, bind: @result, identifier: "bound") { static_text(name: "Commit"); }
} })");
    auto* plain = Node<controls::UI_ClickView>("plain");
    auto* bound = Node<controls::UI_ClickView>("bound");
    ASSERT_TRUE(plain && bound);
    EXPECT_EQ(front.GetUINodePtr("label")->UI_GetParentNode(), plain) << "the nested views lie inside";
    // The click goes to the text inside the button view, not to the view itself, and must still
    // run the action of the view around it.
    user.Click(front.GetUINodePtr("label").get());
    ASSERT_EQ(actions, (std::vector<std::string>{"apply 5"}));

    EXPECT_TRUE(bound->UI_IsEnabled());
    // The values that contribute to the cell and differ from those at the view's creation.
    SetFromCode("w", any_regular_t(12));
    user.Click(bound);
    ASSERT_EQ(actions.size(), 2u);
    // Only the parts that matter are compared: the action's name at the start, then the
    // contributing entry and the new value of w wherever they stand.
    EXPECT_EQ(actions[1].rfind("commit ", 0), 0u);
    EXPECT_NE(actions[1].find("contributing"), std::string::npos) << actions[1];
    EXPECT_NE(actions[1].find("w: 12"), std::string::npos) << actions[1];
    // The view is bound to result, which is computed from w, and the invariant reads w too. With
    // -1 the test w > 0 fails and the view is disabled, although nothing in the view names the
    // invariant.
    SetFromCode("w", any_regular_t(-1));
    EXPECT_FALSE(bound->UI_IsEnabled()) << "the invariant fails";
    // A disabled view swallows the click: the count of actions stays at the two from before.
    user.Click(bound);
    EXPECT_EQ(actions.size(), 2u);
    SetFromCode("w", any_regular_t(3));
    EXPECT_TRUE(bound->UI_IsEnabled());
}

TEST_F(StructureViews, SeparatorsFillAlongTheirOrientation) {
    Build("sheet s { }", R"(layout l { view dialog(name: "D") {
    row() {
        separator(orientation: @vertical, identifier: "v");
        column() {
            separator(identifier: "h");
            static_text(name: "A line of some length", identifier: "line");
            static_text(name: "B");
        }
    }
} })");
    auto* v = Node<ui::UI_Divider>("v");
    auto* h = Node<ui::UI_Divider>("h");
    auto* line = Node<ui::UI_StaticText>("line");
    ASSERT_TRUE(v && h && line);
    EXPECT_TRUE(v->IsVertical());
    // The vertical separator is 2 thick and takes its length from the row; the one without an
    // orientation is horizontal and swaps the two measures.
    EXPECT_EQ(v->UI_GetLocalRectF(true).width, 2);
    EXPECT_GT(v->UI_GetLocalRectF(true).height, 20) << "the height of the row";
    // The longer of the two texts sets the column's width, so the separator is compared with that
    // one.
    EXPECT_EQ(h->UI_GetLocalRectF(true).width, line->UI_GetLocalRectF(true).width)
        << "the width of the column";
    EXPECT_EQ(h->UI_GetLocalRectF(true).height, 2);
}

TEST_F(StructureViews, AControlLinkBoundByBindViewOnlyShowsItsCell) {
    Build("sheet s { interface: linked : 1; }", R"(layout l { view dialog(name: "D") {
    controllink(bind_view: @linked, value_on: 1, identifier: "shown");
    controllink(bind: @linked, value_on: 1, value_off: 0, identifier: "bound");
} })");
    auto* shown = Node<controls::UI_ControlLink>("shown");
    auto* bound = Node<controls::UI_ControlLink>("bound");
    ASSERT_TRUE(shown && bound);
    EXPECT_FALSE(shown->IsBound());
    // The display-only link is clicked first, while the cell is 1. A write from it would change
    // the cell before the bound link is tried.
    user.Click(shown);
    EXPECT_EQ(Cell("linked"), any_regular_t(1)) << "a display-only link";
    user.Click(bound);
    // The cell was 1, so the bound link was on and its click wrote value_off.
    EXPECT_EQ(Cell("linked"), any_regular_t(0));
    EXPECT_EQ(shown->GetValue(), ui::kButtonValueOff) << "and both follow the cell";
}

TEST_F(StructureViews, APlaceHolderIsABoxOfItsSizeThatNoIdentifierFinds) {
    Build("sheet s { }", R"(layout l { view dialog(name: "D") {
    placeholder(name: "Later", width: 50, height: 20, identifier: "p");
} })");
    EXPECT_EQ(front.GetUINodePtr("p"), nullptr);
    const controls::UI_PlaceHolder* box = nullptr;
    // As no identifier leads to the box, the whole tree is walked with a stack of nodes still to
    // visit. The loop stops at the first match, before another node could reset box to null.
    std::vector<const ui::UI_Node*> todo{root->GetRootNode().get()};
    while (!todo.empty() && !box) {
        const ui::UI_Node* n = todo.back();
        todo.pop_back();
        box = dynamic_cast<const controls::UI_PlaceHolder*>(n);
        for (const auto& c : n->GetChildren()) todo.push_back(c.get());
    }
    ASSERT_TRUE(box);
    EXPECT_EQ(box->UI_GetLocalRectF(true).width, 50);
    EXPECT_EQ(box->UI_GetLocalRectF(true).height, 20);
    EXPECT_EQ(box->GetText(), u"Later");
}

// A view that the host keeps after the manager is gone works on its own: its adapters reach their
// view through the holder they were made for, not through a manager.
TEST_F(StructureViews, AViewKeepsWorkingAfterItsManagerIsGone) {
    Build("sheet s { interface: title : \"Go\"; flag : false; }", R"(layout l { view dialog(name: "D") {
    checkbox(name: @title, bind: @flag, identifier: "check");
    button(name: @title, action: @ok, identifier: "ok");
    checkbox(name: "Labelled", label: @title, identifier: "labelled");
} })");
    auto* check = Node<ui::UI_Checkbox>("check");
    auto* ok = Node<ui::UI_TextButton>("ok");
    ASSERT_TRUE(check && ok);
    const float check_width = check->UI_GetLocalRectF(false).width;
    const float ok_width = ok->UI_GetLocalRectF(false).width;
    // Taken while the tree is intact, because the test deletes the holder itself at the end.
    UI_KivViewHolder* holder = &root->GetKivViewHolder();

    // Comes before any change to the cells, so all the updates and the click below have to work
    // without the manager.
    UI_KivManager::TerminateInstance();
    SetFromCode("title", any_regular_t(tolvu::string_t("A much longer title")));
    EXPECT_EQ(check->GetText(), u"A much longer title");
    EXPECT_EQ(ok->GetText(), u"A much longer title");
    EXPECT_GT(check->UI_GetLocalRectF(false).width, check_width) << "the view was laid out again";
    EXPECT_GT(ok->UI_GetLocalRectF(false).width, ok_width);
    user.Click(check);
    EXPECT_EQ(Cell("flag"), any_regular_t(true)) << "a user's change still reaches the sheet";

    // No manager holds the view any more: what the host made is the host's to delete.
    delete holder;
    delete root;
    // Keeps the destructor's Release from touching the tree a second time.
    root = nullptr;
}

} // namespace
