// The brush tip controls: the shape's angle and roundness, the drags that change them (as
// interactive changes), the preview's properties, setters that notify nobody, and their drawing.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "rendered_png.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_BrushShape.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>
#include <functional>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Sets up a brush tip control and a stroke preview, then compares their numbers, messages and
// drawn pixels with values worked out from the geometry. For the tip, a simulated drag is steered
// by where its press lands: on a roundness handle it changes the roundness, elsewhere the angle.
// The log then shows the drag as one run from begin to finish or cancel. Values set from code are
// stored unlimited and send no message; limits appear when the handles are placed and when a drag
// computes a new roundness. The preview takes no input here and is judged by its properties and
// its drawing.
class BrushShapes : public QiruiTest {
protected:
    BrushShapes() {
        root->UI_SetLocalRectF({0, 0, 200, 200});
        root->ChildPushBack(shape);
        // The tip: centre (30, 30), long half axis 30 - 4 = 26.
        shape->UI_SetLocalRectF({10, 10, 60, 60});
        log.Watch(*shape);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_BrushShape> shape = new ui::UI_BrushShape();
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(BrushShapes, SettersKeepTheirNumbersAndNotifyNobody) {
    EXPECT_EQ(shape->GetAngle(), 0);
    EXPECT_EQ(shape->GetRoundness(), 100);
    EXPECT_TRUE(shape->GetShowBorder());
    EXPECT_FALSE(shape->IsInitialized());
    shape->Init();
    EXPECT_TRUE(shape->IsInitialized());
    // Counted after Init, so that a redraw requested there can't blur the three that the setters
    // must add.
    const std::size_t before = shape->GetInvalidateCount();
    shape->SetAngle(370);
    shape->SetRoundness(150);
    shape->SetShowBorder(false);
    // One redraw for each of the three changed properties, even though 150 is drawn like 100.
    EXPECT_EQ(shape->GetInvalidateCount(), before + 3);
    shape->SetAngle(370);
    EXPECT_EQ(shape->GetInvalidateCount(), before + 3) << "an equal value redraws nothing";
    EXPECT_EQ(shape->GetAngle(), 370);
    EXPECT_EQ(shape->GetRoundness(), 150) << "kept as given; only the drawing limits it";
    EXPECT_TRUE(log.Take().empty());
}

// A handle sits at 26 * roundness / 100 from the centre, across the long axis. At roundness 50
// that is 13, so angle 0 gives y 17 and 43, and angle 90 gives x 17 and 43. Roundness is held to 0
// to 100 for this, so -20 puts both handles on the centre.
TEST_F(BrushShapes, TheRoundnessHandlesEndTheShortAxis) {
    struct Case {
        double angle, roundness;
        // The order counts: the first handle is the one above the centre at angle 0, and it turns
        // counterclockwise with the angle, which puts it on the left at 90.
        ui::PointT<float> first, second;
    } cases[] = {
        {0, 50, {30, 17}, {30, 43}},
        {90, 50, {17, 30}, {43, 30}},
        {0, 150, {30, 4}, {30, 56}}, // drawn as 100
        {0, -20, {30, 30}, {30, 30}},
        {45,
         100,
         {30 - 26 / std::sqrt(2.0f), 30 - 26 / std::sqrt(2.0f)},
         {30 + 26 / std::sqrt(2.0f), 30 + 26 / std::sqrt(2.0f)}},
    };
    EXPECT_EQ(shape->GetTipCenter(), (ui::PointT<float>{30, 30}));
    EXPECT_EQ(shape->GetTipRadius(), 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.roundness));
        shape->SetAngle(c.angle);
        shape->SetRoundness(c.roundness);
        const auto handles = shape->GetRoundnessHandles();
        // The diagonal case goes through a square root, so the coordinates are compared within a
        // tolerance.
        EXPECT_NEAR(handles[0].x, c.first.x, 1e-4);
        EXPECT_NEAR(handles[0].y, c.first.y, 1e-4);
        EXPECT_NEAR(handles[1].x, c.second.x, 1e-4);
        EXPECT_NEAR(handles[1].y, c.second.y, 1e-4);
    }
}

// The angle is that of the line from the centre (30, 30) to the pointer, counterclockwise, with y
// growing downward. (49, 11) is 19 right and 19 up, so 45. (2, 31) is 28 left and 1 down, about
// -177.95, which is rounded to the whole degree -178.
TEST_F(BrushShapes, ADragAwayFromTheHandlesTurnsTheAngle) {
    struct Case {
        ui::PointT<float> to;
        double angle;
    } cases[] = {{{30, 4}, 90}, {{4, 30}, 180}, {{30, 56}, -90}, {{49, 11}, 45}, {{2, 31}, -178}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Point(c.to));
        // Each case starts again from the same tip, as the drag before it left another angle
        // behind.
        shape->SetAngle(0);
        shape->SetRoundness(50);
        // (56, 30) is the right end of the long axis. With roundness 50 the handles are at (30,
        // 17) and (30, 43), so this press misses both.
        user.Drag(shape.get(), {56, 30}, c.to, 2);
        EXPECT_EQ(shape->GetAngle(), c.angle);
        EXPECT_EQ(shape->GetRoundness(), 50);
        // A drag of two steps gives three continues between a single begin and finish.
        EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "continue", "finish"}));
    }
}

