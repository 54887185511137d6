/*
 * Chooses how a view sheet's expressions find their variables: through the host's function or the
 * sheet's own lookup.
 */
#include "hosting/ViewSheet.hpp"

#include "property_model/sheet.hpp"

namespace qirmirtkiv {

void InstallViewSheetLookup(tolvu::sheet_t& sheet, const sheet_variable_lookup_t& host) {
    if (!host) {
        tolvu::install_sheet_lookup(sheet);
        return;
    }
    // The lambda copies the host's function but only points to the sheet, whose address must stay
    // valid.
    tolvu::sheet_t* const asked = &sheet;
    sheet.machine.set_variable_lookup([host, asked](tolvu::name_t name) { return host(name, asked); });
}

std::shared_ptr<tolvu::sheet_t> MakeViewSheet(const sheet_variable_lookup_t& host) {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    InstallViewSheetLookup(*sheet, host);
    return sheet;
}

} // namespace qirmirtkiv
