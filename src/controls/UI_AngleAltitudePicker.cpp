/*
 * Turns pointer and wheel input into an angle and an altitude, and draws them as a dial with a
 * line or a cross. A press updates the picker and starts a capture, which feeds later moves back
 * into the same update method and brackets the drag with the begin and finish calls of an
 * interactive change. Angles from user input pass through one wrapping step, while the setters
 * store what they are given. Drawing applies the inverse of the pointer's angle conversion, so the
 * two must change together.
 */
#include "controls/UI_AngleAltitudePicker.hpp"

#include "controls/ControlSupport.hpp"
#include "controls/SkinInterfaces.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

// The whole-number size of the dial along one side: cut down, then made odd.
double OddSize(float length) {
    // An odd size puts the centre in the middle of a pixel: 64.7 becomes 63, with its centre at
    // 31.5. A length below 1 gives -1, hence a negative radius that callers must allow for.
    double n = std::trunc(static_cast<double>(length));
    if (std::fmod(n, 2.0) == 0) n -= 1;
    return n;
}

} // namespace

UI_AngleAltitudePicker::UI_AngleAltitudePicker() = default;
UI_AngleAltitudePicker::~UI_AngleAltitudePicker() = default;

// Stores the value unwrapped and repaints only on a change; user input goes through TakeAngle
// instead.
void UI_AngleAltitudePicker::SetAngle(double value) {
    if (value == angle) return;
    angle = value;
    UI_Invalidate();
}

void UI_AngleAltitudePicker::SetAltitude(double value) {
    if (value == altitude) return;
    altitude = value;
    UI_Invalidate();
}

// Moves the range without wrapping the stored angle again. The drawn pointer still turns, because
// UI_Draw subtracts the median from the angle.
void UI_AngleAltitudePicker::SetRangeMedian(std::int32_t median) {
    if (median == rangeMedian) return;
    rangeMedian = median;
    UI_Invalidate();
}

void UI_AngleAltitudePicker::SetRangeMedianLocation(std::int32_t location) {
    if (location == rangeMedianLocation) return;
    rangeMedianLocation = location;
    UI_Invalidate();
}

void UI_AngleAltitudePicker::SetRotationDirection(std::int32_t direction) {
    if (direction == rotationDirection) return;
    rotationDirection = direction;
    UI_Invalidate();
}

void UI_AngleAltitudePicker::SetSymmetric(bool value) {
    if (value == symmetric) return;
    symmetric = value;
    UI_Invalidate();
}

void UI_AngleAltitudePicker::SetShowAltitude(bool show) {
    if (show == showAltitude) return;
    showAltitude = show;
    UI_Invalidate();
}

// Brings an angle into the half-open range that starts h below the median and is 2h long. With
// median 0, 270 becomes -90. A symmetric line looks the same after half a turn, so without
// altitude its range is only 180 degrees and 135 becomes -45.
double UI_AngleAltitudePicker::WrapAngle(double a) const {
    if (!std::isfinite(a)) return a;
    const double h = symmetric && !showAltitude ? 90 : 180;
    const double low = rangeMedian - h;
    double offset = std::fmod(a - low, 2 * h);
    // fmod keeps the sign of its first operand, so angles below the range need one full period
    // added.
    if (offset < 0) offset += 2 * h;
    // fmod of a value just below a multiple can round up to the multiple itself.
    if (offset >= 2 * h) offset -= 2 * h;
    return low + offset;
}

double UI_AngleAltitudePicker::GetRadius() const {
    // UI_Draw and UpdateFromPointer repeat this 7/16 formula; the three must agree for the pointer
    // to follow the mouse.
    return OddSize(UI_GetLocalRectF(false).width) * 7 / 16;
}

// The common end of pointer and wheel input: it drops non-finite values, wraps the rest and
// repaints only if the wrapped angle differs.
void UI_AngleAltitudePicker::TakeAngle(double a) {
    if (!std::isfinite(a)) return;
    a = WrapAngle(a);
    if (a != angle) {
        angle = a;
        UI_Invalidate();
    }
}

