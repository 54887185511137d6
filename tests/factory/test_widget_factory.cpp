// The widget factory's common procedure: the defaults of the widget kinds under a layout theme, the
// hook-up into the layout engine and the nodes creators return.

#include <string>
#include <vector>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/adapter_test_support.hpp"
#include "factory/WidgetFactory.hpp"
#include "hosting/HostingConstants.hpp"
#include "hosting/UI_LayoutTheme.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace {

using namespace adapter_test;
using tolvu::layout_attributes_t;

// A leaf with a fixed size of 10 by 10 that records how often it was measured and where it was
// placed, so layout results can be checked as plain numbers.
class PlainAdapter : public UI_KivNodeAdapterBase {
public:
    PlainAdapter(name_t, const dictionary_t& p, const WidgetNode&, const FactoryToken& token)
        : UI_KivNodeAdapterBase(p, token, true) {}
    void measure(tolvu::extents_t& e) {
        e.horizontal.length = 10;
        e.vertical.length = 10;
        ++measured;
    }
    void place(const tolvu::place_data_t& p) { x = p.horizontal.position; }
    int measured = 0;
    // Starts at -1 because 0 is a valid position: the first item in a row is placed there.
    int x = -1;
};

class WidgetFactory : public AdapterTest {};

// Order: vertical first, horizontal first, vertical second, horizontal second, then the spacing.
// Margins of 4 and 8 with spacing 6 read "4 8 4 8 / 6", so swapped axes would show.
std::string margins(const layout_attributes_t& a) {
    return std::to_string(a.vertical.margin.first) + " " + std::to_string(a.horizontal.margin.first) + " " +
           std::to_string(a.vertical.margin.second) + " " + std::to_string(a.horizontal.margin.second) +
           " / " + std::to_string(a.spacing[1]);
}

