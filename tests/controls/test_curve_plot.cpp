// The curve plot's data: its initial state, the table from the points, the nine-point
// conversion, constraints, the setters' rules, placement, and the refused inputs.

#include "controls/ControlSupport.hpp"
#include "controls/UI_CurvePlot.hpp"

#include "controls_test_support.hpp"
#include "values/value_builders.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace controls_test {
namespace {

using qirmirtkiv::controls::CurveControlPoint;
using qirmirtkiv::controls::UI_CurvePlot;
using tolvu::test::arr;
using tolvu::test::num;

using CurvePlot = ControlsTest;
using Points = std::vector<CurveControlPoint>;

// The core's side is six pixels less than the plot's, so the default of 261 gives a core of 255
// pixels, one per level step. Tests that need another scale pass their own size.
boost::intrusive_ptr<UI_CurvePlot> MakePlot(float size = 261) {
    boost::intrusive_ptr<UI_CurvePlot> plot(new UI_CurvePlot());
    tolvu::place_data_t placed;
    placed.horizontal.length = static_cast<std::int32_t>(size);
    placed.vertical.length = static_cast<std::int32_t>(size);
    plot->place(placed);
    return plot;
}

// Builds the table an expected curve should have by asking the function for each of the 256
// levels. It takes a plain function pointer, so only lambdas without captures fit.
std::vector<std::int32_t> Table(std::int32_t (*f)(std::int32_t)) {
    std::vector<std::int32_t> t(256);
    for (std::int32_t i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = f(i);
    return t;
}

std::vector<std::int32_t> Identity() {
    return Table([](std::int32_t i) { return i; });
}

TEST_F(CurvePlot, ANewPlotIsTheIdentityThroughTwoEndPoints) {
    const auto plot = MakePlot();
    EXPECT_EQ(plot->GetControlPoints(), (Points{{0, 0, 0}, {255, 255, 0}}));
    EXPECT_EQ(plot->GetCurveTable(), Identity());
    EXPECT_EQ(plot->GetCurveMode(), 0);
    EXPECT_EQ(plot->GetSelectedPointCount(), 0);
    // -1 stands for "none" both here and in the input tracker below, since 0 is a valid index and
    // a valid level.
    EXPECT_EQ(plot->GetSelectedPointIndex(), -1);
    EXPECT_FALSE(plot->IsSelectedPointCorner());
    EXPECT_EQ(plot->GetCore().GetGridSpacing(), 4);
    EXPECT_EQ(plot->GetCore().GetInputTracker(), -1);
}

TEST_F(CurvePlot, TheTableIsTheRoundedSplineOfTheActivePoints) {
    const auto plot = MakePlot();
    plot->SetControlPoints({{0, 127.5f, 0}, {255, 127.5f, 0}});
    // The spline is exactly 127.5 on its knots (elsewhere within a rounding error of it).
    EXPECT_EQ(plot->GetCurveTable()[0], 128) << "127.5 rounds away from zero";
    EXPECT_EQ(plot->GetCurveTable()[255], 128);
    // The spline itself runs at 300; the limit is applied to the table's entries and not to the
    // points.
    plot->SetControlPoints({{0, 300, 0}, {255, 300, 0}});
    EXPECT_EQ(plot->GetCurveTable(), Table([](std::int32_t) { return 255; })) << "held within 0..255";
    // A y of -1 marks a point as inactive. If it took part, the curve would dip at 128 instead of
    // running straight from end to end.
    plot->SetControlPoints({{0, 0, 0}, {128, -1, 0}, {255, 255, 0}});
    EXPECT_EQ(plot->GetCurveTable(), Identity()) << "an inactive point shapes nothing";
    EXPECT_EQ(plot->GetControlPoints().size(), 3u) << "but stays in the list";

    // Seventeen active points: only the first sixteen count, so the table is flat after x = 150.
    Points many;
    // The sixteen points end at (150, 150), and the curve holds that last height to the right.
    // Were the seventeenth counted, the curve would fall towards 0 at 255 and level 200 could not
    // be 150.
    for (int i = 0; i < 16; ++i) many.push_back({i * 10.0f, i * 10.0f, 0});
    many.push_back({255, 0, 0});
    plot->SetControlPoints(many);
    EXPECT_EQ(plot->GetCurveTable()[200], 150);
    EXPECT_EQ(plot->GetCurveTable()[100], 100);
}

TEST_F(CurvePlot, RoundingRuleOfTheTable) {
    using qirmirtkiv::controls::RoundClamped;
    // Halves go away from zero and the result is held in the range, so 0.5 gives 1 and -0.5 gives
    // 0. NaN gives 0. The limits have to apply before the value becomes an integer, because 1e300
    // fits in none and the conversion would be undefined.
    const struct {
        double value;
        std::int32_t level;
    } cases[] = {{127.5, 128},  {-0.5, 0},   {300, 255},
                 {254.49, 254}, {0.5, 1},    {std::numeric_limits<double>::quiet_NaN(), 0},
                 {-1e300, 0},   {1e300, 255}};
    for (const auto& c : cases) EXPECT_EQ(RoundClamped(c.value, 0, 255), c.level) << c.value;
}

TEST_F(CurvePlot, ATableBecomesNinePointsAtFixedLevels) {
    const auto plot = MakePlot();
    const auto falling = Table([](std::int32_t i) { return 255 - i; });
    plot->SetCurveTable(falling);
    EXPECT_EQ(plot->GetCurveMode(), 1);
    const Points points = plot->GetControlPoints();
    // These are the eighths of 255, rounded: 255 / 8 = 31.875 gives 32, 127.5 gives 128, and
    // 159.375 gives 159. That is why the steps are not all equal.
    const float xs[] = {0, 32, 64, 96, 128, 159, 191, 223, 255};
    ASSERT_EQ(points.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(points[i].x, xs[i]);
        // The table falls by one per level, so each y is simply read from it at that x: at 159 it
        // is 96.
        EXPECT_EQ(points[i].y, 255 - xs[i]);
    }
    EXPECT_EQ(plot->GetCurveMode(), 1) << "reading the points keeps the mode";
    EXPECT_EQ(plot->GetCurveTable(), falling) << "and the drawn table";
}

TEST_F(CurvePlot, LeavingTheDiscreteModeReplacesDrawnDetailByTheSpline) {
    const auto plot = MakePlot();
    auto drawn = Identity();
    // Level 50 lies between the fixed levels 32 and 64, so none of the nine points sees the spike
    // and it is lost when the spline is worked out again.
    drawn[50] = 250;
    plot->SetCurveTable(drawn);
    plot->SetCurveMode(0);
    EXPECT_EQ(plot->GetCurveMode(), 0);
    EXPECT_EQ(plot->GetCurveTable(), Identity()) << "the nine points lie on the identity";
    // The nine points are now the stored ones: leaving the discrete mode keeps them and does not
    // bring back the two end points from before.
    EXPECT_EQ(plot->GetCore().GetStoredControlPoints().size(), 9u);
}

TEST_F(CurvePlot, TheCornerSetterRefreshesEvenInTheDiscreteMode) {
    const auto plot = MakePlot();
    plot->SetControlPoints({{0, 0, 0}, {255, 255, 0}});
    auto drawn = Identity();
    drawn[10] = 200;
    plot->SetCurveTable(drawn);
    plot->SetSelectedPointsCorner(true); // no selection: only the refresh
    // The table is worked out from points again and the drawn spike at 10 is gone, although the
    // mode stays 1. Calling the setter therefore loses drawn detail even when nothing is selected.
    EXPECT_EQ(plot->GetCurveTable(), Identity());
    EXPECT_EQ(plot->GetCurveMode(), 1);
}

TEST_F(CurvePlot, Constraints) {
    const auto plot = MakePlot();
    // Each constraint becomes a point at that x. The first and last get the heights 0 and 255 and
    // are active; those between get -1 and wait for a height.
    plot->SetCurveConstraints({0, 64, 128, 192, 255});
    EXPECT_EQ(plot->GetControlPoints(),
              (Points{{0, 0, 0}, {64, -1, 0}, {128, -1, 0}, {192, -1, 0}, {255, 255, 0}}));
    EXPECT_EQ(plot->GetCurveTable(), Identity()) << "the line through the two ends";
    EXPECT_TRUE(plot->GetCore().HasConstraints());

    // Lifting the constraints keeps the points and gives the inactive ones their height on the
    // current curve, here the identity, so 64 becomes (64, 64).
    plot->SetCurveConstraints({});
    EXPECT_EQ(plot->GetControlPoints(),
              (Points{{0, 0, 0}, {64, 64, 0}, {128, 128, 0}, {192, 192, 0}, {255, 255, 0}}));
    EXPECT_FALSE(plot->GetCore().HasConstraints());

    plot->SetCurveTable(Identity());
    // A single constraint is both the first and the last point, and the last one's height, 255,
    // wins. One active point makes a flat table. The call also leaves the discrete mode that
    // SetCurveTable had just entered.
    plot->SetCurveConstraints({100});
    EXPECT_EQ(plot->GetCurveMode(), 0);
    EXPECT_EQ(plot->GetControlPoints(), (Points{{100, 255, 0}}));
    EXPECT_EQ(plot->GetCurveTable(), Table([](std::int32_t) { return 255; }));
}

TEST_F(CurvePlot, InputTrackerAndGridSpacing) {
    const auto plot = MakePlot();
    auto& core = plot->GetCore();
    // The level is checked first and its fraction dropped afterwards: 12.9 becomes 12, but 256.5
    // is refused, although cutting it first would have given an accepted 256. The top limit is 256
    // and not 255. NaN and anything outside the range switch the tracker off.
    const struct {
        float level;
        std::int32_t tracker;
    } trackers[] = {{300, -1},
                    {256, 256},
                    {12.9f, 12},
                    {256.5f, -1},
                    {-5, -1},
                    {0, 0},
                    {std::numeric_limits<float>::quiet_NaN(), -1},
                    {-1e30f, -1}};
    for (const auto& t : trackers) {
        plot->SetInputTracker(t.level);
        EXPECT_EQ(core.GetInputTracker(), t.tracker) << t.level;
    }
    // The request is held between 0 and 255, the width of this plot's core in pixels, and a
    // negative one counts as 0.
    const struct {
        std::int32_t asked;
        std::int32_t divisions;
    } grids[] = {{10, 10}, {1000, 255}, {-3, 0}, {0, 0}};
    for (const auto& g : grids) {
        plot->SetGridSpacing(g.asked);
        EXPECT_EQ(core.GetGridSpacing(), g.divisions) << g.asked;
    }
    // Without a call to place the core has no width, so even a modest 10 comes out as 0. A caller
    // has to place the plot before setting the grid.
    boost::intrusive_ptr<UI_CurvePlot> unplaced(new UI_CurvePlot());
    unplaced->SetGridSpacing(10);
    EXPECT_EQ(unplaced->GetCore().GetGridSpacing(), 0) << "a core without a width";
}

TEST_F(CurvePlot, TheHistogramUnderlayAndTheCurveColour) {
    const auto plot = MakePlot();
    auto& core = plot->GetCore();
    EXPECT_EQ(core.GetCurveColor(), (pn::ColorRGBA{0, 0, 0, 1}));
    tolvu::dictionary_t red;
    // With red as the only channel in the histogram, the curve takes a red colour in place of
    // black; removing the histogram brings black back.
    red[tolvu::name_t("red")] = arr({num(1), num(2), num(3), num(4)});
    plot->SetHistogram(red);
    ASSERT_NE(core.GetHistogram(), nullptr);
    EXPECT_TRUE(core.GetHistogram()->IsPale());
    EXPECT_EQ(core.GetCurveColor(), (pn::ColorRGBA{0.886f, 0.18f, 0.067f, 1}));
    // The address is kept to show that a second SetHistogram goes on using the same object. It is
    // not used again after the empty dictionary has removed the histogram.
    const auto* first = core.GetHistogram();
    plot->SetHistogram(red);
    EXPECT_EQ(core.GetHistogram(), first) << "made once";
    plot->SetHistogram({});
    EXPECT_EQ(core.GetHistogram(), nullptr);
    EXPECT_EQ(core.GetCurveColor(), (pn::ColorRGBA{0, 0, 0, 1}));
}

TEST_F(CurvePlot, PlacingMakesTheCoreASquareRightOfTheLeftRamp) {
    boost::intrusive_ptr<UI_CurvePlot> plot(new UI_CurvePlot());
    tolvu::place_data_t placed;
    placed.horizontal.length = 200;
    placed.horizontal.position = -7;
    placed.vertical.length = 150;
    placed.vertical.position = 12;
    plot->place(placed);
    // The horizontal position of -7 is held at 0, while the vertical 12 is kept as given.
    EXPECT_EQ(plot->UI_GetLocalRectF(true), (ui::RectT<float>{0, 12, 200, 150}));
    // The shorter side decides: min(200, 150) - 6 = 144. The left offset of 5 is the same for any
    // size.
    EXPECT_EQ(plot->GetCore().UI_GetLocalRectF(true), (ui::RectT<float>{5, 0, 144, 144}));
    EXPECT_EQ(MakePlot(261)->GetCore().UI_GetLocalRectF(true), (ui::RectT<float>{5, 0, 255, 255}));
    // 4 - 6 would be negative, so the side is held at 0 and the core stays an empty rectangle.
    EXPECT_EQ(MakePlot(4)->GetCore().UI_GetLocalRectF(true), (ui::RectT<float>{5, 0, 0, 0}))
        << "a plot too small for a core";
}

TEST_F(CurvePlot, LevelsAndPixelsMapWithTheFlipAbout256) {
    const auto plot = MakePlot(261);
    const auto& core = plot->GetCore();
    // Pixels count downwards and levels upwards, so y becomes 256 - level: level 0 lands on 256
    // and level 255 on 1.
    EXPECT_EQ(core.CurveToLocal(10, 0), (pn::PointF{10, 256}));
    EXPECT_EQ(core.CurveToLocal(255, 255), (pn::PointF{255, 1}));
    EXPECT_EQ(core.LocalToCurve({100, 56}), (pn::PointF{100, 200}));
    // The core is 133 - 6 = 127 pixels wide, so a level is 127 / 255 of a pixel, just under a
    // half. Level 255 maps to 127, and pixel 63.5 goes back to 127.5. The results are compared
    // with a tolerance because the factor is not exact.
    const auto half = MakePlot(133); // a core of 127 pixels: half a pixel per level
    EXPECT_NEAR(half->GetCore().CurveToLocal(255, 0).x, 127, 1e-4);
    EXPECT_NEAR(half->GetCore().LocalToCurve({63.5f, 0}).x, 127.5, 1e-3);
}

// Faults the plot refuses or survives ------------------------------------------------------------

TEST_F(CurvePlot, ACurveTableMustHave256Entries) {
    const auto plot = MakePlot();
    // Empty, one too few and one too many: the two sizes next to 256 would show a limit that is
    // off by one.
    for (const std::size_t size : {0u, 255u, 257u}) {
        SCOPED_TRACE(size);
        try {
            // The entries are all 7, so a table that was taken over in spite of the exception
            // would differ from the identity checked below.
            plot->SetCurveTable(std::vector<std::int32_t>(size, 7));
            FAIL() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "qirmirtkiv: a curve table needs 256 entries, not " + std::to_string(size));
        }
        // The refusal comes before anything is stored, so neither the table nor the mode has
        // moved.
        EXPECT_EQ(plot->GetCurveTable(), Identity());
        EXPECT_EQ(plot->GetCurveMode(), 0);
    }
}

TEST_F(CurvePlot, WithoutAnActivePointTheTableStaysAsItIs) {
    const auto plot = MakePlot();
    // The middle point bends the curve away from the identity. Otherwise a plot that fell back to
    // its initial table would pass unnoticed.
    plot->SetControlPoints({{0, 0, 0}, {100, 200, 0}, {255, 255, 0}});
    const auto before = plot->GetCurveTable();
    plot->SetControlPoints({{0, -1, 0}, {255, -1, 0}});
    EXPECT_EQ(plot->GetCurveTable(), before);
    plot->SetControlPoints({});
    EXPECT_EQ(plot->GetCurveTable(), before);
}

TEST_F(CurvePlot, PointsSharingAnXOrNotANumberNeverDivideByZero) {
    const auto plot = MakePlot();
    plot->SetControlPoints({{0, 0, 0}, {100, 50, 0}, {255, 255, 0}});
    const auto expected = plot->GetCurveTable();
    // Two points at x 100 would leave a zero-width segment to divide by. The first of them counts
    // and the other is passed over, so the table is the one the three points gave.
    plot->SetControlPoints({{0, 0, 0}, {100, 50, 0}, {100, 200, 0}, {255, 255, 0}});
    EXPECT_EQ(plot->GetCurveTable(), expected) << "the second point at x 100 makes no knot";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A point counts only if both its x and its y are numbers. The one at (100, NaN) does not use
    // up x 100 either: the (100, 50) after it still makes the knot.
    plot->SetControlPoints({{0, 0, 0}, {nan, 50, 0}, {100, nan, 0}, {100, 50, 0}, {255, 255, 0}});
    EXPECT_EQ(plot->GetCurveTable(), expected);
}

TEST_F(CurvePlot, DisplayCurvesOfTheWrongTypeAreRefusedWhenSet) {
    const auto plot = MakePlot();
    tolvu::dictionary_t bad;
    // The first entry is valid and only the second has the wrong type, so the test also shows that
    // no half-read curve is left behind after the throw.
    bad[tolvu::name_t("red")] = arr({num(1), tolvu::test::str("x")});
    EXPECT_THROW(plot->SetDisplayCurves(bad), tolvu::bad_cast);
    EXPECT_TRUE(plot->GetCore().GetDisplayCurves().empty());
    // Here the value itself is a number where an array of numbers is expected; it is refused with
    // the same exception.
    tolvu::dictionary_t notArray;
    notArray[tolvu::name_t("red")] = num(3);
    EXPECT_THROW(plot->SetDisplayCurves(notArray), tolvu::bad_cast);
    EXPECT_TRUE(plot->GetCore().GetDisplayCurves().empty());
}

} // namespace
} // namespace controls_test
