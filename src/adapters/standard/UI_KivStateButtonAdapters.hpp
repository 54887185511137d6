#pragma once

// The two-state picture buttons of the toolkit bound to a cell: the link button (value_on while
// linked, value_off while not), the lock button (the toolkit's button value itself) and the
// disclosure triangle (value_on while open, the empty value while closed). The three share one shape:
// the control chosen by the view name, no label of their own, a change handler that requires a
// message from their own control class (another one is reported as the core library's
// invalid-type-conversion error and sends nothing), and a display that leaves the control alone for
// the value last shown or sent.

#include <optional>

#include <boost/intrusive_ptr.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_ToggleButtons.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// What the three share: the control of class Control, its change handler (emptied by the
/// destructor, so a control that outlives the view calls nothing), enabling, the measure of a fixed
/// control rectangle and the common place. Construction runs Attach, the adapter's own steps,
/// Connect, its own steps again, and Finish.
template <typename Control> class UI_KivStateButtonAdapter : public UI_KivNodeAdapterBase {
public:
    ~UI_KivStateButtonAdapter() override {
        if (change_handler_m) change_handler_m->clear();
    }

    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The control's rectangle right of the label column.
    void place(const tolvu::place_data_t& place) {
        control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
    }

    const boost::intrusive_ptr<Control>& GetControl() const noexcept { return control_m; }

protected:
    UI_KivStateButtonAdapter(const tolvu::dictionary_t& parameters, const FactoryToken& token)
        : UI_KivNodeAdapterBase(parameters, token, true) {}

    /// The control (the host's node of class Control, else a new one), added to the parent.
    void Attach(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                const FactoryToken& token);
    /// Node identifier, registration, tooltip and hover, then the change handler `changed`.
    template <typename F> void Connect(const FactoryToken& token, F changed);
    /// Shown, then scaled.
    void Finish();
    /// Lengths of `r` rounded up and the baselines at the theme's control text size.
    void MeasureRect(tolvu::extents_t& extents, qirui::ui::RectT<float> r);

    boost::intrusive_ptr<Control> control_m;

private:
    qirui::ui::UI_MessageHandler change_handler_m;
};

class UI_KivLinkButtonAdapter : public UI_KivStateButtonAdapter<qirui::ui::UI_LinkButton> {
public:
    /// Reads "value_on" and "value_off" (any values, empty by default).
    UI_KivLinkButtonAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivLinkButtonAdapter() override;

    /// Linked exactly when the value equals value_on.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void measure(tolvu::extents_t& extents);

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    tolvu::any_regular_t last_value_m;
    tolvu::any_regular_t value_on_m;
    tolvu::any_regular_t value_off_m;
    tolvu::cell_setter_t setter_m;
};

class UI_KivLockButtonAdapter : public UI_KivStateButtonAdapter<qirui::ui::UI_LockButton> {
public:
    /// Reads no parameters of its own.
    UI_KivLockButtonAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivLockButtonAdapter() override;

    /// The first value always reaches the control; later ones when they differ from the state last
    /// shown or sent.
    void display(const qirui::ui::ButtonValue& value);
    void monitor(const tolvu::typed_setter_t<qirui::ui::ButtonValue>& setter) { setter_m = setter; }
    void measure(tolvu::extents_t& extents);

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    std::optional<qirui::ui::ButtonValue> state_m;
    tolvu::typed_setter_t<qirui::ui::ButtonValue> setter_m;
};

class UI_KivDisclosureTriangleAdapter
    : public UI_KivStateButtonAdapter<qirui::ui::UI_DisclosureTriangleButton> {
public:
    /// Reads "value_on" (any value, empty by default) and "text_placement" ("left" puts the text on
    /// the left of the triangle). The name, its mnemonic taken out, is the triangle's text.
    UI_KivDisclosureTriangleAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                    const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivDisclosureTriangleAdapter() override;

    /// Open exactly when the value equals value_on.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void measure(tolvu::extents_t& extents);

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    tolvu::any_regular_t last_value_m;
    tolvu::any_regular_t value_on_m;
    tolvu::cell_setter_t setter_m;
};

template <typename Control>
void UI_KivStateButtonAdapter<Control>::Attach(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token) {
    control_m = ChooseControl<Control>(name, parameters, parent, token,
                                       [] { return boost::intrusive_ptr<Control>(new Control()); });
}

template <typename Control>
template <typename F>
void UI_KivStateButtonAdapter<Control>::Connect(const FactoryToken& token, F changed) {
    RegisterNode(control_m, token);
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    change_handler_m = MakeChangeHandler(changed);
    control_m->NotifyWhenChanged(change_handler_m);
}

template <typename Control> void UI_KivStateButtonAdapter<Control>::Finish() {
    control_m->UI_Show(true);
    ApplyScaleMatrix(control_m);
}

template <typename Control>
void UI_KivStateButtonAdapter<Control>::MeasureRect(tolvu::extents_t& extents, qirui::ui::RectT<float> r) {
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(
        extents, r,
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

} // namespace qirmirtkiv
