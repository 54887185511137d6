/*
 * Builds a button whose popup shows a view parsed from a resource, and ties that view's life to
 * the adapter's. BuildNestedView reads the bytes, parses them with the enclosing view's token and
 * keeps the manager's holder, the root and the root's node. The constructor hands the node to the
 * control once the button has joined its parent; the destructor releases the holder first, then
 * drops node and root.
 */
#include "adapters/graphic/UI_KivFlyoutSubViewAdapter.hpp"

#include <sstream>
#include <string>

#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "controls/UI_FramedSubView.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "values/vector.hpp"

namespace qirmirtkiv {

using controls::UI_FlyoutSubView;

UI_KivFlyoutSubViewAdapter::UI_KivFlyoutSubViewAdapter(tolvu::name_t name,
                                                       const tolvu::dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_FlyoutSubView>(new UI_FlyoutSubView()); }) {
    std::string source;
    tolvu::get_value(parameters, keys::kiv_source, source);
    bool standalone = false;
    tolvu::get_value(parameters, keys::standalone, standalone);
    control_m->SetStandalone(standalone);
    // Comes before JoinView, so an unfound resource or a script error leaves the constructor
    // before it adds the button to the parent.
    BuildNestedView(source, token);
    SetNodeIdentifier();
    SetLocalizedToolTip();
    HookUpHover();
    JoinView(parent, token, true);
    if (nested_node_m) control_m->SetSubView(nested_node_m);
    control_m->UI_Show(true);
    ApplyControlMatrix();
}

UI_KivFlyoutSubViewAdapter::~UI_KivFlyoutSubViewAdapter() {
    // Also when the enclosing view goes after its manager did: the nested view went with it.
    if (nested_holder_m) ReleaseNestedView(nested_holder_m);
    nested_node_m.reset();
    nested_root_m.reset();
}

void UI_KivFlyoutSubViewAdapter::BuildNestedView(const std::string& source, const FactoryToken& token) {
    tolvu::vector<unsigned char> bytes;
    ProvisionResourceFrom(bytes, source, resource_provider_m, resource_folder_m);
    // Holder, root and node stay null here, and the button is shown without a sub-view.
    if (bytes.empty()) return;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    UI_Kiv front(draw_supplier_m, static_cast<qirui::ui::UI_Node*>(nullptr));
    nested_root_m.reset(front.ParseSubviewKivScript(in, token));
    // The manager holds the view from here on, with a root or without one.
    nested_holder_m = UI_KivManager::Instance().GetViewHolder(front.GetIdentifier());
    // The holder is already stored, so the destructor releases it even when there is no root.
    if (!nested_root_m) return;
    nested_node_m = nested_root_m->GetRootNode();
    // A root node of another type gives null here and is left as it is.
    if (auto* framed = dynamic_cast<controls::UI_FramedSubView*>(nested_node_m.get()))
        framed->SetShowBorder(false);
}

} // namespace qirmirtkiv
