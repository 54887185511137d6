// The colour-ramp drawing: gradient pieces laid out along the bar from its right or bottom
// edge, the border, and bars without area.

#include "qirui_test_support.hpp"

#include "qirui/UI_ColorRamp.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"
#include "pennet/RecordingSurface.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

using ColorRamp = QiruiTest;

// Uses a fresh recorder for each call, so the returned lines belong to that one drawing and a test
// can change p and draw again.
std::vector<std::string> Draw(const ui::DrawColorRampParameters& p, const pn::SupplierInterface& supplier) {
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    ui::UI_ColorRamp::DrawSlider(&drawing, p);
    return recorder.GetLog();
}

constexpr pn::ColorRGBA kBlack{0, 0, 0, 1};
constexpr pn::ColorRGBA kWhite{1, 1, 1, 1};
constexpr pn::ColorRGBA kGrey{0.5f, 0.5f, 0.5f, 1};

// The first colour lies at the right or bottom end. With direction 1 white starts at x = 5 + 250 =
// 255 and runs to black at 5. With direction 3 three colours give two pieces of 100 / 2 = 50 each,
// the lower one first, and the shared middle colour makes them meet without a step.
TEST_F(ColorRamp, HorizontalAndVerticalGradients) {
    ui::DrawColorRampParameters p;
    p.rect = {5, 250, 250, 5};
    p.direction = 1;
    p.gradient = {kWhite, kBlack};
    p.borderColor = kGrey;
    EXPECT_EQ(Draw(p, supplier), (std::vector<std::string>{
                                     "FillPath [R 5 250 250 5] linear((255 250) (1 1 1 1) (5 250) (0 0 0 1))",
                                     "StrokeRect (5.5 250.5 249 4) (0.5 0.5 0.5 1) width 1",
                                 }));
    p.rect = {0, 0, 5, 100};
    p.direction = 3;
    p.gradient = {kBlack, kGrey, kWhite};
    EXPECT_EQ(Draw(p, supplier),
              (std::vector<std::string>{
                  "FillPath [R 0 50 5 50] linear((0 100) (0 0 0 1) (0 50) (0.5 0.5 0.5 1))",
                  "FillPath [R 0 0 5 50] linear((0 50) (0.5 0.5 0.5 1) (0 0) (1 1 1 1))",
                  "StrokeRect (0.5 0.5 4 99) (0.5 0.5 0.5 1) width 1",
              }));
}

// A single colour needs no gradient and becomes a plain fill. With no colours only the border is
// left, black because no border colour was set. A bar with zero width or negative height draws
// nothing at all, border included.
TEST_F(ColorRamp, OneColourNoColourAndNoArea) {
    ui::DrawColorRampParameters p;
    p.rect = {0, 0, 10, 4};
    p.gradient = {kGrey};
    EXPECT_EQ(Draw(p, supplier).front(), "FillRect (0 0 10 4) (0.5 0.5 0.5 1)");
    p.gradient.clear();
    EXPECT_EQ(Draw(p, supplier), (std::vector<std::string>{"StrokeRect (0.5 0.5 9 3) (0 0 0 1) width 1"}));
    p.rect = {0, 0, 0, 4};
    EXPECT_TRUE(Draw(p, supplier).empty());
    p.rect = {0, 0, 10, -1};
    EXPECT_TRUE(Draw(p, supplier).empty());
    ui::UI_ColorRamp::DrawSlider(nullptr, p); // ignored
}

TEST_F(ColorRamp, TheRenderedBarRunsFromItsFirstColour) {
    ui::DrawColorRampParameters p;
    p.rect = {0, 0, 100, 10};
    p.direction = 0;
    p.gradient = {kBlack, kWhite};
    pn::CairoSurface surface(100, 10);
    pn::Pennet drawing(surface, supplier);
    ui::UI_ColorRamp::DrawSlider(&drawing, p);
    const auto image = surface.GetImage();
    // The limits leave some room for rounding: the centre of column 10 is about 0.895 white, near
    // 228, and that of column 90 about 0.095, near 24. Row 5 keeps clear of the border.
    EXPECT_GT(pn::ReadPixel(*image, 10, 5).red, 220) << "white at the left";
    EXPECT_LT(pn::ReadPixel(*image, 90, 5).red, 35) << "black at the right";
}

} // namespace
} // namespace qirui_test

