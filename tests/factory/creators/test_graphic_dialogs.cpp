// Graphic views in dialogs built from Kiv and Mirt text through the library's creators: the flyout
// sub-view's nested view over the dialog's cells and its release, exactly once, with the dialog,
// also after the view manager went or while it goes; and a user's changes of graphic controls
// reaching the cells.

#include <memory>
#include <string>

#include "kiv_views_fixture.hpp"

#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "controls/UI_Preview.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/UI_Checkbox.hpp"

namespace {

using namespace kiv_views_test;

constexpr const char* kOptions = "layout options { view subview(width: 120, height: 30) { "
                                 "checkbox(name: 'Soft', bind: @soft, identifier: 'soft'); } }";

// The host's resources hold the flyout's layout "options.kiv".
class GraphicDialogs : public KivViews {
protected:
    GraphicDialogs() {
        front.SetResourceProvider([](name_t name) {
            tolvu::vector<unsigned char> bytes;
            const std::string text = name == name_t("options.kiv") ? kOptions : "";
            bytes.insert(bytes.end(), text.begin(), text.end());
            return bytes;
        });
    }

    // The dialog with a flyout whose popup holds the layout "options.kiv".
    void BuildFlyout() {
        Build(
            "sheet s { interface: soft: false; }",
            "layout l { view dialog() { flyout_subview(kiv_source: 'options.kiv', identifier: 'more'); } }");
    }
    controls::UI_FlyoutSubView& Flyout() {
        return dynamic_cast<controls::UI_FlyoutSubView&>(*front.GetUINodePtr("more"));
    }
    // The nested sub-view in the flyout's popup window (its background holder's child).
    UI_KivSubView* Nested() {
        controls::UI_FlyoutSubViewWindow* window = Flyout().GetWindow();
        if (!window || !window->GetChildCount() || !window->GetChild(0)->GetChildCount()) return nullptr;
        return dynamic_cast<UI_KivSubView*>(window->GetChild(0)->GetChild(0).get());
    }
};

TEST_F(GraphicDialogs, TheFlyoutsNestedViewWorksOnTheDialogsCells) {
    BuildFlyout();
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 2u) << "the dialog and the flyout's nested view";
    UI_KivSubView* nested = Nested();
    ASSERT_TRUE(nested) << "the popup holds the nested layout's sub-view";
    EXPECT_FALSE(nested->GetShowBorder());
    user.Click(&Flyout());
    ASSERT_TRUE(Flyout().IsOpen());
    auto* soft = dynamic_cast<ui::UI_Checkbox*>(user.FindNodeByID("soft"));
    ASSERT_TRUE(soft) << "on the screen in the popup";
    user.Click(soft);
    EXPECT_EQ(Cell("soft"), any_regular_t(true)) << "a cell of the dialog's sheet";
    Set("soft", any_regular_t(false));
    EXPECT_EQ(soft->GetValue(), ui::kCheckboxValueUnchecked);
}

// The root behaviour holds one verb per live view: it is empty once both views were deleted.
TEST_F(GraphicDialogs, ReleasingTheDialogReleasesTheNestedViewOnce) {
    BuildFlyout();
    const std::shared_ptr<tolvu::behavior_t> behavior = UI_KivManager::Instance().GetRootBehavior();
    UI_Kiv::Release(root);
    delete root;
    root = nullptr;
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    EXPECT_TRUE(behavior->empty());
}

TEST_F(GraphicDialogs, ADialogThatOutlivedItsManagerTakesTheNestedViewAlong) {
    BuildFlyout();
    const std::shared_ptr<tolvu::behavior_t> behavior = UI_KivManager::Instance().GetRootBehavior();
    UI_KivManager::TerminateInstance();
    // The host deletes what the manager let go of.
    delete &root->GetKivViewHolder();
    delete root;
    root = nullptr;
    EXPECT_TRUE(behavior->empty()) << "the nested view went too, and only once";
}

TEST_F(GraphicDialogs, ADialogDeletedWhileTheManagerGoesTakesTheNestedViewAlong) {
    BuildFlyout();
    UI_KivManager& manager = UI_KivManager::Instance();
    const std::shared_ptr<tolvu::behavior_t> behavior = manager.GetRootBehavior();
    // A host object that the manager keeps, and that deletes the dialog when the manager drops it.
    struct dialog_owner_t {
        explicit dialog_owner_t(UI_QIRKivRoot* r) : root(r) {}
        dialog_owner_t(const dialog_owner_t&) = delete;
        dialog_owner_t& operator=(const dialog_owner_t&) = delete;
        ~dialog_owner_t() {
            delete &root->GetKivViewHolder();
            delete root;
        }
        UI_QIRKivRoot* root;
    };
    manager.SetCustomVariablesCallback(
        [owner = std::make_shared<dialog_owner_t>(root)](name_t, const tolvu::sheet_t*) {
            return any_regular_t(static_cast<double>(owner.use_count()));
        });
    root = nullptr;
    UI_KivManager::TerminateInstance();
    EXPECT_TRUE(behavior->empty()) << "both views deleted inside the manager's termination";
}

TEST_F(GraphicDialogs, AUsersPicksReachTheCellsThroughTheBindings) {
    Build("sheet s { interface: anchor: @center; state: {}; shown: 1; }", R"(layout l { view dialog() {
        ref_point(bind: @anchor, identifier: 'anchor');
        preview(bind_controller: @state, width: 260, height: 280, identifier: 'preview');
    } })");
    auto* anchor =
        dynamic_cast<controls::UI_ReferencePoint*>(user.FindNodeByID(root->GetRootNode().get(), "anchor"));
    ASSERT_TRUE(anchor) << "found by its identifier, though not registered under it";
    EXPECT_EQ(anchor->GetSelectedIndex(), 4);
    const ui::RectT<std::int32_t> cell = anchor->GetCell(8);
    user.ClickAt(anchor, {cell.x + cell.width / 2.0f, cell.y + cell.height / 2.0f});
    EXPECT_EQ(Cell("anchor"), any_regular_t(name_t("bottom_right")));
    Set("anchor", any_regular_t(name_t("middle")));
    EXPECT_EQ(anchor->GetSelectedIndex(), -1);

    auto* preview = Control<controls::UI_Preview>("preview");
    ASSERT_TRUE(preview);
    const dictionary_t before = Cell("state").cast<dictionary_t>();
    EXPECT_FALSE(before.empty()) << "the layout's place reported the pane's size";
    user.Click(&preview->GetZoomInButton());
    const dictionary_t after = Cell("state").cast<dictionary_t>();
    EXPECT_EQ(tolvu::get_value(after, name_t("zoom")), any_regular_t(2.0));
    EXPECT_EQ(preview->GetImagePane().GetImage(), any_regular_t()) << "no view cell: nothing displayed";
}

} // namespace
