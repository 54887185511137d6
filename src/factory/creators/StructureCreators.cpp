/*
 * Creates the tab views, panel and optional, and the subview, and adjusts the layout defaults of a
 * separator. Both tab views go through CreateTabView and differ only in the install function they
 * pass, which sets the show and hide callbacks. Creation, callbacks and binding must run in that
 * order, since the callbacks may need the layout position and must be set before a value arrives.
 */
#include "factory/creators/StructureCreators.hpp"

#include <string>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivSubViewAdapter.hpp"
#include "adapters/standard/UI_KivTabAdapters.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// A tab view with its show and hide callbacks, then bound as a view to the cell under "bind" (the
// callbacks are in place when the view's first value arrives).
template <typename Install>
WidgetNode CreateTabView(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token, Install install) {
    // The recipe asks for no binding, so that create_with returns with the view still unbound; the
    // binding follows by hand below.
    const procedure::created_t<UI_KivTabViewAdapter> made = procedure::create_with(
        procedure::recipe_t<UI_KivTabViewAdapter>{
            .kind = widget_kind_t::panel, .container = true, .bind = procedure::no_binding()},
        name, parameters, parent, token);
    // The position exists only after create_with, which is why the callbacks cannot be part of the
    // recipe.
    install(*made.adapter, made.position);
    procedure::view_binding{keys::bind}(*made.adapter, parameters, token);
    return made.node;
}

} // namespace

WidgetNode CreatePanelWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token) {
    return CreateTabView(name, parameters, parent, token,
                         [](UI_KivTabViewAdapter& adapter, tolvu::kiv_t::iterator) {
                             const auto at_once = [](const boost::function<void()>& verb, bool) { verb(); };
                             adapter.SetShowCallback(at_once);
                             adapter.SetHideCallback(at_once);
                         });
}

WidgetNode CreateOptionalWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                const FactoryToken& token) {
    // Capturing token by reference is enough here, because CreateTabView calls the lambda before
    // it returns. The callbacks outlast this call, so they store the queue and engine pointers and
    // the position instead of the token.
    return CreateTabView(name, parameters, parent, token,
                         [&token](UI_KivTabViewAdapter& adapter, tolvu::kiv_t::iterator position) {
                             UI_KivViewHolder& holder = *token.holder;
                             visible_change_queue_t* queue = &holder.GetVisibleChangeQueue();
                             tolvu::kiv_t* engine = &holder.GetKivEngine();
                             adapter.SetShowCallback(TabViewPanelCallback<true>{queue, engine, position});
                             adapter.SetHideCallback(TabViewPanelCallback<false>{queue, engine, position});
                         });
}

// Changes the defaults in place and touches only the two alignments; for any orientation other
// than vertical they stay as passed in.
void SeparatorDefaults(tolvu::layout_attributes_t& defaults, const dictionary_t& parameters) {
    if (get_value_or(parameters, keys::orientation, name_t()) != names::vertical) return;
    defaults.horizontal.alignment = tolvu::layout_attributes_alignment_t::align_default;
    defaults.vertical.alignment = tolvu::layout_attributes_alignment_t::align_fill;
}

WidgetNode CreateSubViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    // An empty label counts the same as a missing one: both leave labelled false and make the
    // subview a container.
    const bool labelled = !get_value_or(parameters, keys::label, std::string()).empty();
    return procedure::create(procedure::recipe_t<UI_KivSubViewAdapter>{.kind = widget_kind_t::subview,
                                                                       .container = !labelled,
                                                                       .bind = procedure::no_binding()},
                             name, parameters, parent, token);
}

} // namespace qirmirtkiv
