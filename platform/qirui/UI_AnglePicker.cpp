/*
 * Keeps one angle, mValue, in step between the drawn dial, the child number field and the user's
 * input. Pointer positions become values in ValueAtPoint, which undoes the mapping ScreenAngle
 * applies for drawing; arrow keys and typed numbers need no such conversion. New values from these
 * three routes go through FitIntoRange, while SetValue stores what it is given. Drags and keys
 * write through SetValue, which refreshes the field, but typing writes mValue directly so that the
 * text being edited is left alone. GetDialRect supplies the geometry for hit testing, drawing and
 * placing the field.
 */
#include "qirui/UI_AnglePicker.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_NumberEdit.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qirui::ui {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

} // namespace

class UI_AnglePicker::DragCapture final : public InputCapture {
public:
    // The value is read here, before StartCapture turns the hand to the press point, so that a
    // cancelled drag can restore what was shown before the press.
    DragCapture(UI_AnglePicker* picker, const MouseEvent& press)
        : InputCapture(picker, press), mPicker(picker), mSaved(picker->GetValue()) {}

    // The change is begun before Follow reports its first step. The press itself already turns the
    // hand, so a click without movement sets a value too.
    void StartCapture() override {
        mPicker->BeginInteractiveChange();
        Follow(GetInitialMouseEvent());
    }
    void EndCapture() override {
        if (HasBeenCancelled()) {
            // The old value goes back before the cancel is reported, so a listener that reads
            // GetValue at that moment gets the restored angle.
            mPicker->SetValue(mSaved);
            mPicker->CancelInteractiveChange();
            return;
        }
        mPicker->FinishInteractiveChange();
        mPicker->FinishedUserChange();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (event.IsAction(kMouseActionMove)) Follow(event);
        return true;
    }

private:
    void Follow(const MouseEvent& event) {
        mPicker->SetValue(mPicker->ValueAtPoint(event.GetLocalPoint()));
        mPicker->ContinueInteractiveChange(event.GetModKeys());
    }

    UI_AnglePicker* mPicker; // the captured node, kept alive by the capture
    double mSaved;
};

UI_AnglePicker::UI_AnglePicker() : mField(new UI_NumberEdit(kNumberFormatDropTrailingZeros)) {
    // The field takes any number; the picker fits what is typed into its range.
    mField->SetMinMaxValue(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0);
    mField->SetDecimalPlaces(1);
    mField->SetWantsKeyboardFocus(true);
    mFieldHandler =
        boost::make_shared<UI_MessageFunction>([this](MessageT<UI_Node>* message) { FieldChanged(message); });
    mField->NotifyWhenChangedInteractively(mFieldHandler);
    ChildPushBack(mField);
    mField->UI_Show(false);
    ShowInField();
}

UI_AnglePicker::~UI_AnglePicker() {
    // A field someone else still holds must not call back into a picker that is gone.
    mFieldHandler->clear();
}

void UI_AnglePicker::SetValue(double value) {
    // NaN is unequal even to itself, so without the second test each repeated NaN would rewrite
    // the field and redraw.
    if (value == mValue || (std::isnan(value) && std::isnan(mValue))) return;
    mValue = value;
    ShowInField();
    UI_Invalidate();
}

void UI_AnglePicker::ShowInField() {
    mField->SetValue(mValue);
}

// One NaN bound leaves both old bounds in place. The current value is not refitted: if 150 is
// showing, a new range of 0 to 90 leaves it at 150 until a later change.
void UI_AnglePicker::SetValueRange(double minimum, double maximum) {
    if (std::isnan(minimum) || std::isnan(maximum)) return;
    if (maximum < minimum) std::swap(minimum, maximum);
    mMinimum = minimum;
    mMaximum = maximum;
}

void UI_AnglePicker::SetRotationDirection(bool counterClockwise) {
    if (mCounterClockwise == counterClockwise) return;
    mCounterClockwise = counterClockwise;
    UI_Invalidate();
}

void UI_AnglePicker::SetOrigin(double degrees) {
    if (mOrigin == degrees) return;
    mOrigin = degrees;
    UI_Invalidate();
}

void UI_AnglePicker::ShowEditBox(bool hidden) {
    if (mField->UI_IsShown() == !hidden) return;
    mField->UI_Show(!hidden);
    // The dial's side depends on whether the field is shown, so the parts are arranged after the
    // switch, not before it.
    PostPlace();
    UI_Invalidate();
}

