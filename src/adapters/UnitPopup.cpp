/*
 * Keeps one program-wide maker of unit popups: installing replaces the previous one, and making
 * without one raises std::logic_error.
 */
#include "adapters/UnitPopup.hpp"

#include <stdexcept>

namespace qirmirtkiv {

namespace {

// A function-local static is built on first use, so installing works even during static
// initialization.
unit_popup_maker_t& installed_maker() {
    static unit_popup_maker_t maker;
    return maker;
}

} // namespace

void InstallUnitPopupMaker(const unit_popup_maker_t& maker) {
    installed_maker() = maker;
}

bool HasUnitPopupMaker() {
    return !installed_maker().empty();
}

unit_popup_t MakeUnitPopup(const std::vector<std::string>& names, const WidgetNode& parent,
                           const FactoryToken& token) {
    const unit_popup_maker_t& maker = installed_maker();
    if (!maker) throw std::logic_error("qirmirtkiv: no unit popup maker installed");
    return maker(names, parent, token);
}

} // namespace qirmirtkiv
