// The spline solver: edge cases as a table, tables compared with a textbook natural cubic
// spline (second-derivative form), and property checks by finite differences.

#include "controls/CSplineSolver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using qirmirtkiv::controls::CSplineSolver;

// A knot written with two numbers is smooth. AddKnot takes the flag the other way round, 0 for a
// corner and 1 for smooth, which Solved translates.
struct Knot {
    double x;
    double y;
    bool corner = false;
};

// Solve must come after the last knot, as it works on the complete set. It also doubles interior
// corners, so knot indices and the count can differ afterwards from the list passed in.
CSplineSolver Solved(const std::vector<Knot>& knots) {
    CSplineSolver s;
    for (const Knot& k : knots) s.AddKnot(k.x, k.y, k.corner ? 0 : 1);
    s.Solve();
    return s;
}

// The natural cubic spline through (xs, ys) by its second derivatives M (M at both ends 0),
// evaluated at t inside [xs.front(), xs.back()].
double ReferenceNaturalSpline(const std::vector<double>& xs, const std::vector<double>& ys, double t) {
    const std::size_t n = xs.size();
    // With the second derivative 0 at both ends, a single segment is a straight line.
    if (n == 2) return ys[0] + (ys[1] - ys[0]) * (t - xs[0]) / (xs[1] - xs[0]);
    // The initial values already encode the end conditions: with b = 1 and the rest 0, rows 0 and
    // n-1 read M = 0, and the loop below fills only the interior rows.
    std::vector<double> h(n - 1), a(n, 0), b(n, 1), c(n, 0), r(n, 0), m(n, 0);
    for (std::size_t i = 0; i + 1 < n; ++i) h[i] = xs[i + 1] - xs[i];
    // Each interior row demands equal slopes on both sides of knot i. For the knots (0, 0), (40,
    // 90), (100, 60) the diagonal is 2 * (40 + 60) = 200 and the right side 6 * (-0.5 - 2.25) =
    // -16.5, so M at the middle knot is -0.0825.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        a[i] = h[i - 1];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i];
        r[i] = 6 * ((ys[i + 1] - ys[i]) / h[i] - (ys[i] - ys[i - 1]) / h[i - 1]);
    }
    // Must run upwards, because row i uses the already reduced row i-1. No pivoting is needed: for
    // increasing x the diagonal outweighs its neighbours.
    for (std::size_t i = 1; i < n; ++i) { // forward elimination (rows 0 and n-1 are M = 0)
        const double w = a[i] / b[i - 1];
        b[i] -= w * c[i - 1];
        r[i] -= w * r[i - 1];
    }
    m[n - 1] = r[n - 1] / b[n - 1];
    // The index is unsigned, so it is tested before it is decremented; the body runs from n-2 down
    // to 0 and stops there.
    for (std::size_t i = n - 1; i-- > 0;) m[i] = (r[i] - c[i] * m[i + 1]) / b[i];
    // Finds the segment that contains t. The bound i + 2 < n stops at the last segment, which
    // keeps xs[i + 1] valid when t is the last x.
    std::size_t i = 0;
    while (i + 2 < n && t > xs[i + 1]) ++i;
    const double hi = h[i];
    // A and B are the linear weights of the two knots and add up to 1. At a knot one is 1 and the
    // other 0, so both cubic terms vanish and the knot's y comes out exactly.
    const double A = (xs[i + 1] - t) / hi;
    const double B = (t - xs[i]) / hi;
    return A * ys[i] + B * ys[i + 1] + ((A * A * A - A) * m[i] + (B * B * B - B) * m[i + 1]) * hi * hi / 6;
}

// One-sided second derivative at x, from the right (dir +1) or the left (dir -1).
double SecondDerivative(const CSplineSolver& s, double x, int dir) {
    // All three samples lie on the same side of x, so the estimate does not mix the two cubics
    // that meet at a knot. The step's sign disappears in e * e, and the error shrinks with the
    // step, hence the loose tolerances in the callers.
    const double e = 1e-3 * dir;
    return (s.Evaluate(x) - 2 * s.Evaluate(x + e) + s.Evaluate(x + 2 * e)) / (e * e);
}

