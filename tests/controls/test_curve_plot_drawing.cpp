// The curve plot's drawing: the order and geometry of the core's calls on a recording surface,
// and a rendered plot checked where the curve and the ramps lie.

#include "controls/UI_CurvePlot.hpp"

#include "controls_test_support.hpp"
#include "values/value_builders.hpp"

#include <algorithm>

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_CurvePlot;
using tolvu::test::arr;
using tolvu::test::num;

// The plot is 261 pixels a side, which leaves the core 255. One pixel per level lets the expected
// coordinates below be read as levels: level x is column x, and a value y is row 256 - y.
class CurveDrawing : public ControlsTest {
protected:
    CurveDrawing() : plot(new UI_CurvePlot()) {
        tolvu::place_data_t placed;
        placed.horizontal.length = placed.vertical.length = 261;
        plot->place(placed);
    }

    // Draws the core alone, so the frame and the ramps add no lines. The log keeps the calls in
    // order, which lets tests check what lies over what by index.
    std::vector<std::string> DrawCore() {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        plot->GetCore().UI_Draw(&drawing);
        return recorder.GetLog();
    }

    boost::intrusive_ptr<UI_CurvePlot> plot;
};

// Spells the path of a smooth curve as the recorder logs it. The identity gives "M 0 256; L 1 255"
// and ends with "L 254 2": level 255 has no column in a core 255 wide. The table needs at least
// 255 entries.
std::string Polyline(const std::vector<std::int32_t>& table) {
    std::string path = "[M 0 " + std::to_string(256 - table[0]);
    for (int i = 1; i < 255; ++i) path += "; L " + std::to_string(i) + " " + std::to_string(256 - table[i]);
    return path + "]";
}

TEST_F(CurveDrawing, WhiteThenGridThenCurvePointsAndTracker) {
    // The tracker's circle is centred on the curve: level 12 of the identity holds 12, so its
    // centre is (12, 256 - 12), which is (12, 244).
    plot->SetInputTracker(12);
    // A new plot holds the identity between the points (0, 0) and (255, 255). Their 4-pixel
    // squares are centred, so they start at (0 - 2, 256 - 2) and (255 - 2, 1 - 2).
    std::vector<std::int32_t> identity(256);
    for (int i = 0; i < 256; ++i) identity[i] = i;
    const std::vector<std::string> expected = {
        "FillRect (0 0 255 255) (1 1 1 1)",
        "StrokePath [M 63.75 0; L 63.75 255; M 0 63.75; L 255 63.75; M 127.5 0; L 127.5 255; M 0 127.5; L "
        "255 "
        "127.5; M 191.25 0; L 191.25 255; M 0 191.25; L 255 191.25] pen((0.8 0.8 0.8 1) width 1 style 0)",
        "StrokePath " + Polyline(identity) + " pen((0 0 0 1) width 1 style 0)",
        "StrokePath [R -2 254 4 4] pen((0 0 0 1) width 1 style 0)",
        "StrokePath [R 253 -1 4 4] pen((0 0 0 1) width 1 style 0)",
        "StrokePath [C 12 244 4] pen((0 0 0 0.5) width 1 style 0)",
    };
    // Comparing the whole log also catches an extra call or a changed order. The default grid lies
    // at quarters of the core, 255 / 4 = 63.75.
    EXPECT_EQ(DrawCore(), expected);
}

TEST_F(CurveDrawing, ASelectedPointIsFilledAndInactivePointsHideUnderConstraints) {
    plot->SetCurveConstraints({0, 100, 255});
    // A spacing of 0 removes the grid call, so the curve moves up to index 1 and the points start
    // at index 2.
    plot->SetGridSpacing(0);
    // The point's centre is at row 256, outside the core's 255 rows, so the press lands 1.5 pixels
    // above it, within its reach.
    user.ClickAt(&plot->GetCore(), {0, 254.5f}); // selects the first point
    const auto log = DrawCore();
    ASSERT_EQ(log.size(), 5u) << "white, curve, two points (the inactive one hidden)";
    EXPECT_EQ(log[2], "FillPath [R -2 254 4 4] solid(0 0 0 1)");
    EXPECT_EQ(log[3], "StrokePath [R -2 254 4 4] pen((0 0 0 1) width 1 style 0)");
    EXPECT_EQ(log[4], "StrokePath [R 253 -1 4 4] pen((0 0 0 1) width 1 style 0)");
}

TEST_F(CurveDrawing, DisplayCurvesReplaceTheEditableCurve) {
    plot->SetGridSpacing(0);
    plot->SetInputTracker(10);
    tolvu::dictionary_t curves;
    // 20.7 is cut to 20, not rounded: its mark starts at 256 - 20 = 236. Two values give two
    // marks, and the tracker set above is not drawn.
    curves[tolvu::name_t("green")] = arr({num(10), num(20.7)});
    plot->SetDisplayCurves(curves);
    EXPECT_EQ(DrawCore(), (std::vector<std::string>{
                              "FillRect (0 0 255 255) (1 1 1 1)",
                              "StrokePath [M 0 246; L 0 245] pen((0.098 1 0.078 1) width 1 style 0)",
                              "StrokePath [M 1 236; L 1 235] pen((0.098 1 0.078 1) width 1 style 0)",
                          }));
    EXPECT_EQ(plot->GetControlPoints().size(), 2u) << "the points still exist";
}

