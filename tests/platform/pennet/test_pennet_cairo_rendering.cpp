/*
 * Draws shapes, text, images and gradients on Cairo surfaces and compares single pixels of the
 * result with colours worked out by hand. Pixels are read back through GetImage, from the caller's
 * own buffer, or from a PNG file that is written and decoded again. Most coordinates put edges on
 * pixel borders, or drawing mode 0 switches antialiasing off, so that exact colours can be
 * demanded; blended edges, gradients and Pango text get ranges instead. Several error tests draw
 * once more after the throw, because a Cairo context that has gone into an error state ignores
 * later drawing.
 */
#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pn = qirui::pennet;

namespace {

const pn::ColorRGBA kWhite{1, 1, 1, 1};
const pn::ColorRGBA kRed{1, 0, 0, 1};
const pn::ColorRGBA kGreen{0, 1, 0, 1};
const pn::ColorRGBA kBlue{0, 0, 1, 1};

// The same colours as above in 8-bit form, as ReadPixel reports them: brushes take the float
// constants, expectations take these.
constexpr pn::PixelRGBA8 W{255, 255, 255, 255};
constexpr pn::PixelRGBA8 R{255, 0, 0, 255};
constexpr pn::PixelRGBA8 G{0, 255, 0, 255};
constexpr pn::PixelRGBA8 B{0, 0, 255, 255};

// 2 x 1 pixels: opaque red, then blue at alpha 128.
const unsigned char kTwoPixelPNG[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
                                      0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
                                      0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
                                      0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

struct PixelCase {
    int x, y;
    pn::PixelRGBA8 expected;
};

// Uses EXPECT rather than ASSERT, so one wrong pixel does not hide the others, and the trace adds
// the coordinates to each failure message. Channels are compared one by one to show which of them
// differs.
void ExpectPixels(const pn::ImageInterface& image, std::initializer_list<PixelCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        const pn::PixelRGBA8 p = pn::ReadPixel(image, c.x, c.y);
        EXPECT_EQ(p.red, c.expected.red);
        EXPECT_EQ(p.green, c.expected.green);
        EXPECT_EQ(p.blue, c.expected.blue);
        EXPECT_EQ(p.alpha, c.expected.alpha);
    }
}

// The name must differ between tests that write files, since they share one temporary folder.
// Nothing is deleted here; the caller removes the file.
std::string TempPNG(const std::string& name) {
    return ::testing::TempDir() + "pennet_" + name + ".png";
}

// Reads the file in binary mode, so that no byte is translated, and decodes it from memory. The
// extra parentheses around the first iterator keep the line from being parsed as a function
// declaration.
boost::intrusive_ptr<pn::RasterImage> ReadPNGFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return pn::MakeImageFromPNG(bytes.data(), bytes.size());
}

// GoogleTest builds a new fixture for each test, so no clip, mode or pixel carries over from one
// to the next. The surface is painted white first, which makes untouched pixels comparable with W.
// The font metrics are an advance of 6, an ascent of 9 and a descent of 3.
class PennetCairo : public ::testing::Test {
protected:
    PennetCairo() : surface(40, 30), supplier(pn::FixedFontMetrics{6, 9, 3}) {
        surface.FillRect({0, 0, 40, 30}, kWhite);
    }

    pn::CairoSurface surface;
    pn::CairoSupplier supplier;
};

