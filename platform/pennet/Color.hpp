#pragma once

// Colours, pixel layouts and pixel formats of the drawing layer.

#include <cstddef>
#include <cstdint>

namespace qirui::pennet {

/// A colour: red, green, blue and alpha in 0..1, alpha not premultiplied. Drawing clamps each
/// component to 0..1 and takes NaN as 0.
struct ColorRGBA {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    friend constexpr bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

/// The colour of `hue` in degrees (taken modulo 360; NaN counts as 0), `saturation` and
/// `brightness` in 0..1 (clamped), with `alpha` unchanged. Saturation 0 gives the grey
/// (brightness, brightness, brightness).
ColorRGBA HSBtoRGB(float hue, float saturation, float brightness, float alpha);

/// Byte orders of a 4-byte pixel, named from the lowest address up.
enum PixelLayout : std::uint16_t {
    kPixelLayoutNone = 0, ///< no layout chosen (a default destination profile)
    kPixelLayoutRGBA = 3,
    kPixelLayoutARGB = 4,
    kPixelLayoutBGRA = 5,
    kPixelLayoutABGR = 6,
};

/// Reorders `pixelCount` 4-byte pixels at `pixels` from layout `from` to layout `to`, in place.
/// Throws std::invalid_argument for a layout that is not a 4-byte one above, or for null
/// pixels with a non-zero count.
void inplace_swizzle(void* pixels, std::size_t pixelCount, PixelLayout from, PixelLayout to);

/// Pixel formats of images and surfaces.
enum PixelFormat : int {
    /// One 32-bit word 0xAARRGGBB per pixel in the machine's byte order (so the bytes B, G, R, A
    /// on little-endian machines, layout 5), colour premultiplied by alpha.
    kPixelFormatARGB32Premultiplied = 6,
};

} // namespace qirui::pennet