namespace qirui_test {
namespace {

// The control: a slider over a gradient image that colour management fills.
void FillRed(const pn::ColorDestinationProfile&, const pn::OpaqueApplicationData&, void* output) {
    // The callback gets its target untyped, so this cast holds only while the image being filled
    // is a RasterImage. The loop treats the pixels as one unbroken run of four bytes each, without
    // padding between rows.
    auto* image = static_cast<pn::RasterImage*>(output);
    std::uint8_t* pixel = image->GetMutablePixelData();
    for (int i = 0; i != image->GetWidth() * image->GetHeight(); ++i, pixel += 4) {
        pixel[0] = 0; // blue, green, red, alpha in memory
        pixel[1] = 0;
        pixel[2] = 255;
        pixel[3] = 255;
    }
}

TEST_F(ColorRamp, TheSliderShowsItsGradientAndTakesTheSlidersChanges) {
    boost::intrusive_ptr<ui::UI_ColorRamp> ramp = new ui::UI_ColorRamp(0);
    EXPECT_TRUE(ramp->IsHorizontal());
    EXPECT_EQ(ramp->GetDirection(), 0);
    boost::intrusive_ptr<ui::UI_ColorRamp> upright = new ui::UI_ColorRamp(4);
    EXPECT_FALSE(upright->IsHorizontal());
    EXPECT_EQ(upright->GetDirection(), 4) << "the slider's direction is the ramp's";
    upright->UI_SetLocalRectF({0, 0, 13, 109});
    // The 109-pixel height keeps 4.5 at each end for half the thumb, which leaves 100 pixels for
    // the values 0 to 100. The bottom point therefore gives 0 and the top one 100.
    EXPECT_EQ(upright->ValueAtPoint({6, 104.5f}), 0) << "the slider runs from the bottom up";
    EXPECT_EQ(upright->ValueAtPoint({6, 4.5f}), 100);
    EXPECT_EQ(upright->GetRampDirection(), 4);

    // The value is the middle of the extent, so the thumb's centre falls at 4.5 + 50 = 54.5 and
    // covers column 54, while column 20 shows the gradient. The page size equal to the whole
    // extent does not stretch the thumb over it.
    ramp->SetExtent({0, 360});
    ramp->SetPageSize(360);
    ramp->SetValue(180);
    ramp->SetThumbColor(0x00FF00);
    EXPECT_EQ(ramp->GetPageSize(), 360);
    EXPECT_EQ(ramp->GetThumbColor(), 0x00FF00);
    ramp->UI_SetLocalRectF({0, 0, 109, 13});
    ramp->UpdateGradient(new pn::ManagedImage());
    // The callback is shared by the whole process, so the earlier one is put back straight after
    // rendering and before any check. It is installed after UpdateGradient, so the red pixels also
    // show that the image is filled no earlier than the rendering.
    const pn::ColorManagementCallback before = pn::SetColorManagementCallback(&FillRed);
    const auto surface = ui::UserSimulator::Render(*ramp, &supplier);
    pn::SetColorManagementCallback(before);
    EXPECT_EQ(pn::ReadPixel(*surface->GetImage(), 20, 6), (pn::PixelRGBA8{255, 0, 0, 255})) << "the gradient";
    EXPECT_EQ(pn::ReadPixel(*surface->GetImage(), 54, 6), (pn::PixelRGBA8{0, 255, 0, 255})) << "the thumb";
}

} // namespace
} // namespace qirui_test