TEST_F(PennetCairo, SmallDrawingReachesThePNGFile) {
    pn::Path box;
    box.AddRect({2, 2, 10, 8});
    surface.FillPath(box, pn::SolidBrush(kRed));

    pn::Path line;
    // A pen of width 1 centred on x = 30.5 covers exactly 30 to 31, so column 30 is pure blue and
    // its neighbours stay white. At x = 30 it would cover half of columns 29 and 30. The line ends
    // at y = 28, which makes 27 the last blue row.
    line.MoveTo({30.5f, 2});
    line.LineTo({30.5f, 28});
    surface.StrokePath(line, pn::Pen(kBlue, 1));

    // Boxes of the fixed font: cells of 6 from x = 2, filled from x + 1 to x + 5, rows 16 to 24.
    const auto font = supplier.MakeFont(u"Any", nullptr, 12);
    // The point lies on the baseline: 25 less the ascent of 9 gives the top row 16. The cells
    // start at x = 2, 8, 14 and 20, so 'b' fills columns 9 to 12, the space leaves column 16 white
    // and 'c' fills 21 to 24.
    surface.DrawText(u"ab c", pn::SolidBrush(kGreen), *font, {2, 25}, pn::kTextAlignmentLeft,
                     pn::kTextTruncationNone, 0);

    const std::string file = TempPNG("small_drawing");
    surface.WriteToPNG(file);
    const auto image = ReadPNGFile(file);
    // Removed before the ASSERT lines, which leave the test at once on failure and would otherwise
    // leave the file behind. The image was decoded from a copy in memory and no longer needs it.
    std::remove(file.c_str());
    ASSERT_EQ(image->GetWidth(), 40);
    ASSERT_EQ(image->GetHeight(), 30);
    ExpectPixels(*image, {
                             {2, 2, R},   {11, 9, R},  {12, 5, W},  {5, 10, W},  {1, 1, W},   // rectangle
                             {30, 2, B},  {30, 27, B}, {29, 10, W}, {31, 10, W}, {30, 28, W}, // line
                             {3, 16, G},  {6, 24, G},  {2, 20, W},  {7, 20, W},  {8, 20, W},  // 'a'
                             {10, 20, G}, {16, 20, W}, {22, 20, G}, {22, 15, W}, {22, 25, W}, // 'b', ' ', 'c'
                         });
}

