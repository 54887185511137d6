#pragma once

// The toolkit's colour ramp: a slider whose track shows a gradient image, and the drawing of a
// gradient bar with a border, as colour-ramp sliders draw their track. Controls that show a ramp
// of their own (the curve plot's grey ramps) call the drawing directly.

#include "qirui/UI_Slider.hpp"
#include "qirui/UI_Types.hpp"

#include "pennet/Color.hpp"
#include "pennet/ColorManagement.hpp"

#include <boost/intrusive_ptr.hpp>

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

/// The colour-ramp slider: a UI_Slider of its direction (horizontal for the directions that lay a
/// gradient out horizontally, vertical for 3, 4 and 5) whose track is the gradient image it was given
/// (UpdateGradient; a managed image is drawn through the colour management, PaintColorManagedImage)
/// inside a border, with the thumb in its thumb colour. It takes the slider's user changes and
/// interactive-change messages; its setters send nothing.
class UI_ColorRamp : public UI_Slider {
public:
    /// `direction` as DrawColorRampParameters::direction; it is the slider's direction too.
    explicit UI_ColorRamp(std::int32_t direction);
    ~UI_ColorRamp() override;

    std::int32_t GetRampDirection() const noexcept { return GetDirection(); }
    bool IsHorizontal() const noexcept { return !IsVertical(); }
    /// The thumb's colour as 0xRRGGBB; invalidates on a change.
    void SetThumbColor(std::int32_t color);
    std::int32_t GetThumbColor() const noexcept { return mThumbColor; }
    /// The image the track shows (null: none); invalidates.
    void UpdateGradient(const boost::intrusive_ptr<pennet::AbstractImage>& gradient);
    const boost::intrusive_ptr<pennet::AbstractImage>& GetGradient() const noexcept { return mGradient; }
    void UI_Draw(pennet::Pennet* drawing) const override;

    /// Fills `parameters.rect` with the gradient (one linear shader per pair of neighbouring
    /// colours), then strokes the border. A rectangle without area draws nothing; a null
    /// drawing is ignored.
    static void DrawSlider(pennet::Pennet* drawing, const DrawColorRampParameters& parameters);

private:
    std::int32_t mThumbColor = 0;
    boost::intrusive_ptr<pennet::AbstractImage> mGradient;
};

} // namespace qirui::ui
