#pragma once

// UI_QIRClientWidgetKivAdapter: the base of the adapters a host makes for widgets the library does not
// know. Every hook has a neutral default, so a subclass overrides only what its widget needs.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "values/export.hpp"
#include "values/layout_records.hpp"
#include "values/modifiers.hpp"

namespace qirmirtkiv {

class UI_QIRKivRoot;

class QMK_EXPORT UI_QIRClientWidgetKivAdapter : public UI_KivNodeAdapterBase {
public:
    UI_QIRClientWidgetKivAdapter(const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token);
    ~UI_QIRClientWidgetKivAdapter() override;

    /// Leaves the extents as the layout engine gave them.
    virtual void measure(tolvu::extents_t& extents);
    virtual void place(const tolvu::place_data_t& place);
    /// The widget's toolkit node; null by default.
    virtual boost::intrusive_ptr<qirui::ui::UI_Node> GetContainer();
    /// A root, for a client widget that is the top of a view; null by default.
    virtual UI_QIRKivRoot* GetQIRKivRoot();
    /// Whether the widget may hold nested views; true by default.
    virtual bool GetIsContainer() const;

    const tolvu::name_t& GetElementName() const noexcept { return element_name_m; }
    void SetElementName(const tolvu::name_t& name) { element_name_m = name; }
    const qircore::UString& GetName() const noexcept { return name_m; }
    const qirui::pennet::SupplierInterface* GetDrawSupplier() const noexcept { return draw_supplier_m; }

    /// The key handler of the widget: takes no key; its underlying handler is the container's node.
    bool handle_key(long key, bool pressed, tolvu::modifiers_t modifiers);
    tolvu::any_regular_t underlying_handler();

private:
    tolvu::name_t element_name_m;
};

} // namespace qirmirtkiv
