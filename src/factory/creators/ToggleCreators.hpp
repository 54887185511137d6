#pragma once

// The creators of the two-state views: "toggle_button", "link", "qir_lock_button" and "reveal" (the
// standard procedure with the standard binding) and "controllink" (bound as a view only, to the cell
// under "bind_view", when that key is present).

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

QMK_EXPORT WidgetNode CreateToggleButtonWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                               const FactoryToken&);
QMK_EXPORT WidgetNode CreateLinkWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                       const FactoryToken&);
QMK_EXPORT WidgetNode CreateLockButtonWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                             const FactoryToken&);
QMK_EXPORT WidgetNode CreateDisclosureTriangleWidget(tolvu::name_t, const tolvu::dictionary_t&,
                                                     const WidgetNode&, const FactoryToken&);
/// With "bind_view" present, a view of the cell it names (a value that is no name binds nothing);
/// otherwise the standard binding.
QMK_EXPORT WidgetNode CreateControlLinkWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);

} // namespace qirmirtkiv
