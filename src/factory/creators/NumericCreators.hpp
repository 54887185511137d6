#pragma once

// The step the edit number's row adds to the standard binding: its unit cells, bound before the
// standard binding ("bind", "bind_view", "bind_controller") binds its value.

#include "hosting/FactoryToken.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

class UI_KivTpxStdEditNumberAdapter;

/// Each unit companion with a value cell ("bind" of the unit, or of the view) bound to it as view and
/// controller, as the view's own cell is bound (the view's "touch" set counts); then the "bind_unit"
/// cell of the model sheet, whose id the adapter shows (DisplayUnit) and whose setter it keeps
/// (MonitorUnit: it sets the cell and recalculates). A cell the sheets lack raises the sheet's
/// monitor error.
void BindEditNumberUnits(UI_KivTpxStdEditNumberAdapter& adapter, const tolvu::dictionary_t& parameters,
                         const FactoryToken& token);

/// The edit number's binding: BindEditNumberUnits, then the standard binding.
void BindEditNumber(UI_KivTpxStdEditNumberAdapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token);

} // namespace qirmirtkiv
