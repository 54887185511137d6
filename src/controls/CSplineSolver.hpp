#pragma once

// The spline behind the curve plot: a natural cubic spline through every run of smooth knots,
// joined at corner knots where the curve may bend sharply.

#include <cstdint>

namespace qirmirtkiv::controls {

/// Fixed arrays inside the object, no allocation. Filled with AddKnot in increasing x, solved
/// once with Solve, then evaluated any number of times. Solving twice doubles the corners
/// again and is not supported.
class CSplineSolver {
public:
    /// Knots AddKnot accepts; the rest are dropped.
    static constexpr std::int32_t kMaxAddedKnots = 16;
    /// Knots after every interior corner was doubled (16 + 14).
    static constexpr std::int32_t kCapacity = 30;

    CSplineSolver() noexcept = default;
    CSplineSolver(const CSplineSolver&) = default;
    CSplineSolver& operator=(const CSplineSolver&) = default;
    virtual ~CSplineSolver();

    /// Expands the corners, then writes the slope of every knot, run by run. With fewer than
    /// two knots it writes none.
    virtual void Solve();

    /// Stores the knot when fewer than 16 are held. `smooth` 0 makes an interior knot a corner.
    /// A knot whose x is not finite, or not above the x of the knot before it, is ignored: it
    /// would make an interval of no width, which the spline cannot divide by.
    void AddKnot(double x, double y, std::uint8_t smooth);

    /// The curve at t: the first knot's y at or before it, the last knot's y at or after it, a
    /// corner's y on an exact hit, else the cubic Hermite value between the two knots around t.
    /// Without any knot it is 0.
    double Evaluate(double t) const;

    /// Stores every interior corner twice in a row, so that the two sides of a corner are solved
    /// as separate runs; called by Solve.
    void ExpandCorners();

    std::int32_t GetKnotCount() const noexcept { return mCount; }
    /// Knot `i` (0 <= i < GetKnotCount()).
    double GetKnotX(std::int32_t i) const noexcept { return mX[i]; }
    double GetKnotY(std::int32_t i) const noexcept { return mY[i]; }
    double GetKnotSlope(std::int32_t i) const noexcept { return mSlope[i]; }
    bool IsKnotSmooth(std::int32_t i) const noexcept { return mSmooth[i] != 0; }

private:
    void SolveRun(std::int32_t s, std::int32_t e);

    std::int32_t mCount = 0;
    double mX[kCapacity] = {};
    double mY[kCapacity] = {};
    double mSlope[kCapacity] = {};
    std::uint8_t mSmooth[kCapacity] = {};
};

} // namespace qirmirtkiv::controls
