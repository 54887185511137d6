#pragma once

// Message boxes: a title, a message and buttons, shown modally over a parent node. The stand-in
// shows nothing: the process's message-box handler (a host or test installs it; UserSimulator
// answers from its script) answers which button the user pressed.

#include "qirui/UI_Types.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace qirui::ui {

class UI_Node;

/// What a message box shows.
struct MessageBoxRequest {
    enum Kind { kError, kConfirmation };
    Kind kind = kError;
    UString title;
    UString message;
    /// The buttons in order, as given (a '&' marks the mnemonic); the first one accepts.
    std::vector<UString> buttons;
    UI_Node* parent = nullptr;                           ///< not owned; may be null
    const pennet::SupplierInterface* supplier = nullptr; ///< draws the box; not owned; may be null
};

/// Answers a box: the index of the button the user pressed, or -1 when the user closed the box
/// otherwise (its close box, Escape). Any other number counts as -1.
using MessageBoxHandler = std::function<std::int32_t(const MessageBoxRequest&)>;
/// Installs the handler of every box of the process (empty: none, every box is closed at once)
/// and returns the one installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

/// An error box with the one button `buttonText`; returns when the user has closed it.
void SimpleErrorMessageBox(const pennet::SupplierInterface* supplier, const UString& title,
                           const UString& message, UI_Node* parent, const UString& buttonText);
/// The text of a button as the box shows it: without its mnemonic marks ("&Replace" gives
/// "Replace", "&&" gives "&").
UString WithoutMnemonic(const UString& text);

/// A box with an accept and a cancel button: true when the user pressed the accept button; false
/// for the cancel button, a box closed otherwise and a box without a handler.
bool SimpleConfirmationBox(const pennet::SupplierInterface* supplier, const UString& title,
                           const UString& message, UI_Node* parent, const UString& acceptText,
                           const UString& cancelText);

} // namespace qirui::ui
