#pragma once

// The angle-altitude picker: a circular dial on which the user sets a direction (the angle) and
// optionally an elevation (the altitude), by pressing and dragging on it and with the wheel.

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlView.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirmirtkiv::controls {

class AngleAltitudePickerCapture;

/// The dial. The angle is drawn as a pointer from the centre to the rim; with the altitude shown
/// the two are drawn as a cross whose distance from the centre falls as the altitude rises (90 at
/// the centre, 0 at the rim).
///
/// Geometry: W is the local width cut to a whole number and lowered by 1 when even, H likewise;
/// the centre is (W/2, H/2), the dial's radius R = W x 7/16, the pointer's length R (R - 1 with
/// the altitude).
///
/// Angles: the pointer in the screen direction of the range median's location (0 left, 1 down,
/// 2 right, 3 up) gives the range median, and turning it in the rotation direction (0 clockwise,
/// 1 counter-clockwise) raises the angle. A user's angle is wrapped into [median - h, median + h)
/// with h = 90 when symmetric without the altitude (a direction and its opposite are one angle),
/// else 180. With Shift alone held a drag snaps to multiples of 15 and a wheel notch moves to the
/// next multiple of 15; without it a notch is one degree. A non-finite angle is left as it is.
///
/// User changes: a press of the primary button takes the keyboard focus, sets the values from the
/// point and starts a capture (BeginInteractiveChange); each drag step sets them again
/// (ContinueInteractiveChange with the event's modifiers); the capture's end sends
/// FinishInteractiveChange and FinishedUserChange unless it was cancelled. A wheel turn over the
/// control steps the angle and sends ContinueInteractiveChange. A disabled control takes no
/// pointer event and reports no hover. The setters store a different value and invalidate; an
/// equal one changes nothing; none of them wraps, checks or notifies.
class UI_AngleAltitudePicker : public qirui::ui::UI_InteractiveControlView {
public:
    UI_AngleAltitudePicker();
    ~UI_AngleAltitudePicker() override;

    void SetAngle(double angle);
    double GetAngle() const noexcept { return angle; }
    void SetAltitude(double altitude);
    double GetAltitude() const noexcept { return altitude; }
    void SetRangeMedian(std::int32_t median);
    std::int32_t GetRangeMedian() const noexcept { return rangeMedian; }
    void SetRangeMedianLocation(std::int32_t location);
    std::int32_t GetRangeMedianLocation() const noexcept { return rangeMedianLocation; }
    void SetRotationDirection(std::int32_t direction);
    std::int32_t GetRotationDirection() const noexcept { return rotationDirection; }
    void SetSymmetric(bool symmetric);
    bool GetSymmetric() const noexcept { return this->symmetric; }
    void SetShowAltitude(bool show);
    bool GetShowAltitude() const noexcept { return showAltitude; }
    std::int32_t GetSnapStep() const noexcept { return snapStep; }

    /// The angle brought into the range of user angles.
    double WrapAngle(double a) const;
    /// The dial's radius R for the current size.
    double GetRadius() const;

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    friend class AngleAltitudePickerCapture;

    void UpdateFromPointer(const qirui::ui::PointT<float>& point, qirui::ui::ModifierFlags modifiers);
    void StepByWheel(std::int32_t delta, qirui::ui::ModifierFlags modifiers);
    void TakeAngle(double a);

    double angle = 0;
    double altitude = 0;
    std::int32_t rangeMedian = 0;
    std::int32_t rangeMedianLocation = 2;
    std::int32_t rotationDirection = 1;
    bool symmetric = false;
    bool showAltitude = false;
    std::int32_t snapStep = 15;
};

/// The capture of one drag on the picker, from the press to the release. It answers no key.
class AngleAltitudePickerCapture : public qirui::ui::InputCapture {
public:
    AngleAltitudePickerCapture(const boost::intrusive_ptr<UI_AngleAltitudePicker>& picker,
                               const qirui::ui::MouseEvent& press);
    ~AngleAltitudePickerCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoKeyboardEvent(const qirui::ui::KeyboardEvent& event) override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;

    /// The captured node as the picker; the invalid-type-conversion error when it is none.
    UI_AngleAltitudePicker& GetPicker() const;
};

} // namespace qirmirtkiv::controls
