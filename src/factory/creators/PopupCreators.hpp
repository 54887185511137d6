#pragma once

// What "popup" adds to the creation procedure: the choice of its adapter. A popup whose first item
// carries an image is a picture popup list box, any other the popup adapter; either is a plain leaf
// with the standard binding.

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// True when "items" holds an array whose first element has a non-empty "image" text; an absent or
/// empty array (or a cell name) gives false. A first element that is no dictionary raises bad_cast.
bool FirstPopupItemHasImage(const tolvu::dictionary_t& parameters);

/// "popup". The adapter's errors leave with nothing registered in the layout; errors of the binding
/// leave after the adapter and its layout item are registered (their clean-ups run with the view).
WidgetNode CreatePopupWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
