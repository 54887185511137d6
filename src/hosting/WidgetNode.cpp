#include "hosting/WidgetNode.hpp"

namespace qirmirtkiv::implementation {

namespace {
widget_factory_t& installed_factory() {
    static widget_factory_t factory;
    return factory;
}
} // namespace

void InstallDefaultWidgetFactory(const widget_factory_t& factory) {
    installed_factory() = factory;
}

const widget_factory_t& InstalledDefaultWidgetFactory() {
    return installed_factory();
}

} // namespace qirmirtkiv::implementation
