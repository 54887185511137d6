#pragma once

// The creators of the editable text and number views: "display_number",
// "edit_text", "inline_edit_text", "inline_edit_number" and "unit_edit_number". Each follows the
// standard procedure (the adapter to the view holder, the plain defaults, a placeable layout
// item, "reverse" read); "display_number" binds only a view, on "bind", the others the view and
// the controller through "bind", "bind_view" and "bind_controller".

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

QMK_EXPORT WidgetNode CreateDisplayNumberWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                                const FactoryToken&);
QMK_EXPORT WidgetNode CreateTextEditWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                           const FactoryToken&);
QMK_EXPORT WidgetNode CreateHotTextWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                          const FactoryToken&);
QMK_EXPORT WidgetNode CreateHotTextNumberWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                                const FactoryToken&);
QMK_EXPORT WidgetNode CreateUnitNumericEditWidget(tolvu::name_t, const tolvu::dictionary_t&,
                                                  const WidgetNode&, const FactoryToken&);

} // namespace qirmirtkiv