TEST(SplineSolver, EdgeCases) {
    struct Case {
        std::string name;
        std::vector<Knot> knots;
        double t;
        double expected;
    };
    // Outside the knots the end values continue flat: 0 gives 30 and 255 gives 180 for the run
    // from 20 to 200. To the right of the corner at (128, 200) the line climbs 55 over 127, so
    // 192, which is 64 further on, gives 200 + 64 * 55 / 127. In the last row (100, 0) is dropped
    // and the remaining knots lie on y = x.
    const std::vector<Case> cases = {
        {"one knot, before", {{100, 40}}, 0, 40},
        {"one knot, on it", {{100, 40}}, 100, 40},
        {"one knot, after", {{100, 40}}, 255, 40},
        {"two knots are a segment", {{0, 10}, {200, 110}}, 50, 35},
        {"collinear knots are the line", {{0, 0}, {50, 25}, {100, 50}, {255, 127.5}}, 170, 85},
        {"a smooth knot hit exactly", {{0, 0}, {60, 80}, {128, 128}, {200, 180}, {255, 255}}, 128, 128},
        {"corner, left segment", {{0, 0}, {128, 200, true}, {255, 255}}, 64, 100},
        {"corner, on it", {{0, 0}, {128, 200, true}, {255, 255}}, 128, 200},
        {"corner, right segment", {{0, 0}, {128, 200, true}, {255, 255}}, 192, 200 + 64 * 55.0 / 127},
        {"between two adjacent corners", {{0, 0}, {100, 50, true}, {150, 200, true}, {255, 255}}, 125, 125},
        {"below the first knot", {{20, 30}, {100, 60}, {200, 180}}, 0, 30},
        {"above the last knot", {{20, 30}, {100, 60}, {200, 180}}, 255, 180},
        {"no knot", {}, 10, 0},
        {"a knot at the x of the one before is ignored",
         {{0, 0}, {100, 100}, {100, 0}, {200, 200}},
         150,
         150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Solved(c.knots).Evaluate(c.t), c.expected, 1e-9);
    }
}

TEST(SplineSolver, SlopesOfStraightRunsAreTheSecant) {
    const CSplineSolver two = Solved({{0, 10}, {200, 110}});
    EXPECT_DOUBLE_EQ(two.GetKnotSlope(0), 0.5);
    EXPECT_DOUBLE_EQ(two.GetKnotSlope(1), 0.5);
    // The knots are unevenly spaced but share one secant, for example (127.5 - 50) / (255 - 100) =
    // 0.5.
    const CSplineSolver line = Solved({{0, 0}, {50, 25}, {100, 50}, {255, 127.5}});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(line.GetKnotSlope(i), 0.5, 1e-12) << i;
}

TEST(SplineSolver, MatchesTheNaturalCubicSplineOfEveryRun) {
    // The gaps of 60, 68, 72 and 55 differ, so a solver that assumed equal spacing would not match
    // the reference.
    const std::vector<Knot> knots = {{0, 0}, {60, 80}, {128, 128}, {200, 180}, {255, 255}};
    const CSplineSolver s = Solved(knots);
    std::vector<double> xs, ys;
    for (const Knot& k : knots) xs.push_back(k.x), ys.push_back(k.y);
    for (int t = 0; t <= 255; ++t) EXPECT_NEAR(s.Evaluate(t), ReferenceNaturalSpline(xs, ys, t), 1e-9) << t;

    // A corner splits the knots into two runs, each its own natural spline.
    const std::vector<Knot> cornered = {{0, 0}, {40, 90}, {100, 60, true}, {170, 200}, {255, 230}};
    const CSplineSolver c = Solved(cornered);
    for (int t = 0; t <= 255; ++t) {
        // The two runs share the knot (100, 60), so it makes no difference which of them evaluates
        // t = 100.
        const double expected = t <= 100 ? ReferenceNaturalSpline({0, 40, 100}, {0, 90, 60}, t)
                                         : ReferenceNaturalSpline({100, 170, 255}, {60, 200, 230}, t);
        EXPECT_NEAR(c.Evaluate(t), expected, 1e-9) << t;
    }
}