// Only the pointer's distance from the long axis counts, as a share of the radius 26 in whole
// percent: 6 / 26 is 23 and 5 / 26 is 19. A pointer 40 away would give 153 and is held at 100.
TEST_F(BrushShapes, ADragOfAHandleChangesOnlyTheRoundness) {
    struct Case {
        double angle;
        // A press need not hit a handle exactly: (31, 16) is one pixel off in both directions and
        // still takes the handle at (30, 17).
        ui::PointT<float> from, to;
        double roundness;
    } cases[] = {
        {0, {30, 17}, {30, 24}, 23},  // 6 of 26 from the long axis
        {0, {30, 43}, {41, 56}, 100}, // the far handle, along the axis does not count
        {0, {31, 16}, {30, -10}, 100},
        {90, {17, 30}, {25, 2}, 19}, // 5 of 26 across the upright axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Point(c.from) + " to " + Point(c.to));
        shape->SetAngle(c.angle);
        // Puts the handles back at 13 from the centre, where the presses of the table expect them.
        shape->SetRoundness(50);
        // Shift is held to show that the modifiers reach the messages, as mods=2; it doesn't alter
        // the result.
        user.Drag(shape.get(), c.from, c.to, 1, ui::kMouseButtonPrimary, ui::kModifierShift);
        EXPECT_EQ(shape->GetRoundness(), c.roundness);
        EXPECT_EQ(shape->GetAngle(), c.angle);
        EXPECT_EQ(log.Take(), (Lines{"begin", "continue mods=2", "continue mods=2", "finish"}));
    }
}

