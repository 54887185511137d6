// Graphic views in dialogs built from Kiv and Mirt text through the library's creators: the flyout
// sub-view's nested view over the dialog's cells and its release, exactly once, with the dialog,
// also after the view manager went or while it goes; and a user's changes of graphic controls
// reaching the cells.

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "adapters/UI_KivSubViewAdapter.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "controls/UI_Preview.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

constexpr const char* kOptions = "layout options { view subview(width: 120, height: 30) { "
                                 "checkbox(name: 'Soft', bind: @soft, identifier: 'soft'); } }";

class GraphicDialogs : public qirui_test::QiruiTest {
protected:
    GraphicDialogs() {
        UI_KivManager::TerminateInstance();
        front.SetResourceProvider([](name_t name) {
            tolvu::vector<unsigned char> bytes;
            const std::string text = name == name_t("options.kiv") ? kOptions : "";
            bytes.insert(bytes.end(), text.begin(), text.end());
            return bytes;
        });
    }
    ~GraphicDialogs() override {
        if (root) {
            UI_Kiv::Release(root);
            delete root;
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
        UI_KivManager::TerminateInstance();
    }

    void Build(const char* mirt, const std::string& kiv) {
        sheet = std::make_shared<tolvu::sheet_t>();
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream in(mirt);
        front.ParseMirtScript(in, sheet, "s.mrt");
        sheet->recalculate();
        std::istringstream layout(kiv);
        root = front.ParseKivScript(layout, sheet, nullptr);
        ASSERT_TRUE(root);
        root->GetRootNode()->UI_SetLocalRectF({0, 0, 400, 300});
        root->KIVAdjust(0, 400, 300, true);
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
    any_regular_t Cell(const char* name) { return sheet->lookup_variable(name_t(name)); }

    UI_Kiv front{&supplier, static_cast<ui::UI_Node*>(nullptr)};
    std::shared_ptr<tolvu::sheet_t> sheet;
    UI_QIRKivRoot* root = nullptr;
    ui::UserSimulator user;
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
    set_cell_and_update(*sheet, name_t("soft"), any_regular_t(false));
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

} // namespace