void UI_AngleAltitudePicker::UpdateFromPointer(const ui::PointT<float>& point, ui::ModifierFlags modifiers) {
    const ui::RectT<float> r = UI_GetLocalRectF(true);
    const double w = OddSize(r.width), h = OddSize(r.height);
    // The half pixel moves the point to the middle of its pixel: with a width of 63, pixel 31
    // gives dx 0.
    const double dx = point.x - w / 2 + 0.5, dy = point.y - h / 2 + 0.5;
    // The y offset is negated because screen y grows downward while the angle grows
    // counterclockwise.
    const float theta = std::atan2(static_cast<float>(-dy), static_cast<float>(dx)) *
                        static_cast<float>(180 / std::numbers::pi);
    double a = static_cast<double>(theta) - 90.0 * rangeMedianLocation;
    // Straight up gives theta 90. With median 0 and location 0, direction 0 makes this 270 and
    // then 90 after the next line; another direction gives -90. UI_Draw turns either result back
    // into 90.
    if (rotationDirection == 0) a = 360 - a;
    a -= 180 - rangeMedian;
    // Snaps to the nearest multiple when Shift is the only modifier: with a snapStep of 15, 52
    // gives 45 and 53 gives 60.
    if (modifiers == ui::ModifierFlags(ui::kModifierShift))
        a = std::floor((a + 0.5 * snapStep) / snapStep) * snapStep;
    TakeAngle(a);
    const double radius = w * 7 / 16;
    // The distance is measured against radius - 1, the length UI_Draw uses for the altitude
    // pointer. The centre gives 90, halfway gives 45, and the rim or beyond gives 0. The altitude
    // is updated even while it is not shown.
    const double q = std::hypot(dx, dy) / (radius - 1);
    const double value = (1 - std::min(q, 1.0)) * 90;
    if (value != altitude) {
        altitude = value;
        UI_Invalidate();
    }
}

void UI_AngleAltitudePicker::StepByWheel(std::int32_t delta, ui::ModifierFlags modifiers) {
    if (delta == 0) return;
    double a = angle + delta;
    if (modifiers == ui::ModifierFlags(ui::kModifierShift)) {
        const double step = snapStep;
        const double x = angle / step;
        // The first step goes to the next multiple in the wheel's direction, and the remaining
        // ones are whole steps. From 50 with a step of 15, delta 1 gives 60, 2 gives 75, -1 gives
        // 45 and -2 gives 30.
        a = delta > 0 ? (std::floor(x) + 1) * step + (delta - 1) * step
                      : (std::ceil(x) - 1) * step + (delta + 1) * step;
    }
    TakeAngle(a);
}

bool UI_AngleAltitudePicker::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (IsDisabled()) return false;
    // Holds a reference so that the picker outlives any handler that releases it during this
    // event.
    const boost::intrusive_ptr<UI_AngleAltitudePicker> keep(this);
    SendHover(event);
    if (event.IsAction(ui::kMouseActionDown) && event.IsButton(ui::kMouseButtonPrimary)) {
        UI_GainKeyboardFocus(ui::kFocusReasonMouse);
        // The value jumps to the pressed point at once, without waiting for the first move.
        UpdateFromPointer(event.GetLocalPoint(), event.GetModKeys());
        ui::UI_NodeManager::Get(false)->BeginInputCapture(new AngleAltitudePickerCapture(this, event));
        return true;
    }
    if (event.IsAction(ui::kMouseActionWheel) && event.GetWheelDelta() != 0) {
        StepByWheel(event.GetWheelDelta(), event.GetModKeys());
        ContinueInteractiveChange(event.GetModKeys());
        return true;
    }
    return false;
}