bool UI_AnglePicker::IsEditBoxShown() const noexcept {
    return mField->UI_IsShown();
}

void UI_AnglePicker::Measure(int& width) const {
    if (IsEditBoxShown()) width += static_cast<int>(kEditBoxGap + kEditBoxWidth);
}

void UI_AnglePicker::place(const tolvu::place_data_t& placed) {
    UI_InteractiveControlView::place(placed);
    PostPlace();
}

void UI_AnglePicker::UI_SizeChanged(const RectT<float>&) {
    PostPlace();
}

RectT<float> UI_AnglePicker::GetDialRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // The field and its gap take 44 of the width. A picker 60 wide and 30 high has 16 left, which
    // gives a dial of side 16 at y = 7; below a width of 44 the side is 0, not negative.
    const float room = IsEditBoxShown() ? r.width - kEditBoxGap - kEditBoxWidth : r.width;
    const float side = std::max(0.0f, std::min(r.height, room));
    return {0, std::floor((r.height - side) / 2), side, side};
}

void UI_AnglePicker::PostPlace() {
    const RectT<float> r = UI_GetLocalRectF(false);
    const RectT<float> dial = GetDialRect();
    const float height = std::min(kEditBoxHeight, r.height);
    mField->UI_SetLocalRectF(
        {dial.Right() + kEditBoxGap, std::floor((r.height - height) / 2), kEditBoxWidth, height});
}

double UI_AnglePicker::ScreenAngle(double value) const noexcept {
    return mCounterClockwise ? mOrigin + value : mOrigin - value;
}

// NaN passes through unchanged. With the range -180..180, 190 becomes -170 by a full turn. With
// 0..90, 200 stays outside after the turn: it is 110 past the maximum and 160 short of the
// minimum's next turn, so it becomes 90, while 300 is 210 past and 60 short and becomes 0. A tie
// goes to the maximum.
double UI_AnglePicker::FitIntoRange(double value) const {
    if (std::isnan(value) || (value >= mMinimum && value <= mMaximum)) return value;
    const double moved = mMinimum + (value - mMinimum - 360 * std::floor((value - mMinimum) / 360));
    if (moved <= mMaximum) return moved;
    return moved - mMaximum <= mMinimum + 360 - moved ? mMaximum : mMinimum;
}

double UI_AnglePicker::ValueAtPoint(const PointT<float>& point) const {
    const RectT<float> dial = GetDialRect();
    const double dx = point.x - (dial.x + dial.width / 2);
    const double dy = (dial.y + dial.height / 2) - point.y; // up is positive
    // Close to the centre a tiny movement would swing the direction widely, and at the centre
    // there is no direction at all.
    if (std::hypot(dx, dy) < 1) return mValue;
    const double screen = std::atan2(dy, dx) * kDegreesPerRadian;
    // The inverse of ScreenAngle. With origin 90 and clockwise rotation, a pointer at 3 o'clock
    // has screen angle 0 and gives 90 - 0 = 90. Rounding comes before the fit, so a fractional
    // bound can still be reached exactly.
    return FitIntoRange(std::round(mCounterClockwise ? screen - mOrigin : mOrigin - screen));
}

// The sine is subtracted because y grows downwards. A NaN value would give NaN coordinates, which
// is why UI_Draw tests for it before asking for the hand's end.
PointT<float> UI_AnglePicker::PointAtValue(double value, float fraction) const {
    const RectT<float> dial = GetDialRect();
    const double radians = ScreenAngle(value) / kDegreesPerRadian;
    const double radius = dial.width / 2 * fraction;
    return {static_cast<float>(dial.x + dial.width / 2 + radius * std::cos(radians)),
            static_cast<float>(dial.y + dial.height / 2 - radius * std::sin(radians))};
}

bool UI_AnglePicker::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    const RectT<float> dial = GetDialRect();
    const PointT<float> p = event.GetLocalPoint();
    // The whole square takes the press, including the corners outside the disc; its right and
    // bottom edges do not belong to it.
    if (p.x < dial.x || p.y < dial.y || p.x >= dial.Right() || p.y >= dial.Bottom()) return false;
    if (GetWantsKeyboardFocus()) UI_GainKeyboardFocus(kFocusReasonMouse);
    UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event));
    return true;
}

