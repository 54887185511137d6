/*
 * Builds widget nodes for check boxes, radio buttons, groups, layout containers, dialogs, text,
 * images and subviews from a parameter dictionary. Most functions only choose an adapter type, a
 * kind, a container flag or a binding, and leave the work to create_standard,
 * create_layout_container or create_leaf. CreateDialogWidget goes through the steps itself:
 * adapter to holder, defaults, layout hookup, key handler, node. The functions keep no state
 * between calls; what lasts goes to the view holder reached through the token and into the
 * returned node.
 */
#include "factory/creators/StandardCreators.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivButtonGroupAdapter.hpp"
#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivDialogAdapter.hpp"
#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"
#include "adapters/standard/UI_KivLayoutContainerAdapters.hpp"
#include "adapters/standard/UI_KivRadioButtonAdapter.hpp"
#include "adapters/standard/UI_KivStaticImageAdapter.hpp"
#include "adapters/standard/UI_KivStaticTextAdapter.hpp"
#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "adapters/standard/UI_KivTextCrawlAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

using namespace procedure;

// The closing false is the container flag: a checkbox takes no nested views. The group creators
// pass true in the same place.
WidgetNode CreateCheckboxWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                const FactoryToken& token) {
    return create_standard<UI_KivCheckboxAdapter, true>(name, parameters, parent, token, widget_kind_t::plain,
                                                        false);
}

WidgetNode CreateRadioButtonWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_standard<UI_KivRadioButtonAdapter, true>(name, parameters, parent, token,
                                                           widget_kind_t::plain, false);
}

// Differs from the radio button in two arguments: its own kind, radiogroup, and true for the
// container flag, so that views can be nested in it.
WidgetNode CreateRadioGroupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return create_standard<UI_KivRadioGroupAdapter, false>(name, parameters, parent, token,
                                                           widget_kind_t::radiogroup, true);
}

WidgetNode CreateButtonGroupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_standard<UI_KivButtonGroupAdapter, false>(name, parameters, parent, token,
                                                            widget_kind_t::buttongroup, true);
}

// The view name parameter stays unnamed because create_layout_container takes no name; the row and
// overlay creators drop it in the same way.
WidgetNode CreateColumnWidget(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    return create_layout_container<UI_KivColumnAdapter>(parameters, parent, token, widget_kind_t::column);
}

WidgetNode CreateRowWidget(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                           const FactoryToken& token) {
    return create_layout_container<UI_KivRowAdapter>(parameters, parent, token, widget_kind_t::row);
}

WidgetNode CreateOverlayWidget(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return create_layout_container<UI_KivOverlayAdapter>(parameters, parent, token, widget_kind_t::overlay);
}

// The key handler wraps the adapter in boost::ref, so it calls this very adapter and not a copy.
// The adapter must therefore live as long as the handler can be called.
WidgetNode CreateDialogWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    auto owned = std::make_unique<UI_KivDialogAdapter>(name, parameters, parent, token);
    // The raw pointer has to be taken before release(), which leaves owned null; the later steps
    // still need the adapter.
    UI_KivDialogAdapter* adapter = owned.get();
    // Until release() runs, the unique_ptr would destroy the adapter if an exception left this
    // function. Afterwards nothing here may delete it.
    token.holder->InsertAdapter(owned.release());
    // Needs the finished adapter as an argument, and is kept in a local because it is used twice:
    // whole for the layout hookup, and its create field for the node.
    const tolvu::layout_attributes_t defaults = KindDefaults(widget_kind_t::dialog, *adapter);
    const tolvu::kiv_t::iterator position = HookUpAdapter(token, defaults, true, parameters, adapter, parent);
    // The dialog's key handler is a top-level handler, whatever the parent holds.
    const keyboard_t::iterator handler = RegisterKeyHandler(token.holder->GetAssemblage(), WidgetNode(),
                                                            keyboard_t::handler_t(boost::ref(*adapter)));
    // Comes last because the node records results of the earlier steps: the layout position from
    // HookUpAdapter and the iterator from RegisterKeyHandler.
    return MakeWidgetNode(token.holder->GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, handler);
}

WidgetNode CreateStaticTextWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return create_leaf<UI_KivStaticTextAdapter, true>(name, parameters, parent, token, no_binding());
}

// Bound as a view alone, to the cell under keys::bind, whereas static text has no binding at all.
WidgetNode CreateDisplayTextWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivDisplayTextAdapter, true>(name, parameters, parent, token,
                                                       view_binding{keys::bind});
}

WidgetNode CreateTextCrawlWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivTextCrawlAdapter>(name, parameters, parent, token, no_binding());
}

// Also bound as a view alone, but through keys::bind_view, so a cell given only under keys::bind
// is not picked up by this binding.
WidgetNode CreateStaticImageWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivStaticImageAdapter>(name, parameters, parent, token,
                                                 view_binding{keys::bind_view});
}

WidgetNode CreateSubViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    // Starts empty and the result of get_value is not checked, so a read that stores nothing
    // counts as having no label.
    std::string label;
    tolvu::get_value(parameters, keys::label, label);
    // The label decides the container flag: with the label "Size", label.empty() is false and the
    // subview is no container; with no label it is true.
    return create_standard<UI_KivSubViewAdapter, false>(name, parameters, parent, token,
                                                        widget_kind_t::subview, label.empty());
}

} // namespace qirmirtkiv