// The point is at x = 20 and the text is 12 wide, so its origin is 20 for left, 20 - 6 = 14 for
// centre and 20 - 12 = 8 for right alignment. Adding the gap of 1 gives the first boxes at 21, 15
// and 9.
TEST_F(PennetCairo, TextAlignsOnItsPoint) {
    const auto font = supplier.MakeFont(u"Any", nullptr, 12);
    const struct {
        pn::TextAlignment alignment;
        int firstBoxLeft; // "ab" is 12 wide; its first box starts 1 right of its origin
    } cases[] = {{pn::kTextAlignmentLeft, 21}, {pn::kTextAlignmentCenter, 15}, {pn::kTextAlignmentRight, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        // The cases share one surface, so the boxes of the previous alignment have to be painted
        // over first.
        surface.FillRect({0, 0, 40, 30}, kWhite);
        surface.DrawText(u"ab", pn::SolidBrush(kGreen), *font, {20, 20}, c.alignment, pn::kTextTruncationNone,
                         0);
        const auto image = surface.GetImage();
        // Offsets from the first box: -1 is the gap before it, +3 its last column, +4 the gap
        // after it, +6 the second box and +10 the column past the text's last box. Row 11 is the
        // top of the boxes, the baseline 20 less the ascent 9.
        ExpectPixels(*image, {{c.firstBoxLeft - 1, 15, W},
                              {c.firstBoxLeft, 15, G},
                              {c.firstBoxLeft + 3, 11, G},
                              {c.firstBoxLeft + 4, 15, W},
                              {c.firstBoxLeft + 6, 15, G},
                              {c.firstBoxLeft + 10, 15, W}});
    }
    // A number cast to the enum that names none of the alignments above must be refused, not drawn
    // as one of them.
    EXPECT_THROW(surface.DrawText(u"ab", pn::SolidBrush(kGreen), *font, {20, 20},
                                  static_cast<pn::TextAlignment>(3), pn::kTextTruncationNone, 0),
                 std::invalid_argument);
}

TEST_F(PennetCairo, TruncatedTextDrawsOnlyWhatFits) {
    const auto font = supplier.MakeFont(u"Any", nullptr, 12);
    // "abcdefgh" at most 18 wide with an end ellipsis: "ab…", three boxes from x = 0.
    surface.DrawText(u"abcdefgh", pn::SolidBrush(kGreen), *font, {0, 20}, pn::kTextAlignmentLeft,
                     pn::kTextTruncationEndEllipsis, 18);
    // At 6 a character, 18 holds three, and the ellipsis takes one of these places. Columns 19 and
    // 25 are where a fourth and a fifth box would begin.
    ExpectPixels(*surface.GetImage(), {{1, 15, G}, {7, 15, G}, {13, 15, G}, {19, 15, W}, {25, 15, W}});
}

TEST_F(PennetCairo, ImagesAreDrawnWithOpacity) {
    const auto image = pn::MakeImageFromPNG(kTwoPixelPNG, sizeof kTwoPixelPNG);
    surface.DrawImage(*image, {3, 4}, 1);
    surface.DrawImage(*image, {3, 6}, 0.4f);
    surface.DrawImage(*image, {3, 8}, 0);
    surface.DrawImage(*image, {3, 10}, 7); // clamped to 1
    const auto pixels = surface.GetImage();
    // Worked values: blue at alpha 128 leaves 255 - 128 = 127 of the white in red and green, while
    // blue stays 128 + 127 = 255. Red at opacity 0.4 leaves 0.6 x 255 = 153 in green and blue.
    // Opacity 0 leaves row 8 white, and columns 2 and 5 lie just outside the image, which is two
    // pixels wide.
    ExpectPixels(*pixels, {
                              {3, 4, R},
                              {4, 4, {127, 127, 255, 255}}, // blue at alpha 128 over white
                              {3, 6, {255, 153, 153, 255}}, // red at alpha 0.4 = 102/255 over white
                              {3, 8, W},
                              {3, 10, R},
                              {2, 4, W},
                              {5, 4, W},
                          });
}

TEST_F(PennetCairo, ClipToPathHoldsUntilRestore) {
    surface.SaveState();
    pn::Path clip;
    clip.AddRect({5, 5, 10, 10});
    surface.ClipToPath(clip);
    surface.FillRect({0, 0, 40, 30}, kRed);
    surface.RestoreState();
    // Clips in one saved state intersect in Cairo. Had the rectangle from 5 to 15 outlived the
    // restore, it would share no area with the circle around (30, 10), and the blue fill would
    // leave nothing.
    surface.SaveState();
    pn::Path circle;
    circle.AddCircle({30, 10}, 5);
    surface.ClipToPath(circle);
    surface.FillRect({0, 0, 40, 30}, kBlue);
    surface.RestoreState();
    surface.FillRect({0, 28, 2, 2}, kGreen); // no clip left
    // The clip rectangle ends at 15, so 14 is the last red column and row. Pixels (30, 3) and (23,
    // 10) have their centres about 6.5 from the circle's centre, outside its radius of 5, although
    // the fill covered the whole surface.
    ExpectPixels(*surface.GetImage(), {{4, 4, W},
                                       {5, 5, R},
                                       {14, 14, R},
                                       {15, 15, W},
                                       {15, 5, W},
                                       {30, 10, B},
                                       {30, 3, W},
                                       {23, 10, W},
                                       {33, 10, B},
                                       {0, 28, G},
                                       {1, 29, G}});
}

TEST_F(PennetCairo, DrawingModeSwitchTurnsAntialiasingOff) {
    // A rectangle from x = 0.5 to 1.5 covers half of pixels 0 and 1.
    surface.FillRect({0.5f, 0, 1, 2}, kRed);
    EXPECT_EQ(surface.GetDrawingMode(), 1);
    // Saved before the switch is turned off, because the drawing mode belongs to the saved state:
    // RestoreState has to bring it back from 0 to 1.
    surface.SaveState();
    surface.SetDrawingModeSwitch(false);
    EXPECT_EQ(surface.GetDrawingMode(), 0);
    surface.FillRect({0.5f, 4, 1, 2}, kRed);
    surface.RestoreState();
    EXPECT_EQ(surface.GetDrawingMode(), 1);
    const auto image = surface.GetImage();
    // Red at half coverage over white keeps red at 255 and brings green to about 127. The range
    // from 100 to 155 allows for rounding in the coverage, but both pixels must get the same
    // value, as the rectangle covers them equally.
    const pn::PixelRGBA8 half = pn::ReadPixel(*image, 0, 0);
    EXPECT_EQ(half.red, 255);
    EXPECT_GT(half.green, 100);
    EXPECT_LT(half.green, 155);
    EXPECT_EQ(pn::ReadPixel(*image, 1, 0), half);
    // Aliased: one pixel in full, the other untouched.
    const pn::PixelRGBA8 a = pn::ReadPixel(*image, 0, 4);
    const pn::PixelRGBA8 b = pn::ReadPixel(*image, 1, 4);
    // The edges at 0.5 and 1.5 run exactly through the centres of pixels 0 and 1, so which one is
    // filled depends on the rasterizer's tie rule. Either is accepted, but not both, none or a
    // blend.
    EXPECT_TRUE((a == R && b == W) || (a == W && b == R));
}

TEST_F(PennetCairo, ModesAreCheckedAndRestoreMustMatchASave) {
    EXPECT_THROW(surface.SetDrawingMode(3), std::invalid_argument);
    EXPECT_THROW(surface.SetRenderingMode(2), std::invalid_argument);
    surface.SetDrawingMode(2);
    surface.SetRenderingMode(1);
    EXPECT_EQ(surface.GetDrawingMode(), 2);
    EXPECT_EQ(surface.GetRenderingMode(), 1);
    // A try block instead of EXPECT_THROW, because the message is compared as well as the type.
    try {
        surface.RestoreState();
        FAIL() << "an unbalanced restore must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "pennet: RestoreState without a matching SaveState");
    }
    surface.FillRect({0, 0, 1, 1}, kRed); // the surface still draws
    EXPECT_EQ(pn::ReadPixel(*surface.GetImage(), 0, 0), R);
}

TEST_F(PennetCairo, ArcsTurnCounterClockwiseOnTheScreen) {
    surface.SetDrawingMode(0);
    pn::Path arc;
    arc.Arc({10, 10}, 5, 0, 90); // from (15, 10) up to (10, 5)
    surface.StrokePath(arc, pn::Pen(kBlue, 2));
    // The middle of the arc, at 45 degrees, is 5 x 0.707 = 3.54 right of and above the centre:
    // (13.54, 6.46), in pixel (13, 6). A clockwise turn would pass through (13, 13) instead, and
    // (6, 6) lies on the next quarter, past the end of the arc.
    ExpectPixels(*surface.GetImage(), {{13, 6, B}, {13, 13, W}, {6, 6, W}});
}

TEST_F(PennetCairo, PenStylesDash) {
    pn::Pen dashed(kBlue, 1);
    dashed.SetStyle(pn::Pen::kStyleDashed);
    pn::Path line;
    line.MoveTo({0, 0.5f});
    line.LineTo({12, 0.5f});
    surface.StrokePath(line, dashed);
    // With a pen of width 1 the pattern is three pixels on and three off: 0 to 2 blue, 3 to 5
    // white, 6 to 8 blue, then white again from 9. The line runs at y = 0.5, so it fills row 0
    // exactly.
    ExpectPixels(*surface.GetImage(), {{0, 0, B}, {2, 0, B}, {3, 0, W}, {5, 0, W}, {6, 0, B}, {9, 0, W}});
}

// Cairo rejects a dash array made up of zeros and keeps the context in an error state from then
// on. A dotted pen of width 0 must therefore not spoil the surface, which the red pixel drawn
// afterwards shows.
TEST_F(PennetCairo, ZeroWidthPensDrawNothing) {
    pn::Pen pen(kBlue, 0);
    pen.SetStyle(pn::Pen::kStyleDotted);
    pn::Path line;
    line.MoveTo({0, 0.5f});
    line.LineTo({12, 0.5f});
    surface.StrokePath(line, pen);
    surface.StrokeRect({0, 0, 10, 10}, kBlue, 0);
    surface.FillRect({0, 2, 1, 1}, kRed); // still drawing
    ExpectPixels(*surface.GetImage(), {{0, 0, W}, {5, 0, W}, {0, 2, R}});
}

TEST_F(PennetCairo, LinearShaderPadsBeyondItsPoints) {
    pn::Path strip;
    strip.AddRect({0, 0, 40, 1});
    surface.HandleGradient(strip, {10, 0}, kRed, {30, 0}, kBlue);
    const auto image = surface.GetImage();
    // Columns 2 and 35 lie outside the span from 10 to 30 and must take the nearer end colour
    // unblended. Row 1 is below the strip, so the gradient has to stay inside the path.
    ExpectPixels(*image, {{2, 0, R}, {35, 0, B}, {0, 1, W}});
    // The centre of pixel 20 is at 20.5, a share of (20.5 - 10) / 20 = 0.525 of the way. That
    // gives red near 121 and blue near 134, both within the tolerance of 8 around 128.
    const pn::PixelRGBA8 middle = pn::ReadPixel(*image, 20, 0);
    EXPECT_NEAR(middle.red, 128, 8);
    EXPECT_NEAR(middle.blue, 128, 8);
    EXPECT_EQ(middle.green, 0);
}

// Pango figures depend on the font version; the ink must still lie in the box that the font's
// metrics give: from the origin over the measured width, ascent above and descent below the baseline.
TEST(PennetPangoText, InkStaysInsideTheMeasuredBox) {
    const pn::CairoSupplier supplier;
    const auto font = supplier.MakeFont(u"DejaVu Sans", nullptr, 20);
    pn::CairoSurface surface(80, 50);
    surface.FillRect({0, 0, 80, 50}, kWhite);
    const float x = 10, baseline = 32;
    surface.DrawText(u"Hg", pn::SolidBrush({0, 0, 0, 1}), *font, {x, baseline}, pn::kTextAlignmentLeft,
                     pn::kTextTruncationNone, 0);
    const float right = x + font->MeasureTextWidth(u"Hg");
    const float top = baseline - font->GetAscent();
    const float bottom = baseline + font->GetDescent();
    const auto image = surface.GetImage();
    int above = 0, below = 0;
    for (int py = 0; py < 50; ++py)
        for (int px = 0; px < 80; ++px) {
            if (pn::ReadPixel(*image, px, py) == W) continue;
            if (py < baseline - 1) ++above;
            if (py > baseline) ++below;
            // Pixel px covers px to px + 1. Comparing its far edge with the left and top limits,
            // and its near edge with the right and bottom ones, lets antialiased pixels that only
            // partly overlap the box count as inside.
            EXPECT_GE(px + 1, x);
            EXPECT_LE(px, right);
            EXPECT_GE(py + 1, top);
            EXPECT_LE(py, bottom);
        }
    // The bounds in the loop are checked on inked pixels only and would hold for a blank surface
    // too; these two counts make sure that text was drawn on both sides of the baseline.
    EXPECT_GT(above, 20); // the "H" and the bowl of the "g"
    EXPECT_GT(below, 5);  // the descender of the "g"
}

TEST(PennetBufferSurface, DrawsIntoTheCallersPixels) {
    const int width = 8, height = 4, stride = width * 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * height, 0);
    {
        // The surface draws into memory it does not own, so the vector has to outlive it. The
        // inner block ends the surface before the bytes are read, so that the check sees what it
        // leaves behind.
        pn::CairoSurface surface(pixels.data(), width, height, stride, pn::kPixelFormatARGB32Premultiplied);
        surface.FillRect({0, 0, 4, 4}, kRed);
    }
    auto word = [&](int x, int y) {
        // Copies the four bytes into an integer in the machine's own byte order, so the comparison
        // with 0xAARRGGBB holds on either endianness, and avoids reading a byte buffer through a
        // pointer of another type.
        std::uint32_t w;
        std::memcpy(&w, pixels.data() + y * stride + x * 4, 4);
        return w;
    };
    EXPECT_EQ(word(1, 1), 0xFFFF0000u); // format 6: 0xAARRGGBB
    EXPECT_EQ(word(5, 1), 0u);          // untouched
}

