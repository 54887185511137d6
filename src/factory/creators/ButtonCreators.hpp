#pragma once

// The creators of the Kiv views "button" and "link_button": they choose the adapter kind, give the
// adapter to the view holder, insert it into the layout, wire every button state's action and cell,
// and register the button's key handler. Buttons read no "bind", "bind_view" or "bind_controller":
// their cells are named per state ("bind", "bind_output").

#include "adapters/WidgetParameterReaders.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "layout/kiv.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivButtonAdapter;

/// "button": a picture-and-text button with "picture_text_both", else a picture button when the
/// parameters hold "image" (any value) or, without it, the first element of "items" does, else a text
/// button. A first element of "items" that is no dictionary raises bad_cast; errors of the adapter
/// leave with nothing registered; errors of binding a state's "bind" cell leave after the adapter and
/// its layout item are registered (their clean-ups run with the view).
QMK_EXPORT WidgetNode CreateButtonWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                         const WidgetNode& parent, const FactoryToken& token);
/// "link_button": always a hot-text button, made with the view name as its kind.
QMK_EXPORT WidgetNode CreateLinkButtonWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token);

/// The layout step of both creators: the adapter as a plain layout item (no container) under the
/// parent, with `defaults` and the view's layout parameters, inserted with the parent's reverse flag.
QMK_EXPORT tolvu::kiv_t::iterator InsertButtonIntoLayout(const FactoryToken& token,
                                                         const tolvu::layout_attributes_t& defaults,
                                                         const tolvu::dictionary_t& parameters,
                                                         UI_KivButtonAdapter& adapter,
                                                         const WidgetNode& parent);

/// Makes `action` the state's callback.
QMK_EXPORT void StoreButtonCallback(ButtonState& state, const ButtonState::callback_t& action);

} // namespace qirmirtkiv