TEST_F(CurveDrawing, TheDiscreteModeDrawsOneMarkPerLevel) {
    plot->SetGridSpacing(0);
    // Setting a table directly switches to the discrete mode, where each level is a separate
    // one-pixel stroke: 100 gives rows 156 to 155.
    plot->SetCurveTable(std::vector<std::int32_t>(256, 100));
    const auto log = DrawCore();
    ASSERT_EQ(log.size(), 1u + 255u) << "white and the marks of levels 0..254; no points";
    EXPECT_EQ(log[1], "StrokePath [M 0 156; L 0 155] pen((0 0 0 1) width 1 style 0)");
    EXPECT_EQ(log.back(), "StrokePath [M 254 156; L 254 155] pen((0 0 0 1) width 1 style 0)");
}

TEST_F(CurveDrawing, TheHistogramLiesBehindInItsPaleColourAndColoursTheCurve) {
    plot->SetGridSpacing(0);
    std::vector<tolvu::any_regular_t> counts(256, num(0));
    // The single filled bin is also the largest, so its bar takes the full height. The empty bins
    // add no segment to the path.
    counts[0] = num(10);
    tolvu::dictionary_t red;
    red[tolvu::name_t("red")] = tolvu::any_regular_t(tolvu::array_t(counts.begin(), counts.end()));
    plot->SetHistogram(red);
    const auto log = DrawCore();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "FillRect (0 0 255 255) (1 1 1 1)");
    // The pale colour is the channel's at one fifth over white: red 1 - 0.2 * (1 - 0.886) =
    // 0.9772. Only the start of the line is compared, which leaves out the remaining digits.
    EXPECT_EQ(log[1].rfind("StrokePath [M 0.5 254; L 0.5 0] pen((0.9772 0.836 0.813", 0), 0u) << log[1];
    EXPECT_NE(log[2].find("pen((0.886 0.18 0.067 1) width 1"), std::string::npos)
        << "the curve in the channel's colour";
}

TEST_F(CurveDrawing, ACoreWithoutWidthDrawsNothing) {
    boost::intrusive_ptr<UI_CurvePlot> tiny(new UI_CurvePlot());
    tolvu::place_data_t placed;
    // The frame takes 6 pixels, as in 261 - 255, so nothing remains for the core.
    placed.horizontal.length = placed.vertical.length = 6;
    tiny->place(placed);
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    tiny->UI_Draw(&drawing);
    // The whole plot is drawn here, so other calls may be logged. "M 0 " is how the curve's path
    // would start.
    for (const auto& line : recorder.GetLog())
        EXPECT_EQ(line.find("StrokePath [M 0 "), std::string::npos) << line;
    EXPECT_TRUE(LinesWith(recorder, "FillRect").empty()) << "no white plot area";
}

// Reads the rendered plot: the darkest red component in rows y0..y1 of column x.
int DarkestInColumn(const pn::ImageInterface& image, int x, int y0, int y1) {
    int darkest = 255;
    // Red alone is enough for a black curve on white. The row range tolerates smoothing at the
    // edges of the line.
    for (int y = y0; y <= y1; ++y) darkest = std::min<int>(darkest, pn::ReadPixel(image, x, y).red);
    return darkest;
}

TEST_F(CurveDrawing, RenderedWithTheCurveWhereTheTableSays) {
    // The flag 1 makes the middle point a corner, so the curve is two straight lines and its
    // values can be worked out by hand.
    plot->SetControlPoints({{0, 0, 0}, {128, 200, 1}, {255, 255, 0}});
    plot->SetGridSpacing(0);
    const auto surface = ui::UserSimulator::Render(*plot, &supplier);
    const auto image = surface->GetImage();
    // Frame x = core x + 5; the curve at level x is at row 256 - table[x].
    for (const int level : {20, 64, 100, 180, 230}) {
        SCOPED_TRACE(level);
        const int row = 256 - plot->GetCurveTable()[static_cast<std::size_t>(level)];
        EXPECT_LT(DarkestInColumn(*image, level + 5, row - 2, row + 2), 120) << "the curve passes here";
        // Looks 40 rows away on the side with more room, so the row stays inside the plot: row 225
        // looks at 185, row 12 at 52.
        EXPECT_TRUE(IsWhite(pn::ReadPixel(*image, level + 5, row > 128 ? row - 40 : row + 40)))
            << "white away from it";
    }
    // Halfway to (128, 200) on a straight line: 200 * 64 / 128 = 100.
    EXPECT_EQ(plot->GetCurveTable()[64], 100);
    // The ramps: the left one darkens downward, the bottom one darkens leftward, both to black
    // at the origin corner.
    EXPECT_LT(pn::ReadPixel(*image, 2, 250).red + 150, pn::ReadPixel(*image, 2, 5).red);
    EXPECT_LT(pn::ReadPixel(*image, 10, 258).red + 150, pn::ReadPixel(*image, 255, 258).red);
    const auto path = std::string(::testing::TempDir()) + "curve_plot.png";
    surface->WriteToPNG(path); // kept for looking at when this fails
}

} // namespace
} // namespace controls_test