TEST(PennetBufferSurface, SwizzledHostPixelsDrawAsABufferImage) {
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "layout 5 is format 6 on little-endian";
    // Host pixels in RGBA order: green, then half-transparent black (premultiplied).
    std::vector<std::uint8_t> host = {0, 255, 0, 255, 0, 0, 0, 128};
    // Swaps red and blue in place for two pixels. Bytes in the order B, G, R, A read as the word
    // 0xAARRGGBB on a little-endian machine, which is what the premultiplied format expects.
    pn::inplace_swizzle(host.data(), 2, pn::kPixelLayoutRGBA, pn::kPixelLayoutBGRA);
    const pn::BufferImage blit(host.data(), 2, 1, 8, pn::kPixelFormatARGB32Premultiplied);

    std::vector<std::uint8_t> backing(4 * 3 * 4, 0);
    pn::CairoSurface pane(backing.data(), 4, 3, 16, pn::kPixelFormatARGB32Premultiplied);
    pane.FillRect({0, 0, 4, 3}, kWhite);
    pane.DrawImage(blit, {1, 1}, 1);
    // The pane's own image, drawn onto a target, shows the same pixels.
    pn::CairoSurface target(4, 3);
    target.DrawImage(*pane.GetImage(), {0, 0}, 1);
    // The image of 2 x 1 pixels lands at (1, 1) and (2, 1). Premultiplied black at alpha 128 adds
    // no colour and keeps 255 - 128 = 127 of the white. The second drawing must change nothing,
    // since the pane is opaque after its white fill.
    ExpectPixels(*target.GetImage(), {{1, 1, G}, {2, 1, {127, 127, 127, 255}}, {0, 1, W}, {1, 0, W}});
}