TEST_F(BrushShapes, EscapePutsTheValuesBackAndADisabledShapeTakesNoPress) {
    shape->SetRoundness(50);
    user.Press(shape.get(), {56, 30});
    // Straight above the centre, so the angle is already 90 before Escape is pressed. The value
    // follows the pointer during the drag and isn't held back until the release.
    user.MoveTo(shape.get(), {30, 4}, ui::kMouseButtonPrimary);
    EXPECT_EQ(shape->GetAngle(), 90);
    user.PressKey(ui::kKeyEscape);
    // The drag ended with the cancel, so this release adds no finish to the log.
    user.Release(shape.get(), {30, 4});
    EXPECT_EQ(shape->GetAngle(), 0);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "cancel"}));

    shape->SetDisabled(true);
    // The press reports that nobody took it, and the log stays empty.
    EXPECT_FALSE(user.Press(shape.get(), {56, 30}));
    user.Release(shape.get(), {56, 30});
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(BrushShapes, DrawsTheTipItsAxisAndHandles) {
    struct Probe {
        int x, y;
        // Each kind stands for the colour expected at the pixel; the last branch of the choice
        // below covers kInk.
        enum { kBackground, kTip, kInk, kFrame } kind;
    };
    // At roundness 20 the tip's half axes are 26 and 26 * 0.2 = 5.2. At angle 0, (45, 33) is 15
    // along and 3 across, inside the ellipse but off the axis and the handles, while (30, 15) is
    // 15 across and outside. The upright case swaps the two directions.
    struct Case {
        double angle, roundness;
        std::vector<Probe> probes;
    } cases[] = {
        // The handles are the 8-pixel squares around (30, 24.8) and (30, 35.2), or (24.8, 30) and
        // (35.2, 30) when upright.
        {0,
         20,
         {{30, 15, Probe::kBackground},
          {45, 33, Probe::kTip},
          {0, 30, Probe::kFrame},
          {30, 24, Probe::kInk}}},
        {90,
         20,
         {{15, 33, Probe::kBackground}, {33, 15, Probe::kTip}, {23, 30, Probe::kInk}, {37, 31, Probe::kInk}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        shape->SetAngle(c.angle);
        shape->SetRoundness(c.roundness);
        const auto image = RenderThroughPNG(*shape, "brush_shape");
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const pn::PixelRGBA8 expected =
                p.kind == Probe::kBackground ? Background(*shape)
                : p.kind == Probe::kTip      ? Pixel(shape->GetColor(ui::kControlAccentColorID))
                : p.kind == Probe::kFrame    ? Pixel(shape->GetColor(ui::kControlFrameColorID))
                                             : Pixel(ui::UI_GetControlTextColor(*shape));
            // Compared with a tolerance through Near instead of demanding equal channels.
            EXPECT_TRUE(Near(pn::ReadPixel(*image, p.x, p.y), expected));
        }
    }
    // The left edge pixel showed the frame before; without the border the background reaches it.
    shape->SetShowBorder(false);
    EXPECT_TRUE(Near(pn::ReadPixel(*RenderThroughPNG(*shape, "brush_shape"), 0, 30), Background(*shape)));
}

// The preview --------------------------------------------------------------------------------

class BrushPreviews : public QiruiTest {
protected:
    BrushPreviews() { preview->UI_SetLocalRectF({0, 0, 150, 50}); }

    // Every number starts at 0 and the variation is off, so a test sees only the properties it
    // sets itself.
    boost::intrusive_ptr<ui::UI_BrushShapePreview> preview =
        new ui::UI_BrushShapePreview(0, 0, 0, 0, 0, 0, false);
};

TEST_F(BrushPreviews, ConstructorAndSettersGiveEachProperty) {
    // Six different numbers, so that two swapped arguments would show in the comparison. Their
    // order is roundness, diameter, the variations of diameter, angle and roundness, and last the
    // angle.
    boost::intrusive_ptr<ui::UI_BrushShapePreview> made =
        new ui::UI_BrushShapePreview(1, 2, 3, 4, 5, 6, true);
    EXPECT_EQ(
        (std::vector<double>{made->GetRoundness(), made->GetDiameter(), made->GetDiameterVariation(),
                             made->GetAngleVariation(), made->GetRoundnessVariation(), made->GetAngle()}),
        (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(made->GetShowVariation());
    // The border has no constructor argument and is on from the start.
    EXPECT_TRUE(made->GetShowBorder());

    using P = ui::UI_BrushShapePreview;
    struct Case {
        const char* name;
        // Pointers to member functions fit here, because std::function passes the object as their
        // first argument.
        std::function<void(P&, double)> set;
        std::function<double(const P&)> get;
    } cases[] = {
        {"roundness", &P::SetRoundness, &P::GetRoundness},
        {"diameter", &P::SetDiameter, &P::GetDiameter},
        {"diameter variation", &P::SetDiameterVariation, &P::GetDiameterVariation},
        {"angle variation", &P::SetAngleVariation, &P::GetAngleVariation},
        {"roundness variation", &P::SetRoundnessVariation, &P::GetRoundnessVariation},
        {"angle", &P::SetAngle, &P::GetAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = preview->GetInvalidateCount();
        c.set(*preview, 42.5);
        EXPECT_EQ(c.get(*preview), 42.5);
        c.set(*preview, 42.5);
        // Two calls with the same value, one redraw: the second finds nothing changed.
        EXPECT_EQ(preview->GetInvalidateCount(), before + 1);
    }
    preview->SetShowVariation(true);
    preview->SetShowBorder(false);
    EXPECT_TRUE(preview->GetShowVariation());
    EXPECT_FALSE(preview->GetShowBorder());
}

TEST_F(BrushPreviews, DrawsAStrokeOfTips) {
    // Diameter 40 on a height of 50: tips 10 apart from x 24; upright (angle 90) and 8 wide at
    // roundness 20, so x 44 lies in a tip and 49 between two.
    preview->SetDiameter(40);
    preview->SetRoundness(20);
    preview->SetAngle(90);
    auto image = RenderThroughPNG(*preview, "brush_preview");
    const pn::PixelRGBA8 ink = Pixel(ui::UI_GetControlTextColor(*preview));
    // The tips at 24, 34, 44 and 54 reach 4 to each side. The one at 44 covers 40 to 48 and the
    // next starts at 50, so pixel 49 is in the gap.
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 44, 25), ink));
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 49, 25), Background(*preview)));
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 44, 8), ink)) << "20 up from the middle";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 0, 25), Pixel(preview->GetColor(ui::kControlFrameColorID))));

    // Lying flat and round, the tips make one band from y 5 to 45 (diameter 40).
    preview->SetAngle(0);
    preview->SetRoundness(100);
    image = RenderThroughPNG(*preview, "brush_preview");
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 75, 25), ink));
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 75, 7), ink));
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 75, 2), Background(*preview)));

    // The search is anchored at position 0, so it looks for lines that begin with FillPath, the
    // call that draws the tips.
    preview->SetDiameter(0);
    for (const std::string& line : RecordDrawing(*preview, supplier))
        EXPECT_EQ(line.rfind("FillPath", 0), std::string::npos) << "no stroke without a diameter";
}

TEST_F(BrushPreviews, VariationShowsOnlyWhenAskedFor) {
    preview->SetDiameter(20);
    preview->SetRoundness(60);
    preview->SetAngle(30);
    const Lines plain = RecordDrawing(*preview, supplier);
    preview->SetDiameterVariation(50);
    preview->SetAngleVariation(50);
    preview->SetRoundnessVariation(50);
    // The three variations are stored but must leave the drawing alone until they are switched on.
    EXPECT_EQ(RecordDrawing(*preview, supplier), plain);
    preview->SetShowVariation(true);
    const Lines varied = RecordDrawing(*preview, supplier);
    EXPECT_NE(varied, plain);
    EXPECT_EQ(varied.size(), plain.size()) << "as many tips, each of its own size and angle";
    // The variation has to repeat, or each redraw would show a different stroke for the same
    // settings.
    EXPECT_EQ(RecordDrawing(*preview, supplier), varied) << "the same pattern every time";
}

} // namespace
} // namespace qirui_test
