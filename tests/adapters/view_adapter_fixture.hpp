#pragma once

// A fixture for adapters built directly over a real view: the view manager holds a view (a column
// made by the hosting tests' small factory) over a model sheet of the test's cells and a resource
// folder of the test's files; adapters are constructed over its holder and token, registered in the
// holder (which deletes them), and measured and placed by hand. A box in the view's layout engine
// counts how often the view is laid out again.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "adapters/adapter_test_support.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/hosting_test_support.hpp"
#include "pennet/CairoSurface.hpp"
#include "platform/qircore/temp_folder.hpp"
#include "values/cleanup.hpp"

namespace view_adapter_test {

using namespace hosting_test;

class AdapterTest : public HostingTest {
protected:
    ~AdapterTest() override { UI_KivManager::Instance().ReleaseKivResources(u"v"); }

    /// An interface cell of the model sheet (or of the layout sheet), before the view is made.
    void ModelCell(const char* name, const any_regular_t& value) {
        model->add_interface(name_t(name), value);
        model->recalculate();
    }
    void LayoutCell(const char* name, const any_regular_t& value) {
        layout->add_interface(name_t(name), value);
        layout->recalculate();
    }
    /// Sets a cell and recalculates its sheet, as a binding setter does.
    void Set(const char* name, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(name), value);
    }

    /// A PNG of width x height under the resource folder (or under `root` itself).
    void WritePng(const std::string& name, int width, int height, bool inResources = true) {
        qirui::pennet::CairoSurface surface(width, height);
        surface.FillRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {1, 0, 0, 1});
        const std::filesystem::path file = (inResources ? resources() : root.path()) / name;
        std::filesystem::create_directories(file.parent_path());
        surface.WriteToPNG(file.string());
    }
    std::filesystem::path resources() const { return root.path() / "res"; }

    /// The view, made on first use.
    UI_KivViewHolder& Holder() {
        if (!holder) {
            std::filesystem::create_directories(resources());
            std::istringstream in("layout v { view column() { } }");
            holder = const_cast<UI_KivViewHolder*>(UI_KivManager::Instance().CreateView(
                u"v", in, model, layout, &supplier, {}, {}, nullptr, qircore::UTF8to16(resources().string()),
                {}, {}, nullptr, nullptr, qircore::ImmutableString()));
            token = std::make_unique<FactoryToken>(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder,
                                                   qircore::UTF8to16(resources().string()));
            auto* box = new tolvu::poly<tolvu::placeable>(box_t{10, 10, &layouts, {}});
            tolvu::assemblage_cleanup_ptr(holder->GetAssemblage(), box);
            holder->GetKivEngine().insert_item({}, tolvu::layout_attributes_t(), false, *box, false);
            layouts = 0;
        }
        return *holder;
    }

    /// An adapter of type A over the view, owned by its holder.
    template <typename A> A& Make(const dictionary_t& parameters, const char* view = "widget") {
        UI_KivViewHolder& h = Holder();
        auto adapter = std::make_unique<A>(name_t(view), parameters, parent, *token);
        A& result = *adapter;
        h.InsertAdapter(adapter.release());
        return result;
    }

    std::shared_ptr<tolvu::sheet_t> model = std::make_shared<tolvu::sheet_t>();
    std::shared_ptr<tolvu::sheet_t> layout = std::make_shared<tolvu::sheet_t>();
    temp_folder_t root;
    UI_KivViewHolder* holder = nullptr;
    std::unique_ptr<FactoryToken> token;
    WidgetNode parent;
    int layouts = 0; ///< how often the view was measured since it was made
};

using adapter_test::Place;

} // namespace view_adapter_test