TEST(PennetBufferSurface, RejectsBadBuffers) {
    std::vector<std::uint8_t> pixels(64, 0);
    // In order: no data, no width, a stride of 4 below the 2 x 4 = 8 bytes of a row, a stride of
    // 10 that is no multiple of 4, another format, and a width over Cairo's image limit of 32767.
    // The last one has a matching stride but a buffer of only 64 bytes, so it has to be refused
    // before any pixel is touched.
    const struct {
        std::uint8_t* data;
        int width, height, stride;
        int format;
    } cases[] = {
        {nullptr, 2, 2, 8, 6},        {pixels.data(), 0, 2, 8, 6}, {pixels.data(), 2, 2, 4, 6},
        {pixels.data(), 2, 2, 10, 6}, {pixels.data(), 2, 2, 8, 5}, {pixels.data(), 40000, 1, 160000, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stride " +
                     std::to_string(c.stride));
        EXPECT_THROW(
            pn::CairoSurface(c.data, c.width, c.height, c.stride, static_cast<pn::PixelFormat>(c.format)),
            std::invalid_argument);
    }
    EXPECT_THROW(pn::CairoSurface(0, 5), std::invalid_argument);
    EXPECT_THROW(pn::CairoSurface(5, 40000), std::invalid_argument);
}

