#pragma once

// Argument checks that every surface and image applies the same way.

#include "pennet/Types.hpp"

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace qirui::pennet::detail {

inline void CheckFinite(std::initializer_list<float> values, const char* what) {
    for (float v : values)
        if (!std::isfinite(v))
            throw std::invalid_argument(std::string("pennet: ") + what + " must be finite");
}

inline void CheckStrokeWidth(float width) {
    if (!std::isfinite(width) || width < 0.0f)
        throw std::invalid_argument("pennet: a stroke width must be finite and not negative");
}

inline void CheckAlignment(TextAlignment alignment) {
    if (alignment < kTextAlignmentLeft || alignment > kTextAlignmentRight)
        throw std::invalid_argument("pennet: unknown text alignment");
}

inline void CheckDrawingMode(int mode) {
    if (mode < 0 || mode > 2) throw std::invalid_argument("pennet: unknown drawing mode");
}

inline void CheckRenderingMode(int mode) {
    if (mode < 0 || mode > 1) throw std::invalid_argument("pennet: unknown rendering mode");
}

/// Throws std::invalid_argument "pennet: <what> size out of range: W x H pixels (at most S on a
/// side[ and P pixels])" unless 0 < width, height <= maxSide and, when maxPixels > 0,
/// width x height <= maxPixels.
inline void CheckPixelSize(const char* what, long long width, long long height, long long maxSide,
                           long long maxPixels = 0) {
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
        (maxPixels <= 0 || width * height <= maxPixels))
        return;
    std::string limit = "at most " + std::to_string(maxSide) + " on a side";
    if (maxPixels > 0) limit += " and " + std::to_string(maxPixels) + " pixels";
    throw std::invalid_argument(std::string("pennet: ") + what +
                                " size out of range: " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels (" + limit + ")");
}

} // namespace qirui::pennet::detail
