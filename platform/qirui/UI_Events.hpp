#pragma once

// Input events: pointer (MouseEvent), keyboard (KeyboardEvent) and native window messages
// (OS_Event). Events are plain values; the node manager routes them (UI_NodeManager).

#include "qirui/UI_Types.hpp"

#include "win32/base_types.hpp"

#include <cstddef>
#include <cstdint>

namespace qirui::ui {

class UI_Node;

/// A pointer event. Its local point is in the coordinates of the node that receives it: the
/// node manager hands each receiver a copy with the point converted (WithLocalPoint).
class MouseEvent {
public:
    MouseEvent() = default;
    /// `button`: the button pressed or released, or for other actions the buttons held.
    MouseEvent(std::int32_t action, const PointT<float>& localPoint, const PointT<float>& globalPoint,
               std::uint32_t button = kMouseButtonNone, ModifierFlags modifiers = {},
               std::int32_t clickCount = 1, std::int32_t wheelDelta = 0) noexcept
        : mAction(action), mButton(button), mModifiers(modifiers), mClickCount(clickCount),
          mWheelDelta(wheelDelta), mLocalPoint(localPoint), mGlobalPoint(globalPoint) {}

    std::int32_t GetAction() const noexcept { return mAction; }
    bool IsAction(std::int32_t action) const noexcept { return mAction == action; }
    std::uint32_t GetButton() const noexcept { return mButton; }
    /// True when the event's button set contains `button`.
    bool IsButton(std::uint32_t button) const noexcept { return (mButton & button) != 0; }
    ModifierFlags GetModKeys() const noexcept { return mModifiers; }
    /// 1 for a single click, 2 for the second press of a double click, and so on.
    std::int32_t GetClickCount() const noexcept { return mClickCount; }
    /// Notches of a wheel event: positive away from the user; 0 for other actions.
    std::int32_t GetWheelDelta() const noexcept { return mWheelDelta; }
    const PointT<float>& GetLocalPoint() const noexcept { return mLocalPoint; }
    /// Screen coordinates.
    const PointT<float>& GetGlobalPoint() const noexcept { return mGlobalPoint; }
    /// The node under the pointer that the event was routed to (null before routing, or when
    /// the pointer is over no node).
    UI_Node* GetTargetNode() const noexcept { return mTarget; }

    MouseEvent WithLocalPoint(const PointT<float>& local) const noexcept {
        MouseEvent copy = *this;
        copy.mLocalPoint = local;
        return copy;
    }
    MouseEvent WithAction(std::int32_t action) const noexcept {
        MouseEvent copy = *this;
        copy.mAction = action;
        return copy;
    }
    void SetTargetNode(UI_Node* target) noexcept { mTarget = target; }

private:
    std::int32_t mAction = kMouseActionNone;
    std::uint32_t mButton = kMouseButtonNone;
    ModifierFlags mModifiers;
    std::int32_t mClickCount = 1;
    std::int32_t mWheelDelta = 0;
    PointT<float> mLocalPoint;
    PointT<float> mGlobalPoint;
    UI_Node* mTarget = nullptr;
};

/// What a KeyboardEvent reports.
enum KeyAction : std::int32_t {
    kKeyActionDown = 1, ///< an action key (one of KeyCode) went down
    kKeyActionUp = 2,   ///< an action key went up
    kKeyActionChar = 3, ///< a character was typed
};

/// A keyboard event: an action key going down or up, or a typed character.
class KeyboardEvent {
public:
    KeyboardEvent() = default;
    /// `osCode` 0 takes the native key code of `keyCode` (OSCodeForKey), or for a character
    /// event that of the character (an ASCII letter's upper case, a digit).
    KeyboardEvent(std::int32_t action, std::int32_t keyCode, ModifierFlags modifiers = {},
                  char16_t character = 0, bool autoRepeat = false, std::int16_t osCode = 0) noexcept;

    /// A character event of `character`.
    static KeyboardEvent Character(char16_t character, ModifierFlags modifiers = {}) noexcept {
        return KeyboardEvent(kKeyActionChar, kKeyNone, modifiers, character);
    }

    std::int32_t GetAction() const noexcept { return mAction; }
    bool IsActionKeyDown() const noexcept { return mAction == kKeyActionDown; }
    bool IsActionKeyUp() const noexcept { return mAction == kKeyActionUp; }
    bool IsActionKeyChar() const noexcept { return mAction == kKeyActionChar; }
    bool IsAutoRepeat() const noexcept { return mAutoRepeat; }
    /// The toolkit key number (KeyCode); kKeyNone for a character event.
    std::int32_t GetKeyCode() const noexcept { return mKeyCode; }
    ModifierFlags GetModKey() const noexcept { return mModifiers; }
    /// The native (virtual-key) code.
    std::int16_t GetOSCode() const noexcept { return mOSCode; }
    /// The typed character; 0 for action keys and for an index other than 0.
    char16_t GetCharacter(std::size_t index = 0) const noexcept {
        return index == 0 ? mCharacter : char16_t{};
    }
    /// True for a key-down of `keyCode` with at least the modifiers `flags` held; the caller
    /// tests for further modifiers itself.
    bool CompareShortcut(std::int32_t keyCode, ModifierFlags flags) const noexcept {
        return mAction == kKeyActionDown && mKeyCode == keyCode && mModifiers.IsSet(flags.Get());
    }

    /// The native code of a toolkit key number (tab 0x09, return and enter 0x0D, escape 0x1B,
    /// ...); 0 for kKeyNone and unknown numbers.
    static std::int16_t OSCodeForKey(std::int32_t keyCode) noexcept;

private:
    std::int32_t mAction = kKeyActionDown;
    std::int32_t mKeyCode = kKeyNone;
    ModifierFlags mModifiers;
    char16_t mCharacter = 0;
    bool mAutoRepeat = false;
    std::int16_t mOSCode = 0;
};

/// A native window message as the window layer delivered it.
class OS_Event {
public:
    OS_Event() = default;
    OS_Event(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
        : mWindow(window), mMessage(message), mWParam(wParam), mLParam(lParam) {}

    HWND GetWindow() const noexcept { return mWindow; }
    UINT GetMessage() const noexcept { return mMessage; }
    WPARAM GetWParam() const noexcept { return mWParam; }
    LPARAM GetLParam() const noexcept { return mLParam; }

private:
    HWND mWindow = nullptr;
    UINT mMessage = 0;
    WPARAM mWParam = 0;
    LPARAM mLParam = 0;
};

} // namespace qirui::ui
