#pragma once

// A fixture for views made from Kiv text through the library's widget factory (the view manager's
// fixture), a front whose host supplies sub-layouts by identifier, a sheet made from Mirt text (or
// given), the view laid out at a size, and a scripted user.

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hosting/CellAttachment.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UserSimulator.hpp"

namespace kiv_views_test {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// A front whose host supplies sub-layouts by identifier.
class HostFront : public UI_Kiv {
public:
    explicit HostFront(const qirui::pennet::SupplierInterface* supplier)
        : UI_Kiv(supplier, static_cast<ui::UI_Node*>(nullptr)) {}
    std::string GetLayoutStream(const qircore::UString& identifier) override {
        const auto found = layouts.find(qircore::UTF16to8(identifier));
        return found == layouts.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> layouts;
};

class KivViews : public manager_test::ViewManagerTest {
protected:
    ~KivViews() override {
        if (root) {
            UI_Kiv::Release(root);
            delete root;
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    /// The sheet from Mirt text, recalculated.
    void Sheet(const char* mirt) {
        sheet = std::make_shared<tolvu::sheet_t>();
        sheet->machine.set_variable_lookup([s = sheet.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream in(mirt);
        front.ParseMirtScript(in, sheet, "s.mrt");
        sheet->recalculate();
    }
    /// Builds the sheet from Mirt text (or takes `given`) and the view from Kiv text, laid out at
    /// width x height.
    void Build(const char* mirt, const std::string& kiv, std::shared_ptr<tolvu::sheet_t> given = nullptr,
               float width = 400, float height = 300) {
        if (given) {
            sheet = given;
            sheet->recalculate();
        } else {
            Sheet(mirt);
        }
        std::istringstream layout(kiv);
        root = front.ParseKivScript(layout, sheet, nullptr);
        ASSERT_TRUE(root);
        root->GetRootNode()->UI_SetLocalRectF({0, 0, width, height});
        root->KIVAdjust(0, static_cast<long>(width), static_cast<long>(height), true);
    }
    template <typename T> T* Control(const char* id) {
        T* control = dynamic_cast<T*>(front.GetUINodePtr(id).get());
        EXPECT_TRUE(control) << id;
        return control;
    }
    any_regular_t Cell(const char* name) { return sheet->lookup_variable(name_t(name)); }
    void Set(const char* name, const any_regular_t& value) {
        set_cell_and_update(*sheet, name_t(name), value);
    }

    HostFront front{&supplier};
    std::shared_ptr<tolvu::sheet_t> sheet;
    UI_QIRKivRoot* root = nullptr;
    ui::UserSimulator user;
};

} // namespace kiv_views_test
