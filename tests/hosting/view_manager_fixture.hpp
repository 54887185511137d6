#pragma once

// The fixture of every test that builds views through the view manager: it owns the process-wide
// manager for the test, a fresh one at the start (so its layout theme, its callbacks and its root
// behaviour are those a host finds) and none at the end, and gives it the widget factory the test
// builds with (the library's own, the table of view names, unless the test names another). The
// toolkit side is QiruiTest's: a fresh node manager with the fixed-metrics font.

#include <utility>

#include "hosting/UI_KivManager.hpp"
#include "hosting/WidgetNode.hpp"
#include "platform/qirui/qirui_test_support.hpp"

namespace manager_test {

class ViewManagerTest : public qirui_test::QiruiTest {
protected:
    explicit ViewManagerTest(qirmirtkiv::widget_factory_t factory = &qirmirtkiv::DefaultWidgetFactory) {
        qirmirtkiv::UI_KivManager::TerminateInstance();
        UseWidgetFactory(std::move(factory));
    }
    ~ViewManagerTest() override { qirmirtkiv::UI_KivManager::TerminateInstance(); }

    /// The factory of the views made from now on.
    static void UseWidgetFactory(qirmirtkiv::widget_factory_t factory) {
        qirmirtkiv::UI_KivManager::Instance().SetDefaultWidgetFactory(std::move(factory));
    }
};

} // namespace manager_test
