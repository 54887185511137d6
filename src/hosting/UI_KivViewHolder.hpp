#pragma once

// UI_KivViewHolder: the owner of everything that belongs to one live view: its two sheets, its layout
// engine, its adapters, its controls by identifier, the clean-up list of its bindings, the initial
// focus choice, the view root and the theme and font it was laid out with. It also applies the view's
// pending show and hide changes in one relayout (VisibleChangeQueue.hpp), and follows the toolkit's
// theme changes (SharedFunctionList.hpp). Its adapters are UI_KivOwnedAdapter (UI_KivOwnedAdapter.hpp).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "hosting/SharedFunctionList.hpp"
#include "hosting/VisibleChangeQueue.hpp"
#include "layout/kiv.hpp"
#include "property_model/behavior.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "win32/base_types.hpp"

namespace tolvu {
class sheet_t;
}
namespace qircore::filesupport {
class Dir;
}
namespace qirui::pennet {
class SupplierInterface;
}
namespace qirui::utility {
class PennetImageResourceCache;
}
namespace qirui::ui {
class UI_Node;
class UI_Dialog;
} // namespace qirui::ui

namespace qirmirtkiv {

class assemblage_t;
class UI_KivOwnedAdapter;
class UI_LayoutTheme;
class UI_QIRKivRoot;
struct WidgetNode;

class QMK_EXPORT UI_KivViewHolder {
public:
    /// The root behaviour and the layout theme are shared with the view manager, which runs the
    /// behaviour after every change that reaches a sheet and whose theme the host may replace; the
    /// holder adds its visible-change run to the behaviour and keeps both alive, so a holder that
    /// outlives its manager still refers to a live behaviour and theme. The run stays dormant while
    /// the queue has nothing pending, so a turn of the behaviour costs nothing for idle views.
    /// Without a theme the holder has the default theme of its own.
    UI_KivViewHolder(const qircore::UString& identifier, std::shared_ptr<tolvu::sheet_t> modelSheet,
                     std::shared_ptr<tolvu::sheet_t> layoutSheet,
                     const qirui::pennet::SupplierInterface* supplier, const qircore::UString& resourceFolder,
                     std::shared_ptr<tolvu::behavior_t> rootBehavior, qirui::ui::UI_Node* parent, HWND window,
                     const qircore::ImmutableString& rootThemeName,
                     std::shared_ptr<const UI_LayoutTheme> layoutThemes = nullptr);
    UI_KivViewHolder(const UI_KivViewHolder&) = delete;
    UI_KivViewHolder& operator=(const UI_KivViewHolder&) = delete;
    /// Erases its verb, deletes the adapters, empties its theme-change functions, runs the clean-up
    /// actions, then frees the rest (the layout engine last but the sheets). The root is not deleted.
    ~UI_KivViewHolder();

    /// Appends the adapter unless it is there already; the holder owns it from then on.
    void InsertAdapter(UI_KivOwnedAdapter* adapter);
    std::size_t AdapterCount() const noexcept { return adapters_m.size(); }

    /// Registers a node under an identifier; an identifier already present keeps its first node.
    void InsertControl(const qircore::UString& identifier, boost::intrusive_ptr<qirui::ui::UI_Node> node);
    /// The node registered under the identifier, or null.
    boost::intrusive_ptr<qirui::ui::UI_Node> GetControl(const qircore::UString& identifier) const;
    /// Moves `node` into the control of the nearest node of the parent chain that creates a control;
    /// does nothing when there is none or it registered no control.
    void AddToParent(const WidgetNode& parent, boost::intrusive_ptr<qirui::ui::UI_Node> node);

    /// The first call chooses the initial focus; later calls change nothing.
    void SetFocusedNode(boost::intrusive_ptr<qirui::ui::UI_Node> node);
    /// A proposal: the first one wins unless it was replaceable and a non-replaceable one follows.
    void SetFocusedNodeDefault(boost::intrusive_ptr<qirui::ui::UI_Node> node, bool replaceable);
    const boost::intrusive_ptr<qirui::ui::UI_Node>& GetFocusedNode() const noexcept { return focused_m; }

