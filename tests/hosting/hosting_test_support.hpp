#pragma once

// A fixture for the hosting layer: a fresh node manager and view manager per test, and a small
// widget factory given to the view manager. The factory makes layout
// items of a fixed size ("width", "height" parameters) and, for the view name "dialog", a Kiv dialog
// with its root, so views can be built, laid out and released without the library's creators.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/assemblage.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "layout/layout_parameters.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "values/cleanup.hpp"
#include "values/poly_placeable.hpp"

namespace hosting_test {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

/// A layout item of a fixed natural size; counts its measurements.
struct box_t {
    int width = 0;
    int height = 0;
    int* measured = nullptr;
    tolvu::place_data_t placed;

    void measure(tolvu::extents_t& e) {
        e.horizontal.length = width;
        e.vertical.length = height;
        if (measured) ++*measured;
    }
    void place(const tolvu::place_data_t& p) { placed = p; }
};

/// What the test factory saw, in order: one line per view.
inline std::vector<std::string>& factory_log() {
    static std::vector<std::string> log;
    return log;
}

inline int read_int(const dictionary_t& parameters, const char* key) {
    auto found = parameters.find(name_t(key));
    return found == parameters.end() ? 0 : static_cast<int>(found->second.cast<double>());
}

/// The root of a dialog view is the caller's to delete, after releasing the view.
inline WidgetNode test_factory(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    factory_log().push_back(name.c_str());
    auto* item = new tolvu::poly<tolvu::placeable>(
        box_t{read_int(parameters, "width"), read_int(parameters, "height"), nullptr, {}});
    tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), item);
    tolvu::layout_attributes_t attributes;
    const bool container = name == name_t("dialog") || name == name_t("column") || name == name_t("row");
    attributes.placement = name == name_t("row") ? tolvu::layout_attributes_placement_t::place_row
                                                 : tolvu::layout_attributes_placement_t::place_column;
    tolvu::read_layout_parameters(attributes, parameters);
    WidgetNode node;
    node.layout_position = holder.GetKivEngine().insert_item(parent.layout_position, attributes, container,
                                                             *item, parent.reverse);
    if (name == name_t("dialog")) {
        boost::intrusive_ptr<UI_KivDialog> dialog(new UI_KivDialog(
            holder.GetDrawSupplier(), u"dialog", ui::PointT<float>{100, 100}, ui::PointT<float>{100, 50},
            false, static_cast<HWND>(nullptr), false, false, false, false, {}));
        auto* root = new DialogQIRKivRoot(dialog.get(), "dialog", token);
        dialog->SetQIRKivRoot(root);
        holder.SetRootNode(dialog);
        holder.SetQIRKivRoot(root);
        holder.InsertControl(u"dialog", dialog);
        node.identifier = u"dialog";
        node.create = true;
    }
    if (parameters.count(name_t("fail"))) throw std::runtime_error("view failed");
    return node;
}

class HostingTest : public manager_test::ViewManagerTest {
protected:
    HostingTest() : ViewManagerTest(&test_factory) { factory_log().clear(); }
    ~HostingTest() override {
        // Each test releases the views it made.
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    /// Creates a view through the manager from Kiv text.
    const UI_KivViewHolder* Create(const qircore::UString& id, const std::string& text,
                                   std::shared_ptr<tolvu::sheet_t> model = nullptr,
                                   std::shared_ptr<tolvu::sheet_t> layout = nullptr) {
        std::istringstream in(text);
        return UI_KivManager::Instance().CreateView(id, in, std::move(model), std::move(layout), &supplier,
                                                    {}, {}, nullptr, u"", {}, {}, nullptr, nullptr,
                                                    qircore::ImmutableString());
    }
};

} // namespace hosting_test
