// The sub-view containers: the resources a name is read as, the views built from them and laid out
// to the container, the minimum size, switching between several sub-views by name, reloads and
// repeated names that never keep a released root, and the errors of bad scripts and nodes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "controls/UI_FramedSubView.hpp"
#include "hosting/UI_KivSubViewContainer.hpp"
#include "hosting_test_support.hpp"
#include "qircore/Error.hpp"
#include "qirui/ResourceManager.hpp"

namespace {

using namespace hosting_test;

/// The node of a test sub-view.
class TestSubView : public qirmirtkiv::controls::UI_FramedSubView {};

/// Where the layout items of the test sub-views were last placed, by the "width" they were made with.
std::map<int, tolvu::place_data_t>& placements() {
    // A function-local static lives for the whole test program, so entries written by one test
    // would still be there in the next; the fixture's constructor clears it.
    static std::map<int, tolvu::place_data_t> map;
    return map;
}

// The natural width doubles as the item's identity: measure reports key as the width, and place
// files the placement under the same key. Sub-views in one test need different widths, or the
// later placement overwrites the earlier one.
struct placed_box_t {
    int key;
    void measure(tolvu::extents_t& e) {
        e.horizontal.length = key;
        e.vertical.length = 10;
    }
    void place(const tolvu::place_data_t& p) { placements()[key] = p; }
};

// "subview" makes a sub-view root of a TestSubView as large as "width" and "height"; "node" a root
// over a plain node; "column" only a layout item.
WidgetNode subview_factory(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                           const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    const int width = read_int(parameters, "width");
    // The item is handed to the holder's assemblage before the engine gets a reference to it, so
    // the holder's clean-ups delete it, and do so even if the insertion below throws.
    auto* item = new tolvu::poly<tolvu::placeable>(placed_box_t{width});
    tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), item);
    tolvu::layout_attributes_t fill;
    // Filling in both directions lets the container's size override the measured one: the item of
    // "small" measures 200 by 10 but is placed at 100 by 50 once the container has that size.
    fill.horizontal.alignment = fill.vertical.alignment = tolvu::layout_attributes_alignment_t::align_fill;
    WidgetNode node;
    node.layout_position =
        holder.GetKivEngine().insert_item(parent.layout_position, fill, true, *item, false);
    // Stays null for "column", so the block below is skipped and the layout gets an item but no
    // root.
    boost::intrusive_ptr<ui::UI_Node> made;
    if (name == name_t("subview")) made = new TestSubView();
    if (name == name_t("node")) made = qirui_test::MakeNode("plain", nullptr);
    // The first control becomes the root. A later one in the same layout is neither registered nor
    // made a root, and its pointer ends with this call.
    if (made && !holder.GetQIRKivRoot()) {
        // The root node gets its size from the script before the container sees it. The minimum
        // height of 100 expected for "small" matches this rectangle, not the layout item, which
        // measures only 10 high.
        made->UI_SetLocalRectF(
            {0, 0, static_cast<float>(width), static_cast<float>(read_int(parameters, "height"))});
        // The border starts switched on so that a test can tell that the container switched it
        // off.
        if (auto* framed = dynamic_cast<TestSubView*>(made.get())) framed->SetShowBorder(true);
        holder.InsertControl(u"root", made);
        holder.SetQIRKivRoot(new SubViewQIRKivRoot(made.get(), "subview", token));
    }
    return node;
}

/// A resource manager that logs the resources asked for.
class LoggingResources : public ui::ResourceManager {
public:
    void Add(const char* name, const char* type, const std::string& text) {
        // The text is stored as plain bytes with no terminating zero. Adding a name and type a
        // second time replaces the text, which the repeated-name test relies on.
        SetResource(qircore::UTF8to16(name), qircore::UTF8to16(type),
                    std::vector<unsigned char>(text.begin(), text.end()));
    }
    bool HasResource(const ui::UString& name, const ui::UString& type) const override {
        // Logged before the lookup is forwarded, so a request that finds nothing or throws still
        // leaves its entry, in the order of asking.
        asked.push_back("has " + qircore::UTF16to8(name) + "." + qircore::UTF16to8(type));
        return ui::ResourceManager::HasResource(name, type);
    }
    std::vector<unsigned char> GetResource(const ui::UString& name, const ui::UString& type) const override {
        asked.push_back("get " + qircore::UTF16to8(name) + "." + qircore::UTF16to8(type));
        return ui::ResourceManager::GetResource(name, type);
    }
    // Mutable because the overridden lookups that write to it are const.
    mutable std::vector<std::string> asked;
};

// Writes a one-view script; SubView(200, 100) gives "layout l { view subview(width: 200, height:
// 100); }", which subview_factory turns into a root of that size.
std::string SubView(int width, int height) {
    return "layout l { view subview(width: " + std::to_string(width) + ", height: " + std::to_string(height) +
           "); }";
}

