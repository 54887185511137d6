/*
 * Builds Kiv sub-views from script resources and hosts their root nodes as children of a toolkit
 * container. A load runs CreateSubView, then InitializeSubView, and the result is held by raw
 * pointer, so each root must be released through UI_Kiv::Release before it is deleted. The single
 * container owns the one root in root_m; in the multi container the map owns the roots and root_m
 * merely points at the active one. Size changes reach only root_m, through Layout.
 */
#include "hosting/UI_KivSubViewContainer.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ControlSupport.hpp"
#include "controls/UI_FramedSubView.hpp"
#include "hosting/HostingConstants.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "property_model/sheet.hpp"
#include "qirui/ResourceManager.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

namespace ui = qirui::ui;

namespace {

// The text of a resource: its bytes up to the first zero byte.
std::string ResourceText(const ui::ResourceManager& resources, const qircore::UString& name,
                         const qircore::UString& type) {
    std::vector<unsigned char> bytes = resources.GetResource(name, type);
    // The added zero ends the text even when the resource is empty or has no zero byte of its own.
    bytes.push_back(0);
    return std::string(reinterpret_cast<const char*>(bytes.data()));
}

} // namespace

// UI_KivSubViewContainer -------------------------------------------------------------------------

UI_KivSubViewContainer::UI_KivSubViewContainer() : UI_Kiv(nullptr, static_cast<ui::UI_Node*>(nullptr)) {
    UI_SetNodeID("kivSubView");
}

// The pointer is cleared before the release, so a size change arriving meanwhile finds no root and
// Layout returns.
UI_KivSubViewContainer::~UI_KivSubViewContainer() {
    if (root_m) {
        UI_QIRKivRoot* root = root_m;
        root_m = nullptr;
        UI_Kiv::Release(root);
        delete root;
    }
}

// The node must leave the container first, while the root can still be asked for it; the local
// pointer keeps the node alive during the removal.
void UI_KivSubViewContainer::DiscardSubView(UI_QIRKivRoot* root) {
    if (!root) return;
    if (const boost::intrusive_ptr<ui::UI_Node> node = root->GetRootNode()) ChildRemove(node.get());
    UI_Kiv::Release(root);
    delete root;
}

UI_QIRKivRoot* UI_KivSubViewContainer::CreateSubView(ui::ResourceManager* resources,
                                                     const qircore::UString& name) {
    if (!resources) return nullptr;
    std::istringstream layout(ResourceText(*resources, name, LayoutResourceType()));
    std::shared_ptr<tolvu::sheet_t> sheet;
    if (!name.empty() && resources->HasResource(name, SheetResourceType())) {
        std::istringstream mirt(ResourceText(*resources, name, SheetResourceType()));
        // Without a sheet resource the pointer stays null and is passed on so; a parsed sheet is
        // recalculated before the layout is built over it.
        sheet = ParseMirtScript(mirt, nullptr, "property model description");
        sheet->recalculate();
    }
    UI_QIRKivRoot* root = ParseKivScript(layout, sheet, nullptr);
    if (!root) {
        // A view without a root could be released by nobody later.
        UI_KivManager::Instance().ReleaseKivResources(GetIdentifier());
        return nullptr;
    }
    ChildPushBack(root->GetRootNode());
    return root;
}

void UI_KivSubViewContainer::InitializeSubView(UI_QIRKivRoot* root) {
    if (!root) return;
    auto& node = controls::CheckedNodeCast<controls::UI_FramedSubView>(root->GetRootNode().get());
    node.SetShowBorder(false);
    const ui::RectT<float> r = node.UI_GetLocalRectF(false);
    // The minimum only grows: with 100 set, a view 80 high leaves 100 and one 120 high makes it
    // 120.
    if (r.height > min_height_m) min_height_m = r.height;
    if (r.width > min_width_m) min_width_m = r.width;
}

