// The colour-managed image: its frames on the outermost pixels, the image painted inside them
// through the colour management with the control's screen position, the supplied picture when
// it has no image, and the setters that invalidate only on a change.

#include "platform/qirui/standard_controls_support.hpp"

#include "controls/UI_ColorManagedImage.hpp"

#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"

namespace qirui_test {
namespace {

using qirmirtkiv::controls::UI_ColorManagedImage;

// PaintGreen writes this during a drawing and the test reads it afterwards. It keeps the value of
// the last managed drawing, so it has to be read before another one is made.
pn::RectI gBounds;

// Fills the raster it is handed with opaque green and remembers the destination's bounds.
void PaintGreen(const pn::ColorDestinationProfile& destination, const pn::OpaqueApplicationData&,
                void* output) {
    // The cast is to a reference, so a destination that is not an image destination throws
    // std::bad_cast here instead of leaving stale bounds behind.
    gBounds = dynamic_cast<const pn::ImageDestinationProfile&>(destination).GetBounds();
    auto* raster = static_cast<pn::RasterImage*>(output);
    // In little-endian memory the bytes are 00 FF 00 FF. Green and alpha are full and the two
    // outer colour channels are equal, so the pixel is opaque green whether red or blue comes
    // first.
    const std::uint32_t green = 0xFF00FF00u;
    // The single index over width times height takes four bytes per pixel and rows that follow
    // each other without gaps.
    for (int i = 0; i < raster->GetWidth() * raster->GetHeight(); ++i)
        std::memcpy(raster->GetMutablePixelData() + 4 * i, &green, 4);
}

class ColorManagedImage : public QiruiTest {
protected:
    // The callback is shared by the whole process. Setting it returns the one that was in place,
    // which the destructor puts back so that later tests do not paint green.
    ColorManagedImage() : previous(pn::SetColorManagementCallback(&PaintGreen)) {
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 100, 100});
        image = new UI_ColorManagedImage();
        image->UI_SetLocalRectF({30, 40, 20, 20});
        root->ChildPushBack(image);
    }
    ~ColorManagedImage() override { pn::SetColorManagementCallback(previous); }

    pn::ColorManagementCallback previous;
    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<UI_ColorManagedImage> image;
};

// The padding flag alone draws nothing: the inner frame appears only together with the outer one.
// The 16 x 16 picture is centred in the 20 x 20 control, hence (20 - 16) / 2 = 2 on both axes.
TEST_F(ColorManagedImage, ByDefaultNoFrameIsDrawnThoughTheInnerFrameIsOn) {
    EXPECT_FALSE(image->GetShowBorder());
    EXPECT_TRUE(image->GetUsePadding());
    const auto picture = MakePicture(16, 16, "icon");
    image->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(picture.get()); });
    EXPECT_EQ(RecordDrawing(*image, supplier), (std::vector<std::string>{
                                                   "SaveState",
                                                   "DrawImage \"icon\" 16x16 at (2 2) opacity 1",
                                                   "RestoreState",
                                               }));
}

TEST_F(ColorManagedImage, FramesAndTheManagedImageInside) {
    image->SetShowBorder(true);
    ASSERT_TRUE(image->SetImage(new pn::ManagedImage()));
    // A line of width 1 covers whole pixels only when its centre runs through their middle, hence
    // the halves. The outer frame goes from 0.5 to 19.5 and the inner one from 1.5 to 18.5, which
    // leaves pixels 2 to 17, a 16 x 16 square, for the image.
    EXPECT_EQ(RecordDrawing(*image, supplier), (std::vector<std::string>{
                                                   "SaveState",
                                                   "StrokeRect (0.5 0.5 19 19) (0 0 0 1) width 1",
                                                   "StrokeRect (1.5 1.5 17 17) (1 1 1 1) width 1",
                                                   "DrawImage \"\" 16x16 at (2 2) opacity 1",
                                                   "RestoreState",
                                               }));
    // The control stands at (30, 40) and the two frames take two pixels on each side: 30 + 2, 40 +
    // 2 and 20 - 4.
    EXPECT_EQ(gBounds, (pn::RectI{32, 42, 16, 16})) << "the image's place on the screen";

    const auto surface = ui::UserSimulator::Render(*image, &supplier, std::nullopt);
    const auto pixels = surface->GetImage();
    const pn::PixelRGBA8 black{0, 0, 0, 255}, white{255, 255, 255, 255}, green{0, 255, 0, 255};
    // The probes sit on both sides of each change of colour: pixels 0 and 19 are black, 1 and 18
    // white, 2 and 17 green. A frame that is blurred or one pixel off fails at least one of them.
    struct Probe {
        int x, y;
        pn::PixelRGBA8 expected;
    } probes[] = {{0, 0, black}, {19, 10, black}, {10, 19, black}, {1, 1, white},   {18, 5, white},
                  {2, 2, green}, {17, 17, green}, {10, 2, green},  {18, 18, white}, {19, 19, black}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(pn::ReadPixel(*pixels, p.x, p.y), p.expected);
    }
}