TEST(PennetCairoErrors, BadArgumentsThrowAndTheSurfaceStillDraws) {
    pn::CairoSurface surface(4, 4);
    const auto font = pn::MakeFixedMetricsFont({6, 9, 3}, u"F", nullptr, 12);
    // A brush that implements the interface but is no SolidBrush: the surface must refuse a type
    // it does not know, both for filling and for text.
    class OtherBrush : public pn::BrushInterface {};
    pn::Path path;
    path.AddRect({0, 0, 2, 2});
    EXPECT_THROW(surface.FillPath(path, OtherBrush()), std::invalid_argument);
    EXPECT_THROW(surface.StrokeRect({0, 0, 2, 2}, kRed, -1), std::invalid_argument);
    EXPECT_THROW(surface.FillRect({0, std::numeric_limits<float>::infinity(), 2, 2}, kRed),
                 std::invalid_argument);
    EXPECT_THROW(surface.DrawText(u"x", OtherBrush(), *font, {0, 3}, pn::kTextAlignmentLeft,
                                  pn::kTextTruncationNone, 0),
                 std::invalid_argument);
    // A failed write depends on the file system rather than on a wrong argument, hence the
    // different exception type.
    EXPECT_THROW(surface.WriteToPNG("/nonexistent-folder/x.png"), std::runtime_error);
    surface.FillPath(path, pn::SolidBrush(kRed));
    EXPECT_EQ(pn::ReadPixel(*surface.GetImage(), 1, 1), R);
}

} // namespace

namespace {

// Sizes are compared first, so that the loops never read outside the smaller image.
bool SamePixels(const pn::ImageInterface& a, const pn::ImageInterface& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(pn::ReadPixel(a, x, y) == pn::ReadPixel(b, x, y))) return false;
    return true;
}

// Works on a surface of 40 x 40. Mode 0 makes a pixel either fully blue or white, which allows
// exact comparison of two drawings, and the white fill lets one surface be used for several arcs
// in turn.
boost::intrusive_ptr<pn::ImageInterface> StrokedArc(float start, float extent, pn::CairoSurface& surface) {
    surface.SetDrawingMode(0);
    surface.FillRect({0, 0, 40, 40}, kWhite);
    pn::Path path;
    path.Arc({20, 20}, 10, start, extent);
    path.LineTo({20, 20}); // shows where the arc ends
    surface.StrokePath(path, pn::Pen(kBlue, 2));
    return surface.GetImage();
}

} // namespace

