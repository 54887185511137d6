#pragma once

// A fixture for the button family: a fresh node manager and view manager per test and a widget factory
// that sends "button" and "link_button" to the library's own and makes the views around them
// itself: "dialog" (a Kiv dialog with its root and its key handler, as the dialog view registers one),
// "row" and "column" (layout only, no control, no key handler) and "group" (a plain node that holds
// the controls inside it). The action handler of every view logs what it hears.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "adapters/value/UI_KivButtonKinds.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/assemblage.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "layout/layout_parameters.hpp"
#include "pennet/CairoSurface.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/cleanup.hpp"
#include "values/poly_placeable.hpp"

namespace button_test {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

/// A layout item of no size of its own.
struct empty_item_t {
    void measure(tolvu::extents_t&) {}
    void place(const tolvu::place_data_t&) {}
};

/// The dialog view's key handler: it takes no key; its underlying handler is the dialog.
struct dialog_key_handler_t {
    UI_KivDialog* dialog;
    bool handle_key(long, bool, tolvu::modifiers_t) { return false; }
    any_regular_t underlying_handler() { return any_regular_t(dialog); }
};

/// What the "probe" view saw: the token and the parent node it was given.
struct probe_t {
    std::unique_ptr<FactoryToken> token;
    WidgetNode parent;
};
inline probe_t& probe() {
    static probe_t p;
    return p;
}

inline tolvu::kiv_t::iterator insert_item(const FactoryToken& token, const dictionary_t& parameters,
                                          const WidgetNode& parent, bool container,
                                          tolvu::layout_attributes_placement_t::placement_t placement) {
    UI_KivViewHolder& holder = *token.holder;
    auto* item = new tolvu::poly<tolvu::placeable>(empty_item_t{});
    tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), item);
    tolvu::layout_attributes_t attributes;
    attributes.placement = placement;
    tolvu::read_layout_parameters(attributes, parameters);
    return holder.GetKivEngine().insert_item(parent.layout_position, attributes, container, *item,
                                             parent.reverse);
}

inline WidgetNode test_factory(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    using placement = tolvu::layout_attributes_placement_t;
    UI_KivViewHolder& holder = *token.holder;
    assemblage_t& assemblage = holder.GetAssemblage();
    if (name == name_t("button") || name == name_t("link_button"))
        return DefaultWidgetFactory(name, parameters, parent, token);
    if (name == name_t("dialog")) {
        boost::intrusive_ptr<UI_KivDialog> dialog(new UI_KivDialog(
            holder.GetDrawSupplier(), u"dialog", ui::PointT<float>{100, 100}, ui::PointT<float>{100, 50},
            false, static_cast<HWND>(nullptr), false, false, false, false, {}));
        dialog->UI_SetNodeID("dialog");
        // The root is the maker's to delete: the fixture, after releasing the view (a view that fails
        // while it is built takes its root along).
        auto* root = new DialogQIRKivRoot(dialog.get(), "dialog", token);
        dialog->SetQIRKivRoot(root);
        holder.SetRootNode(dialog);
        holder.SetQIRKivRoot(root);
        holder.InsertControl(u"dialog", dialog->GetContentNode());
        const auto position = insert_item(token, parameters, parent, true, placement::place_column);
        const keyboard_t::iterator key = RegisterKeyHandler(
            assemblage, keyboard_t::iterator(), keyboard_t::handler_t(dialog_key_handler_t{dialog.get()}));
        return MakeWidgetNode(assemblage, position, u"dialog", parent, false, true, key);
    }
    if (name == name_t("row") || name == name_t("column")) {
        const auto position =
            insert_item(token, parameters, parent, true,
                        name == name_t("row") ? placement::place_row : placement::place_column);
        return MakeWidgetNode(assemblage, position, u"", parent, false, false, keyboard_t::iterator());
    }
    if (name == name_t("group")) {
        std::string id;
        parameters.find(name_t("identifier"))->second.cast(id);
        boost::intrusive_ptr<ui::UI_SubView> node(new ui::UI_SubView());
        node->UI_SetNodeID(id);
        holder.AddToParent(parent, node);
        holder.InsertControl(qircore::UTF8to16(id), node);
        const auto position = insert_item(token, parameters, parent, true, placement::place_column);
        return MakeWidgetNode(assemblage, position, qircore::UTF8to16(id), parent, false, true,
                              keyboard_t::iterator());
    }
    if (name == name_t("probe")) {
        probe().token = std::make_unique<FactoryToken>(token);
        probe().parent = parent;
    }
    return WidgetNode();
}

