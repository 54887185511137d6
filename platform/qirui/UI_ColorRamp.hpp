#pragma once

// The toolkit's colour-ramp drawing: a gradient bar with a border, as colour-ramp sliders draw
// their track. Controls that show a ramp of their own (the curve plot's grey ramps) call the
// drawing directly.

#include "qirui/UI_Types.hpp"

#include "pennet/Color.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// What UI_ColorRamp::DrawSlider draws.
struct DrawColorRampParameters {
    /// The bar, in the drawing's coordinates.
    RectT<float> rect;
    /// A slider direction: 0, 1 and 2 lay the gradient out horizontally, 3, 4 and 5
    /// vertically; another value counts as horizontal. The gradient's first colour lies at the
    /// right edge of a horizontal bar and at the bottom edge of a vertical one (the stand-in's
    /// choice; the toolkit does not say).
    std::int32_t direction = 0;
    /// The gradient: colours spaced evenly from one end of the bar to the other. Empty draws no
    /// fill; one colour fills the bar with it.
    std::vector<pennet::ColorRGBA> gradient;
    /// The 1-pixel border drawn inside the bar's edge.
    pennet::ColorRGBA borderColor{0, 0, 0, 1};
    /// Where the bar lies on the screen, for gradients that depend on it; the stand-in's
    /// gradients do not, so it is kept for callers and not read.
    PointT<float> globalOffset;
    /// Tick marks along the bar; the stand-in draws none either way.
    bool drawTicks = false;
};

class UI_ColorRamp {
public:
    /// Fills `parameters.rect` with the gradient (one linear shader per pair of neighbouring
    /// colours), then strokes the border. A rectangle without area draws nothing; a null
    /// drawing is ignored.
    static void DrawSlider(pennet::Pennet* drawing, const DrawColorRampParameters& parameters);

    /// True for the directions that lay the gradient out vertically (3, 4 and 5).
    static bool IsVerticalDirection(std::int32_t direction) noexcept {
        return direction >= 3 && direction <= 5;
    }
};

} // namespace qirui::ui
