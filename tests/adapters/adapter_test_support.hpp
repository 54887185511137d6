#pragma once

// A fixture for adapters built directly over a registered view: a fresh node manager with the
// fixed-metrics font, a view manager whose widget factory makes nothing, one view created from a
// model sheet given as Mirt text, and a token over its holder. Adapters constructed in a test belong
// to the view holder, which deletes them when the view is released at the end of the test.

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/assemblage.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Localizer.hpp"

namespace adapter_test {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

/// A place record of a length and position on each axis.
inline tolvu::place_data_t Place(int x, int y, int width, int height) {
    tolvu::place_data_t place;
    place.horizontal.position = x;
    place.horizontal.length = width;
    place.vertical.position = y;
    place.vertical.length = height;
    return place;
}

inline dictionary_t parameters(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& [key, value] : entries) d[name_t(key)] = value;
    return d;
}

/// Localizes "$$$/..." texts to "<" + default + ">", while it lives.
class AngleLocalizer : public qircore::config::Localizer {
public:
    AngleLocalizer() { previous = Set(this); }
    ~AngleLocalizer() override { Set(previous); }
    qircore::UString GetLocalizedString(std::string_view key) override {
        if (key.substr(0, 4) != "$$$/") return {};
        const std::size_t eq = key.find('=');
        return qircore::UTF8to16("<" + std::string(key.substr(eq + 1)) + ">");
    }
    Localizer* previous;
};

class AdapterTest : public manager_test::ViewManagerTest {
protected:
    explicit AdapterTest(const char* sheet = "sheet s { }")
        : ViewManagerTest([](name_t, const dictionary_t&, const WidgetNode&, const FactoryToken&) {
              return WidgetNode();
          }) {
        model = std::make_shared<tolvu::sheet_t>();
        model->machine.set_variable_lookup([s = model.get()](name_t n) { return s->lookup_variable(n); });
        std::istringstream text(sheet);
        tolvu::parse_mirt_script(text, tolvu::line_position_t("test.mrt"),
                                 tolvu::make_mirt_callback_suite(*model));
        model->recalculate();
        std::istringstream layout("layout t { view host(); }");
        holder = const_cast<UI_KivViewHolder*>(UI_KivManager::Instance().CreateView(
            u"view", layout, model, nullptr, &supplier, {}, {}, nullptr, u"", {}, {}, top.get(), nullptr,
            qircore::ImmutableString()));
        holder->InsertControl(u"top", top);
        token = std::make_unique<FactoryToken>(model, holder->GetLayoutSheet(), *holder, u"");
        parent.create = true;
        parent.identifier = u"top";
    }
    ~AdapterTest() override {
        token.reset();
        UI_KivManager::Instance().ReleaseKivResources(u"view");
    }

    /// Constructs an adapter over the view; the holder owns it.
    template <typename Adapter> Adapter* Make(const dictionary_t& p, const char* name = "widget") {
        auto* adapter = new Adapter(name_t(name), p, parent, *token);
        holder->InsertAdapter(adapter);
        return adapter;
    }

    boost::intrusive_ptr<ui::UI_Node> top = qirui_test::MakeNode("top", nullptr, {0, 0, 400, 300});
    std::shared_ptr<tolvu::sheet_t> model;
    UI_KivViewHolder* holder = nullptr;
    std::unique_ptr<FactoryToken> token;
    WidgetNode parent;
};

} // namespace adapter_test
