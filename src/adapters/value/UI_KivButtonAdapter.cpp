/*
 * Turns the parameters into a list of button states and decides, from the modifier keys of a
 * click, a key event or a picture request, which state applies. Construction fills the list and
 * the union of its modifier masks, and SelectState later works from both. A click comes in through
 * the handler of MakeClickHandler and a key through handle_key; both end in the chosen state's
 * callback. The derived kind must have its control before place, enable or the cancel registration
 * run, since these take it from GetButton and create nothing themselves.
 */
#include "adapters/value/UI_KivButtonAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "qirui/UI_Dialog.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::modifiers_t;
using tolvu::name_t;

UI_KivButtonAdapter::UI_KivButtonAdapter(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                                         const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    is_default_m = tolvu::get_value_or(parameters, keys::default_, false);
    is_cancel_m = tolvu::get_value_or(parameters, keys::cancel, false);
    invariant_immune_m = tolvu::get_value_or(parameters, keys::invariant_immune, false);
    menu_item_m = tolvu::get_value_or(parameters, keys::menu_item, false);

    // Read before the items because it is the fallback of each item's state: an element that
    // leaves out a setting starts from the widget's.
    const ButtonState widget_state = ReadButtonState(parameters, ButtonState());
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    for (const any_regular_t& item : items)
        states_m.push_back(ReadButtonState(item.cast<dictionary_t>(), widget_state));
    // Remembered before the fallback is pushed, since afterwards the list is never empty.
    // SelectState and the kinds' use of front() rely on there being at least one state.
    const bool from_items = !states_m.empty();
    if (!from_items) states_m.push_back(widget_state);

    // The masks are joined in 32 bits and narrowed once at the end. Masks 1 and 4 give a union of
    // 5, so a held key with bit 2 is one that no state uses and does not hinder a match.
    std::uint32_t all = 0;
    for (const ButtonState& state : states_m) all |= state.modifier_mask;
    modifier_union_m = static_cast<modifiers_t>(all);

    // Without items the name and alt that the base class read stay as they are.
    if (from_items) {
        name_m = UTF8ToUTF16String(states_m.front().name);
        alt_m = UTF8ToUTF16String(states_m.front().alt);
    }
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
}

UI_KivButtonAdapter::~UI_KivButtonAdapter() {
    // The toolkit's node tree or a host may keep the control alive after the view is gone.
    if (click_handler_m) click_handler_m->clear();
    // A kind that shows no picture never makes a supplier, so this pointer can be null.
    if (picture_supplier_m) picture_supplier_m->clear();
}

// Each flag is passed on only when its key is present, so an absent key keeps the control's own
// setting instead of forcing false. The control must exist already.
void UI_KivButtonAdapter::ApplyBevelStyle(const dictionary_t& parameters) {
    const boost::intrusive_ptr<qirui::ui::UI_Button> button = GetButton();
    bool flag = false;
    if (tolvu::get_value(parameters, keys::button_inner_bevel, flag)) button->SetDrawInnerBevelOutline(flag);
    if (tolvu::get_value(parameters, keys::button_outer_bevel, flag)) button->SetDrawOuterBevelOutline(flag);
    if (tolvu::get_value(parameters, keys::inset_undrawn_space, flag)) button->SetInsetUndrawnSpace(flag);
}

void UI_KivButtonAdapter::place(const tolvu::place_data_t& place) {
    const boost::intrusive_ptr<qirui::ui::UI_Button> button = GetButton();
    button->UI_SetLocalRectF(GetTransformedRect(button, place, false));
}

// Returns a reference into states_m, so callers can change the state in place, but must not hold
// it across anything that may alter or destroy the list. The fallback is dereferenced without a
// test, which is sound because the constructor leaves at least one state.
ButtonState& UI_KivButtonAdapter::SelectState(modifiers_t held) {
    auto found = FindButtonStateForModifiers(states_m, held, modifier_union_m);
    if (found == states_m.end()) found = FindDefaultButtonState(states_m);
    return *found;
}

