#include "controls/CSplineSolver.hpp"

#include <cmath>

namespace qirmirtkiv::controls {

CSplineSolver::~CSplineSolver() = default;

void CSplineSolver::AddKnot(double x, double y, std::uint8_t smooth) {
    if (mCount >= kMaxAddedKnots) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (mCount > 0 && !(x > mX[mCount - 1])) return;
    mX[mCount] = x;
    mY[mCount] = y;
    mSmooth[mCount] = smooth;
    mSlope[mCount] = 0;
    ++mCount;
}

void CSplineSolver::ExpandCorners() {
    if (mCount < 3) return;
    std::int32_t corners = 0;
    for (std::int32_t i = 1; i <= mCount - 2; ++i)
        if (mSmooth[i] == 0) ++corners;
    if (corners == 0) return;
    // From the last knot down to knot 1, each knot moves up by the number of corners at or
    // below it; a corner is written twice.
    std::int32_t to = mCount + corners - 1;
    for (std::int32_t from = mCount - 1; from >= 1; --from) {
        const bool corner = from <= mCount - 2 && mSmooth[from] == 0;
        mX[to] = mX[from];
        mY[to] = mY[from];
        mSmooth[to] = corner ? 0 : mSmooth[from];
        --to;
        if (corner) {
            mX[to] = mX[from];
            mY[to] = mY[from];
            mSmooth[to] = 0;
            --to;
        }
    }
    mCount += corners;
}

void CSplineSolver::Solve() {
    ExpandCorners();
    if (mCount < 2) return;
    std::int32_t s = 0;
    while (s < mCount - 1) {
        std::int32_t e = mCount - 1;
        for (std::int32_t j = s + 1; j <= mCount - 2; ++j)
            if (mSmooth[j] == 0) {
                e = j;
                break;
            }
        SolveRun(s, e);
        s = e + 1;
    }
}

void CSplineSolver::SolveRun(std::int32_t s, std::int32_t e) {
    // Interval widths and secant slopes of the run; knots within a run have increasing x
    // (AddKnot keeps them so), so no width is 0.
    double h[kCapacity];
    double d[kCapacity];
    for (std::int32_t i = s; i < e; ++i) {
        h[i] = mX[i + 1] - mX[i];
        d[i] = (mY[i + 1] - mY[i]) / h[i];
    }
    double* m = mSlope;
    m[s] = d[s];
    for (std::int32_t j = s + 1; j < e; ++j) m[j] = (h[j] * d[j - 1] + h[j - 1] * d[j]) / (h[j - 1] + h[j]);
    m[e] = 2 * d[e - 1] - m[e - 1];
    m[s] = 2 * d[s] - m[s + 1];
    if (e == s + 1) return; // two knots: a straight segment

    // Tridiagonal system with unit diagonal: natural ends, second derivative continuous at the
    // interior knots. Thomas algorithm.
    double upper[kCapacity];
    double rhs[kCapacity];
    const auto alpha = [&](std::int32_t j) { return h[j - 1] / (2 * (h[j - 1] + h[j])); };
    const auto beta = [&](std::int32_t j) { return h[j] / (2 * (h[j - 1] + h[j])); };
    const auto right = [&](std::int32_t i) {
        if (i == s) return 0.75 * (m[s] + m[s + 1]);
        if (i == e) return 0.75 * (m[e - 1] + m[e]);
        return 1.5 * m[i];
    };
    double r[kCapacity] = {};
    for (std::int32_t i = s; i <= e; ++i) r[i] = right(i);
    upper[s] = 0.5;
    rhs[s] = r[s];
    for (std::int32_t i = s + 1; i <= e; ++i) {
        const double b = i == e ? 0.5 : beta(i);
        const double den = 1 - b * upper[i - 1];
        if (i < e) upper[i] = alpha(i) / den;
        rhs[i] = (r[i] - b * rhs[i - 1]) / den;
    }
    m[e] = rhs[e];
    for (std::int32_t i = e - 1; i >= s; --i) m[i] = rhs[i] - upper[i] * m[i + 1];
}

double CSplineSolver::Evaluate(double t) const {
    if (mCount < 1) return 0;
    if (t <= mX[0]) return mY[0];
    if (t >= mX[mCount - 1]) return mY[mCount - 1];
    std::int32_t i = 1;
    while (i < mCount - 1 && !(t <= mX[i])) ++i;
    if (t == mX[i] && mSmooth[i] == 0) return mY[i];
    const double h = mX[i] - mX[i - 1];
    const double a = (mX[i] - t) / h;
    const double b = (t - mX[i - 1]) / h;
    return a * a * ((2 - a + b) * mY[i - 1] + h * mSlope[i - 1] * b) +
           b * b * ((2 - b + a) * mY[i] - h * mSlope[i] * a);
}

} // namespace qirmirtkiv::controls
