/*
 * Builds the standard widgets, from checkboxes and groups to dialogs, text, images and sub views,
 * out of a parameter dictionary and a parent node. The creators choose an adapter type, widget
 * kind, container flag and binding, and pass them through small templates to create, which runs
 * the common sequence: construct the adapter, hand it to the view holder, place it in the layout,
 * bind it, return its node. The dialog follows that sequence by hand because it also registers a
 * key handler. The holder in the token carries the shared state: adapters, layout engine and
 * clean-up list.
 */
#include "factory/StandardCreators.hpp"

#include <memory>

#include "adapters/UI_KivButtonGroupAdapter.hpp"
#include "adapters/UI_KivCheckboxAdapter.hpp"
#include "adapters/UI_KivDialogAdapter.hpp"
#include "adapters/UI_KivDisplayTextAdapter.hpp"
#include "adapters/UI_KivRadioButtonAdapter.hpp"
#include "adapters/UI_KivStaticImageAdapter.hpp"
#include "adapters/UI_KivStaticTextAdapter.hpp"
#include "adapters/UI_KivSubViewAdapter.hpp"
#include "adapters/UI_KivTextCrawlAdapter.hpp"
#include "factory/LayoutContainerAdapters.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// Lets create call its bind argument unconditionally for widgets that have nothing to bind at that
// step.
struct no_binding {
    template <typename Adapter> void operator()(Adapter&, const dictionary_t&, const FactoryToken&) const {}
};

// The standard binding: "bind", "bind_view" and "bind_controller".
struct standard_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const dictionary_t& parameters, const FactoryToken& token) const {
        bind_view_and_controller(adapter, parameters, token);
    }
};

// Binds only a view, to the cell named by the parameter under `key`, when it holds a name.
struct view_binding {
    // Kept as a bare pointer, so the text must outlive the binding step; the creators here pass
    // string literals.
    const char* key;
    template <typename Adapter>
    void operator()(Adapter& adapter, const dictionary_t& parameters, const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, name_t(key));
    }
};

// TwoPass goes to HookUpAdapter explicitly and so replaces its default, which tests the adapter
// for measure_vertical. An adapter that measures its height for a given width needs true here, or
// it joins the layout as a one-pass placeable.
template <typename Adapter, bool TwoPass = false, typename Make, typename Bind>
WidgetNode create(const dictionary_t& parameters, const WidgetNode& parent, const FactoryToken& token,
                  widget_kind_t kind, bool container, Make make, Bind bind, bool keepIdentifier = true) {
    std::unique_ptr<Adapter> owned = make();
    // Taken before release() empties the unique_ptr; the later steps reach the adapter through
    // this pointer.
    Adapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    // HookUpAdapter applies the layout parameters to its own copy, so defaults.create still holds
    // the kind's value when the node is made, for example false for a row.
    const tolvu::layout_attributes_t defaults = KindDefaults(kind, *adapter);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter<Adapter, TwoPass>(token, defaults, container, parameters, adapter, parent);
    // Runs after the hook-up because binding a view displays the cell's current value at once: the
    // adapter is already in the holder and the layout when that first call arrives.
    bind(*adapter, parameters, token);
    // The empty handler position marks a widget without a key handler of its own;
    // EnclosingKeyHandlerPosition then passes over this node to its ancestors.
    return MakeWidgetNode(token.holder->GetAssemblage(), position,
                          keepIdentifier ? adapter->GetIdentifier() : qircore::UString(), parent,
                          ReadReverse(parameters), defaults.create, keyboard_t::iterator());
}

// Bound selects the binding at compile time. The branch not taken is never instantiated, so an
// adapter created with false need not offer what bind_view_and_controller asks of it.
template <typename Adapter, bool Bound>
WidgetNode create_standard(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                           const FactoryToken& token, widget_kind_t kind, bool container) {
    // Capturing by reference is enough, since create calls this before it returns and does not
    // store it.
    auto make = [&] { return std::make_unique<Adapter>(name, parameters, parent, token); };
    if constexpr (Bound)
        return create<Adapter>(parameters, parent, token, kind, container, make, standard_binding());
    else
        return create<Adapter>(parameters, parent, token, kind, container, make, no_binding());
}

// A leaf uses the plain kind, so KindDefaults gives it the attributes as constructed, with no
// theme spacing, and it is not inserted as a container.
template <typename Adapter, bool TwoPass = false, typename Bind>
WidgetNode create_leaf(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                       const FactoryToken& token, Bind bind) {
    return create<Adapter, TwoPass>(
        parameters, parent, token, widget_kind_t::plain, false,
        [&] { return std::make_unique<Adapter>(name, parameters, parent, token); }, bind);
}

// These adapters are built from the parameters and token alone, without name or parent. The final
// false leaves the node's identifier empty, and the kinds used here set create to false in
// KindDefaults.
template <typename Adapter>
WidgetNode create_layout_container(const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token, widget_kind_t kind) {
    return create<Adapter>(
        parameters, parent, token, kind, true, [&] { return std::make_unique<Adapter>(parameters, token); },
        no_binding(), false);
}

} // namespace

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

// Inserted as a container, so that child widgets can be placed under it. The group itself gets no
// binding here, unlike the radio button, which takes the standard one.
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

// Repeats the steps of create, with the key handler registered between hook-up and node, because
// create always stores an empty handler position.
WidgetNode CreateDialogWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    auto owned = std::make_unique<UI_KivDialogAdapter>(name, parameters, parent, token);
    UI_KivDialogAdapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    const tolvu::layout_attributes_t defaults = KindDefaults(widget_kind_t::dialog, *adapter);
    // TwoPass is left to its default here, so the adapter's own interface decides between the
    // one-pass and two-pass wrapper.
    const tolvu::kiv_t::iterator position = HookUpAdapter(token, defaults, true, parameters, adapter, parent);
    // The dialog's key handler is a top-level handler, whatever the parent holds.
    const keyboard_t::iterator handler = RegisterKeyHandler(token.holder->GetAssemblage(), WidgetNode(),
                                                            keyboard_t::handler_t(boost::ref(*adapter)));
    // Storing the handler position in the node lets widgets nested below find it: a client widget
    // inside a column inside this dialog registers its handler under the dialog's.
    return MakeWidgetNode(token.holder->GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, handler);
}

WidgetNode CreateStaticTextWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return create_leaf<UI_KivStaticTextAdapter, true>(name, parameters, parent, token, no_binding());
}

// Reads its cell name from "bind", whereas the static image below reads "bind_view"; neither binds
// a controller.
WidgetNode CreateDisplayTextWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivDisplayTextAdapter, true>(name, parameters, parent, token, view_binding{"bind"});
}

WidgetNode CreateTextCrawlWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivTextCrawlAdapter>(name, parameters, parent, token, no_binding());
}

WidgetNode CreateStaticImageWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivStaticImageAdapter>(name, parameters, parent, token, view_binding{"bind_view"});
}

// The label decides whether the sub view may hold children: with "label" absent or empty it is
// inserted as a container, with a label such as "Size" it is not.
WidgetNode CreateSubViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    std::string label;
    if (auto found = parameters.find(name_t("label")); found != parameters.end()) found->second.cast(label);
    return create_standard<UI_KivSubViewAdapter, false>(name, parameters, parent, token,
                                                        widget_kind_t::subview, label.empty());
}

} // namespace qirmirtkiv
