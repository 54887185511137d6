/*
 * Builds the request for a message box, hands it to the installed handler and reduces the answer
 * to a button index. Both kinds of box go through run_box, so a missing handler and an index out
 * of range count alike as no button pressed.
 */
#include "qirui/OS_MessageBox.hpp"

#include <utility>

namespace qirui::ui {

namespace {

MessageBoxHandler& installed_handler() {
    static MessageBoxHandler handler;
    return handler;
}

// The pressed button's index, -1 for none.
std::int32_t run_box(MessageBoxRequest request) {
    // A copy: the handler may install another one while it answers.
    const MessageBoxHandler handler = installed_handler();
    if (!handler) return -1;
    const std::int32_t answer = handler(request);
    return answer >= 0 && static_cast<std::size_t>(answer) < request.buttons.size() ? answer : -1;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(installed_handler(), std::move(handler));
}

void SimpleErrorMessageBox(const pennet::SupplierInterface* supplier, const UString& title,
                           const UString& message, UI_Node* parent, const UString& buttonText) {
    run_box({MessageBoxRequest::kError, title, message, {buttonText}, parent, supplier});
}

bool SimpleConfirmationBox(const pennet::SupplierInterface* supplier, const UString& title,
                           const UString& message, UI_Node* parent, const UString& acceptText,
                           const UString& cancelText) {
    // Only index 0, the accept button, gives true; 1 for cancel and -1 for no button both give
    // false.
    return run_box({MessageBoxRequest::kConfirmation,
                    title,
                    message,
                    {acceptText, cancelText},
                    parent,
                    supplier}) == 0;
}

UString WithoutMnemonic(const UString& text) {
    UString result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The increment steps over the mark, so the character after it is copied whatever it is,
        // even another '&'; a lone mark at the end is dropped.
        if (text[i] == u'&' && ++i == text.size()) break;
        result.push_back(text[i]);
    }
    return result;
}

} // namespace qirui::ui
