#pragma once

// The brush tip controls: UI_BrushShape, which shows a tip (an ellipse with an angle and a
// roundness) and lets the user drag both, and UI_BrushShapePreview, which draws a stroke of such
// tips with their variations.

#include "qirui/UI_ControlView.hpp"

#include <array>

namespace qirui::ui {

/// A brush tip in a square around the control's centre: an ellipse whose long axis, as long as
/// the square allows (GetTipRadius), points at the angle (degrees, counter-clockwise from the
/// right) and whose short axis is the roundness (percent of the long one). It draws a reference
/// circle, the tip, its axis from the centre, and a handle at each end of the short axis.
///
/// The user presses on the enabled control and drags: a press on a handle (within
/// kHandleRadius + 1) drags the roundness, the distance of the pointer from the long axis
/// (whole percent, 0..100); a press anywhere else drags the angle, the direction of the pointer
/// from the centre (whole degrees, -179..180). BeginInteractiveChange at the press,
/// ContinueInteractiveChange with the modifier keys at the press and at every move,
/// FinishInteractiveChange at the release; a cancelled drag (the escape key) puts both values
/// back and ends with CancelInteractiveChange. The setters keep any number as given (drawing
/// keeps the roundness inside 0..100) and send nothing.
class UI_BrushShape : public UI_InteractiveControlView {
public:
    /// Half the side of a roundness handle; the tip keeps this far from the edges.
    static constexpr float kHandleRadius = 4;

    UI_BrushShape();
    ~UI_BrushShape() override;

    /// Completes the construction; the control works without it as well.
    void Init() noexcept { mInitialized = true; }
    bool IsInitialized() const noexcept { return mInitialized; }

    /// 0 at construction; invalidates on a change.
    void SetAngle(double angle);
    double GetAngle() const noexcept { return mAngle; }
    /// 100 at construction; invalidates on a change.
    void SetRoundness(double roundness);
    double GetRoundness() const noexcept { return mRoundness; }
    /// A 1-pixel frame around the control; shown by default.
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mBorder; }

    /// The centre of the tip and the length of half its long axis (own coordinates).
    PointT<float> GetTipCenter() const;
    float GetTipRadius() const;
    /// The roundness handles: the ends of the short axis, on the left of the angle's direction
    /// first.
    std::array<PointT<float>, 2> GetRoundnessHandles() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

private:
    class DragCapture;

    /// The angle and the roundness the pointer at `point` gives.
    double AngleAt(const PointT<float>& point) const;
    double RoundnessAt(const PointT<float>& point) const;

    double mAngle = 0;
    double mRoundness = 100;
    bool mBorder = true;
    bool mInitialized = false;
};

/// A preview of a brush stroke: tips of the diameter (pixels, no larger than the control's
/// height less 8), angle (degrees) and roundness (percent) stamped along the control's middle,
/// a quarter of the shown diameter apart (at most 256 of them), in the text colour. With the variation shown,
/// each tip differs from the next by up to the diameter, angle and roundness variations (percent; the angle's
/// of half a turn), in a fixed pattern, so a preview always looks the same. A diameter of 0 or less draws no
/// stroke. Display only: it takes no input and sends nothing.
class UI_BrushShapePreview : public UI_ControlView {
public:
    /// The stroke keeps this far from the edges.
    static constexpr float kMargin = 4;

    UI_BrushShapePreview(double roundness, double diameter, double diameterVariation, double angleVariation,
                         double roundnessVariation, double angle, bool showVariation);
    ~UI_BrushShapePreview() override;

    // Each setter invalidates on a change.
    void SetRoundness(double roundness);
    double GetRoundness() const noexcept { return mRoundness; }
    void SetDiameter(double diameter);
    double GetDiameter() const noexcept { return mDiameter; }
    void SetDiameterVariation(double variation);
    double GetDiameterVariation() const noexcept { return mDiameterVariation; }
    void SetAngleVariation(double variation);
    double GetAngleVariation() const noexcept { return mAngleVariation; }
    void SetRoundnessVariation(double variation);
    double GetRoundnessVariation() const noexcept { return mRoundnessVariation; }
    void SetShowVariation(bool show);
    bool GetShowVariation() const noexcept { return mShowVariation; }
    void SetAngle(double angle);
    double GetAngle() const noexcept { return mAngle; }
    /// A 1-pixel frame around the control; shown by default.
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mBorder; }

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    double mRoundness;
    double mDiameter;
    double mDiameterVariation;
    double mAngleVariation;
    double mRoundnessVariation;
    double mAngle;
    bool mShowVariation;
    bool mBorder = true;
};

} // namespace qirui::ui