// Gives each test one container of either kind and two named layouts of different widths, 200 and
// 300, so their entries in placements() stay apart. Only "wide" has a sheet beside its layout.
class SubViewContainers : public HostingTest {
protected:
    SubViewContainers() {
        UseWidgetFactory(&subview_factory);
        placements().clear();
        resources.Add("small", "kiv", SubView(200, 100));
        resources.Add("wide", "kiv", SubView(300, 80));
        resources.Add("wide", "mrt", "sheet s { interface: x: 5; }");
    }
    ~SubViewContainers() override {
        // The containers are let go before the fixture's members and the HostingTest base are torn
        // down. A test that has already reset them loses nothing, as resetting an empty pointer
        // does nothing.
        single.reset();
        multi.reset();
    }

    // A null root counts as not shown, so the result can be tested without a check before the
    // call.
    static bool Shown(UI_QIRKivRoot* root) { return root && root->GetRootNode()->UI_IsShown(); }

    LoggingResources resources;
    boost::intrusive_ptr<UI_KivSubViewContainer> single = new UI_KivSubViewContainer();
    boost::intrusive_ptr<UI_KivMultiSubViewContainer> multi = new UI_KivMultiSubViewContainer();
};

TEST_F(SubViewContainers, ANameIsReadAsItsLayoutAndItsSheet) {
    EXPECT_EQ(single->UI_GetNodeID(), "kivSubView");
    EXPECT_EQ(multi->UI_GetNodeID(), "kivMultiSubView");
    single->ParseScript(&resources, u"wide");
    // The layout is fetched without asking first, as it is required. The sheet is optional, so its
    // presence is checked before it is read.
    EXPECT_EQ(resources.asked, (std::vector<std::string>{"get wide.kiv", "has wide.mrt", "get wide.mrt"}));
    ASSERT_TRUE(single->GetRoot());
    UI_KivViewHolder* holder = UI_KivManager::Instance().GetViewHolder(single->GetIdentifier());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetModelSheet()->lookup_variable(name_t("x")), any_regular_t(5.0))
        << "the sheet came along";
    EXPECT_EQ(single->GetRoot()->GetRootNode()->UI_GetParentNode(), single.get());
    EXPECT_FALSE(dynamic_cast<TestSubView&>(*single->GetRoot()->GetRootNode()).GetShowBorder())
        << "the border goes off";
    // Emptied so that the comparison below sees only the requests made for the empty name.
    resources.asked.clear();
    EXPECT_THROW(single->ParseScript(&resources, u""), std::runtime_error) << "no layout of that name";
    EXPECT_EQ(resources.asked, std::vector<std::string>{"get .kiv"}) << "an empty name reads the layout only";
}

TEST_F(SubViewContainers, TheViewIsLaidOutToTheWholePixelsOfTheContainer) {
    single->ParseScript(&resources, u"small");
    // The left edge is 10.5 and the right edge 10.5 + 99 = 109.5. They become 10 and 110, so the
    // view is 100 wide; rounding the width by itself would have given 99.
    single->UI_SetLocalRectF({10.5f, 0, 99.0f, 50.0f});
    EXPECT_EQ(placements()[200].horizontal.length, 100) << "110 - 10";
    EXPECT_EQ(placements()[200].vertical.length, 50);
}

TEST_F(SubViewContainers, TheMinimumSizeNeverShrinks) {
    multi->InsertSubView(&resources, u"wide");
    multi->InsertSubView(&resources, u"small");
    // Each direction keeps its own largest value: the width 300 comes from "wide" and the height
    // 100 from "small", although neither sub-view is 300 by 100.
    EXPECT_EQ(multi->GetMinWidth(), 300);
    EXPECT_EQ(multi->GetMinHeight(), 100);
    multi->SetMinWidth(1000);
    EXPECT_EQ(multi->GetMinWidth(), 1000);
}

TEST_F(SubViewContainers, SubViewsStayHiddenUntilActivatedAndSwitchByName) {
    multi->InsertSubView(&resources, u"wide");
    multi->InsertSubView(&resources, u"small");
    // Both roots are fetched before anything is activated, to show that inserting a sub-view makes
    // it available by name without showing it.
    UI_QIRKivRoot* wide = multi->GetSubView(u"wide");
    UI_QIRKivRoot* small = multi->GetSubView(u"small");
    ASSERT_TRUE(wide && small);
    EXPECT_EQ(UI_KivManager::Instance().GetViewHolder(u"wide")->GetQIRKivRoot(), wide)
        << "registered by name";
    EXPECT_FALSE(Shown(wide));
    EXPECT_FALSE(Shown(small));
    multi->ActivateSubView(u"wide");
    EXPECT_TRUE(Shown(wide));
    EXPECT_EQ(multi->GetRoot(), wide);
    multi->ActivateSubView(u"small");
    EXPECT_FALSE(Shown(wide));
    EXPECT_TRUE(Shown(small));
    EXPECT_EQ(multi->GetIdentifier(), u"small");
    multi->ActivateSubView(u"none");
    EXPECT_FALSE(Shown(small)) << "a name not held hides the current sub-view and shows nothing";
    EXPECT_EQ(multi->GetRoot(), nullptr);
    EXPECT_EQ(multi->GetSubView(u"none"), nullptr);
}