// Turns beyond the first cover the same circle again, so an arc of very many turns (or far from
// angle 0) must draw as its reduced form does, ending at the same point, and in bounded time.
TEST(PennetCairoLimits, ArcsOfManyTurnsDrawLikeTheirReducedForm) {
    struct Case {
        const char* name;
        float start, extent;
        float reducedStart, reducedExtent;
    };
    // 1e9 is 2777777 whole turns (999999720) and 280 degrees. The reduced extent is 360 + 280 =
    // 640 rather than 280, because the long arc also covers the full circle. 360 x 2^60 is exact
    // as a float, so that start is the same as angle 0.
    const Case cases[] = {
        {"1e9 degrees, 280 past whole turns", 0, 1e9f, 0, 640},
        {"-1e9 degrees", 0, -1e9f, 0, -640},
        {"start of 2^60 whole turns", 360.0f * 0x1p60f, 90, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn::CairoSurface many(40, 40), reduced(40, 40);
        const auto manyImage = StrokedArc(c.start, c.extent, many);
        EXPECT_TRUE(SamePixels(*manyImage, *StrokedArc(c.reducedStart, c.reducedExtent, reduced)));
    }
    // At 303 degrees: on a full turn, but past the end of a 280-degree arc.
    pn::CairoSurface surface(40, 40);
    // The centre of pixel (25, 28) is 5.5 right of and 8.5 below the arc's centre: about 10.1
    // away, on the stroke, at an angle of 303 degrees.
    ExpectPixels(*StrokedArc(0, 1e9f, surface), {{25, 28, B}});
    ExpectPixels(*StrokedArc(0, 280, surface), {{25, 28, W}});
}

// Cairo's coordinates end at 2^23 pixels; a larger radius cannot be drawn (and used to take
// minutes and exhaust memory, leaving the surface unusable).
TEST(PennetCairoLimits, RadiiBeyondTheDrawableRangeThrowAndTheSurfaceStillDraws) {
    pn::CairoSurface surface(4, 4);
    // The smallest radius here is 2^24, twice the limit. Stroke, fill and clip are tried
    // separately, as each hands the path to the renderer in its own call.
    for (const float radius : {16777216.0f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(radius);
        pn::Path arc;
        arc.Arc({2, 2}, radius, 0, 360);
        pn::Path circle;
        circle.MoveTo({0, 0});
        circle.AddCircle({2, 2}, radius);
        EXPECT_THROW(surface.StrokePath(arc, pn::Pen(kRed, 1)), std::invalid_argument);
        EXPECT_THROW(surface.FillPath(circle, pn::SolidBrush(kRed)), std::invalid_argument);
        EXPECT_THROW(surface.ClipToPath(circle), std::invalid_argument);
    }
    pn::Path largest;
    // 2^23 exactly is still accepted. A circle this large covers the whole surface, so (3, 3)
    // turns green, and the small red fill on top shows that drawing goes on.
    largest.AddCircle({2, 2}, 8388608.0f);
    surface.FillPath(largest, pn::SolidBrush(kGreen));
    surface.FillRect({0, 0, 1, 1}, kRed);
    ExpectPixels(*surface.GetImage(), {{0, 0, R}, {3, 3, G}});
}

// An image of another implementation that Cairo cannot take as a source is refused before it
// reaches the renderer, so the surface goes on drawing.
TEST(PennetCairoLimits, AnImageTooWideForTheRendererIsRefused) {
    // The pixel data really has 40000 x 4 bytes and the stride agrees with it, so the width beyond
    // Cairo's limit of 32767 is the only reason to refuse the image.
    class WideImage final : public pn::ImageInterface {
    public:
        int GetWidth() const override { return 40000; }
        int GetHeight() const override { return 1; }
        pn::PixelFormat GetPixelFormat() const override { return pn::kPixelFormatARGB32Premultiplied; }
        int GetStride() const override { return 40000 * 4; }
        const std::uint8_t* GetPixelData() const override { return mPixels.data(); }

    private:
        std::vector<std::uint8_t> mPixels = std::vector<std::uint8_t>(40000 * 4, 0xFF);
    };
    pn::CairoSurface surface(4, 4);
    EXPECT_THROW(surface.DrawImage(WideImage(), {0, 0}, 1), std::invalid_argument);
    surface.FillRect({0, 0, 4, 4}, kBlue);
    EXPECT_EQ(pn::ReadPixel(*surface.GetImage(), 2, 2), B);
}
