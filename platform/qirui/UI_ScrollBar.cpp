/*
 * Turns presses, wheel turns, keys and thumb drags into moves of a value range within an extent,
 * and draws the bar. GetThumbRect maps the value to pixels and ValueAtPosition maps pixels back;
 * both measure from the end of the first arrow, so they must change together. User input ends in
 * UserMoveTo, which limits the move, stores it and notifies, while the setters only store and
 * redraw. The geometry is worked out from the current size at each call, so nothing needs updating
 * after a resize.
 */
#include "qirui/UI_ScrollBar.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

constexpr float kMinimumThumb = 6;

} // namespace

// Drags the thumb: the pointer's offset from the thumb's start stays as it was at the press.
class UI_ScrollBar::DragCapture final : public InputCapture {
public:
    DragCapture(UI_ScrollBar* bar, const MouseEvent& press, float grab)
        : InputCapture(bar, press), mBar(bar), mGrab(grab) {}

    // Each move is applied at once, so there is nothing to prepare at the start or to commit at
    // the end.
    void StartCapture() override {}
    void EndCapture() override {}
    bool DoMouseEvent(const MouseEvent& event) override {
        if (event.IsAction(kMouseActionMove)) {
            const PointT<float> p = event.GetLocalPoint();
            // Taking off the grab distance gives the wanted start of the thumb. With a bar 200 by
            // 10, extent (0, 100) and value (20, 40), the thumb starts at 46; pressed at 56 and
            // dragged to 92, it asks for position 82, which is value 40.
            mBar->UserMoveTo(mBar->ValueAtPosition((mBar->IsHorizontal() ? p.x : p.y) - mGrab));
        }
        return true;
    }

private:
    UI_ScrollBar* mBar; // the captured node, kept alive by the capture
    float mGrab;        // the pointer's distance from the thumb's start at the press
};

UI_ScrollBar::UI_ScrollBar(ScrollBarFlags flags) : mFlags(flags) {}
UI_ScrollBar::~UI_ScrollBar() = default;

bool UI_ScrollBar::IsHorizontal() const {
    // Horizontal wins when both flags are set. With neither, the shape decides at each call, and a
    // square bar counts as horizontal.
    if (mFlags.IsSet(kScrollBarHorizontal)) return true;
    if (mFlags.IsSet(kScrollBarVertical)) return false;
    const RectT<float> r = UI_GetLocalRectF(false);
    return r.width >= r.height;
}

void UI_ScrollBar::SetValue(const std::pair<float, float>& value) {
    if (mValue == value) return;
    mValue = value;
    UI_Invalidate();
}

void UI_ScrollBar::SetExtent(const std::pair<float, float>& extent) {
    if (mExtent == extent) return;
    mExtent = extent;
    UI_Invalidate();
}

float UI_ScrollBar::Length() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    return IsHorizontal() ? r.width : r.height;
}

float UI_ScrollBar::Thickness() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    return IsHorizontal() ? r.height : r.width;
}

float UI_ScrollBar::ArrowLength() const {
    // Half the length is the limit so that the arrows never overlap: a bar 12 long and 10 thick
    // gets two arrows of 6 and no track.
    return std::max(0.0f, std::min(Thickness(), Length() / 2));
}

float UI_ScrollBar::ValueAtPosition(float position) const {
    const float arrow = ArrowLength();
    const float track = Length() - 2 * arrow;
    const float span = mExtent.second - mExtent.first;
    // Without a track or a span there is nothing to scale by; written as negated tests, the checks
    // catch NaN too.
    if (!(track > 0) || !(span > 0)) return mExtent.first;
    // Not limited to the extent: a position over an arrow gives a value outside it, which
    // UserMoveTo then pulls back. In a bar 200 by 10 over (0, 100), position 100 gives (100 - 10)
    // / 180 * 100 = 50.
    return mExtent.first + (position - arrow) / track * span;
}

RectT<float> UI_ScrollBar::GetThumbRect() const {
    const float arrow = ArrowLength();
    // Kept at 0 or more, since std::clamp below needs ordered bounds.
    const float track = std::max(0.0f, Length() - 2 * arrow);
    const float span = mExtent.second - mExtent.first;
    // With an empty extent the thumb fills the whole track.
    float start = 0, end = track;
    if (span > 0) {
        // The setters accept ranges outside the extent, so both ends are clamped here: (-20, 30)
        // in (0, 100) on a track of 180 shows from 0 to 54.
        start = std::clamp((mValue.first - mExtent.first) * track / span, 0.0f, track);
        end = std::clamp((mValue.second - mExtent.first) * track / span, 0.0f, track);
        // A value stored with its ends reversed still gives a rectangle of positive size.
        if (end < start) std::swap(start, end);
    }
    // A tiny thumb grows toward the high end first and, when the track stops it, back toward the
    // low end. On a track of 180, a thumb from 178 to 179 becomes 178 to 180, then 174 to 180. A
    // track shorter than 6 is filled completely.
    if (end - start < kMinimumThumb) end = std::min(track, start + kMinimumThumb);
    if (end - start < kMinimumThumb) start = std::max(0.0f, end - kMinimumThumb);
    const float thickness = Thickness();
    return IsHorizontal() ? RectT<float>{arrow + start, 0, end - start, thickness}
                          : RectT<float>{0, arrow + start, thickness, end - start};
}

