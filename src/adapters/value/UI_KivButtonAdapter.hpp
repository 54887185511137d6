#pragma once

// UI_KivButtonAdapter: the base of the four button adapters. A Kiv button carries one or more button
// states, read from its own parameters and from the elements of "items"; which state is current
// depends on the modifier keys held. The base reads the states and the button's flags, chooses the
// state for a click, a key event or a bound cell, runs the state's callback on a click and, for the
// dialog's default and cancel buttons, on Return and Escape, and places the control beside its label.
// The kinds (UI_KivButtonKinds.hpp) make the toolkit control, configure it, measure it and show a
// state in it.

#include <cstdint>
#include <functional>

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/WidgetParameterReaders.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirui::ui {
class UI_Dialog;
}

namespace qirmirtkiv {

/// The key codes a button takes: Return, the keypad's Enter and Escape.
inline constexpr long kButtonReturnKey = 13;
inline constexpr long kButtonEnterKey = -13;
inline constexpr long kButtonEscapeKey = 27;

class UI_KivButtonAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "default", "cancel", "invariant_immune" and "menu_item", the widget-level state
    /// (ReadButtonState over an empty state) and one state per element of "items" over the
    /// widget-level state (the widget-level state alone without elements). With elements the
    /// adapter's name and alt become the first state's. Creates the label when "label" gives one.
    /// An element that is no dictionary raises bad_cast; an unknown modifier name raises
    /// std::invalid_argument. `kind` is not read.
    UI_KivButtonAdapter(tolvu::name_t kind, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    ~UI_KivButtonAdapter() override;

    /// The layout extents of the control and its label.
    virtual void measure(tolvu::extents_t& extents) = 0;
    /// The control (null before it exists).
    virtual boost::intrusive_ptr<qirui::ui::UI_Button> GetButton() = 0;
    /// Shows one state in the control.
    virtual void ShowState(const ButtonState& state) = 0;
    /// Passes "button_inner_bevel", "button_outer_bevel" and "inset_undrawn_space", where present, to
    /// the control.
    virtual void ApplyBevelStyle(const tolvu::dictionary_t& parameters);

    /// Places the label, then the control right of the label column.
    void place(const tolvu::place_data_t& place);

    /// The control's change handler: selects the state for the click's modifier keys and runs its
    /// callback, when it has one.
    void OnButtonChanged(qirui::ui::UI_ButtonChangedMessage* message);
    /// Every key event offered shows the state of its modifier keys. A key-down of Return (13, or
    /// -13) on the default button or of Escape (27) on the cancel button runs the state's callback
    /// (when it has one) and is taken, provided the user could click the control now (enabled and
    /// shown): a disabled or hidden button is pressed by no key, and the key passes on. What the
    /// callback throws is reported, not raised.
    bool handle_key(long key, bool pressed, tolvu::modifiers_t modifiers);
    /// What receives the keys the button takes: its control (a UI_Button pointer).
    tolvu::any_regular_t underlying_handler() { return tolvu::any_regular_t(GetButton().get()); }
    /// The invariant state of a bound cell: the control is disabled while it is not valid.
    void enable(bool valid);
    /// The value of a bound cell, for the state selected by `modifierSet`: replaces the state's value
    /// when it differs.
    void SetStateValue(tolvu::modifiers_t modifierSet, const tolvu::any_regular_t& value);
    /// The values contributing to a bound cell, for the state selected by `modifierSet`.
    void SetContributing(tolvu::modifiers_t modifierSet, const tolvu::dictionary_t& contributing);

    /// The current state for modifier keys `held`: the first state whose modifier mask holds every
    /// key of `held` that some state uses, else the first state.
    ButtonState& SelectState(tolvu::modifiers_t held);

    button_states_t& GetStates() noexcept { return states_m; }
    const button_states_t& GetStates() const noexcept { return states_m; }
    tolvu::modifiers_t GetModifierUnion() const noexcept { return modifier_union_m; }
    tolvu::modifiers_t GetCurrentModifiers() const noexcept { return current_modifiers_m; }
    bool IsInvariantImmune() const noexcept { return invariant_immune_m; }
    bool IsDefault() const noexcept { return is_default_m; }
    bool IsCancel() const noexcept { return is_cancel_m; }
    bool IsMenuItem() const noexcept { return menu_item_m; }
    /// True when the user could click the control now: it exists, is enabled and is shown with every
    /// ancestor below its top node.
    bool CanBePressed();

protected:
    /// The toolkit dialog of the view's dialog root, or null.
    static qirui::ui::UI_Dialog* FindDialog(const FactoryToken& token);
    /// The dialog registrations of the cancel flag: the dialog's cancel button, else (when
    /// `viaContainer`) the cancel button of the root's dialog view container.
    void RegisterCancelButton(const FactoryToken& token, bool viaContainer);
    /// The picture supplier of the picture kinds: selects the state for the message's modifier keys
    /// and supplies its picture; what the lookup throws is reported.
    void SupplyStatePicture(qirui::ui::UI_PictureSupplyMessage* message);
    /// Shows `alt` as the tooltip when it is not empty.
    void ShowStateToolTip(const ButtonState& state);
    /// The click handler of every kind: OnButtonChanged for the control's button messages; what it
    /// throws is reported. The destructor empties it, so a control that outlives the view calls nothing.
    qirui::ui::UI_MessageHandler MakeClickHandler();
    /// The picture supplier of the picture kinds (SupplyStatePicture), emptied by the destructor too.
    boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> MakePictureSupplier();
    /// Localizes the adapter's name, takes its mnemonic out and shows it in `control`.
    void ShowAdapterName(qirui::ui::UI_Button& control);
    /// The extents of a labelled button: `own` widened to the widest of its states' names
    /// (`widthOf` measures one text), less the border the control never shows, at least the commit
    /// buttons' size, spaced and with the baselines of a font of `fontSize`.
    void MeasureLabelledButton(tolvu::extents_t& extents, qirui::ui::UI_Button& control,
                               qirui::ui::PointT<float> own, float fontSize,
                               const std::function<float(const qircore::UString&)>& widthOf);

    tolvu::modifiers_t modifier_union_m = tolvu::modifiers_none;
    tolvu::modifiers_t current_modifiers_m = tolvu::modifiers_none;
    bool invariant_immune_m = false;
    bool is_default_m = false;
    bool is_cancel_m = false;
    bool menu_item_m = false;
    button_states_t states_m;

private:
    qirui::ui::UI_MessageHandler click_handler_m;
    boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> picture_supplier_m;
};

} // namespace qirmirtkiv