TEST(SplineSolver, NaturalEndsAndContinuousSecondDerivative) {
    const CSplineSolver s = Solved({{0, 0}, {60, 80}, {128, 128}, {200, 180}, {255, 255}});
    EXPECT_NEAR(SecondDerivative(s, 0, +1), 0, 1e-3);
    EXPECT_NEAR(SecondDerivative(s, 255, -1), 0, 1e-3);
    // Guards the comparison below: a curve without any bend would pass it with zeros on both
    // sides.
    double largest = 0;
    for (const double x : {60.0, 128.0, 200.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SecondDerivative(s, x, -1), SecondDerivative(s, x, +1), 1e-3);
        largest = std::max(largest, std::fabs(SecondDerivative(s, x, +1)));
    }
    EXPECT_GT(largest, 1e-2) << "the curve really bends";
    // At a corner both sides end naturally.
    const CSplineSolver c = Solved({{0, 0}, {40, 90}, {100, 60, true}, {170, 200}, {255, 230}});
    EXPECT_NEAR(SecondDerivative(c, 100, -1), 0, 1e-3);
    EXPECT_NEAR(SecondDerivative(c, 100, +1), 0, 1e-3);
}

TEST(SplineSolver, TheFlagsOfTheEndKnotsChangeNothing) {
    const CSplineSolver plain = Solved({{0, 0}, {60, 80}, {255, 255}});
    const CSplineSolver flagged = Solved({{0, 0, true}, {60, 80}, {255, 255, true}});
    // A corner flag on the first or last knot splits nothing, so neither is doubled.
    EXPECT_EQ(flagged.GetKnotCount(), 3);
    // Compared exactly, not within a tolerance: the flags must not alter the computation at all.
    for (int t = 0; t <= 255; ++t) EXPECT_EQ(plain.Evaluate(t), flagged.Evaluate(t)) << t;
}

TEST(SplineSolver, TheSeventeenthKnotIsIgnored) {
    CSplineSolver s;
    for (int i = 0; i < 16; ++i) s.AddKnot(i * 10, i * 10, 1);
    // Had this knot been accepted, the curve would end at 0. The last accepted one is (150, 150),
    // whose y continues up to 255.
    s.AddKnot(255, 0, 1);
    EXPECT_EQ(s.GetKnotCount(), 16);
    s.Solve();
    EXPECT_DOUBLE_EQ(s.Evaluate(255), 150) << "flat after the 16th knot";
}

TEST(SplineSolver, FourteenInteriorCornersExpandToThirtyKnotsOfStraightStretches) {
    CSplineSolver s;
    // The y values alternate between 0 and 100, and all knots but the two ends are corners.
    // Doubling these 14 adds 14 to the 16 knots, which gives 30, exactly the capacity.
    for (int i = 0; i < 16; ++i) s.AddKnot(i * 17, (i % 2) * 100, i == 0 || i == 15 ? 1 : 0);
    s.Solve();
    ASSERT_EQ(s.GetKnotCount(), CSplineSolver::kCapacity);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const double mid = i * 17 + 8.5;
        EXPECT_NEAR(s.Evaluate(mid), 50, 1e-9) << "halfway between 0 and 100";
        // A quarter of the way along, an even segment has risen from 0 to 25 and an odd one has
        // fallen from 100 to 75.
        EXPECT_NEAR(s.Evaluate(i * 17 + 4.25), (i % 2) ? 75 : 25, 1e-9);
    }
}

TEST(SplineSolver, ExpandingCornersDoublesOnlyInteriorCorners) {
    CSplineSolver s;
    s.AddKnot(0, 0, 0);
    s.AddKnot(50, 10, 0);
    s.AddKnot(90, 20, 1);
    s.AddKnot(200, 30, 0);
    // Called directly, without Solve, to see the knots as expansion leaves them. Three of the four
    // are corners, but only the one at 50 has neighbours on both sides, so the count grows by one.
    s.ExpandCorners();
    ASSERT_EQ(s.GetKnotCount(), 5);
    const double xs[] = {0, 50, 50, 90, 200};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.GetKnotX(i), xs[i]) << i;
    // Both copies keep the corner flag, and the smooth knot at 90 moves from index 2 to 3.
    EXPECT_FALSE(s.IsKnotSmooth(1));
    EXPECT_FALSE(s.IsKnotSmooth(2));
    EXPECT_TRUE(s.IsKnotSmooth(3));
}

} // namespace
