/*
 * Takes a place among the adapters without a control of its own: it measures and places nothing,
 * declines keys and returns null for its container node and root, yet reports that it is a
 * container.
 */
#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"

#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

UI_QIRClientWidgetKivAdapter::UI_QIRClientWidgetKivAdapter(const tolvu::dictionary_t& parameters,
                                                           const WidgetNode&, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {}

UI_QIRClientWidgetKivAdapter::~UI_QIRClientWidgetKivAdapter() = default;

void UI_QIRClientWidgetKivAdapter::measure(tolvu::extents_t&) {}

void UI_QIRClientWidgetKivAdapter::place(const tolvu::place_data_t&) {}

boost::intrusive_ptr<qirui::ui::UI_Node> UI_QIRClientWidgetKivAdapter::GetContainer() {
    return nullptr;
}

UI_QIRKivRoot* UI_QIRClientWidgetKivAdapter::GetQIRKivRoot() {
    return nullptr;
}

bool UI_QIRClientWidgetKivAdapter::GetIsContainer() const {
    return true;
}

bool UI_QIRClientWidgetKivAdapter::handle_key(long, bool, tolvu::modifiers_t) {
    return false;
}

tolvu::any_regular_t UI_QIRClientWidgetKivAdapter::underlying_handler() {
    qirui::ui::UI_Node* node = GetContainer().get();
    // As the container is null here, the result holds a null UI_Node pointer, which differs from
    // an any_regular_t holding no value.
    return tolvu::any_regular_t(node);
}

} // namespace qirmirtkiv