    void SetRootNode(boost::intrusive_ptr<qirui::ui::UI_Dialog> node);
    UI_QIRKivRoot* GetQIRKivRoot() const noexcept { return root_m; }
    /// Stores the root (not owned); an empty layout theme becomes the root's default layout theme.
    void SetQIRKivRoot(UI_QIRKivRoot* root);
    /// The root's node; the root must be set.
    boost::intrusive_ptr<qirui::ui::UI_Node> GetRootContainer() const;

    /// The name of the layout theme the view's containers and labels take their spacing from.
    const tolvu::name_t& GetLayoutTheme() const noexcept { return layout_theme_m; }
    void SetLayoutTheme(const tolvu::name_t& theme) { layout_theme_m = theme; }
    /// The theme entries and spacing overrides of every layout theme, looked up by that name.
    const UI_LayoutTheme& GetLayoutThemeTable() const noexcept { return *layout_themes_m; }
    qircore::ImmutableString GetRootThemeName() const { return root_theme_name_m; }
    qircore::UString GetIdentifier() const { return identifier_m; }
    const qirui::pennet::SupplierInterface* GetDrawSupplier() const noexcept { return supplier_m; }
    void SetDrawSupplier(const qirui::pennet::SupplierInterface* supplier) noexcept { supplier_m = supplier; }
    HWND GetPlatformWindow() const noexcept { return window_m; }
    qirui::ui::UI_Node* GetTopLevelParent() const noexcept { return parent_m; }
    const std::shared_ptr<tolvu::sheet_t>& GetLayoutSheet() const noexcept { return layout_sheet_m; }
    const std::shared_ptr<tolvu::sheet_t>& GetModelSheet() const noexcept { return model_sheet_m; }
    qirui::utility::PennetImageResourceCache& GetImageCache() const noexcept { return *image_cache_m; }
    const qircore::filesupport::Dir& GetResourceFolder() const noexcept { return *resource_folder_m; }

    tolvu::kiv_t& GetKivEngine() noexcept { return engine_m; }
    /// Whether a layout script is being built into the view. Its builder lays the whole view out
    /// when it ends, so a relayout asked for until then (a bound value shown for the first time)
    /// is left to it. Builds may nest (a script embedded in a view of another).
    bool IsBuilding() const noexcept { return building_m != 0; }
    void BeginBuilding() noexcept { ++building_m; }
    void EndBuilding() noexcept { --building_m; }
    visible_change_queue_t& GetVisibleChangeQueue() noexcept { return queue_m; }
    assemblage_t& GetAssemblage() noexcept { return *assemblage_m; }
    tolvu::behavior_t& GetRootBehavior() noexcept { return *root_behavior_m; }

private:
    void HandleThemeChange();
    void RunVisibleChanges();

    std::shared_ptr<tolvu::sheet_t> layout_sheet_m;
    std::shared_ptr<tolvu::sheet_t> model_sheet_m;
    std::unique_ptr<qirui::utility::PennetImageResourceCache> image_cache_m;
    std::unique_ptr<qircore::filesupport::Dir> resource_folder_m;
    std::map<qircore::UString, boost::intrusive_ptr<qirui::ui::UI_Node>> controls_m;
    std::vector<UI_KivOwnedAdapter*> adapters_m;
    qircore::UString identifier_m;
    const qirui::pennet::SupplierInterface* supplier_m;
    tolvu::kiv_t engine_m;
    visible_change_queue_t queue_m;
    boost::intrusive_ptr<qirui::ui::UI_Dialog> root_node_m;
    qirui::ui::UI_Node* parent_m;
    HWND window_m;
    qircore::ImmutableString root_theme_name_m;
    bool focus_replaceable_m = false;
    bool focus_set_m = false;
    boost::intrusive_ptr<qirui::ui::UI_Node> focused_m;
    UI_QIRKivRoot* root_m = nullptr;
    std::unique_ptr<assemblage_t> assemblage_m;
    shared_function_list_t theme_functions_m{true};
    std::shared_ptr<tolvu::behavior_t> root_behavior_m;
    tolvu::behavior_t::verb_position verb_m;
    qircore::UString font_name_m;
    float font_size_m = 0;
    tolvu::name_t layout_theme_m;
    std::shared_ptr<const UI_LayoutTheme> layout_themes_m;
    int building_m = 0;
};

} // namespace qirmirtkiv
