#pragma once

// The toolkit's numbering of pointer actions, buttons, modifier keys, control states, keys,
// activation and focus reasons, and the small value types its nodes share.

#include "qircore/Flags.hpp"
#include "qircore/Geometry.hpp"
#include "qircore/UString.hpp"

#include <cstdint>

namespace qirui::pennet {
class Pennet;
class SupplierInterface;
class ImageInterface;
} // namespace qirui::pennet

namespace qirui::ui {

using qircore::UString;
using qircore::geom::PointT;
using qircore::geom::RectT;

/// Pointer actions of a MouseEvent.
enum MouseAction : std::int32_t {
    kMouseActionNone = 0,
    kMouseActionDown = 1,  ///< a button was pressed
    kMouseActionUp = 2,    ///< a button was released
    kMouseActionMove = 3,  ///< the pointer moved (a drag while a button is held)
    kMouseActionWheel = 4, ///< the wheel turned; GetWheelDelta tells by how many notches
    kMouseActionExit = 5,  ///< the pointer left the node (the end of a hover)
};

/// Mouse buttons; a MouseEvent's button is a set of these bits.
enum MouseButton : std::uint32_t {
    kMouseButtonNone = 0,
    kMouseButtonPrimary = 1,
    kMouseButtonMiddle = 2,
    kMouseButtonSecondary = 4,
};

/// Modifier keys held with an event.
using ModifierFlags = qircore::Flags<unsigned char>;
inline constexpr unsigned char kModifierControl = 0x01;
inline constexpr unsigned char kModifierShift = 0x02;
inline constexpr unsigned char kModifierCommand = 0x04;
/// A fourth flag no key of the stand-in sets on its own; events may carry it.
inline constexpr unsigned char kModifierOther = 0x08;
inline constexpr unsigned char kModifierOption = 0x10;

/// State of a control as UI_ControlView::GetControlState reports it.
using ControlStateFlags = qircore::Flags<unsigned long>;
inline constexpr unsigned long kControlStatePressed = 1;  ///< held down (SetDownState)
inline constexpr unsigned long kControlStateRollover = 2; ///< the pointer is over it
inline constexpr unsigned long kControlStateDisabled = 4;

/// Values given to UI_ActivationChanged.
inline constexpr std::int32_t kActivationGained = 1;
inline constexpr std::int32_t kActivationLost = 2;

/// Why a node is asked to take the keyboard focus (UI_GainKeyboardFocus).
inline constexpr std::int32_t kFocusReasonProgram = 0;  ///< the program chose the node
inline constexpr std::int32_t kFocusReasonTab = 1;      ///< the focus key moved the focus
inline constexpr std::int32_t kFocusReasonMouse = 2;    ///< the user pressed the pointer on it
inline constexpr std::int32_t kFocusReasonHandOver = 3; ///< another node passed the focus on

/// The toolkit's key numbers (KeyboardEvent::GetKeyCode). 3 moves the focus, 4 and 5 commit,
/// 6 cancels.
enum KeyCode : std::int32_t {
    kKeyNone = 0,
    kKeyBackspace = 1,
    kKeyDelete = 2,
    kKeyTab = 3,
    kKeyReturn = 4,
    kKeyEnter = 5,
    kKeyEscape = 6,
    kKeyLeft = 7,
    kKeyRight = 8,
    kKeyUp = 9,
    kKeyDown = 10,
    kKeyHome = 11,
    kKeyEnd = 12,
    kKeyPageUp = 13,
    kKeyPageDown = 14,
    kKeySpace = 15,
};

/// Horizontal alignment of a control's text.
enum ControlAlignment : std::int32_t {
    kControlAlignmentLeft = 0,
    kControlAlignmentCenter = 1,
    kControlAlignmentRight = 2,
};

/// The pointer cursor shown when nothing asks for another one.
inline constexpr std::int32_t kCursorArrow = 0;

/// A theme colour identifier.
using ThemeColorID = std::uint64_t;
/// A text size identifier: 0 the normal size, 1 small, 2 large (Theme::GetFontSize).
using TextSizeID = std::int32_t;
/// A font kind: 0 is the interface font (GetFontName, GetFontSize).
using FontKind = std::int32_t;

/// Icon sets (GetIconType): icons for a light interface and for a dark one.
inline constexpr std::int32_t kIconTypeLight = 1;
inline constexpr std::int32_t kIconTypeDark = 2;

/// An axis-aligned transform of a sub-view's content into its parent: a point p of the node
/// lands at (xOffset + xScale * p.x, yOffset + yScale * p.y), relative to the node's origin.
template <typename T> struct ScaleMatrixT {
    T xOffset = 0;
    T yOffset = 0;
    T xScale = 1;
    T yScale = 1;

    constexpr ScaleMatrixT() noexcept = default;
    constexpr ScaleMatrixT(T xOff, T yOff, T xSc, T ySc) noexcept
        : xOffset(xOff), yOffset(yOff), xScale(xSc), yScale(ySc) {}

    constexpr bool IsIdentity() const noexcept {
        return xOffset == 0 && yOffset == 0 && xScale == 1 && yScale == 1;
    }
    constexpr PointT<T> Map(const PointT<T>& p) const noexcept {
        return {xOffset + xScale * p.x, yOffset + yScale * p.y};
    }
    /// The inverse of Map; a zero scale maps every point to 0 on that axis.
    constexpr PointT<T> Unmap(const PointT<T>& p) const noexcept {
        return {xScale == 0 ? T{} : (p.x - xOffset) / xScale, yScale == 0 ? T{} : (p.y - yOffset) / yScale};
    }
    /// The bounding rectangle of the mapped corners.
    constexpr RectT<T> MapRect(const RectT<T>& r) const noexcept {
        const PointT<T> a = Map({r.x, r.y});
        const PointT<T> b = Map({r.x + r.width, r.y + r.height});
        const T left = a.x < b.x ? a.x : b.x;
        const T top = a.y < b.y ? a.y : b.y;
        return {left, top, (a.x < b.x ? b.x : a.x) - left, (a.y < b.y ? b.y : a.y) - top};
    }

    friend constexpr bool operator==(const ScaleMatrixT&, const ScaleMatrixT&) = default;
};

} // namespace qirui::ui
