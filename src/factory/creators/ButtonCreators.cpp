#include "factory/creators/ButtonCreators.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/value/ButtonStates.hpp"
#include "adapters/value/UI_KivButtonKinds.hpp"
#include "factory/WidgetFactory.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/keyboard.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

bool HoldsImage(const dictionary_t& parameters) {
    if (parameters.count(keys::image)) return true;
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    return !items.empty() && items.front().cast<dictionary_t>().count(keys::image) != 0;
}

// What both creators do once the adapter is made.
WidgetNode FinishButtonWidget(std::unique_ptr<UI_KivButtonAdapter> made, const dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    UI_KivButtonAdapter& adapter = *made;
    holder.InsertAdapter(made.release());

    const tolvu::layout_attributes_t defaults;
    const tolvu::kiv_t::iterator position =
        InsertButtonIntoLayout(token, defaults, parameters, adapter, parent);

    for (ButtonState& state : adapter.GetStates()) {
        StoreButtonCallback(state, MakeButtonActionBinder(&HandleButtonAction, token.action_handler,
                                                          token.model_sheet.get(), token.layout_sheet.get(),
                                                          state.bind, state.bind_output, state.action,
                                                          &holder.GetRootBehavior()));
        BindButtonState(adapter, *token.model_sheet, holder, state);
    }

    // Under the nearest enclosing view that registered a handler (the dialog, through any rows and
    // columns), so the dialog's Return and Escape reach the button wherever it sits.
    const keyboard_t::iterator key_position =
        RegisterKeyHandler(holder.GetAssemblage(), EnclosingKeyHandlerPosition(parent),
                           keyboard_t::handler_t(button_key_handler_t{&adapter}));

    return MakeWidgetNode(holder.GetAssemblage(), position, adapter.GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, key_position);
}

} // namespace

WidgetNode CreateButtonWidget(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    const bool image = HoldsImage(parameters);
    bool both = false;
    tolvu::get_value(parameters, keys::picture_text_both, both);
    std::unique_ptr<UI_KivButtonAdapter> adapter;
    if (both)
        adapter = std::make_unique<UI_KivPictureTextButtonAdapter>(names::picture_text_button, parameters,
                                                                   parent, token);
    else if (image)
        adapter =
            std::make_unique<UI_KivPictureButtonAdapter>(names::picture_button, parameters, parent, token);
    else
        adapter = std::make_unique<UI_KivTextButtonAdapter>(names::text_button, parameters, parent, token);
    return FinishButtonWidget(std::move(adapter), parameters, parent, token);
}

WidgetNode CreateLinkButtonWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return FinishButtonWidget(std::make_unique<UI_KivHotTextButtonAdapter>(name, parameters, parent, token),
                              parameters, parent, token);
}

tolvu::kiv_t::iterator InsertButtonIntoLayout(const FactoryToken& token,
                                              const tolvu::layout_attributes_t& defaults,
                                              const dictionary_t& parameters, UI_KivButtonAdapter& adapter,
                                              const WidgetNode& parent) {
    return HookUpAdapter<UI_KivButtonAdapter>(token, defaults, false, parameters, &adapter, parent);
}

void StoreButtonCallback(ButtonState& state, const ButtonState::callback_t& action) {
    state.callback = action;
}

} // namespace qirmirtkiv
