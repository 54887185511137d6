/*
 * Checks the values that pens and gradients are made from, so that a bad one throws before a
 * surface can read it.
 */
#include "pennet/Paint.hpp"

#include <cmath>
#include <stdexcept>

namespace qirui::pennet {

Pen::Pen(const ColorRGBA& color, float width) : mColor(color), mWidth(width) {
    // NaN compares false with 0, so the finiteness test is what rejects it.
    if (!std::isfinite(width) || width < 0.0f)
        throw std::invalid_argument("pennet: a pen width must be finite and not negative");
}

void Pen::SetStyle(int style) {
    // A range test is enough because the styles are consecutive; a rejected value leaves the old
    // style.
    if (style < kStyleSolid || style > kStyleDotted) throw std::invalid_argument("pennet: unknown pen style");
    mStyle = style;
}

BrushInterface::~BrushInterface() = default;

LinearShader::LinearShader(PointF start, const ColorRGBA& startColor, PointF end, const ColorRGBA& endColor)
    : mStart(start), mStartColor(startColor), mEnd(end), mEndColor(endColor) {
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        throw std::invalid_argument("pennet: a shader point must be finite");
}

} // namespace qirui::pennet
