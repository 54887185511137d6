/*
 * Chooses between two popup adapters by looking at the first item alone, then runs the default
 * recipe of the chosen one. The look comes before anything is made, so a malformed first item
 * raises its error with no adapter registered.
 */
#include "factory/creators/PopupCreators.hpp"

#include <string>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivPopupAdapters.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

bool FirstPopupItemHasImage(const dictionary_t& parameters) {
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    // Guards front(), which is undefined on an empty array.
    if (items.empty()) return false;
    // With [{name: "A"}, {name: "B", image: "b"}] the result is false, as later items are not
    // read.
    return !get_value_or(items.front().cast<dictionary_t>(), keys::image, std::string()).empty();
}

WidgetNode CreatePopupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token) {
    if (FirstPopupItemHasImage(parameters))
        return procedure::create(procedure::recipe_t<UI_KivPicturePopupListboxAdapter>(), name, parameters,
                                 parent, token);
    return procedure::create(procedure::recipe_t<UI_KivPopupAdapter>(), name, parameters, parent, token);
}

} // namespace qirmirtkiv
