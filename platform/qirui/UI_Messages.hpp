#pragma once

// Messages that controls send to the handlers installed on them, and the handler types.
//
// Every message names the node that sent it (MessageT<UI_Node>::GetNode). Handlers receive a
// pointer to the base and test the kind with dynamic_cast; a message lives only for the
// duration of the call.

#include "qirui/UI_Events.hpp"
#include "qirui/UI_Types.hpp"

#include "qircore/SharedFunctions.hpp"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace qirui::ui {

class UI_Node;

/// A message about a node of type T.
template <typename T> class MessageT {
public:
    explicit MessageT(T* node) noexcept : mNode(node) {}
    MessageT(const MessageT&) = default;
    MessageT& operator=(const MessageT&) = default;
    virtual ~MessageT() = default;

    /// The node the message is about (for control messages: the control that sent it).
    T* GetNode() const noexcept { return mNode; }

private:
    T* mNode;
};

/// A message sent by a control.
class UI_ControlMessage : public MessageT<UI_Node> {
public:
    explicit UI_ControlMessage(UI_Node* control) noexcept : MessageT<UI_Node>(control) {}
};

/// The control's state was changed by the user (NotifyWhenChanged handlers get it).
class UI_ControlChangedMessage : public UI_ControlMessage {
public:
    explicit UI_ControlChangedMessage(UI_Node* control) noexcept : UI_ControlMessage(control) {}
};

/// A button changed its value; carries the modifier keys of the click.
class UI_ButtonChangedMessage : public UI_ControlChangedMessage {
public:
    UI_ButtonChangedMessage(UI_Node* control, ModifierFlags modifiers) noexcept
        : UI_ControlChangedMessage(control), mModifiers(modifiers) {}
    ModifierFlags GetModKeys() const noexcept { return mModifiers; }

private:
    ModifierFlags mModifiers;
};

/// Kinds of UI_InteractiveControlChangedMessage::GetChangeMessage.
inline constexpr std::int32_t kInteractiveChangeBegin = 0;
inline constexpr std::int32_t kInteractiveChangeContinue = 1;
inline constexpr std::int32_t kInteractiveChangeFinish = 2;
inline constexpr std::int32_t kInteractiveChangeCancel = 3;

/// One step of an interactive change (UI_InteractiveControlView): begin, continue (with the
/// modifier keys of the step), finish or cancel.
class UI_InteractiveControlChangedMessage : public UI_ControlChangedMessage {
public:
    UI_InteractiveControlChangedMessage(UI_Node* control, std::int32_t changeKind,
                                        ModifierFlags modifiers = {}) noexcept
        : UI_ControlChangedMessage(control), mChangeKind(changeKind), mModifiers(modifiers) {}
    /// 0 begin, 1 continue, 2 finish, 3 cancel.
    std::int32_t GetChangeMessage() const noexcept { return mChangeKind; }
    ModifierFlags GetModKeys() const noexcept { return mModifiers; }

private:
    std::int32_t mChangeKind;
    ModifierFlags mModifiers;
};

/// Change types of a number field's interactive changes
/// (UI_InteractiveNumberEditControlChangedMessage::GetChangeType).
inline constexpr std::int32_t kNumberEditChangeEntered = 0; ///< typed text entered or put back
inline constexpr std::int32_t kNumberEditChangeTyping = 1;  ///< a key changed the text being typed
inline constexpr std::int32_t kNumberEditChangeStep = 2;    ///< a step: arrow keys, buttons, drags

/// One step of a number field's interactive change, with the kind of input that made it: 0 the
/// typed text was entered (Return, Enter, the focus leaving) or put back (Escape), 1 typing goes
/// on, 2 a step of the value (arrow keys, the field's buttons, a drag on it).
class UI_InteractiveNumberEditControlChangedMessage : public UI_InteractiveControlChangedMessage {
public:
    UI_InteractiveNumberEditControlChangedMessage(UI_Node* control, std::int32_t changeKind,
                                                  std::int32_t changeType,
                                                  ModifierFlags modifiers = {}) noexcept
        : UI_InteractiveControlChangedMessage(control, changeKind, modifiers), mChangeType(changeType) {}
    std::int32_t GetChangeType() const noexcept { return mChangeType; }

private:
    std::int32_t mChangeType;
};

/// The pointer moved over, pressed on or left a control (NotifyHover handlers get it).
class UI_HoverMessage : public UI_ControlMessage {
public:
    UI_HoverMessage(UI_Node* control, const MouseEvent& event) noexcept
        : UI_ControlMessage(control), mEvent(event) {}
    /// True when the pointer action is `action`; 5 (kMouseActionExit) ends a hover.
    bool IsAction(std::int32_t action) const noexcept { return mEvent.IsAction(action); }
    const MouseEvent& GetMouseEvent() const noexcept { return mEvent; }

private:
    MouseEvent mEvent;
};

/// Asks a control's image supply function for the picture to draw in the given state.
class UI_PictureSupplyMessage : public UI_ControlMessage {
public:
    UI_PictureSupplyMessage(ControlStateFlags state, UI_Node* control, ModifierFlags modifiers = {}) noexcept
        : UI_ControlMessage(control), mState(state), mModifiers(modifiers) {}
    /// Bit 0 (value 1): pressed; bit 1 (value 2): the pointer is over the control; the
    /// other bits as in ControlStateFlags.
    ControlStateFlags GetStateFlags() const noexcept { return mState; }
    ModifierFlags GetModKeys() const noexcept { return mModifiers; }
    /// The supplier's answer; not owned (images live in their cache).
    void SetImage(const pennet::ImageInterface* image) noexcept { mImage = image; }
    const pennet::ImageInterface* GetImage() const noexcept { return mImage; }

private:
    ControlStateFlags mState;
    ModifierFlags mModifiers;
    const pennet::ImageInterface* mImage = nullptr;
};

/// A change handler: a shared function of the message. Whoever installed it may empty the
/// function (`handler->clear()`) to stop it; an empty handler is skipped.
using UI_MessageFunction = boost::function<void(MessageT<UI_Node>*)>;
using UI_MessageHandler = boost::shared_ptr<UI_MessageFunction>;
/// A list of change handlers, called in the order they were installed.
using UI_MessageHandlers = qircore::SharedFunctions<void(MessageT<UI_Node>*)>;

/// A hover handler.
using UI_HoverFunction = boost::function<void(UI_HoverMessage*)>;
using UI_HoverHandler = boost::shared_ptr<UI_HoverFunction>;
using UI_HoverHandlers = qircore::SharedFunctions<void(UI_HoverMessage*)>;

/// An image supply function of a picture control.
using UI_PictureSupplyFunction = boost::function<void(UI_PictureSupplyMessage*)>;

} // namespace qirui::ui
