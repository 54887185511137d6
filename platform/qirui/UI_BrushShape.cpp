/*
 * Draws an elliptical brush tip in two ways: as a control whose angle and roundness are dragged
 * with the mouse, and as a display-only row of stamped tips. Both build their ellipses with
 * AddEllipse and pass the roundness through DrawnRoundness, so stored values may be NaN or out of
 * range and are corrected only where they are used. In the first control the press decides which
 * property is dragged; DragCapture then turns pointer positions into values with RoundnessAt or
 * AngleAt and stores them through the setters. The preview works out its tips afresh at each draw.
 */
#include "qirui/UI_BrushShape.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qirui::ui {

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

/// A roundness as drawn: inside 0..100, NaN as 100.
double DrawnRoundness(double roundness) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(roundness) ? 100 : std::clamp(roundness, 0.0, 100.0);
}

/// The screen point at `length` from `centre` in the direction `degrees` (counter-clockwise
/// from the right, so upwards on the screen for 90).
PointT<float> Along(const PointT<float>& centre, double degrees, double length) {
    const double a = degrees / kDegrees;
    return {static_cast<float>(centre.x + length * std::cos(a)),
            static_cast<float>(centre.y - length * std::sin(a))};
}

/// An ellipse of half axes `major` and `minor`, its long axis at `degrees`, as a closed polygon.
void AddEllipse(pennet::Path& path, const PointT<float>& centre, double major, double minor, double degrees) {
    // Corners lie 7.5 degrees of the parameter apart. Each is computed on an upright ellipse,
    // turned by the angle, and flipped in y because the screen's y grows downwards. A NaN or
    // infinite angle is drawn as 0.
    constexpr int kCorners = 48;
    const double a = std::isfinite(degrees) ? degrees / kDegrees : 0;
    for (int k = 0; k < kCorners; ++k) {
        const double t = 2 * std::numbers::pi * k / kCorners;
        const double x = major * std::cos(t) * std::cos(a) - minor * std::sin(t) * std::sin(a);
        const double y = major * std::cos(t) * std::sin(a) + minor * std::sin(t) * std::cos(a);
        const PointT<float> p{static_cast<float>(centre.x + x), static_cast<float>(centre.y - y)};
        if (k == 0)
            path.MoveTo(p);
        else
            path.LineTo(p);
    }
    path.Close();
}

/// The content background and, when wanted, the frame of a brush control.
void DrawWell(pennet::SurfaceInterface& surface, const UI_Node& node, bool border) {
    const RectT<float> r = node.UI_GetLocalRectF(false);
    surface.FillRect(r, node.GetColor(skins::core::utilities::GetContentBackgroundColorID()));
    if (border)
        surface.StrokeRect({0.5f, 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
                           node.GetColor(kControlFrameColorID), 1);
}

} // namespace

// UI_BrushShape --------------------------------------------------------------------------------

class UI_BrushShape::DragCapture final : public InputCapture {
public:
    // The choice of property holds for the whole drag, even if the pointer later leaves the
    // handle. Both old values are saved here, before the press changes one of them.
    DragCapture(UI_BrushShape* shape, const MouseEvent& press, bool roundness)
        : InputCapture(shape, press), mShape(shape), mRoundness(roundness), mSavedAngle(shape->GetAngle()),
          mSavedRoundness(shape->GetRoundness()) {}

    void StartCapture() override {
        mShape->BeginInteractiveChange();
        Follow(GetInitialMouseEvent());
    }
    void EndCapture() override {
        if (HasBeenCancelled()) {
            // Both values are restored before the cancel is reported, so listeners read the old
            // tip. The property that was not dragged is set to the same number again.
            mShape->SetAngle(mSavedAngle);
            mShape->SetRoundness(mSavedRoundness);
            mShape->CancelInteractiveChange();
            return;
        }
        mShape->FinishInteractiveChange();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (event.IsAction(kMouseActionMove)) Follow(event);
        return true;
    }

private:
    void Follow(const MouseEvent& event) {
        const PointT<float>& p = event.GetLocalPoint();
        if (mRoundness)
            mShape->SetRoundness(mShape->RoundnessAt(p));
        else
            mShape->SetAngle(mShape->AngleAt(p));
        mShape->ContinueInteractiveChange(event.GetModKeys());
    }

    UI_BrushShape* mShape; // the captured node, kept alive by the capture
    bool mRoundness;
    double mSavedAngle;
    double mSavedRoundness;
};

UI_BrushShape::UI_BrushShape() = default;
UI_BrushShape::~UI_BrushShape() = default;

// The angle is stored without being brought into one turn: 370 stays 370 and draws like 10.
// Drawing and hit testing each replace a non-finite angle by 0.
void UI_BrushShape::SetAngle(double angle) {
    UI_ChangeProperty(*this, mAngle, angle);
}

