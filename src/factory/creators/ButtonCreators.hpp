#pragma once

// What the views of the button family add to the creation procedure: "button" chooses its adapter
// kind, "button" and "link_button" bind each of their states instead of reading "bind", "bind_view"
// and "bind_controller" (a button's cells are named per state: "bind", "bind_output"), and
// "button_view" runs the button action of a click.

#include <memory>

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivButtonAdapter;
class UI_KivClickViewAdapter;

/// The adapter of "button": a picture-and-text button with "picture_text_both", else a picture
/// button when the parameters hold "image" (any value) or, without it, the first element of "items"
/// does, else a text button; each made with its kind's name ("picture_text_button",
/// "picture_button", "text_button"). A first element of "items" that is no dictionary raises bad_cast.
std::unique_ptr<UI_KivButtonAdapter> MakeButtonAdapter(tolvu::name_t name,
                                                       const tolvu::dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token);

/// The binding of "button" and "link_button": every state's press runs the button action of the
/// state's "bind", "bind_output" and "action" (HandleButtonAction), and a state with "bind" follows
/// that cell (BindButtonState), whose errors leave after the adapter and its layout item are registered.
void BindButtonStates(UI_KivButtonAdapter& adapter, const tolvu::dictionary_t& parameters,
                      const FactoryToken& token);

/// The binding of "button_view": a click runs the button action of its "bind", "bind_output" and
/// "action"; with a "bind" cell it is enabled only while that cell's invariants hold and hands the
/// action the values contributing to the cell. A "bind" that names no cell of the model sheet raises
/// the sheet's "Attempt to monitor nonexistent cell: " error.
void BindButtonViewAction(UI_KivClickViewAdapter& adapter, const tolvu::dictionary_t& parameters,
                          const FactoryToken& token);

} // namespace qirmirtkiv
