#pragma once

// A slider: a thumb on a track over a range of numbers (its extent).

#include "qirui/UI_ControlView.hpp"

#include <cstdint>
#include <utility>

namespace qirui::ui {

/// A slider over the extent (low, high), (0, 100) by default. Direction 0 runs from left (low)
/// to right, direction 1 from bottom to top. The user presses on it (the thumb jumps to the
/// point) and drags: BeginInteractiveChange at the press, ContinueInteractiveChange with the
/// modifier keys at the press and at every move, FinishInteractiveChange at the release
/// (CancelInteractiveChange when the press is cancelled, with the value of the press's start
/// back); the left and right (down and up) arrow keys step by a hundredth of the extent as
/// one begin, continue and finish. The setters send nothing.
class UI_Slider : public UI_InteractiveControlView {
public:
    /// The thumb's size along the track, and the slider's thickness across it.
    static constexpr float kThumbLength = 9;

    /// `flag` is kept (GetFlag).
    UI_Slider(std::int32_t direction, bool flag);
    ~UI_Slider() override;

    /// The thickness of a slider of `direction` (21 pixels).
    static float GetDefaultSliderSize(std::int32_t direction) noexcept;

    /// A reversed pair is put in order; the value is kept inside the new extent.
    void SetExtent(const std::pair<double, double>& extent);
    const std::pair<double, double>& GetExtent() const noexcept { return mExtent; }
    /// Kept inside the extent (NaN is kept as it is); invalidates on a change.
    void SetValue(double value);
    double GetValue() const noexcept { return mValue; }
    std::int32_t GetDirection() const noexcept { return mDirection; }
    bool GetFlag() const noexcept { return mFlag; }

    /// The value under a point (own coordinates), kept inside the extent.
    double ValueAtPoint(const PointT<float>& point) const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

private:
    class DragCapture;

    std::int32_t mDirection;
    bool mFlag;
    std::pair<double, double> mExtent{0, 100};
    double mValue = 0;
};

} // namespace qirui::ui