void UI_KivButtonAdapter::OnButtonChanged(qirui::ui::UI_ButtonChangedMessage* message) {
    current_modifiers_m = ModifiersFromFlags(message->GetModKeys());
    const ButtonState& state = SelectState(current_modifiers_m);
    if (!state.callback) return;
    // Copies: the host's action may end the view, and this adapter with it.
    const ButtonState::callback_t callback = state.callback;
    const any_regular_t value = state.value;
    const dictionary_t contributing = state.contributing;
    callback(value, contributing);
}

bool UI_KivButtonAdapter::CanBePressed() {
    const boost::intrusive_ptr<qirui::ui::UI_Button> button = GetButton();
    // The null test comes first because a key can be offered while there is no control.
    if (!button || !button->UI_IsEnabled()) return false;
    // The top node (the dialog's window) need not be on the screen yet.
    for (const qirui::ui::UI_Node* node = button.get(); node->UI_GetParentNode();
         node = node->UI_GetParentNode())
        if (!node->UI_IsShown()) return false;
    return true;
}

// Works for key-up events too, so that letting go of a modifier key brings back the state of the
// keys still held. The state is shown before the key is judged, whether or not the key fires the
// button.
bool UI_KivButtonAdapter::handle_key(long key, bool pressed, modifiers_t modifiers) {
    current_modifiers_m = modifiers;
    const ButtonState& state = SelectState(current_modifiers_m);
    ShowState(state);
    if (!pressed) return false;
    const bool fires = ((key == kButtonReturnKey || key == kButtonEnterKey) && is_default_m) ||
                       (key == kButtonEscapeKey && is_cancel_m);
    // CanBePressed is asked last, so the walk through the ancestors happens only for a key that
    // would fire.
    if (!fires || !CanBePressed()) return false;
    if (state.callback) {
        // Copied for the same reason as in OnButtonChanged: after the callback neither the state
        // nor this adapter may be there any more.
        const ButtonState::callback_t callback = state.callback;
        const any_regular_t value = state.value;
        const dictionary_t contributing = state.contributing;
        try {
            callback(value, contributing);
        } catch (...) {
            // Here the exception is caught on the spot, because a key does not come through the
            // click handler that reports errors for OnButtonChanged.
            ReportHandlerError(std::current_exception());
        }
    }
    // The key counts as taken even when the state has no callback, so nothing else acts on it.
    return true;
}

void UI_KivButtonAdapter::enable(bool valid) {
    GetButton()->SetDisabled(!valid);
}

// Writes into the stored state, so the next click or key that selects this state sends the new
// value. The control is not redrawn.
void UI_KivButtonAdapter::SetStateValue(modifiers_t modifierSet, const any_regular_t& value) {
    ButtonState& state = SelectState(modifierSet);
    if (!(state.value == value)) state.value = value;
}

void UI_KivButtonAdapter::SetContributing(modifiers_t modifierSet, const dictionary_t& contributing) {
    SelectState(modifierSet).contributing = contributing;
}

qirui::ui::UI_Dialog* UI_KivButtonAdapter::FindDialog(const FactoryToken& token) {
    // A null root fails this cast as well, so a view without a root simply yields null.
    auto* root = dynamic_cast<DialogQIRKivRoot*>(token.holder->GetQIRKivRoot());
    if (!root) return nullptr;
    return dynamic_cast<qirui::ui::UI_Dialog*>(root->GetRootNode().get());
}