TEST_F(SubViewContainers, ARepeatedNameReplacesTheSubViewAndReleasesTheOldOne) {
    multi->InsertSubView(&resources, u"small");
    multi->ActivateSubView(u"small");
    UI_QIRKivRoot* first = multi->GetSubView(u"small");
    // This reference keeps the old node alive after its view is released, so its parent can still
    // be checked. The raw pointer first is dead after the second insert and must not be followed.
    const boost::intrusive_ptr<ui::UI_Node> first_node = first->GetRootNode();
    // A new size under the same name makes the replacement recognisable: a width of 250 can only
    // come from the second script, while a new root might reuse the old one's address.
    resources.Add("small", "kiv", SubView(250, 120));
    multi->InsertSubView(&resources, u"small");
    EXPECT_EQ(multi->GetSubViewCount(), 1u);
    UI_QIRKivRoot* second = multi->GetSubView(u"small");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetRootNode()->UI_GetLocalRectF(false).width, 250);
    EXPECT_EQ(multi->GetRoot(), nullptr) << "the active sub-view was the one released";
    EXPECT_EQ(first_node->UI_GetParentNode(), nullptr) << "the old node left the container";
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 1u);
}

TEST_F(SubViewContainers, AFailedReloadKeepsNoReleasedRoot) {
    single->ParseScript(&resources, u"small");
    // Held for the same reason as in the previous test: the node has to outlive its view for the
    // check of its parent.
    const boost::intrusive_ptr<ui::UI_Node> old_node = single->GetRoot()->GetRootNode();
    // An empty script is found as a resource but fails in the parser, so the error comes from the
    // layout and not from a missing name.
    resources.Add("broken", "kiv", "");
    try {
        single->ParseScript(&resources, u"broken");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("layout specifier required"));
    }
    // The old view is given up even though its replacement fails, so a failed reload leaves the
    // container empty instead of showing "small" again.
    EXPECT_EQ(single->GetRoot(), nullptr);
    EXPECT_EQ(single->GetChildCount(), 0u);
    EXPECT_EQ(old_node->UI_GetParentNode(), nullptr);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    multi->InsertSubView(&resources, u"small");
    EXPECT_THROW(multi->InsertSubView(&resources, u"broken"), std::runtime_error);
    EXPECT_EQ(multi->GetSubViewCount(), 1u) << "the table is unchanged by a failed insert";
}

TEST_F(SubViewContainers, ARootThatIsNoKivSubViewIsRefused) {
    // The factory gives "node" a root over a plain node, so the script parses and a root exists;
    // the failure comes only when that node is converted to a sub-view.
    resources.Add("plain", "kiv", "layout l { view node(width: 10, height: 10); }");
    try {
        single->ParseScript(&resources, u"plain");
        ADD_FAILURE() << "no error";
    } catch (const qircore::Error& e) {
        // GetText returns the whole string, key included, and not just the words after the equals
        // sign.
        EXPECT_EQ(e.GetText(), "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
        EXPECT_EQ(e.GetErrorGroup(), 105);
        EXPECT_EQ(e.GetErrorCode(), 21);
    }
    EXPECT_TRUE(single->GetRoot()) << "the single container keeps the root; it releases it when it goes";
    EXPECT_THROW(multi->InsertSubView(&resources, u"plain"), qircore::Error);
    EXPECT_EQ(multi->GetSubView(u"plain"), nullptr);
    // The one view left belongs to the single container, which is still holding its refused root.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 1u) << "the multi container released its view";
}

TEST_F(SubViewContainers, ANullResourceManagerLoadsNothing) {
    single->ParseScript(nullptr, u"small");
    EXPECT_EQ(single->GetRoot(), nullptr);
    multi->InsertSubView(nullptr, u"small");
    // The name is taken as the identifier even though nothing is loaded; the table and the manager
    // stay empty.
    EXPECT_EQ(multi->GetIdentifier(), u"small");
    EXPECT_EQ(multi->GetSubViewCount(), 0u);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(SubViewContainers, ALayoutWithoutARootLeavesNoView) {
    resources.Add("bare", "kiv", "layout l { view column(width: 5); }");
    // The layout parses without an error but makes only a layout item. With no root to show, the
    // container does not keep the view registered.
    single->ParseScript(&resources, u"bare");
    EXPECT_EQ(single->GetRoot(), nullptr);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(SubViewContainers, TheFrontTakesTheDrawSupplierOfItsNode) {
    boost::intrusive_ptr<ui::UI_Node> parent = qirui_test::MakeNode("p", nullptr);
    // Only the parent is given a supplier. The container gets one by being added as a child, so
    // the last check shows that it was taken over.
    parent->UI_SetDrawSupplier(&supplier);
    parent->ChildPushBack(single);
    EXPECT_EQ(single->GetDrawSupplier(), &supplier);
}

TEST_F(SubViewContainers, DestroyingAContainerReleasesItsViews) {
    single->ParseScript(&resources, u"small");
    multi->InsertSubView(&resources, u"wide");
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 2u);
    // The fixture's pointers are the last references to the containers here, so resetting them
    // runs the destructors and takes the count from 2 to 0.
    single.reset();
    multi.reset();
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

} // namespace
