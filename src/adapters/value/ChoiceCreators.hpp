#pragma once

// The creators of the Kiv views "combobox", "toggler", "button_bar", "pin_selector" and
// "angle_picker": each a plain layout item (no container) with the plain defaults and the standard
// binding ("bind", "bind_view", "bind_controller"). Only the combo box's node takes the view's
// "reverse"; the others are never reversed.

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

WidgetNode CreateComboBoxWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                const WidgetNode& parent, const FactoryToken& token);
WidgetNode CreateTogglerWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
WidgetNode CreateButtonBarWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                 const WidgetNode& parent, const FactoryToken& token);
WidgetNode CreatePinSelectorWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                   const WidgetNode& parent, const FactoryToken& token);
WidgetNode CreateAnglePickerWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                   const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
