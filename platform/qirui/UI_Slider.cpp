/*
 * Maps a range of numbers onto a track and lets the mouse or the keys move a thumb along it.
 * Drawing, hit testing and dragging share one geometry: a value becomes a fraction of the track
 * and the fraction a pixel position, while FractionAt goes back from the pointer to a fraction. A
 * press creates a DragCapture, which brackets its changes with begin, continue and finish or
 * cancel calls; a key does the same in one Step. Both store through SetValue, which clamps to the
 * extent.
 */
#include "qirui/UI_Slider.hpp"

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

// The right and bottom edges are outside: with x 0 and width 10, 9.9 is in and 10 is not.
bool Contains(const RectT<float>& r, const PointT<float>& p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

} // namespace

// Follows one press until its release or cancel. The constructor runs before StartCapture moves
// anything, so mSaved is the value from before the press, which a cancel puts back.
template <typename T> class UI_SliderT<T>::DragCapture final : public InputCapture {
public:
    DragCapture(UI_SliderT* slider, const MouseEvent& press)
        : InputCapture(slider, press), mSlider(slider), mSaved(slider->GetValue()) {
        // A press on the thumb holds it where it was taken; elsewhere the thumb's centre jumps.
        const PointT<float> p = press.GetLocalPoint();
        // With the thumb's centre at 29.5 and a press at 32, mGrab is 2.5. Follow subtracts it, so
        // the press alone leaves the thumb in place when nothing snaps.
        if (Contains(slider->GetThumbRect(), p))
            mGrab = slider->Along(p) - slider->Along(slider->PointAtValue(slider->GetValue()));
    }

    // Begin must come before Follow, because Follow already sends a continue for the press itself.
    void StartCapture() override {
        mSlider->BeginInteractiveChange();
        Follow(GetInitialMouseEvent());
    }
    void EndCapture() override {
        if (HasBeenCancelled()) {
            // The old value goes back before the cancel call, so whatever reacts to the cancel
            // already reads the restored value.
            mSlider->SetValue(mSaved);
            mSlider->CancelInteractiveChange();
            return;
        }
        mSlider->FinishInteractiveChange();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (event.IsAction(kMouseActionMove)) Follow(event);
        return true;
    }

private:
    void Follow(const MouseEvent& event) {
        mSlider->SetValue(mSlider->UserValueAt(mSlider->Along(event.GetLocalPoint()) - mGrab));
        mSlider->ContinueInteractiveChange(event.GetModKeys());
    }

    UI_SliderT* mSlider; // the captured node, kept alive by the capture
    T mSaved;
    float mGrab = 0;
};

template <typename T>
UI_SliderT<T>::UI_SliderT(std::int32_t direction, bool flag) : mDirection(direction), mFlag(flag) {}
template <typename T> UI_SliderT<T>::~UI_SliderT() = default;

template <typename T> float UI_SliderT<T>::GetDefaultSize(std::int32_t, bool) noexcept {
    return 21;
}

template <typename T> float UI_SliderT<T>::GetDefaultSliderSize(std::int32_t direction) noexcept {
    return GetDefaultSize(direction, false);
}

template <typename T> void UI_SliderT<T>::SetExtent(const std::pair<T, T>& extent) {
    std::pair<T, T> e = extent;
    // Ordering comes before the comparison, so (100, 0) on a slider at (0, 100) counts as no
    // change.
    if (e.second < e.first) std::swap(e.first, e.second);
    if (e == this->GetExtent()) return;
    // The new extent must be stored first, since SetValue clamps against it. The invalidation
    // below covers a value that survives: 50 stays 50 when (0, 100) becomes (0, 200), yet the
    // thumb can move.
    this->StoreExtent(e);
    SetValue(mValue);
    UI_Invalidate();
}

template <typename T> void UI_SliderT<T>::SetValue(T value) {
    const auto& [low, high] = this->GetExtent();
    if (!std::isnan(value)) value = std::clamp(value, low, high);
    StoreValue(value);
}

template <typename T> void UI_SliderT<T>::StoreValue(T value) {
    // NaN is unequal to itself, so the second test keeps a repeated NaN from invalidating each
    // time.
    if (value == mValue || (std::isnan(value) && std::isnan(mValue))) return;
    mValue = value;
    UI_Invalidate();
}

template <typename T> void UI_SliderT<T>::SetTicks(std::vector<float> ticks) {
    mTicks = std::move(ticks);
    UI_Invalidate();
}

template <typename T> void UI_SliderT<T>::SetCenterTick(bool center) {
    mCenterTick = center;
    UI_Invalidate();
}

