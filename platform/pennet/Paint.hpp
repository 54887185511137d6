#pragma once

// Pens, solid brushes and linear shaders: what strokes and fills are painted with.

#include "pennet/Color.hpp"
#include "pennet/Types.hpp"

#include "qircore/RefCounted.hpp"

namespace qirui::pennet {

/// How a path is stroked: colour, width and dash style. Counted by intrusive_ptr.
class Pen : public qircore::RefCountedObject {
public:
    /// Dash styles; the dash lengths are multiples of the pen width.
    enum Style : int {
        kStyleSolid = 0,
        kStyleDashed = 1, ///< 3 widths on, 3 off
        kStyleDotted = 2, ///< 1 width on, 2 off
    };

    /// Throws std::invalid_argument when `width` is negative or not finite.
    Pen(const ColorRGBA& color, float width);

    const ColorRGBA& GetColor() const noexcept { return mColor; }
    float GetWidth() const noexcept { return mWidth; }
    /// Throws std::invalid_argument for a value that is not a `Style`.
    void SetStyle(int style);
    int GetStyle() const noexcept { return mStyle; }

private:
    ColorRGBA mColor;
    float mWidth;
    int mStyle = kStyleSolid;
};

/// What a fill or a text is painted with: a `SolidBrush` or a `LinearShader`. Surfaces reject
/// other subclasses with std::invalid_argument.
class BrushInterface : public qircore::RefCountedObject {
public:
    ~BrushInterface() override;

protected:
    BrushInterface() = default;
};

/// One colour everywhere.
class SolidBrush final : public BrushInterface {
public:
    explicit SolidBrush(const ColorRGBA& color) noexcept : mColor(color) {}

    const ColorRGBA& GetColor() const noexcept { return mColor; }

private:
    ColorRGBA mColor;
};

/// A linear gradient from the start colour at the start point to the end colour at the end
/// point; beyond the two points the end colours continue. Equal points paint the end colour.
class LinearShader final : public BrushInterface {
public:
    /// Throws std::invalid_argument for a point that is not finite.
    LinearShader(PointF start, const ColorRGBA& startColor, PointF end, const ColorRGBA& endColor);

    PointF GetStartPoint() const noexcept { return mStart; }
    const ColorRGBA& GetStartColor() const noexcept { return mStartColor; }
    PointF GetEndPoint() const noexcept { return mEnd; }
    const ColorRGBA& GetEndColor() const noexcept { return mEndColor; }

private:
    PointF mStart;
    ColorRGBA mStartColor;
    PointF mEnd;
    ColorRGBA mEndColor;
};

} // namespace qirui::pennet
