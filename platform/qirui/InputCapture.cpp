/*
 * Supplies the passive defaults of a capture: it keeps the node and the starting event and takes
 * no input, and Cancel only raises a flag for whoever runs the capture to poll.
 */
#include "qirui/InputCapture.hpp"

#include "qirui/UI_Node.hpp"

namespace qirui::ui {

PointerCapture::~PointerCapture() = default;

InputCapture::InputCapture(const boost::intrusive_ptr<UI_Node>& node, const MouseEvent& initialEvent)
    : mNode(node), mInitialEvent(initialEvent) {}

InputCapture::~InputCapture() = default;

bool InputCapture::HasBeenCancelled() const {
    return mCancelled;
}
void InputCapture::Cancel() {
    // Nothing lowers the flag again, so a cancelled capture stays cancelled.
    mCancelled = true;
}
bool InputCapture::ShouldIgnoreKeyboardEvents() const {
    return false;
}
bool InputCapture::DoKeyboardEvent(const KeyboardEvent&) {
    return false;
}
bool InputCapture::DoCursor(const PointT<float>&, ModifierFlags) {
    return false;
}
bool InputCapture::DoTimerNotify(std::uint32_t) {
    return false;
}
bool InputCapture::DoMouseEvent(const MouseEvent&) {
    return false;
}

} // namespace qirui::ui
