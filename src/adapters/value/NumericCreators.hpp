#pragma once

// The creators of the Kiv views "edit_number", "slider" and "combo_slider": each the standard
// procedure for a plain layout item (no container, the plain defaults, "reverse" not read: nothing
// is nested in these views) with the standard binding ("bind", "bind_view", "bind_controller");
// the edit number's creator binds its unit cells first.

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivTpxStdEditNumberAdapter;

/// "edit_number". The adapter's errors leave with nothing registered; errors of binding leave after
/// the adapter and its layout item are registered (their clean-ups run with the view).
WidgetNode CreateEditNumberWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                  const WidgetNode& parent, const FactoryToken& token);
/// What the edit number's creator adds before the standard binding: each unit companion with a
/// value cell ("bind" of the unit, or of the view) bound to it as view and controller, as the
/// view's own cell is bound (the view's "touch" set counts); then the "bind_unit" cell of the model
/// sheet, whose id the adapter shows (DisplayUnit) and whose setter it keeps (MonitorUnit: it sets
/// the cell and recalculates). A cell the sheets lack raises the sheet's monitor error.
void BindEditNumberUnits(UI_KivTpxStdEditNumberAdapter& adapter, const tolvu::dictionary_t& parameters,
                         const FactoryToken& token);
/// "slider".
WidgetNode CreateSliderWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token);
/// "combo_slider".
WidgetNode CreateComboSliderWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                   const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
