#pragma once

// The sheets the view layer makes (the modal runner's, the view manager's fresh model and layout
// sheets, the front's Mirt sheet, a list row's), with their variable lookups from one place.

#include <memory>

#include <boost/function.hpp>

#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {
class sheet_t;
}

namespace qirmirtkiv {

/// A host's variable lookup for a sheet: (name, sheet) to the value; it may ask the sheet itself.
using sheet_variable_lookup_t = boost::function<tolvu::any_regular_t(tolvu::name_t, tolvu::sheet_t*)>;

/*
    Installs the variable lookup of a sheet the view layer made: `host` when it is not empty, asked
    for every variable of the sheet's expressions with the name and the sheet; else the sheet's own
    lookup. Either way the sheet computes on its own work stack, however long its chains of cells.
*/
QMK_EXPORT void InstallViewSheetLookup(tolvu::sheet_t& sheet,
                                       const sheet_variable_lookup_t& host = sheet_variable_lookup_t());

/// A new empty sheet with its lookup installed as InstallViewSheetLookup does.
QMK_EXPORT std::shared_ptr<tolvu::sheet_t>
MakeViewSheet(const sheet_variable_lookup_t& host = sheet_variable_lookup_t());

} // namespace qirmirtkiv