TEST_F(ColorManagedImage, FrameCombinations) {
    // Each frame that is drawn takes one pixel from every side of the image, so its size goes 20,
    // 18, 16. The first two rows differ only in the padding and expect the same result, since
    // without a border the padding has no effect.
    struct Case {
        bool border;
        bool padding;
        std::size_t strokes;
        const char* image;
    } cases[] = {
        {false, true, 0, "20x20 at (0 0)"},
        {false, false, 0, "20x20 at (0 0)"},
        {true, false, 1, "18x18 at (1 1)"},
        {true, true, 2, "16x16 at (2 2)"},
    };
    image->SetImage(new pn::ManagedImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + std::to_string(c.padding));
        image->SetShowBorder(c.border);
        image->SetUsePadding(c.padding);
        const std::vector<std::string> log = RecordDrawing(*image, supplier);
        // SaveState, DrawImage and RestoreState make three entries and the strokes come between
        // the first two, so the image is at index 1 plus the strokes. The assertion stops the test
        // before that index could run past the end.
        ASSERT_EQ(log.size(), 3 + c.strokes);
        EXPECT_EQ(log[1 + c.strokes], std::string("DrawImage \"\" ") + c.image + " opacity 1");
    }
}

TEST_F(ColorManagedImage, WithABorderAndNoImageThePictureIsCentredInTheWholeControl) {
    image->SetShowBorder(true);
    image->SetUsePadding(false);
    const auto picture = MakePicture(18, 18, "icon");
    image->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(picture.get()); });
    const std::vector<std::string> log = RecordDrawing(*image, supplier);
    // The four entries are SaveState, one stroke, the picture and RestoreState. The picture lands
    // at (20 - 18) / 2 = 1.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "DrawImage \"icon\" 18x18 at (1 1) opacity 1");
}

TEST_F(ColorManagedImage, SettersInvalidateOnlyOnAChange) {
    const auto count = [&] { return image->GetInvalidateCount(); };
    std::size_t before = count();
    // Of these three calls only the first changes anything, as the border starts off and the
    // padding on; the count may therefore rise by one in total.
    image->SetShowBorder(true);
    image->SetShowBorder(true);
    image->SetUsePadding(true); // already on
    EXPECT_EQ(count(), before + 1);

    const boost::intrusive_ptr<pn::AbstractImage> managed = new pn::ManagedImage();
    // The steps build on each other: each one starts with the image the step before it left, so
    // the order of the rows matters.
    struct Step {
        bool unknownFirst;
        boost::intrusive_ptr<pn::AbstractImage> image;
        bool changed;
    } steps[] = {
        {false, managed, true}, {false, managed, false},
        {true, managed, true}, // the same image still leaves the "no single value" state
        {false, nullptr, true}, {false, nullptr, false},
    };
    for (const Step& s : steps) {
        if (s.unknownFirst) image->SetValueUnknown();
        // The count is taken after SetValueUnknown, so a redraw asked for by that call is not put
        // down to SetImage.
        before = count();
        EXPECT_EQ(image->SetImage(s.image), s.changed);
        // A null image is a known value too: "no image" and "no single value" are different
        // states.
        EXPECT_TRUE(image->IsValueKnown());
        EXPECT_EQ(image->GetImage(), s.image);
        EXPECT_EQ(count(), before + (s.changed ? 1 : 0));
    }
}

} // namespace
} // namespace qirui_test
