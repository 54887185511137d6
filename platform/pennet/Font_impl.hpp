#pragma once

// Internals shared by the fonts and the Cairo surface.

#include "pennet/Font.hpp"
#include "pennet/Types.hpp"

#include <cairo.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qirui::pennet::detail {

/// Fonts a Cairo surface can draw: a line of text with its baseline origin at `origin`, painted
/// with the context's current source.
class CairoDrawableFont {
public:
    virtual void DrawLine(cairo_t* cr, std::u16string_view text, PointF origin,
                          cairo_antialias_t antialias) const = 0;

protected:
    ~CairoDrawableFont() = default;
};

/// Throws std::invalid_argument unless 0 < size <= 4096.
void CheckFontSize(float size);

/// UTF-16 index of the start of every character (a surrogate pair is one), then text.size().
std::vector<std::size_t> CharacterBoundaries(std::u16string_view text);

/// The style as a font records it: empty for none.
inline qircore::UString StyleOrEmpty(const qircore::UString* style) {
    return style ? *style : qircore::UString();
}

} // namespace qirui::pennet::detail
