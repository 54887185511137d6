#pragma once

// A slider: a thumb on a track over a range of numbers (its extent), with tick marks, segments
// that bend the track, and steps for the keys.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_SegmentSupport.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace qirui::ui {

/// The directions of a slider: along x (low at the left) with the thumb pointing up, down or
/// nowhere, or along y (low at the bottom) with the thumb pointing left, right or nowhere.
/// Another number counts as kSliderHorizontal.
enum SliderDirection : std::int32_t {
    kSliderHorizontalPointUp = 0,
    kSliderHorizontalPointDown = 1,
    kSliderHorizontal = 2,
    kSliderVerticalPointLeft = 3,
    kSliderVerticalPointRight = 4,
    kSliderVertical = 5,
};

/// A slider over the extent (low, high), (0, 100) by default, mapped onto its track as its
/// segments say (UI_SegmentSupport). The slider lies in its slider rectangle (GetSliderRect: the
/// whole node unless a subclass keeps room for other parts): the thumb, kThumbLength along the
/// track, runs between the rectangle's ends; with a pointer (directions 0, 1, 3 and 4) it ends
/// in a point on that side, and the tick marks (the ticks' values and the centre tick at the
/// middle of the track, drawn only while ticks are shown) sit on that side (below, or right, for
/// a slider without a pointer).
///
/// The user:
///   - presses in the slider rectangle: on the thumb it grabs the thumb where it was pressed,
///     elsewhere the thumb's centre jumps to the point; then drags. BeginInteractiveChange at the
///     press, ContinueInteractiveChange with the modifier keys at the press and at every move,
///     FinishInteractiveChange at the release (CancelInteractiveChange when the press is
///     cancelled, with the value of the press's start back). The value under the pointer snaps
///     to a shown tick within kTickSnapDistance pixels when snapping on ticks, else it is rounded
///     to a whole number (halves away from zero) when snapping to integral values; it is kept
///     inside the extent;
///   - with the keyboard focus, the left and right (down and up) arrow keys step by the line
///     size, page down and page up by the page size, as one begin, continue and finish, kept
///     inside the extent; no snapping applies. A line size of 0 or less steps by a hundredth of
///     the extent, a page size of 0 or less by a tenth.
/// The setters send nothing; SetValue does not snap. Settings default to off and 0.
template <typename T> class UI_SliderT : public UI_InteractiveControlView, public UI_SegmentSupport<T> {
public:
    /// The thumb's size along the track.
    static constexpr float kThumbLength = 9;
    /// How far the thumb's point reaches beyond its body.
    static constexpr float kPointerLength = 4;
    /// How long a tick mark is, across the track.
    static constexpr float kTickLength = 3;
    /// How near (in pixels along the track) a dragged thumb snaps onto a shown tick.
    static constexpr float kTickSnapDistance = 4;

    /// `direction` as SliderDirection; `flag` is kept (GetFlag).
    UI_SliderT(std::int32_t direction, bool flag);
    ~UI_SliderT() override;

    /// The thickness of a slider of `direction` (21 pixels for every direction); `flag` is not
    /// read.
    static float GetDefaultSize(std::int32_t direction, bool flag) noexcept;
    /// GetDefaultSize(direction, false).
    static float GetDefaultSliderSize(std::int32_t direction) noexcept;

    std::int32_t GetDirection() const noexcept { return mDirection; }
    bool GetFlag() const noexcept { return mFlag; }
    /// Directions 3, 4 and 5.
    bool IsVertical() const noexcept { return IsVerticalDirection(mDirection); }
    static bool IsVerticalDirection(std::int32_t direction) noexcept {
        return direction >= 3 && direction <= 5;
    }

    // Value and range ---------------------------------------------------------------------------

    /// A reversed pair is put in order; the value is set again (SetValue) to keep it inside.
    void SetExtent(const std::pair<T, T>& extent);
    /// Kept inside the extent (NaN is kept as it is); invalidates on a change.
    virtual void SetValue(T value);
    T GetValue() const noexcept { return mValue; }
    void SetLineSize(T size) noexcept { mLineSize = size; }
    T GetLineSize() const noexcept { return mLineSize; }
    void SetPageSize(T size) noexcept { mPageSize = size; }
    T GetPageSize() const noexcept { return mPageSize; }

    // Ticks and snapping ------------------------------------------------------------------------

    /// The tick values (drawn where the track shows them; those outside the extent are not).
    void SetTicks(std::vector<float> ticks);
    const std::vector<float>& GetTicks() const noexcept { return mTicks; }
    /// A tick at the middle of the track.
    void SetCenterTick(bool center);
    bool GetCenterTick() const noexcept { return mCenterTick; }
    void SetShowTicks(bool show);
    bool GetShowTicks() const noexcept { return mShowTicks; }
    void SetSnapOnTicks(bool snap) noexcept { mSnapOnTicks = snap; }
    bool GetSnapOnTicks() const noexcept { return mSnapOnTicks; }
    void SetSnapToIntegralValues(bool snap) noexcept { mSnapToIntegral = snap; }
    bool GetSnapToIntegralValues() const noexcept { return mSnapToIntegral; }
    /// The values of the ticks drawn: the centre tick first, then the listed ones in the extent.
    std::vector<T> GetShownTickValues() const;

    // Geometry ----------------------------------------------------------------------------------

    /// Where the slider lies in the node (own coordinates): the whole node.
    virtual RectT<float> GetSliderRect() const;
    /// The thumb's rectangle for the current value (own coordinates).
    RectT<float> GetThumbRect() const;
    /// The value under a point (own coordinates) when the thumb's centre is there, kept inside
    /// the extent; no snapping.
    T ValueAtPoint(const PointT<float>& point) const;
    /// Where the thumb's centre is when the slider shows `value` (own coordinates), across the
    /// middle of the slider rectangle.
    PointT<float> PointAtValue(T value) const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    /// Only for the slider itself: a key for a focused node below it is not taken.
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

protected:
    /// Stores `value` as it is (the extent does not hold it) and invalidates on a change; for
    /// subclasses whose value is held by another part.
    void StoreValue(T value);

private:
    class DragCapture;

    /// The position along the track of a point: x, or y for a vertical slider.
    float Along(const PointT<float>& point) const noexcept { return IsVertical() ? point.y : point.x; }
    /// The value for the thumb's centre at `along`, snapped as a drag snaps.
    T UserValueAt(float along) const;
    /// The fraction of the track at `along`, and back.
    double FractionAt(float along) const;
    float AlongAt(double fraction) const;
    /// One keyboard step of `amount` as an interactive change.
    void Step(T amount, ModifierFlags modifiers);

    std::int32_t mDirection;
    bool mFlag;
    T mValue = 0;
    T mLineSize = 0;
    T mPageSize = 0;
    std::vector<float> mTicks;
    bool mCenterTick = false;
    bool mShowTicks = false;
    bool mSnapOnTicks = false;
    bool mSnapToIntegral = false;
};

extern template class UI_SliderT<double>;

/// The toolkit's slider of doubles.
using UI_Slider = UI_SliderT<double>;

} // namespace qirui::ui
