/*
 * Chooses the button adapter that fits the parameters and connects buttons to their actions and to
 * the model sheet. MakeButtonAdapter runs first; the binding functions then give the adapter its
 * action callback and subscribe it to the sheet.
 */
#include "factory/creators/ButtonCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivClickViewAdapter.hpp"
#include "adapters/value/ButtonStates.hpp"
#include "adapters/value/UI_KivButtonKinds.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// Looks at the top-level image key, then at the first item alone: an image found only in the
// second item does not count. A first item that is not a dictionary makes the cast throw.
bool HoldsImage(const dictionary_t& parameters) {
    if (parameters.count(keys::image)) return true;
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    return !items.empty() && items.front().cast<dictionary_t>().count(keys::image) != 0;
}

} // namespace

std::unique_ptr<UI_KivButtonAdapter> MakeButtonAdapter(name_t, const dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token) {
    const bool image = HoldsImage(parameters);
    // Tested before the image, so the combined kind wins even when no image is given.
    if (get_value_or(parameters, keys::picture_text_both, false))
        return std::make_unique<UI_KivPictureTextButtonAdapter>(names::picture_text_button, parameters,
                                                                parent, token);
    if (image)
        return std::make_unique<UI_KivPictureButtonAdapter>(names::picture_button, parameters, parent, token);
    return std::make_unique<UI_KivTextButtonAdapter>(names::text_button, parameters, parent, token);
}

void BindButtonStates(UI_KivButtonAdapter& adapter, const dictionary_t&, const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    // Iterates by reference so the callback is stored in the adapter's own state, before
    // BindButtonState receives that state.
    for (ButtonState& state : adapter.GetStates()) {
        state.callback = MakeButtonActionBinder(&HandleButtonAction, token.action_handler,
                                                token.model_sheet.get(), token.layout_sheet.get(), state.bind,
                                                state.bind_output, state.action, &holder.GetRootBehavior());
        BindButtonState(adapter, *token.model_sheet, holder, state);
    }
}

void BindButtonViewAction(UI_KivClickViewAdapter& adapter, const dictionary_t& parameters,
                          const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    tolvu::sheet_t& sheet = *token.model_sheet;
    const name_t bind = get_value_or(parameters, keys::bind, name_t());
    adapter.SetAction(
        MakeButtonActionBinder(&HandleButtonAction, token.action_handler, &sheet, token.layout_sheet.get(),
                               bind, get_value_or(parameters, keys::bind_output, name_t()),
                               get_value_or(parameters, keys::action, name_t()), &holder.GetRootBehavior()));
    // The action is already set, so a view without a bound cell still performs it; it just gets no
    // enabling or value updates.
    if (bind.empty()) return;
    assemblage_t& assemblage = holder.GetAssemblage();
    assemblage_cleanup_connection(
        assemblage,
        sheet.monitor_invariant_state(bind, [target = &adapter](bool valid) { target->enable(valid); }));
    assemblage_cleanup_connection(
        assemblage, sheet.monitor_contributing_values(
                        bind, sheet.contributing_to_outputs(),
                        [target = &adapter](const dictionary_t& values) { target->SetBoundValue(values); }));
}

} // namespace qirmirtkiv
