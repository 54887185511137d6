/*
 * Lets the user pick one cell of a square grid by mouse or arrow keys. Painting and hit testing
 * both start from GridRect and the column count, so a press lands on the pin seen there. Presses
 * and keys both end in UserSelected, which stores the selection, then notifies; code calling
 * SetSelection skips the notifying part. Nothing about the layout is stored, so it follows the
 * control's size.
 */
#include "qirui/UI_PinSelector.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

// Unknown types become nine pins and unknown size modes become 0, so the other methods need to
// tell just two cases apart.
UI_PinSelector::UI_PinSelector(PinSelectorType type, std::int32_t sizeMode)
    : mType(type == kPinSelectorFourPins ? kPinSelectorFourPins : kPinSelectorNinePins),
      mSizeMode(sizeMode == 1 ? 1 : 0) {}

UI_PinSelector::~UI_PinSelector() = default;

float UI_PinSelector::GetRecommendedSize(std::int32_t sizeMode) noexcept {
    return sizeMode == 1 ? kLargeSide : kSmallSide;
}

std::int32_t UI_PinSelector::GetColumns() const noexcept {
    return mType == kPinSelectorFourPins ? 2 : 3;
}

bool UI_PinSelector::IsPin(PinSelectorValueType pin) const noexcept {
    return pin >= 0 && pin < GetPinCount();
}

// The number is stored unchecked; one outside the grid matches no pin when drawing and fails IsPin
// in the key handler.
void UI_PinSelector::SetSelection(PinSelectorValueType selection) {
    if (selection == mSelection) return;
    mSelection = selection;
    UI_Invalidate();
}

RectT<float> UI_PinSelector::GridRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // A control of 40 by 28 with an inset of 2 gives a side of 24, placed at x 8 and y 2.
    const float side = std::max(0.0f, std::min(r.width, r.height) - 2 * kInset);
    return {(r.width - side) / 2, (r.height - side) / 2, side, side};
}

RectT<float> UI_PinSelector::GetPinRect(PinSelectorValueType pin) const {
    if (!IsPin(pin)) return {};
    const RectT<float> grid = GridRect();
    const std::int32_t columns = GetColumns();
    // With nine pins and a grid side of 24 the cell is 8; pin 5 is column 2, row 1, so its square
    // starts 18 right and 10 down from the grid's corner and has a side of 4.
    const float cell = grid.width / static_cast<float>(columns);
    const float x = grid.x + cell * static_cast<float>(pin % columns);
    const float y = grid.y + cell * static_cast<float>(pin / columns);
    return {x + cell / 4, y + cell / 4, cell / 2, cell / 2};
}

PinSelectorValueType UI_PinSelector::GetPinAt(const PointT<float>& point) const {
    const RectT<float> grid = GridRect();
    // Testing for a positive width first keeps an empty grid from leading to a division by a zero
    // cell size below.
    if (!(grid.width > 0) || point.x < grid.x || point.y < grid.y || point.x >= grid.Right() ||
        point.y >= grid.Bottom())
        return -1;
    const std::int32_t columns = GetColumns();
    const float cell = grid.width / static_cast<float>(columns);
    // The limit keeps a point just inside the far edge in the last column if the division rounds
    // up to the column count.
    const auto column = std::min(columns - 1, static_cast<std::int32_t>((point.x - grid.x) / cell));
    const auto row = std::min(columns - 1, static_cast<std::int32_t>((point.y - grid.y) / cell));
    return row * columns + column;
}

void UI_PinSelector::UserSelected(PinSelectorValueType pin) {
    if (pin == mSelection) return;
    // The callback may drop the last outside reference to this control; the extra one keeps it
    // alive until the message is sent.
    const boost::intrusive_ptr<UI_Node> keep(this);
    SetSelection(pin);
    if (mCallback) mCallback(pin);
    SendValueChangedMessage();
}

bool UI_PinSelector::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    const boost::intrusive_ptr<UI_Node> keep(this);
    // Hover is reported before the filter below, so moves, other buttons and a disabled control
    // are reported too.
    UI_ReportHover(*this, event);
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    if (GetWantsKeyboardFocus()) UI_GainKeyboardFocus(kFocusReasonMouse);
    const PinSelectorValueType pin = GetPinAt(event.GetLocalPoint());
    if (pin >= 0) UserSelected(pin);
    // A primary press outside the grid selects nothing but still counts as handled.
    return true;
}

bool UI_PinSelector::UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) {
    if (target != this || !event.IsActionKeyDown() || IsDisabled()) return false;
    const std::int32_t columns = GetColumns();
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    switch (event.GetKeyCode()) {
    case kKeyLeft:
        dx = -1;
        break;
    case kKeyRight:
        dx = 1;
        break;
    case kKeyUp:
        dy = -1;
        break;
    case kKeyDown:
        dy = 1;
        break;
    default:
        return false;
    }
    // Without a valid pin there is no row or column to step from. Pin 4 is the centre of the nine.
    if (!IsPin(mSelection)) {
        UserSelected(columns == 3 ? 4 : 0);
        return true;
    }
    // Clamping stops at the edge: right from pin 5 stays in column 2 and gives 5 again, which
    // UserSelected ignores, while the key still counts as handled.
    const std::int32_t column = std::clamp(mSelection % columns + dx, 0, columns - 1);
    const std::int32_t row = std::clamp(mSelection / columns + dy, 0, columns - 1);
    UserSelected(row * columns + column);
    return true;
}

void UI_PinSelector::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> grid = GridRect();
    const pennet::ColorRGBA frame = GetColor(kControlFrameColorID);
    surface.FillRect(grid, GetColor(kControlFaceColorID));
    // The half-pixel shift centres the line on a pixel, so a one-pixel stroke fills whole pixels
    // instead of straddling two.
    surface.StrokeRect(
        {grid.x + 0.5f, grid.y + 0.5f, std::max(0.0f, grid.width - 1), std::max(0.0f, grid.height - 1)},
        frame, 1);
    for (PinSelectorValueType pin = 0; pin != GetPinCount(); ++pin) {
        const RectT<float> r = GetPinRect(pin);
        if (pin == mSelection) surface.FillRect(r, IsDisabled() ? frame : GetColor(kControlAccentColorID));
        surface.StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)}, frame, 1);
    }
    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
