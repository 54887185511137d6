// The client-widget adapter factory of a canvas: only the outermost view becomes the canvas, in the
// container its name asks for, with the view's draw supplier and a root whose node it is.

#include <memory>

#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"
#include "hosting/QIRContainer.hpp"
#include "hosting/hosting_test_support.hpp"
#include "qircore/Localizer.hpp"
#include "qirui/UI_Dialog.hpp"
#include "widgetset/HostServices.hpp"
#include "widgetset/QuarnKivCanvas.hpp"
#include "win32/windows.hpp"

namespace {

using namespace hosting_test;

class CanvasFactory : public HostingTest {
protected:
    CanvasFactory() {
        holder = const_cast<UI_KivViewHolder*>(Create(u"canvas", "layout c { view column() { } }"));
        targets = std::make_shared<canvas_factory_targets_t>(
            canvas_factory_targets_t{&view_name, &view_parameters, &view_supplier});
        factory = CanvasAdapterFactory(targets);
        previous_localizer = qircore::config::Localizer::Set(&localizer);
    }
    ~CanvasFactory() override {
        UI_KivManager::Instance().ReleaseKivResources(u"canvas");
        qircore::config::Localizer::Set(previous_localizer);
    }

    /// Asks the factory for a view of the holder; the holder owns what it answers, and the root
    /// goes with the view.
    UI_QIRClientWidgetKivAdapter* Ask(const char* name, const dictionary_t& parameters) {
        const FactoryToken token(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder, u"");
        UI_QIRClientWidgetKivAdapter* adapter = factory(name_t(name), parameters, WidgetNode(), token);
        if (adapter) {
            holder->InsertAdapter(adapter);
            UI_QIRKivRoot* root = adapter->GetQIRKivRoot();
            holder->GetAssemblage().push_back([root] { delete root; });
        }
        return adapter;
    }

    UI_KivViewHolder* holder = nullptr;
    name_t view_name;
    dictionary_t view_parameters;
    std::unique_ptr<qirui::pennet::SupplierInterface> view_supplier;
    std::shared_ptr<canvas_factory_targets_t> targets;
    client_adapter_factory_t factory;
    QIRLocalizer localizer;
    qircore::config::Localizer* previous_localizer = nullptr;
};

TEST_F(CanvasFactory, TheFirstViewBecomesACanvasInTheContainerItsNameAsksFor) {
    const struct {
        const char* view;
        bool dialog_container;
    } cases[] = {{"dialog", true}, {"panel", false}, {"canvas", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        holder->SetQIRKivRoot(nullptr);
        const dictionary_t parameters{{name_t("name"), any_regular_t(std::string("$$$/a/Title=Tools"))},
                                      {name_t("wants_focus"), any_regular_t(false)}};
        UI_QIRClientWidgetKivAdapter* adapter = Ask(c.view, parameters);
        ASSERT_TRUE(adapter);
        EXPECT_EQ(view_name, name_t(c.view));
        EXPECT_EQ(view_parameters, parameters);
        UI_QIRKivRoot* root = adapter->GetQIRKivRoot();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetName(), c.view);
        EXPECT_EQ(adapter->GetContainer(), root->GetRootNode());
        auto* canvas = dynamic_cast<QIRCanvas*>(root->GetRootNode().get());
        ASSERT_TRUE(canvas);
        EXPECT_EQ(dynamic_cast<ui::UI_DialogViewContainer*>(canvas->GetContainer()) != nullptr,
                  c.dialog_container);
        EXPECT_EQ(canvas->GetRoot(), root);
        EXPECT_FALSE(canvas->GetWantsKeyboardFocus());
        EXPECT_EQ(canvas->GetContainer()->UI_GetTitle(), qircore::UString(u"Tools")) << "localized";
        EXPECT_TRUE(IsWindow(canvas->GetContainer()->GetPlatformWindow(false)));
        EXPECT_TRUE(adapter->GetIsContainer());

        // Its size is what the layout places it at; measuring leaves the views inside to decide.
        tolvu::extents_t extents;
        extents.horizontal.length = 7;
        adapter->measure(extents);
        EXPECT_EQ(extents.horizontal.length, 7);
        tolvu::place_data_t place;
        place.horizontal.length = 120;
        place.vertical.length = 45;
        adapter->place(place);
        RECT client{};
        GetClientRect(canvas->GetContainer()->GetPlatformWindow(false), &client);
        EXPECT_EQ(client.right, 120);
        EXPECT_EQ(client.bottom, 45);
        holder->SetQIRKivRoot(root);
    }
}

TEST_F(CanvasFactory, EveryLaterViewIsTheDefaultFactorys) {
    UI_QIRClientWidgetKivAdapter* adapter = Ask("canvas", dictionary_t());
    ASSERT_TRUE(adapter);
    holder->SetQIRKivRoot(adapter->GetQIRKivRoot()); // as the widget factory does
    const dictionary_t button{{name_t("name"), any_regular_t(std::string("OK"))}};
    EXPECT_EQ(Ask("button", button), nullptr);
    EXPECT_EQ(view_name, name_t("canvas")) << "the outermost view's name stays";
    EXPECT_TRUE(view_parameters.empty());

    // Once the canvas is made the targets are gone: a holder without a root gets nothing either.
    holder->SetQIRKivRoot(nullptr);
    *targets = canvas_factory_targets_t();
    EXPECT_EQ(Ask("canvas", button), nullptr);
    holder->SetQIRKivRoot(adapter->GetQIRKivRoot());
}

TEST_F(CanvasFactory, TheCanvasTakesOverTheViewsDrawSupplier) {
    // The view's supplier is the one the holder was made with; a supplier of the targets that is
    // another stays where it is.
    view_supplier = std::make_unique<qirui::pennet::CairoSupplier>(qirui::pennet::FixedFontMetrics{});
    UI_QIRClientWidgetKivAdapter* other = Ask("canvas", dictionary_t());
    ASSERT_TRUE(other);
    EXPECT_TRUE(view_supplier);
    holder->SetQIRKivRoot(nullptr);

    view_supplier.reset(new qirui::pennet::CairoSupplier(qirui::pennet::FixedFontMetrics{}));
    qirui::pennet::SupplierInterface* const given = view_supplier.get();
    holder->SetDrawSupplier(given);
    UI_QIRClientWidgetKivAdapter* adapter = Ask("canvas", dictionary_t());
    ASSERT_TRUE(adapter);
    EXPECT_FALSE(view_supplier) << "taken";
    EXPECT_EQ(adapter->GetContainer()->UI_GetDrawSupplier(), given);
    holder->SetQIRKivRoot(adapter->GetQIRKivRoot());
}

} // namespace