template <typename T> void UI_SliderT<T>::SetShowTicks(bool show) {
    mShowTicks = show;
    UI_Invalidate();
}

template <typename T> std::vector<T> UI_SliderT<T>::GetShownTickValues() const {
    std::vector<T> values;
    if (!mShowTicks) return values;
    // Found by track position, not by averaging the extent, so segments that bend the track can
    // give it a value other than the midpoint.
    if (mCenterTick) values.push_back(this->ValueAtFraction(0.5));
    const auto& [low, high] = this->GetExtent();
    for (const float tick : mTicks)
        if (tick >= low && tick <= high) values.push_back(static_cast<T>(tick));
    return values;
}

template <typename T> RectT<float> UI_SliderT<T>::GetSliderRect() const {
    return UI_GetLocalRectF(false);
}

// The thumb's centre travels the rectangle's length less one thumb, starting half a thumb in. With
// x 0 and width 109 the track is 100 long and starts at 4.5, so 29.5 gives 0.25. A vertical slider
// counts up from the bottom: with y 0 and height 109 it starts at 104.5, and 79.5 gives 0.25.
template <typename T> double UI_SliderT<T>::FractionAt(float along) const {
    const RectT<float> r = GetSliderRect();
    const float track = (IsVertical() ? r.height : r.width) - kThumbLength;
    // A rectangle no longer than the thumb leaves no track to divide by.
    if (!(track > 0)) return 0;
    const double start =
        IsVertical() ? double{r.y} + r.height - kThumbLength / 2 : double{r.x} + kThumbLength / 2;
    const double t = (IsVertical() ? start - along : along - start) / track;
    return std::clamp(t, 0.0, 1.0);
}

// Reverses FractionAt: on the 109 pixel wide slider, 0.25 gives 4.5 + 25 = 29.5. Without room for
// a track, every fraction gives the same centre.
template <typename T> float UI_SliderT<T>::AlongAt(double fraction) const {
    const RectT<float> r = GetSliderRect();
    const float track = std::max(0.0f, (IsVertical() ? r.height : r.width) - kThumbLength);
    const float offset = track * static_cast<float>(fraction);
    return IsVertical() ? r.y + r.height - kThumbLength / 2 - offset : r.x + kThumbLength / 2 + offset;
}

template <typename T> T UI_SliderT<T>::ValueAtPoint(const PointT<float>& point) const {
    return this->ValueAtFraction(FractionAt(Along(point)));
}

template <typename T> PointT<float> UI_SliderT<T>::PointAtValue(T value) const {
    const RectT<float> r = GetSliderRect();
    const float along = AlongAt(this->FractionOfValue(value));
    return IsVertical() ? PointT<float>{r.x + r.width / 2, along} : PointT<float>{along, r.y + r.height / 2};
}

template <typename T> RectT<float> UI_SliderT<T>::GetThumbRect() const {
    const RectT<float> r = GetSliderRect();
    const float centre = AlongAt(this->FractionOfValue(mValue));
    return IsVertical() ? RectT<float>{r.x + 2, centre - kThumbLength / 2, r.width - 4, kThumbLength}
                        : RectT<float>{centre - kThumbLength / 2, r.y + 2, kThumbLength, r.height - 4};
}

template <typename T> T UI_SliderT<T>::UserValueAt(float along) const {
    if (mSnapOnTicks) {
        // Distances are in pixels, so the pull is equally wide on any extent. The first tick in
        // range wins, with the centre tick tried first; hidden ticks never snap, because the list
        // is then empty.
        for (const T tick : GetShownTickValues())
            if (std::abs(AlongAt(this->FractionOfValue(tick)) - along) <= kTickSnapDistance) return tick;
    }
    const T value = this->ValueAtFraction(FractionAt(along));
    // Rounding can leave the extent: with a high end of 9.6, the value 9.6 becomes 10, and
    // SetValue in Follow brings it back to 9.6.
    return mSnapToIntegral ? std::round(value) : value;
}