/// The compact text of a value ("empty" for the empty value).
inline std::string text_of(const any_regular_t& value) {
    if (value == any_regular_t()) return "empty";
    return serialize_regular(value).c_str();
}

class ButtonTest : public manager_test::ViewManagerTest {
protected:
    ButtonTest() : ViewManagerTest(&test_factory) { probe().token.reset(); }
    ~ButtonTest() override {
        probe().token.reset();
        for (const qircore::UString& id : views) {
            UI_KivViewHolder* holder = UI_KivManager::Instance().GetViewHolder(id);
            std::unique_ptr<UI_QIRKivRoot> root(holder ? holder->GetQIRKivRoot() : nullptr);
            UI_KivManager::Instance().ReleaseKivResources(id);
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
        // Every button and dialog took its key handler with it.
        EXPECT_EQ(keyboard_t::get().handlers().size(), 0u);
    }

    /// A recalculated sheet from Mirt text, its variable lookup installed.
    std::shared_ptr<tolvu::sheet_t> Sheet(const std::string& text) {
        auto sheet = std::make_shared<tolvu::sheet_t>();
        tolvu::sheet_t* raw = sheet.get();
        sheet->machine.set_variable_lookup([raw](name_t n) { return raw->lookup_variable(n); });
        std::istringstream in(text);
        tolvu::parse_mirt_script(in, tolvu::line_position_t("sheet", 0),
                                 tolvu::make_mirt_callback_suite(*sheet));
        sheet->recalculate();
        return sheet;
    }

    /// Builds a view from Kiv text; its actions go to `actions` as "<action> <value>".
    UI_KivViewHolder& View(const std::string& text, std::shared_ptr<tolvu::sheet_t> model = nullptr,
                           std::shared_ptr<tolvu::sheet_t> layout = nullptr,
                           client_node_factory_t nodes = client_node_factory_t()) {
        const qircore::UString id = u"view" + qircore::UTF8to16(std::to_string(views.size()));
        std::istringstream in(text);
        const action_handler_t handler = [this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + text_of(value));
            values.push_back(value);
            if (on_action) on_action(action);
        };
        UI_KivManager::Instance().CreateView(id, in, std::move(model), std::move(layout), &supplier, handler,
                                             {}, nullptr, u"", {}, std::move(nodes), nullptr, nullptr,
                                             qircore::ImmutableString());
        views.push_back(id);
        return *UI_KivManager::Instance().GetViewHolder(id);
    }

    /// The control registered under an identifier of the last view, as a T (null when it is none).
    template <typename T = ui::UI_Button> T* Control(const char* identifier) {
        UI_KivViewHolder* holder = UI_KivManager::Instance().GetViewHolder(views.back());
        return dynamic_cast<T*>(holder->GetControl(qircore::UTF8to16(identifier)).get());
    }
    UI_KivDialog* Dialog() {
        UI_KivViewHolder* holder = UI_KivManager::Instance().GetViewHolder(views.back());
        return dynamic_cast<UI_KivDialog*>(holder->GetQIRKivRoot()->GetRootNode().get());
    }

    /// A key-down and a key-up as the toolkit routes them (the view's dialog is its top modal window).
    bool PressKey(std::int32_t key, ui::ModifierFlags modifiers = {}) {
        return ui::UserSimulator().PressKey(key, modifiers);
    }

    /// Makes `name` a toolkit image resource: a PNG of `width` x `height` pixels.
    void AddPicture(const std::string& name, int width, int height) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("button_picture_" + std::to_string(::getpid()) + ".png");
        qirui::pennet::CairoSurface surface(width, height);
        surface.FillRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {1, 0, 0, 1});
        surface.WriteToPNG(file.string());
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::filesystem::remove(file);
        manager->GetResourceManager()->SetResource(qircore::UTF8to16(name), u"png", std::move(bytes));
    }

    std::vector<std::string> actions;
    std::vector<any_regular_t> values;
    boost::function<void(name_t)> on_action;
    std::vector<qircore::UString> views;
};

} // namespace button_test
