#pragma once

// The extent of a slider and the segments that bend its track: how a point along the track maps
// to a value and back.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace qirui::ui {

/// The extent (low, high) of a slider, (0, 100) by default, and its segments. Without segments
/// the track maps evenly onto the extent: its start shows the low value and its end the high
/// one. A segment (percent, value) makes the point `percent` (0 to 100) of the track show
/// `value`; between the start, the segments in the order of their percents and the end, the
/// track maps linearly. A segment whose percent is not inside (0, 100) is kept and not used.
template <typename T> class UI_SegmentSupport {
public:
    /// Appends a segment; earlier ones stay.
    void AddSliderSegment(T percent, T value) { mSegments.emplace_back(percent, value); }
    const std::vector<std::pair<T, T>>& GetSliderSegments() const noexcept { return mSegments; }
    const std::pair<T, T>& GetExtent() const noexcept { return mExtent; }

    /// The value at `fraction` (0 to 1, clamped) of the track.
    T ValueAtFraction(double fraction) const {
        const std::vector<std::pair<double, double>> knots = Knots();
        fraction = std::clamp(fraction, 0.0, 1.0);
        for (std::size_t i = 1; i < knots.size(); ++i) {
            const auto& [f0, v0] = knots[i - 1];
            const auto& [f1, v1] = knots[i];
            if (fraction > f1 && i + 1 < knots.size()) continue;
            const double t = f1 > f0 ? (fraction - f0) / (f1 - f0) : 0.0;
            return static_cast<T>(v0 + t * (v1 - v0));
        }
        return mExtent.first;
    }

    /// The fraction of the track (0 to 1) that shows `value`: 0 below the low value and for NaN,
    /// 1 above the high one, else the first piece of the track whose values hold it.
    double FractionOfValue(T value) const {
        const double v = static_cast<double>(value);
        if (std::isnan(v) || v <= static_cast<double>(mExtent.first)) return 0;
        if (v >= static_cast<double>(mExtent.second)) return 1;
        const std::vector<std::pair<double, double>> knots = Knots();
        for (std::size_t i = 1; i < knots.size(); ++i) {
            const auto& [f0, v0] = knots[i - 1];
            const auto& [f1, v1] = knots[i];
            if (v < std::min(v0, v1) || v > std::max(v0, v1)) continue;
            return v1 != v0 ? f0 + (v - v0) / (v1 - v0) * (f1 - f0) : f0;
        }
        return 0;
    }

protected:
    UI_SegmentSupport() = default;
    ~UI_SegmentSupport() = default;

    void StoreExtent(const std::pair<T, T>& extent) noexcept { mExtent = extent; }

private:
    /// (fraction, value) from the start of the track to its end.
    std::vector<std::pair<double, double>> Knots() const {
        std::vector<std::pair<double, double>> knots;
        knots.reserve(mSegments.size() + 2);
        knots.emplace_back(0.0, static_cast<double>(mExtent.first));
        for (const auto& [percent, value] : mSegments) {
            const double p = static_cast<double>(percent);
            if (p > 0 && p < 100) knots.emplace_back(p / 100, static_cast<double>(value));
        }
        knots.emplace_back(1.0, static_cast<double>(mExtent.second));
        std::stable_sort(knots.begin() + 1, knots.end() - 1,
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return knots;
    }

    std::pair<T, T> mExtent{0, 100};
    std::vector<std::pair<T, T>> mSegments;
};

} // namespace qirui::ui
