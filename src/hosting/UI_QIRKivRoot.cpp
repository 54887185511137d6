/*
 * Gives the host a handle on a built view, to run it, focus it and solve its layout again. The
 * base class works through the view holder taken from the token, and the two derived classes
 * supply the top node, a dialog or another node. Holder, dialog and node are kept as raw pointers,
 * so they must outlive the root's use of them.
 */
#include "hosting/UI_QIRKivRoot.hpp"

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Node;

UI_QIRKivRoot::UI_QIRKivRoot(const std::string& name, const FactoryToken& token)
    : name_m(name), holder_m(token.holder) {}

UI_QIRKivRoot::~UI_QIRKivRoot() = default;

void UI_QIRKivRoot::SetInitialFocus() {
    // The counted local copy keeps the node alive through the focus call.
    boost::intrusive_ptr<UI_Node> node = holder_m->GetFocusedNode();
    if (node && (holder_m->GetTopLevelParent() || holder_m->GetPlatformWindow()))
        node->UI_GainKeyboardFocus(0);
}

tolvu::name_t UI_QIRKivRoot::GetDefaultLayoutTheme() const {
    if (name_m == "dialog") return tolvu::name_t("dialog");
    if (name_m == "panel" || name_m == "subview") return tolvu::name_t("panel");
    return tolvu::name_t();
}

boost::intrusive_ptr<UI_Node> UI_QIRKivRoot::GetNodeWithInitialFocus() {
    return holder_m->GetFocusedNode();
}

std::pair<long, long> UI_QIRKivRoot::KIVAdjust(tolvu::kiv_t::evaluate_options_t options, long width,
                                               long height, bool measure) {
    // A minimum of 0 means none is set. With a minimum width of 300, a request for 200 is solved
    // at 300 and returned as 300, while 400 passes unchanged.
    if (min_width_m != 0 && width < min_width_m) width = min_width_m;
    if (min_height_m != 0 && height < min_height_m) height = min_height_m;
    tolvu::kiv_t& engine = holder_m->GetKivEngine();
    if (measure)
        engine.evaluate(options, static_cast<int>(width), static_cast<int>(height));
    else
        engine.adjust(options, static_cast<int>(width), static_cast<int>(height));
    return {width, height};
}

boost::intrusive_ptr<qirui::ui::UI_Dialog> UI_QIRKivRoot::GetParentDialog() {
    // A null root node and a node of another class both come out of the cast as null.
    boost::intrusive_ptr<UI_Node> node = GetRootNode();
    return boost::intrusive_ptr<qirui::ui::UI_Dialog>(dynamic_cast<qirui::ui::UI_Dialog*>(node.get()));
}

DialogQIRKivRoot::DialogQIRKivRoot(UI_KivDialog* dialog, const std::string& name, const FactoryToken& token)
    : UI_QIRKivRoot(name, token), dialog_m(dialog) {}

void DialogQIRKivRoot::RunModal() {
    qirui::ui::UI_NodeManager::Get(false)->PushModalWindow(dialog_m);
    dialog_m->RunModal();
}

boost::intrusive_ptr<UI_Node> DialogQIRKivRoot::GetRootNode() {
    return boost::intrusive_ptr<UI_Node>(dialog_m);
}

void DialogQIRKivRoot::SetInitialFocus() {
    // The push comes first, so the dialog is on the modal-window stack by the time the node gains
    // the focus.
    qirui::ui::UI_NodeManager::Get(false)->PushModalWindow(dialog_m);
    UI_QIRKivRoot::SetInitialFocus();
}

SubViewQIRKivRoot::SubViewQIRKivRoot(UI_Node* node, const std::string& name, const FactoryToken& token)
    : UI_QIRKivRoot(name, token), node_m(node) {}

boost::intrusive_ptr<UI_Node> SubViewQIRKivRoot::GetRootNode() {
    return boost::intrusive_ptr<UI_Node>(node_m);
}

} // namespace qirmirtkiv
