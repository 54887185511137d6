#include "factory/creators/PopupCreators.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/WidgetFactory.hpp"
#include "factory/creators/ControlCreators.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "values/any_regular.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

WidgetNode CreatePlainPopupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    auto owned = std::make_unique<UI_KivPopupAdapter>(name, parameters, parent, token);
    UI_KivPopupAdapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    const tolvu::layout_attributes_t defaults = KindDefaults(widget_kind_t::plain, *adapter);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter<UI_KivPopupAdapter>(token, defaults, false, parameters, adapter, parent);
    bind_view_and_controller(*adapter, parameters, token);
    return MakeWidgetNode(token.holder->GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, keyboard_t::iterator());
}

} // namespace

bool FirstPopupItemHasImage(const dictionary_t& parameters) {
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    if (items.empty()) return false;
    const dictionary_t& first = items.front().cast<dictionary_t>();
    std::string image;
    tolvu::get_value(first, keys::image, image);
    return !image.empty();
}

WidgetNode CreatePopupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token) {
    if (FirstPopupItemHasImage(parameters))
        return CreatePicturePopupListboxWidget(name, parameters, parent, token);
    return CreatePlainPopupWidget(name, parameters, parent, token);
}

} // namespace qirmirtkiv
