#pragma once

// Input captures: while one is active (UI_NodeManager::BeginInputCapture) it takes every
// pointer event, and the keyboard events unless it ignores them, until it ends.

#include "qirui/UI_Events.hpp"
#include "qirui/UI_Types.hpp"

#include "qircore/RefCounted.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirui::ui {

class UI_Node;

/// The counted base of captures.
class PointerCapture : public qircore::RefCountedObject {
public:
    ~PointerCapture() override;

protected:
    PointerCapture() = default;
};

/// A capture of the input for one node (the captured node, held counted) from the event that
/// started it. The node manager calls StartCapture when the capture begins and EndCapture
/// once when it ends, cancelled or not; in between it gives the capture every pointer event
/// (DoMouseEvent, with the local point in the captured node's coordinates and the cursor
/// question DoCursor after each move) and, unless ShouldIgnoreKeyboardEvents, every keyboard
/// event (DoKeyboardEvent). The capture ends after the release of a button (once DoMouseEvent
/// has seen it), when a key-down of kKeyEscape is not taken by DoKeyboardEvent (cancelled),
/// when the manager's EndInputCapture is called, or when another capture begins (cancelled).
/// The capture keeps its node alive. Timers fired while it is active go to DoTimerNotify first.
///
/// Virtual operations in order: destructor, HasBeenCancelled, Cancel, StartCapture,
/// EndCapture, ShouldIgnoreKeyboardEvents, DoKeyboardEvent, DoCursor, DoTimerNotify,
/// DoMouseEvent.
class InputCapture : public PointerCapture {
public:
    InputCapture(const boost::intrusive_ptr<UI_Node>& node, const MouseEvent& initialEvent);
    ~InputCapture() override;

    /// True once Cancel ran.
    virtual bool HasBeenCancelled() const;
    /// Marks the capture cancelled; the node manager ends a cancelled capture after the call
    /// that cancelled it returns.
    virtual void Cancel();
    virtual void StartCapture() = 0;
    virtual void EndCapture() = 0;
    /// False by default: the capture sees the keys.
    virtual bool ShouldIgnoreKeyboardEvents() const;
    /// False by default.
    virtual bool DoKeyboardEvent(const KeyboardEvent& event);
    /// False by default (the cursor stays as it is).
    virtual bool DoCursor(const PointT<float>& point, ModifierFlags modifiers);
    /// False by default.
    virtual bool DoTimerNotify(std::uint32_t id);
    /// False by default.
    virtual bool DoMouseEvent(const MouseEvent& event);

    const boost::intrusive_ptr<UI_Node>& GetCapturedNode() const noexcept { return mNode; }
    /// The event that started the capture, with its local point in the captured node's
    /// coordinates.
    const MouseEvent& GetInitialMouseEvent() const noexcept { return mInitialEvent; }

private:
    boost::intrusive_ptr<UI_Node> mNode;
    MouseEvent mInitialEvent;
    bool mCancelled = false;
};

} // namespace qirui::ui