void UI_AngleAltitudePicker::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    pn::SurfaceInterface& surface = drawing->GetSurface();
    const pn::SupplierInterface& supplier = drawing->GetSupplier();
    // Paired with the RestoreState before the base class draws, so the drawing modes set here do
    // not leak into it.
    surface.SaveState();
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    const double w = OddSize(r.width), h = OddSize(r.height);
    const float cx = static_cast<float>(r.x + w / 2), cy = static_cast<float>(r.y + h / 2);
    const float radius = static_cast<float>(w * 7 / 16);
    const float pointer = showAltitude ? radius - 1 : radius;

    pn::ColorRGBA mark, face, shade;
    if (const auto* skin = FindControlSkin<UI_AngleAltitudePicker>(*this)) {
        mark = skin->GetMarkColor(UI_GetThemeProvider());
        face = skin->GetFaceColor(UI_GetThemeProvider());
        shade = skin->GetFaceShadeColor(UI_GetThemeProvider());
    } else {
        mark = GetThemeColor(UI_GetColorFromChangeMap(19));
        face = GetThemeColor(UI_GetColorFromChangeMap(27));
        shade = GetThemeColor(UI_GetColorFromChangeMap(28));
    }
    const boost::intrusive_ptr<pn::Pen> markPen = supplier.MakePen(mark, 1);
    const boost::intrusive_ptr<pn::Pen> whitePen = supplier.MakePen({1, 1, 1, 1}, 1);
    const boost::intrusive_ptr<pn::SolidBrush> faceBrush = supplier.MakeSolidBrush(face);

    // A picker too narrow for a circle (a radius below 0) leaves that circle out.
    surface.SetDrawingMode(1);
    if (radius >= 0) {
        pn::Path dial;
        dial.Arc({cx, cy}, radius, 0, 360);
        surface.StrokePath(dial, *markPen);
        surface.FillPath(dial, *faceBrush);
    }
    if (radius - 2 >= 0) {
        // The clip needs its own saved state; otherwise it would also cut the centre mark and the
        // pointer drawn later.
        surface.SaveState();
        pn::Path inner;
        inner.AddCircle({cx, cy}, radius - 2);
        surface.ClipToPath(inner);
        surface.HandleGradient(inner, {cx, cy - radius}, face, {cx, cy + radius}, shade);
        surface.RestoreState();
    }

    surface.FillRect({cx - 1.5f, cy - 1.5f, 3, 3}, mark);
    surface.SetDrawingMode(2);

    // Undoes the conversion in UpdateFromPointer in reverse order: median, direction, then quarter
    // turns.
    double t = (180 - rangeMedian) + angle;
    if (rotationDirection == 0) t = 360 - t;
    t += 90.0 * rangeMedianLocation;
    t *= std::numbers::pi / 180;
    const float vx = static_cast<float>(pointer * std::cos(t)),
                vy = static_cast<float>(-pointer * std::sin(t));
    if (!showAltitude) {
        pn::Path line;
        line.MoveTo({cx + vx, cy + vy});
        // A symmetric line crosses the whole dial; otherwise it runs from the rim to the centre.
        line.LineTo(symmetric ? pn::PointF{cx - vx, cy - vy} : pn::PointF{cx, cy});
        surface.StrokePath(line, *markPen);
    } else {
        // The inverse of the altitude formula: 90 puts the cross at the centre, 0 at the full
        // pointer length.
        const float k = static_cast<float>(1 - altitude / 90);
        const float qx = cx + vx * k, qy = cy + vy * k;
        const float s = std::round(radius / 9);
        pn::Path cross;
        cross.MoveTo({qx - s, qy});
        cross.LineTo({qx + s, qy});
        cross.MoveTo({qx, qy - s});
        cross.LineTo({qx, qy + s});
        surface.StrokePath(cross, *markPen);
        pn::Path box;
        box.AddRect({qx - 1, qy - 1, 2, 2});
        surface.StrokePath(box, *whitePen);
    }
    surface.RestoreState();
    UI_Node::UI_Draw(drawing);
}

// AngleAltitudePickerCapture ----------------------------------------------------------------------

AngleAltitudePickerCapture::AngleAltitudePickerCapture(
    const boost::intrusive_ptr<UI_AngleAltitudePicker>& picker, const ui::MouseEvent& press)
    : ui::InputCapture(picker, press) {}

AngleAltitudePickerCapture::~AngleAltitudePickerCapture() = default;

// Casts the captured node on every call, and raises the conversion error if it is not a picker.
UI_AngleAltitudePicker& AngleAltitudePickerCapture::GetPicker() const {
    return CheckedNodeCast<UI_AngleAltitudePicker>(GetCapturedNode().get());
}

void AngleAltitudePickerCapture::StartCapture() {
    GetPicker().BeginInteractiveChange();
}

void AngleAltitudePickerCapture::EndCapture() {
    // A cancelled capture skips both finishing calls, and the angle and altitude are not put back
    // here.
    if (HasBeenCancelled()) return;
    UI_AngleAltitudePicker& picker = GetPicker();
    picker.FinishInteractiveChange();
    picker.FinishedUserChange();
}

bool AngleAltitudePickerCapture::DoKeyboardEvent(const ui::KeyboardEvent&) {
    return false;
}

// Moves and wheel turns during a drag use the picker's own update methods, so snapping and
// wrapping match those outside it; other mouse events are left unhandled.
bool AngleAltitudePickerCapture::DoMouseEvent(const ui::MouseEvent& event) {
    UI_AngleAltitudePicker& picker = GetPicker();
    if (event.IsAction(ui::kMouseActionMove)) {
        picker.UpdateFromPointer(event.GetLocalPoint(), event.GetModKeys());
        picker.ContinueInteractiveChange(event.GetModKeys());
        return true;
    }
    if (event.IsAction(ui::kMouseActionWheel) && event.GetWheelDelta() != 0) {
        picker.StepByWheel(event.GetWheelDelta(), event.GetModKeys());
        return true;
    }
    return false;
}

} // namespace qirmirtkiv::controls
