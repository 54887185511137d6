/*
 * Links a host's cells to a preview pane: display passes the view value down to the image pane,
 * and monitor hooks the pane's interactive changes to PreviewChanged, which sends a fresh state
 * dictionary to the stored setter. No report goes out before monitor has stored one. A shared flag
 * drops nested reports, and each dictionary takes one step of a toggle common to the process.
 */
#include "adapters/graphic/UI_KivPreviewAdapter.hpp"

#include "values/scope_exit.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

using controls::UI_Preview;
using controls::UI_PreviewPreview;
using tolvu::any_regular_t;
using tolvu::dictionary_t;

namespace {

// The "__toggle__" of the next report of any preview of the process; inverted by each.
bool NextToggle() noexcept {
    // Starts false, so successive calls give false, true, false.
    static bool toggle = false;
    const bool current = toggle;
    toggle = !toggle;
    return current;
}

} // namespace

UI_KivPreviewAdapter::UI_KivPreviewAdapter(tolvu::name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_Preview>(new UI_Preview()); }) {
    ReadSize(parameters);
    tolvu::get_value(parameters, keys::color_managed, color_managed_m);
    control_m->UI_SetLocalRectF({0, 0, static_cast<float>(size_m.width), static_cast<float>(size_m.height)});
    SetNodeIdentifier();
    control_m->UI_Show(true);
    SetLocalizedToolTip();
    HookUpHover();
    JoinView(parent, token, true);
    ApplyControlMatrix();
}

UI_KivPreviewAdapter::~UI_KivPreviewAdapter() = default;

void UI_KivPreviewAdapter::display(const any_regular_t& value) {
    if (color_managed_m) control_m->GetImagePane().SetImage(value);
}

void UI_KivPreviewAdapter::monitor(const tolvu::cell_setter_t& setter) {
    setter_m = setter;
    control_m->NotifyWhenChangedInteractively(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { PreviewChanged(m); }));
}

// Each call uses up a toggle value although the method is const: a direct call between two reports
// would take the true after a false, and both reports would carry false.
dictionary_t UI_KivPreviewAdapter::MakeStateDictionary() const {
    const controls::PreviewViewState& state = control_m->GetViewState();
    dictionary_t result;
    result[keys::height] = any_regular_t(static_cast<double>(state.height));
    result[keys::delta_x] = any_regular_t(static_cast<double>(state.deltaX));
    result[keys::delta_y] = any_regular_t(static_cast<double>(state.deltaY));
    result[keys::dragging] = any_regular_t(state.dragging);
    result[keys::width] = any_regular_t(static_cast<double>(state.width));
    result[keys::zoom] = any_regular_t(state.zoom);
    result[keys::identifier] = any_regular_t(tolvu::string_t(state.identifier.c_str()));
    // Held as a plain void*, so the receiver has to cast it back to BlitCallback's exact signature
    // before calling it.
    result[keys::blit_callback_void] =
        any_regular_t(reinterpret_cast<void*>(&UI_PreviewPreview::BlitCallback));
    result[keys::modifier_set] = any_regular_t(static_cast<double>(state.modifierSet));
    result[names::toggle_marker] = any_regular_t(NextToggle());
    return result;
}

void UI_KivPreviewAdapter::PreviewChanged(qirui::ui::MessageT<qirui::ui::UI_Node>*) {
    if (!setter_m || *reporting_m) return;
    // The flag outlives a report that closes the view and so deletes this adapter.
    const std::shared_ptr<bool> reporting = reporting_m;
    *reporting = true;
    // Clears the flag even when the setter throws. It captures the shared pointer and not this,
    // which may be gone by then.
    const tolvu::scope_exit done([reporting]() noexcept { *reporting = false; });
    // A copy, since deleting the adapter during the call would destroy setter_m while it runs. The
    // dictionary is built before the call, and no member is touched after it.
    const tolvu::cell_setter_t setter = setter_m;
    setter(any_regular_t(MakeStateDictionary()));
}

} // namespace qirmirtkiv