// The dialog is tried first. The container is a fallback for roots of another kind only: a dialog
// root whose node is not a UI_Dialog registers nothing.
void UI_KivButtonAdapter::RegisterCancelButton(const FactoryToken& token, bool viaContainer) {
    if (!is_cancel_m) return;
    const boost::intrusive_ptr<qirui::ui::UI_Button> button = GetButton();
    if (qirui::ui::UI_Dialog* dialog = FindDialog(token)) {
        dialog->SetCancelButton(button.get());
        return;
    }
    UI_QIRKivRoot* root = token.holder->GetQIRKivRoot();
    if (!viaContainer || !root || dynamic_cast<DialogQIRKivRoot*>(root)) return;
    if (auto* container = dynamic_cast<qirui::ui::UI_DialogViewContainer*>(root->GetRootNode().get()))
        container->SetCancelButton(button.get(), true);
}

void UI_KivButtonAdapter::SupplyStatePicture(qirui::ui::UI_PictureSupplyMessage* message) {
    try {
        current_modifiers_m = ModifiersFromFlags(message->GetModKeys());
        // Set before the picture is asked for, so that the lookup works on the state of the
        // message's keys and not on the one shown last.
        image_set_m = SelectState(current_modifiers_m).image_set;
        // The qualified name matters: the picture kinds' own GetImage calls this method, so going
        // through it would never end.
        UI_KivNodeAdapterBase::GetImage(message);
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}

void UI_KivButtonAdapter::ShowStateToolTip(const ButtonState& state) {
    if (state.alt.empty()) return;
    GetButton()->UI_SetToolTip(LocalizedText(state.alt), 400);
}

// Messages of other types are ignored by the cast. The handler is kept in a member so that the
// destructor can empty it, and since that member holds one handler, a kind should call this once
// for its control.
qirui::ui::UI_MessageHandler UI_KivButtonAdapter::MakeClickHandler() {
    click_handler_m = MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
        if (auto* changed = dynamic_cast<qirui::ui::UI_ButtonChangedMessage*>(message))
            OnButtonChanged(changed);
    });
    return click_handler_m;
}

boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> UI_KivButtonAdapter::MakePictureSupplier() {
    picture_supplier_m.reset(new qirui::ui::UI_PictureSupplyFunction(
        [this](qirui::ui::UI_PictureSupplyMessage* message) { SupplyStatePicture(message); }));
    return picture_supplier_m;
}

// Localizing comes first because the mnemonic belongs to the translated text. The processed text
// is stored back into name_m, so later comparisons and fallbacks see exactly what the control
// shows.
void UI_KivButtonAdapter::ShowAdapterName(qirui::ui::UI_Button& control) {
    LocalizeString(name_m);
    name_m = control.UI_ProcessStringAndSetMnemonic(name_m);
    control.SetText(name_m);
}

void UI_KivButtonAdapter::MeasureLabelledButton(
    tolvu::extents_t& extents, qirui::ui::UI_Button& control, qirui::ui::PointT<float> own, float fontSize,
    const std::function<float(const qircore::UString&)>& widthOf) {
    // State names can only widen the button; the height stays that of the text in `own`.
    float width = own.x;
    float height = own.y;
    for (const ButtonState& state : states_m) {
        const qircore::UString name = LocalizedText(state.name);
        if (!name.empty()) width = std::max(width, widthOf(name));
    }
    // The border is taken off before the minimum is applied. A commit button of height 28 without
    // a border becomes 24 and is then raised to 26.
    if (control.ShouldDisplayBorderNever()) height -= 4;
    if (commit_button_m) {
        width = std::max(width, 92.0f);
        height = std::max(height, 26.0f);
    }
    qirui::ui::RectT<float> rect = control.UI_GetLocalRectF(false);
    rect.width = width;
    rect.height = height;
    ApplySpacing(rect);
    // Rounded up so that no text is cut off: a spaced width of 80.2 becomes 81, and with width_m
    // at 100 the result is 100.
    extents.horizontal.length =
        static_cast<std::int32_t>(std::ceil(std::max(rect.width, static_cast<float>(width_m))));
    extents.vertical.length =
        static_cast<std::int32_t>(std::ceil(std::max(rect.height, static_cast<float>(height_m))));
    CalculateBaselines(extents, rect, fontSize);
}

} // namespace qirmirtkiv