void UI_BrushShape::SetRoundness(double roundness) {
    UI_ChangeProperty(*this, mRoundness, roundness);
}

void UI_BrushShape::SetShowBorder(bool show) {
    UI_ChangeProperty(*this, mBorder, show);
}

PointT<float> UI_BrushShape::GetTipCenter() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    return {r.width / 2, r.height / 2};
}

float UI_BrushShape::GetTipRadius() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // The margin leaves room for a handle at roundness 100, where it sits on the rim. A control of
    // 60 by 40 has the radius 20 - 4 = 16; one with a side of 8 or less has 0, and UI_Draw then
    // leaves the tip out.
    return std::max(0.0f, std::min(r.width, r.height) / 2 - kHandleRadius);
}

// With radius 16, angle 0 and roundness 50, the handles lie 8 above and 8 below the centre. At
// roundness 0 both fall on the centre.
std::array<PointT<float>, 2> UI_BrushShape::GetRoundnessHandles() const {
    const double minor = GetTipRadius() * DrawnRoundness(mRoundness) / 100;
    const double angle = std::isfinite(mAngle) ? mAngle : 0;
    return {Along(GetTipCenter(), angle + 90, minor), Along(GetTipCenter(), angle - 90, minor)};
}

double UI_BrushShape::AngleAt(const PointT<float>& point) const {
    const PointT<float> c = GetTipCenter();
    const double dx = point.x - c.x;
    const double dy = c.y - point.y;
    // The centre has no direction; atan2 would return 0 there and make the angle jump.
    if (dx == 0 && dy == 0) return mAngle;
    const double angle = std::round(std::atan2(dy, dx) * kDegrees);
    // Rounding can give -180, for example from -179.7 just below the left side. It is turned into
    // 180 so that this direction has one value only.
    return angle <= -180 ? angle + 360 : angle;
}

double UI_BrushShape::RoundnessAt(const PointT<float>& point) const {
    const double radius = GetTipRadius();
    // Without a radius the division below has no meaning, so the stored roundness is kept.
    if (!(radius > 0)) return mRoundness;
    const PointT<float> c = GetTipCenter();
    const double a = (std::isfinite(mAngle) ? mAngle : 0) / kDegrees;
    // The distance from the long axis: the offset's part across the axis.
    const double across = std::abs(-(point.x - c.x) * std::sin(a) + (c.y - point.y) * std::cos(a));
    // With angle 0 and radius 16, a pointer 8 above or below the centre gives 50, so both handles
    // work alike. Beyond the rim the result stays at 100.
    return std::clamp(std::round(across / radius * 100), 0.0, 100.0);
}

bool UI_BrushShape::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // Hover is reported before the test for a press, so moves and events on a disabled control
    // reach it as well.
    UI_ReportHover(*this, event);
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    const PointT<float>& p = event.GetLocalPoint();
    bool onHandle = false;
    // The handles are hit within a circle of radius 5 around their centres. Which one was hit does
    // not matter, because RoundnessAt takes the distance without its sign.
    for (const PointT<float>& h : GetRoundnessHandles())
        if (std::hypot(p.x - h.x, p.y - h.y) <= kHandleRadius + 1) onHandle = true;
    // The press need not be on the tip: away from the handles, a press anywhere in the control
    // drags the angle.
    UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event, onHandle));
    return true;
}

void UI_BrushShape::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    DrawWell(surface, *this, mBorder);
    const PointT<float> c = GetTipCenter();
    const float radius = GetTipRadius();
    if (radius > 0) {
        const pennet::ColorRGBA ink = UI_GetControlTextColor(*this);
        pennet::Path circle;
        circle.AddCircle(c, radius);
        surface.StrokePath(circle, pennet::Pen(GetColor(kControlFrameColorID), 1));
        const double angle = std::isfinite(mAngle) ? mAngle : 0;
        pennet::Path tip;
        // The short half axis is at least 0.5, so a tip of roundness 0 still shows as a line about
        // one pixel thick.
        AddEllipse(tip, c, radius, std::max(0.5, radius * DrawnRoundness(mRoundness) / 100), angle);
        surface.FillPath(tip, pennet::SolidBrush(GetColor(kControlAccentColorID)));
        pennet::Path axis;
        axis.MoveTo(c);
        axis.LineTo(Along(c, angle, radius));
        surface.StrokePath(axis, pennet::Pen(ink, 1));
        // Handles come last so that neither the tip nor the axis covers them.
        for (const PointT<float>& h : GetRoundnessHandles())
            surface.FillRect({h.x - kHandleRadius, h.y - kHandleRadius, 2 * kHandleRadius, 2 * kHandleRadius},
                             ink);
    }
    UI_InteractiveControlView::UI_Draw(drawing);
}

