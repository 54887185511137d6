#pragma once

// The adapter of the Kiv view "brush_shape_preview": the toolkit's preview of a brush stroke. It only
// shows: each of its properties is a literal of the parameters or a cell of the model sheet, and its
// angle a cell that the creator binds ("angle").

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "qirui/UI_BrushShape.hpp"

namespace qirmirtkiv {

class UI_KivBrushShapePreviewAdapter : public UI_KivGraphicAdapter<qirui::ui::UI_BrushShapePreview> {
public:
    /// The least width and height of the preview.
    static constexpr float kMinimumWidth = 150;
    static constexpr float kMinimumHeight = 50;

    /*
        The control is max(150, "width") by max(50, "height") (numbers, as they are), never takes the
        keyboard focus, and shows its border unless "show_border" is false. "roundness", "diameter",
        "diameter_variation", "angle_variation" and "roundness_variation" (numbers) and
        "show_variation" (a bool) are each a literal, set once, or a cell of the model sheet, shown
        from now on; a literal of another type raises bad_cast. Tooltip, hover and matrix apply; the
        control is registered under the identifier.
    */
    UI_KivBrushShapePreviewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                   const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivBrushShapePreviewAdapter() override;

    /// The angle's view.
    void display(double angle) { control_m->SetAngle(angle); }

    // The property views; each shows every value it gets.
    void SetRoundness(double value) { control_m->SetRoundness(value); }
    void SetDiameter(double value) { control_m->SetDiameter(value); }
    void SetDiameterVariation(double value) { control_m->SetDiameterVariation(value); }
    void SetAngleVariation(double value) { control_m->SetAngleVariation(value); }
    void SetRoundnessVariation(double value) { control_m->SetRoundnessVariation(value); }
    void SetShowVariation(bool show) { control_m->SetShowVariation(show); }

    /// The control's current rectangle, each side rounded up.
    void measure(tolvu::extents_t& extents) { MeasureControlRect(extents); }
};

} // namespace qirmirtkiv