bool UI_AnglePicker::UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) {
    // A key event aimed at the number field has another target and is left unhandled here, so
    // arrows pressed while typing do not turn the dial.
    if (target != this || !event.IsActionKeyDown() || IsDisabled()) return false;
    double step = 0;
    switch (event.GetKeyCode()) {
    case kKeyRight:
    case kKeyUp:
        step = 1;
        break;
    case kKeyLeft:
    case kKeyDown:
        step = -1;
        break;
    default:
        return false;
    }
    if (event.GetModKey().IsSet(kModifierShift)) step *= 10;
    // Listeners run during the calls below and may drop the last reference to the picker; this one
    // keeps it alive until the method returns.
    const boost::intrusive_ptr<UI_Node> keep(this);
    BeginInteractiveChange();
    // NaN counts as 0, and rounding turns 10.4 plus 1 into 11. In the default range, a step up
    // from 180 gives 181, which wraps to -179; in 0..90, a step up from 90 stays at 90.
    SetValue(FitIntoRange(std::round((std::isnan(mValue) ? 0 : mValue) + step)));
    ContinueInteractiveChange(event.GetModKey());
    FinishInteractiveChange();
    FinishedUserChange();
    return true;
}

void UI_AnglePicker::FieldChanged(MessageT<UI_Node>* message) {
    const auto* step = dynamic_cast<const UI_InteractiveControlChangedMessage*>(message);
    if (!step) return;
    const boost::intrusive_ptr<UI_Node> keep(this);
    const std::int32_t kind = step->GetChangeMessage();
    const double typed = mField->GetValue();
    if (kind == kInteractiveChangeFinish) {
        // An entry that is not a number keeps the old value, and ShowInField then puts that value
        // back in place of the entry. Both happen before the finish is sent, so listeners see the
        // final state.
        if (!std::isnan(typed)) mValue = FitIntoRange(typed);
        ShowInField();
        UI_Invalidate();
        UI_InteractiveNumberEditControlChangedMessage finish(this, kind, kNumberEditChangeEntered);
        SendInteractiveMessage(finish);
        FinishedUserChange();
        return;
    }
    if (!std::isnan(typed) && kind != kInteractiveChangeCancel) {
        mValue = FitIntoRange(typed); // the dial follows the typing; the field keeps its text
        UI_Invalidate();
    }
    UI_InteractiveNumberEditControlChangedMessage forwarded(this, kind, kNumberEditChangeTyping,
                                                            step->GetModKeys());
    SendInteractiveMessage(forwarded);
}

void UI_AnglePicker::UI_FocusChanged(bool gained) {
    UI_InteractiveControlView::UI_FocusChanged(gained);
    // The rim's colour depends on the focus.
    UI_Invalidate();
}

void UI_AnglePicker::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> dial = GetDialRect();
    if (dial.width >= 2) {
        const PointT<float> centre{dial.x + dial.width / 2, dial.y + dial.height / 2};
        // The circle is drawn half a pixel inside the square so that its 1-pixel rim is not cut
        // off at the edge.
        const float radius = dial.width / 2 - 0.5f;
        pennet::Path disc;
        disc.AddCircle(centre, radius);
        surface.FillPath(disc, pennet::SolidBrush(GetColor(kControlFaceColorID)));
        surface.StrokePath(
            disc,
            pennet::Pen(GetColor(UI_HasKeyboardFocus() ? kControlAccentColorID : kControlFrameColorID), 1));
        const pennet::ColorRGBA ink = UI_GetControlTextColor(*this);
        if (!std::isnan(mValue)) {
            pennet::Path hand;
            hand.MoveTo(centre);
            // The hand stops 1.5 pixels short of the square's edge: a dial of side 30 gives the
            // fraction 0.9, a length of 13.5. The inner maximum keeps the fraction from going
            // negative on a tiny dial, where the hand would point backwards.
            hand.LineTo(PointAtValue(mValue, 1 - 1.5f / std::max(1.5f, dial.width / 2)));
            surface.StrokePath(hand, pennet::Pen(ink, 2));
        }
        pennet::Path dot;
        dot.AddCircle(centre, 2);
        surface.FillPath(dot, pennet::SolidBrush(ink));
    }
    UI_InteractiveControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
