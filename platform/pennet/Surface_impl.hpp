#pragma once

// Argument checks that every surface applies the same way.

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

} // namespace qirui::pennet::detail
