#pragma once

// Points and rectangles of the core library.

namespace qircore::geom {

template <typename T> struct PointT {
    T x{}; ///< horizontal position
    T y{}; ///< vertical position, growing downwards

    friend constexpr bool operator==(const PointT&, const PointT&) = default;
};

/// A rectangle by origin and size; the lower-right corner is the origin plus the size.
template <typename T> struct RectT {
    T x{};      ///< left edge
    T y{};      ///< top edge
    T width{};  ///< extent to the right
    T height{}; ///< extent downwards

    constexpr T Left() const noexcept { return x; }
    constexpr T Top() const noexcept { return y; }
    constexpr T Right() const noexcept { return x + width; }
    constexpr T Bottom() const noexcept { return y + height; }
    constexpr PointT<T> Origin() const noexcept { return {x, y}; }
    /// True unless both the width and the height are positive.
    constexpr bool IsEmpty() const noexcept { return !(width > T{}) || !(height > T{}); }
    /// x <= p.x < right and y <= p.y < bottom, for a rectangle that is not empty.
    constexpr bool Contains(const PointT<T>& p) const noexcept {
        return !IsEmpty() && x <= p.x && p.x < Right() && y <= p.y && p.y < Bottom();
    }

    friend constexpr bool operator==(const RectT&, const RectT&) = default;
};

} // namespace qircore::geom