void UI_ScrollBar::UserMoveTo(float first) {
    const float length = mValue.second - mValue.first;
    // The highest start that keeps the whole thumb inside: 80 for a length of 20 in (0, 100). A
    // thumb longer than the extent is held at the low end, and the bounds given to std::clamp stay
    // in order.
    const float highest = std::max(mExtent.first, mExtent.second - std::max(0.0f, length));
    // std::clamp would let NaN through, and it would then be stored as the value.
    if (std::isnan(first)) return;
    first = std::clamp(first, mExtent.first, highest);
    const std::pair<float, float> value{first, first + length};
    // A move against the end of the extent stops here, so handlers hear only of real changes.
    if (value == mValue) return;
    // A handler may release the last other reference to the bar during the message.
    const boost::intrusive_ptr<UI_ScrollBar> keep(this);
    mValue = value;
    UI_Invalidate();
    SendValueChangedMessage();
}

bool UI_ScrollBar::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (IsDisabled()) return false;
    if (event.IsAction(kMouseActionWheel)) {
        if (event.GetWheelDelta() == 0) return false;
        // A positive delta moves toward the low end: a delta of 2 with a line size of 1 takes (20,
        // 40) to (18, 38).
        UserMoveTo(mValue.first - static_cast<float>(event.GetWheelDelta()) * mLineSize);
        return true;
    }
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary)) return false;
    const PointT<float> p = event.GetLocalPoint();
    const float at = IsHorizontal() ? p.x : p.y;
    const float arrow = ArrowLength();
    const RectT<float> thumb = GetThumbRect();
    const float thumbStart = IsHorizontal() ? thumb.x : thumb.y;
    const float thumbEnd = thumbStart + (IsHorizontal() ? thumb.width : thumb.height);
    // The arrows are tested before the thumb, so in a bar too short for a track a press always
    // lands on an arrow.
    if (at < arrow) {
        UserMoveTo(mValue.first - mLineSize);
    } else if (at >= Length() - arrow) {
        UserMoveTo(mValue.first + mLineSize);
    } else if (at >= thumbStart && at < thumbEnd) {
        // Stores how far into the thumb the press was, so that the thumb does not jump to the
        // pointer at the first move.
        UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event, at - thumbStart));
    } else if (mClickBehavior == kScrollBarClickJumps) {
        // Half the thumb's length is taken off to centre it: a press at value 50 with a length of
        // 20 asks for (40, 60).
        UserMoveTo(ValueAtPosition(at) - (mValue.second - mValue.first) / 2);
    } else {
        UserMoveTo(mValue.first + (at < thumbStart ? -mPageSize : mPageSize));
    }
    return true;
}

bool UI_ScrollBar::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!event.IsActionKeyDown() || IsDisabled()) return false;
    const bool horizontal = IsHorizontal();
    switch (event.GetKeyCode()) {
    case kKeyLeft:
    case kKeyUp:
        // Only the arrow keys along the bar count: a horizontal bar turns down the up key, a
        // vertical one the left key.
        if ((event.GetKeyCode() == kKeyLeft) != horizontal) return false;
        UserMoveTo(mValue.first - mLineSize);
        return true;
    case kKeyRight:
    case kKeyDown:
        if ((event.GetKeyCode() == kKeyRight) != horizontal) return false;
        UserMoveTo(mValue.first + mLineSize);
        return true;
    case kKeyPageUp:
        UserMoveTo(mValue.first - mPageSize);
        return true;
    case kKeyPageDown:
        UserMoveTo(mValue.first + mPageSize);
        return true;
    default:
        return false;
    }
}

void UI_ScrollBar::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetColor(kControlPressedFaceColorID));
    const bool horizontal = IsHorizontal();
    const float arrow = ArrowLength();
    const pennet::ColorRGBA mark =
        GetColor(IsDisabled() ? kControlDisabledTextColorID : kControlFrameColorID);
    // An arrow at each end, pointing outward.
    for (int end = 0; end != 2; ++end) {
        const float base = end == 0 ? 0 : Length() - arrow;
        const RectT<float> box =
            horizontal ? RectT<float>{base, 0, arrow, r.height} : RectT<float>{0, base, r.width, arrow};
        // A bar without length or thickness has no room for arrows.
        if (!(box.width > 0) || !(box.height > 0)) continue;
        surface.FillRect(box, GetColor(kControlFaceColorID));
        const float cx = box.x + box.width / 2, cy = box.y + box.height / 2, s = arrow / 4;
        pennet::Path path;
        // The sign turns the tip outward. With an arrow length of 12, s is 3: in a horizontal bar
        // the first tip lies at x = 3 and its base at x = 9.
        const float d = end == 0 ? -s : s;
        if (horizontal) {
            path.MoveTo({cx + d, cy});
            path.LineTo({cx - d, cy - s});
            path.LineTo({cx - d, cy + s});
        } else {
            path.MoveTo({cx, cy + d});
            path.LineTo({cx - s, cy - d});
            path.LineTo({cx + s, cy - d});
        }
        path.Close();
        surface.FillPath(path, pennet::SolidBrush(mark));
    }
    const RectT<float> thumb = GetThumbRect();
    if (thumb.width > 0 && thumb.height > 0) surface.FillRect(thumb, GetColor(kControlFaceColorID));
    // The outline is inset by half a pixel and needs more than 1 pixel each way, or its size would
    // be zero or negative.
    if (thumb.width > 1 && thumb.height > 1)
        surface.StrokeRect({thumb.x + 0.5f, thumb.y + 0.5f, thumb.width - 1, thumb.height - 1}, mark, 1);
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::ui