void UI_KivSubViewContainer::Layout(const ui::RectT<float>& rect) {
    if (!root_m) return;
    // Rounds the two edges outward rather than the width, so partly covered pixels count: x 0.5
    // and width 10 give 11 - 0 = 11.
    const std::int32_t width =
        tolvu::double_to_int32(std::ceil(rect.x + rect.width)) - tolvu::double_to_int32(std::floor(rect.x));
    const std::int32_t height =
        tolvu::double_to_int32(std::ceil(rect.y + rect.height)) - tolvu::double_to_int32(std::floor(rect.y));
    root_m->KIVAdjust(0, width, height, false);
}

void UI_KivSubViewContainer::ParseScript(ui::ResourceManager* resources, const qircore::UString& name) {
    // The identifier stays, so the manager would release the view shown when the new one is
    // made; releasing it here first also deletes its root and takes its node out, whether or not
    // the new one loads.
    UI_QIRKivRoot* old = root_m;
    root_m = nullptr;
    DiscardSubView(old);
    // Stored before the steps below, so that if one of them throws, the destructor still releases
    // this root.
    root_m = CreateSubView(resources, name);
    if (!root_m) return;
    InitializeSubView(root_m);
    Layout(UI_GetLocalRectF(false));
    root_m->RunModal();
}

void UI_KivSubViewContainer::UI_SizeChanged(const ui::RectT<float>& rect) {
    UI_SubView::UI_SizeChanged(rect);
    Layout(rect);
}

void UI_KivSubViewContainer::UI_NodeChanged(NodeChange change) {
    // The front takes the new supplier before the base class reacts to the change.
    if (change == kNodeChangeDrawSupplier) SetDrawSupplier(UI_GetDrawSupplier());
    UI_SubView::UI_NodeChanged(change);
}

// UI_KivMultiSubViewContainer --------------------------------------------------------------------

UI_KivMultiSubViewContainer::UI_KivMultiSubViewContainer() {
    UI_SetNodeID("kivMultiSubView");
}

UI_KivMultiSubViewContainer::~UI_KivMultiSubViewContainer() {
    // The map owns this root too; left set, the base destructor would delete it a second time.
    root_m = nullptr;
    std::map<qircore::UString, UI_QIRKivRoot*> sub_views;
    // Emptying the member first means that a lookup by name during the releases finds nothing.
    sub_views.swap(sub_views_m);
    for (auto& [name, root] : sub_views) {
        UI_Kiv::Release(root);
        delete root;
    }
}

void UI_KivMultiSubViewContainer::InsertSubView(ui::ResourceManager* resources,
                                                const qircore::UString& name) {
    // Must come before CreateSubView, which builds and, on failure, releases under the front's
    // current identifier.
    SetIdentifier(name);
    if (!resources) return;
    if (const auto held = sub_views_m.find(name); held != sub_views_m.end()) {
        UI_QIRKivRoot* old = held->second;
        sub_views_m.erase(held);
        // When the reloaded view was the active one, nothing is active afterwards until
        // ActivateSubView is called again.
        if (old == root_m) root_m = nullptr;
        DiscardSubView(old);
    }
    UI_QIRKivRoot* root = CreateSubView(resources, name);
    if (!root) return;
    // The root is not in the table yet, so an error here would otherwise leave it without an
    // owner.
    try {
        InitializeSubView(root);
    } catch (...) {
        DiscardSubView(root);
        throw;
    }
    root->GetRootNode()->UI_Show(false);
    sub_views_m.emplace(name, root);
}

// Hiding comes before the lookup, so activating the view already shown hides it and shows it
// again. For an unknown name the active root becomes null, yet the identifier still changes.
void UI_KivMultiSubViewContainer::ActivateSubView(const qircore::UString& name) {
    if (root_m)
        if (const boost::intrusive_ptr<ui::UI_Node> node = root_m->GetRootNode()) node->UI_Show(false);
    root_m = GetSubView(name);
    SetIdentifier(name);
    if (root_m)
        if (const boost::intrusive_ptr<ui::UI_Node> node = root_m->GetRootNode()) node->UI_Show(true);
}

UI_QIRKivRoot* UI_KivMultiSubViewContainer::GetSubView(const qircore::UString& name) const {
    const auto found = sub_views_m.find(name);
    return found == sub_views_m.end() ? nullptr : found->second;
}

} // namespace qirmirtkiv