template <typename T> void UI_SliderT<T>::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = GetSliderRect();
    const bool vertical = IsVertical();
    const float half = kThumbLength / 2;
    const pennet::ColorRGBA trackColor = GetColor(19);
    if (vertical)
        surface.FillRect({r.x + r.width / 2 - 1, r.y + half, 2, std::max(0.0f, r.height - kThumbLength)},
                         trackColor);
    else
        surface.FillRect({r.x + half, r.y + r.height / 2 - 1, std::max(0.0f, r.width - kThumbLength), 2},
                         trackColor);

    // Ticks on the pointer's side: above for 0, left for 3, else below or right.
    const bool before = mDirection == kSliderHorizontalPointUp || mDirection == kSliderVerticalPointLeft;
    const pennet::ColorRGBA tickColor = GetColor(kControlFrameColorID);
    for (const T tick : GetShownTickValues()) {
        const float at = AlongAt(this->FractionOfValue(tick));
        if (vertical)
            surface.FillRect({before ? r.x : r.x + r.width - kTickLength, at - 0.5f, kTickLength, 1},
                             tickColor);
        else
            surface.FillRect({at - 0.5f, before ? r.y : r.y + r.height - kTickLength, 1, kTickLength},
                             tickColor);
    }

    // The thumb: a body, and a point on the pointer's side reaching the thumb rectangle's edge.
    const RectT<float> thumb = GetThumbRect();
    const pennet::ColorRGBA thumbColor = GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : 232);
    RectT<float> body = thumb;
    pennet::Path point;
    // Each pointed case takes kPointerLength off the body and sets a triangle on that edge, its
    // tip touching the thumb rectangle. In a horizontal slider 21 pixels high the thumb is 17
    // high: 13 of body and 4 of point. Otherwise the path stays empty and the whole rectangle is
    // body.
    switch (mDirection) {
    case kSliderHorizontalPointUp:
        body = {thumb.x, thumb.y + kPointerLength, thumb.width, thumb.height - kPointerLength};
        point.MoveTo({thumb.x, body.y});
        point.LineTo({thumb.x + thumb.width / 2, thumb.y});
        point.LineTo({thumb.x + thumb.width, body.y});
        break;
    case kSliderHorizontalPointDown:
        body = {thumb.x, thumb.y, thumb.width, thumb.height - kPointerLength};
        point.MoveTo({thumb.x, body.y + body.height});
        point.LineTo({thumb.x + thumb.width / 2, thumb.y + thumb.height});
        point.LineTo({thumb.x + thumb.width, body.y + body.height});
        break;
    case kSliderVerticalPointLeft:
        body = {thumb.x + kPointerLength, thumb.y, thumb.width - kPointerLength, thumb.height};
        point.MoveTo({body.x, thumb.y});
        point.LineTo({thumb.x, thumb.y + thumb.height / 2});
        point.LineTo({body.x, thumb.y + thumb.height});
        break;
    case kSliderVerticalPointRight:
        body = {thumb.x, thumb.y, thumb.width - kPointerLength, thumb.height};
        point.MoveTo({body.x + body.width, thumb.y});
        point.LineTo({thumb.x + thumb.width, thumb.y + thumb.height / 2});
        point.LineTo({body.x + body.width, thumb.y + thumb.height});
        break;
    default:
        break;
    }
    surface.FillRect(body, thumbColor);
    if (!point.IsEmpty()) {
        point.Close();
        surface.FillPath(point, pennet::SolidBrush(thumbColor));
    }
    UI_Node::UI_Draw(drawing);
}

template <typename T> bool UI_SliderT<T>::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled() ||
        !Contains(GetSliderRect(), event.GetLocalPoint()))
        return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event));
    return true;
}

template <typename T> void UI_SliderT<T>::Step(T amount, ModifierFlags modifiers) {
    BeginInteractiveChange();
    // NaN gives no place to step from, so the step starts at the low end. SetValue clamps the sum,
    // so a step past an end stops there.
    SetValue((std::isnan(mValue) ? this->GetExtent().first : mValue) + amount);
    ContinueInteractiveChange(modifiers);
    FinishInteractiveChange();
}

template <typename T> bool UI_SliderT<T>::UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) {
    if ((target && target != this) || !event.IsActionKeyDown() || IsDisabled()) return false;
    const auto& [low, high] = this->GetExtent();
    // On the extent (0, 100) the fallbacks are 1 for a line and 10 for a page.
    const T line = mLineSize > 0 ? mLineSize : (high - low) / 100;
    const T page = mPageSize > 0 ? mPageSize : (high - low) / 10;
    switch (event.GetKeyCode()) {
    case kKeyRight:
    case kKeyUp:
        Step(line, event.GetModKey());
        return true;
    case kKeyLeft:
    case kKeyDown:
        Step(-line, event.GetModKey());
        return true;
    case kKeyPageUp:
        Step(page, event.GetModKey());
        return true;
    case kKeyPageDown:
        Step(-page, event.GetModKey());
        return true;
    default:
        return false;
    }
}

// The member templates are defined in this source file, not in the header, so a type other than
// double needs its own instantiation here.
template class UI_SliderT<double>;

} // namespace qirui::ui