// UI_BrushShapePreview --------------------------------------------------------------------------

UI_BrushShapePreview::UI_BrushShapePreview(double roundness, double diameter, double diameterVariation,
                                           double angleVariation, double roundnessVariation, double angle,
                                           bool showVariation)
    : mRoundness(roundness), mDiameter(diameter), mDiameterVariation(diameterVariation),
      mAngleVariation(angleVariation), mRoundnessVariation(roundnessVariation), mAngle(angle),
      mShowVariation(showVariation) {}

UI_BrushShapePreview::~UI_BrushShapePreview() = default;

void UI_BrushShapePreview::SetRoundness(double roundness) {
    UI_ChangeProperty(*this, mRoundness, roundness);
}
void UI_BrushShapePreview::SetDiameter(double diameter) {
    UI_ChangeProperty(*this, mDiameter, diameter);
}
void UI_BrushShapePreview::SetDiameterVariation(double variation) {
    UI_ChangeProperty(*this, mDiameterVariation, variation);
}
void UI_BrushShapePreview::SetAngleVariation(double variation) {
    UI_ChangeProperty(*this, mAngleVariation, variation);
}
void UI_BrushShapePreview::SetRoundnessVariation(double variation) {
    UI_ChangeProperty(*this, mRoundnessVariation, variation);
}
void UI_BrushShapePreview::SetShowVariation(bool show) {
    UI_ChangeProperty(*this, mShowVariation, show);
}
void UI_BrushShapePreview::SetAngle(double angle) {
    UI_ChangeProperty(*this, mAngle, angle);
}
void UI_BrushShapePreview::SetShowBorder(bool show) {
    UI_ChangeProperty(*this, mBorder, show);
}

void UI_BrushShapePreview::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    DrawWell(surface, *this, mBorder);
    const RectT<float> r = UI_GetLocalRectF(false);
    // The size is limited by the height alone: in a control 48 high, a diameter of 100 is shown as
    // 40.
    const double shown = std::min(mDiameter, static_cast<double>(r.height - 2 * kMargin));
    // Written as negated comparisons so that a NaN diameter also ends here. The base class still
    // draws, as it does at the normal end.
    if (!(mDiameter > 0) || !(shown > 0)) {
        UI_ControlView::UI_Draw(drawing);
        return;
    }
    // Turns a percentage into a fraction from 0 to 1. With variation switched off, or a value that
    // is not finite, it gives 0, and the formulas in the loop then leave each tip unvaried.
    const auto variation = [this](double percent) {
        return mShowVariation && std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) / 100 : 0.0;
    };
    const double dv = variation(mDiameterVariation);
    const double av = variation(mAngleVariation);
    const double rv = variation(mRoundnessVariation);
    // A quarter of the tip apart, but no more than kMaxTips along the whole stroke.
    constexpr int kMaxTips = 256;
    const double first = kMargin + shown / 2;
    // In a control too narrow for two positions, last equals first and exactly one tip is drawn.
    const double last = std::max(first, r.width - kMargin - shown / 2);
    // A control 208 wide with a shown diameter of 40 runs from 24 to 184 in steps of 10, which
    // makes 17 tips. The third term widens the steps on a long stroke of small tips, and the
    // minimum of 1 keeps tiny tips from crowding.
    const double spacing = std::max({1.0, shown / 4, (last - first) / (kMaxTips - 1)});
    const int count = static_cast<int>(std::floor((last - first) / spacing)) + 1;
    const pennet::SolidBrush ink(UI_GetControlTextColor(*this));
    for (int k = 0; k < count; ++k) {
        // Three fixed sequences in -1..1 (steps of the golden angle), one per property.
        const double fd = std::sin(k * 2.39996);
        const double fa = std::sin(k * 2.39996 + 2.1);
        const double fr = std::sin(k * 2.39996 + 4.2);
        // Variation only shrinks a tip: with dv = 0.5 the diameter runs from half the shown size
        // up to all of it, so no tip grows into the margin. The roundness below works the same
        // way.
        const double diameter = shown * (1 - dv * (fd + 1) / 2);
        const double roundness = DrawnRoundness(mRoundness) * (1 - rv * (fr + 1) / 2);
        // The angle swings to both sides: av = 0.5 gives up to 90 degrees either way.
        const double angle = (std::isfinite(mAngle) ? mAngle : 0) + av * 180 * fa;
        pennet::Path tip;
        // The 0.5 again keeps very flat or very small tips visible.
        AddEllipse(tip, {static_cast<float>(first + k * spacing), r.height / 2}, diameter / 2,
                   std::max(0.5, diameter / 2 * roundness / 100), angle);
        surface.FillPath(tip, ink);
    }
    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