// These are the values a kind has when no theme is named. Placements repeat across kinds: dialog
// and button_view share row's 2, group, subview and panel share column's 1, and tab_group shares
// overlay's 3. The three kinds with create false are the ones a theme treats differently.
TEST_F(WidgetFactory, KindDefaultsWithoutALayoutTheme) {
    PlainAdapter* adapter = Make<PlainAdapter>(parameters({}));
    const struct {
        widget_kind_t kind;
        const char* margins;
        std::uint32_t placement;
        bool create;
    } cases[] = {
        {widget_kind_t::plain, "0 0 0 0 / 10", 0, true},
        {widget_kind_t::dialog, "10 10 10 10 / 20", 2, true},
        {widget_kind_t::group, "10 10 10 10 / 10", 1, true},
        {widget_kind_t::column, "0 0 0 0 / 10", 1, false},
        {widget_kind_t::row, "0 0 0 0 / 10", 2, false},
        {widget_kind_t::overlay, "0 0 0 0 / 10", 3, false},
        {widget_kind_t::subview, "5 5 5 5 / 10", 1, true},
        {widget_kind_t::tab_group, "10 10 10 10 / 0", 3, true},
        {widget_kind_t::panel, "2 2 2 2 / 10", 1, true},
        {widget_kind_t::button_view, "2 2 2 2 / 10", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const layout_attributes_t a = KindDefaults(c.kind, *adapter);
        EXPECT_EQ(margins(a), c.margins);
        EXPECT_EQ(a.placement, c.placement);
        EXPECT_EQ(a.create, c.create);
    }
    const layout_attributes_t plain = KindDefaults(widget_kind_t::plain, *adapter);
    EXPECT_EQ(plain.horizontal.alignment, 6);
    EXPECT_EQ(KindDefaults(widget_kind_t::separator, *adapter).horizontal.alignment, 4);
}

// The entry without a kind name serves kinds that have no entry of their own. Its margins of 1 and
// spacing of 7 occur nowhere else, so a result shows whether it was used.
TEST_F(WidgetFactory, KindDefaultsUnderALayoutTheme) {
    UI_LayoutTheme theme(false);
    theme.AddThemeEntry({name_t("t"), name_t("group"), 4, 8, 4, 8, 6, 3}, false);
    theme.AddThemeEntry({name_t("t"), name_t("buttongroup"), 4, 8, 4, 8, 6, 3}, false);
    theme.AddThemeEntry({name_t("t"), name_t(), 1, 1, 1, 1, 7, 3}, false);
    theme.AddSpacingOverride({name_t("wide"), name_t(), 30}, false);
    UI_KivManager::Instance().SetLayoutTheme(theme);
    holder->SetLayoutTheme(name_t("t"));
    PlainAdapter* adapter = Make<PlainAdapter>(parameters({}));
    // The spacing parameter holds a name, which is looked up among the theme's overrides. It
    // replaces the group entry's 6 with 30 and leaves the margins as they were.
    PlainAdapter* spaced = Make<PlainAdapter>(parameters({{"spacing", any_regular_t(name_t("wide"))}}));

    EXPECT_EQ(margins(KindDefaults(widget_kind_t::group, *adapter)), "4 8 4 8 / 6");
    EXPECT_EQ(margins(KindDefaults(widget_kind_t::buttongroup, *adapter)), "0 0 0 0 / 6"); // margins after
    EXPECT_EQ(margins(KindDefaults(widget_kind_t::column, *adapter)), "0 0 0 0 / 10");     // creates nothing
    EXPECT_EQ(margins(KindDefaults(widget_kind_t::group, *spaced)), "4 8 4 8 / 30");
    // A plain widget keeps its own defaults even though the entry without a kind name exists.
    EXPECT_EQ(margins(KindDefaults(widget_kind_t::plain, *adapter)), "0 0 0 0 / 10");

    // With the toolkit setting on, a kind that creates nothing takes the spacing, never the margins.
    qirui::ui::UI_NodeManager::Get()->GetCustomSettingsManager()->SetValue(ApplyMarginAndSpacingSetting(),
                                                                           true);
    EXPECT_EQ(margins(KindDefaults(widget_kind_t::column, *adapter)), "0 0 0 0 / 7");
    // Taken out again because it lives in the node manager's settings, outside this test's own
    // objects.
    qirui::ui::UI_NodeManager::Get()->GetCustomSettingsManager()->RemoveValue(ApplyMarginAndSpacingSetting());

    // The holder still names theme "t", which the emptied theme no longer has. A group then
    // throws; it does not fall back to the "10 10 10 10 / 10" it gets when no theme is named.
    theme.ResetTheme();
    UI_KivManager::Instance().SetLayoutTheme(theme);
    EXPECT_THROW(KindDefaults(widget_kind_t::group, *adapter), std::runtime_error);
}

TEST_F(WidgetFactory, HookUpInsertsInTheParentsOrderAndNodesKeepTheirParents) {
    PlainAdapter* row = Make<PlainAdapter>(parameters({}));
    layout_attributes_t row_attributes;
    row_attributes.placement = tolvu::layout_attributes_placement_t::place_row;
    // Without spacing, the positions below are sums of widths alone.
    row_attributes.spacing[1] = 0;
    WidgetNode top;
    const auto row_position = HookUpAdapter(*token, row_attributes, true, parameters({}), row, top);
    const std::size_t before = holder->GetAssemblage().size();
    // The node keeps its own copy of the parent, so it does not depend on the local variable top.
    // The view's assemblage owns that copy.
    const WidgetNode row_node = MakeWidgetNode(holder->GetAssemblage(), row_position, u"row", top, true,
                                               false, keyboard_t::iterator());
    EXPECT_EQ(holder->GetAssemblage().size(), before + 1); // the parent copy's deletion
    ASSERT_TRUE(row_node.parent);
    EXPECT_TRUE(row_node.reverse);

    std::vector<PlainAdapter*> children;
    for (int i = 0; i != 3; ++i) {
        children.push_back(Make<PlainAdapter>(parameters({})));
        // No order is passed for the child: it comes from the reverse flag of row_node. The middle
        // child's margin of 3 does not move it or its neighbours, so widths of 10 give 0, 10 and
        // 20.
        HookUpAdapter(*token, layout_attributes_t(), false,
                      parameters({{"margin", any_regular_t(i == 1 ? 3 : 0)}}), children.back(), row_node);
    }
    holder->GetKivEngine().evaluate(0, 0, 0);
    // Reversed: the last one defined comes first.
    EXPECT_EQ(children[2]->x, 0);
    EXPECT_EQ(children[1]->x, 10);
    EXPECT_EQ(children[0]->x, 20);
    // One evaluation measures a child once.
    for (PlainAdapter* c : children) EXPECT_EQ(c->measured, 1);
    // The value must be a bool: an int 1 reads as not reversed and does not throw.
    EXPECT_FALSE(ReadReverse(parameters({{"reverse", any_regular_t(1)}})));
    EXPECT_TRUE(ReadReverse(parameters({{"reverse", any_regular_t(true)}})));
}

} // namespace
