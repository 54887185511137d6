#pragma once

// The click-view adapter: a container view whose whole area is a button. The views nested in it are
// drawn inside it, and a click runs the action its creator gave it, with the adapter's "value" and
// the values that last contributed to its bound cell. It has no display and no setter; its creator
// connects enable to the invariant state of its cell and SetBoundValue to the contributing values.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_ClickView.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

class UI_KivClickViewAdapter : public UI_KivNodeAdapterBase {
public:
    using action_t = boost::function<void(const tolvu::any_regular_t& value, const tolvu::dictionary_t&)>;

    /// Reads "value" (any value), "menu_item" (the click comes at the release), "show_border" and
    /// "show_highlight" (each applied only when present).
    UI_KivClickViewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivClickViewAdapter() override;

    /// What a click runs; without one clicks are ignored.
    void SetAction(const action_t& action) { action_m = action; }
    /// The values contributing to the bound cell, given to the action at the next click.
    void SetBoundValue(const tolvu::dictionary_t& values) { bound_m = values; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// Leaves the extents as the layout engine prepared them: the size comes from the nested views.
    void measure(tolvu::extents_t&) {}
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_ClickView>& GetControl() const noexcept { return control_m; }
    const tolvu::any_regular_t& GetValue() const noexcept { return value_m; }
    const tolvu::dictionary_t& GetBoundValue() const noexcept { return bound_m; }

private:
    void Clicked();

    action_t action_m;
    boost::intrusive_ptr<controls::UI_ClickView> control_m;
    tolvu::any_regular_t value_m;
    tolvu::dictionary_t bound_m;
    qirui::ui::UI_MessageHandler click_handler_m;
};

} // namespace qirmirtkiv
