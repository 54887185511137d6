#pragma once

// An angle picker: a dial the user turns, with an optional number field beside it.

#include "qirui/UI_ControlView.hpp"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

namespace qirui::ui {

class UI_NumberEdit;

/// A dial that shows an angle in degrees as a line from its centre to its rim, with an optional
/// number field (UI_NumberEdit, a child) right of it that shows the same angle. The field is
/// hidden at construction; ShowEditBox(false) shows it (see there).
///
/// Angles: a value v points at the screen angle origin + v (measured counter-clockwise from
/// the right, "3 o'clock") when the rotation is counter-clockwise, at origin - v when it is
/// clockwise. The value range is [-180, 180] by default. A value the user makes is fitted into
/// the range (FitIntoRange): kept when inside, else moved by a multiple of 360 into
/// [min, min + 360), and when that lies beyond the maximum, the nearer end of the range; on the
/// dial and by the keys it is a whole number of degrees. Values set from code are shown as they
/// are.
///
/// The user turns the dial:
///   - by a primary press on the dial (it takes the keyboard focus when the picker wants it) and
///     a drag: BeginInteractiveChange at the press, the value under the pointer and
///     ContinueInteractiveChange with the modifier keys at the press and at every move,
///     FinishInteractiveChange and FinishedUserChange at the release; a cancelled drag (Escape)
///     puts back the value of the press's start and ends with CancelInteractiveChange; a point
///     within a pixel of the centre keeps the value;
///   - by the arrow keys while the picker has the focus: right and up add 1 degree, left and
///     down take 1 away (10 with shift), each as one begin, continue, finish and finished change;
///   - in the number field: its steps are forwarded as the picker's own interactive messages of
///     the same kind, as UI_InteractiveNumberEditControlChangedMessage of change type 1
///     (editing), the value following the field; the field's finish commits: the field's value
///     fitted into the range becomes the picker's, the field shows it, and the picker sends the
///     finish with change type 0 (committed), then FinishedUserChange.
/// Setters send nothing.
///
/// Parts: the dial is the largest square that fits the picker's height at its left, the field
/// (when shown) kEditBoxGap right of the dial's square, kEditBoxWidth wide and at most
/// kEditBoxHeight high, centred vertically. Drawing: the dial's disc in kControlFaceColorID with
/// a 1-pixel rim in kControlFrameColorID (kControlAccentColorID while the picker has the focus),
/// a 2-pixel line from the centre to the rim at the value's angle and a dot at the centre, in
/// the text colour.
class UI_AnglePicker : public UI_InteractiveControlView {
public:
    static constexpr float kEditBoxGap = 4;
    static constexpr float kEditBoxWidth = 40;
    static constexpr float kEditBoxHeight = 21;

    UI_AnglePicker();
    ~UI_AnglePicker() override;

    /// Shows `value` on the dial and in the field; invalidates on a change.
    void SetValue(double value);
    double GetValue() const noexcept { return mValue; }
    /// A reversed pair is put in order; a bound that is not a number is ignored.
    void SetValueRange(double minimum, double maximum);
    double GetMinValue() const noexcept { return mMinimum; }
    double GetMaxValue() const noexcept { return mMaximum; }
    /// True (the default): values grow counter-clockwise.
    void SetRotationDirection(bool counterClockwise);
    bool GetRotationDirection() const noexcept { return mCounterClockwise; }
    /// The screen angle of value 0, in degrees counter-clockwise from the right (0 by default).
    void SetOrigin(double degrees);
    double GetOrigin() const noexcept { return mOrigin; }
    /// The number field: hidden at construction; ShowEditBox(false) shows it and ShowEditBox(true)
    /// hides it again: the argument says whether the field stays hidden, as the toolkit's callers
    /// pass it (a view that asks for the field calls ShowEditBox(false)).
    void ShowEditBox(bool hidden);
    bool IsEditBoxShown() const noexcept;
    UI_NumberEdit* GetEditBox() const noexcept { return mField.get(); }

    /// `width` comes in as the dial's side and leaves as the picker's width: with the field
    /// shown, kEditBoxGap + kEditBoxWidth more.
    void Measure(int& width) const;
    /// Places the picker as any node and arranges its parts.
    void place(const tolvu::place_data_t& placed) override;
    /// Arranges the dial and the field for the picker's rectangle.
    void PostPlace();

    /// The dial's square in the picker's own coordinates.
    RectT<float> GetDialRect() const;
    /// The value under `point` (own coordinates), fitted into the range; the current value for
    /// a point within a pixel of the centre.
    double ValueAtPoint(const PointT<float>& point) const;
    /// The point on the dial at `fraction` of its radius from the centre along `value`.
    PointT<float> PointAtValue(double value, float fraction = 0.75f) const;
    /// `value` fitted into the range as a user's value is (see above, without the rounding).
    double FitIntoRange(double value) const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    void UI_SizeChanged(const RectT<float>& rect) override;
    void UI_FocusChanged(bool gained) override;

private:
    class DragCapture;

    double ScreenAngle(double value) const noexcept;
    void ShowInField();
    void FieldChanged(MessageT<UI_Node>* message);

    double mValue = 0;
    double mMinimum = -180;
    double mMaximum = 180;
    bool mCounterClockwise = true;
    double mOrigin = 0;
    boost::intrusive_ptr<UI_NumberEdit> mField;
    boost::shared_ptr<UI_MessageFunction> mFieldHandler; // emptied when the picker goes
};

} // namespace qirui::ui
