#include "factory/creators/StructureCreators.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivStructureAdapters.hpp"
#include "adapters/standard/UI_KivTabAdapters.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

using namespace procedure;

namespace {

// A tab view with its show and hide callbacks, then bound as a view to the cell under "bind".
template <typename Install>
WidgetNode CreateTabView(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token, Install install) {
    const created_t<UI_KivTabViewAdapter> made = create_with<UI_KivTabViewAdapter>(
        parameters, parent, token, widget_kind_t::panel, true,
        [&] { return std::make_unique<UI_KivTabViewAdapter>(name, parameters, parent, token); },
        no_binding());
    install(*made.adapter, made.position);
    view_binding{keys::bind}(*made.adapter, parameters, token);
    return made.node;
}

} // namespace

WidgetNode CreateTabGroupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                const FactoryToken& token) {
    return create_standard<UI_KivTabContainerAdapter, true>(name, parameters, parent, token,
                                                            widget_kind_t::tab_group, true);
}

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
    return CreateTabView(name, parameters, parent, token,
                         [&token](UI_KivTabViewAdapter& adapter, tolvu::kiv_t::iterator position) {
                             UI_KivViewHolder& holder = *token.holder;
                             visible_change_queue_t* queue = &holder.GetVisibleChangeQueue();
                             tolvu::kiv_t* engine = &holder.GetKivEngine();
                             adapter.SetShowCallback(TabViewPanelCallback<true>{queue, engine, position});
                             adapter.SetHideCallback(TabViewPanelCallback<false>{queue, engine, position});
                         });
}

WidgetNode CreateSeparatorWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    auto owned = std::make_unique<UI_KivDividerAdapter>(name, parameters, parent, token);
    UI_KivDividerAdapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    tolvu::layout_attributes_t defaults = KindDefaults(widget_kind_t::separator, *adapter);
    name_t orientation;
    tolvu::get_value(parameters, keys::orientation, orientation);
    if (orientation == names::vertical) {
        defaults.horizontal.alignment = tolvu::layout_attributes_alignment_t::align_default;
        defaults.vertical.alignment = tolvu::layout_attributes_alignment_t::align_fill;
    }
    const tolvu::kiv_t::iterator position =
        HookUpAdapter(token, defaults, false, parameters, adapter, parent);
    return MakeWidgetNode(token.holder->GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, keyboard_t::iterator());
}

WidgetNode CreatePlaceHolderWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivPlaceHolderAdapter>(name, parameters, parent, token, no_binding());
}

WidgetNode CreateGuideConsumerWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token) {
    return create<UI_KivGuideConsumerAdapter>(
        parameters, parent, token, widget_kind_t::guide_consumer, true,
        [&] { return std::make_unique<UI_KivGuideConsumerAdapter>(name, parameters, parent, token); },
        no_binding(), false);
}

} // namespace qirmirtkiv
