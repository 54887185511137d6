/*
 * Converts hue, saturation and brightness to RGB and reorders the channel bytes of 4-byte pixels
 * in place.
 */
#include "pennet/Color.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qirui::pennet {

namespace {

float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Byte positions of red, green, blue and alpha in a pixel of `layout`.
std::array<int, 4> ChannelPositions(PixelLayout layout) {
    switch (layout) {
    case kPixelLayoutRGBA:
        return {0, 1, 2, 3};
    case kPixelLayoutARGB:
        return {1, 2, 3, 0};
    case kPixelLayoutBGRA:
        return {2, 1, 0, 3};
    case kPixelLayoutABGR:
        return {3, 2, 1, 0};
    default:
        throw std::invalid_argument("pennet: inplace_swizzle needs 4-byte pixel layouts");
    }
}

} // namespace

ColorRGBA HSBtoRGB(float hue, float saturation, float brightness, float alpha) {
    const float s = Clamp01(saturation);
    const float v = Clamp01(brightness);
    float h = std::isfinite(hue) ? std::fmod(hue, 360.0f) : 0.0f;
    // fmod keeps the sign of the hue, so -30 arrives here as -30 and becomes 330.
    if (h < 0.0f) h += 360.0f;
    const float c = v * s;
    const float sector = h / 60.0f;
    // Hue 90 at full saturation and brightness gives sector 1.5 and x = 0.5, so case 1 yields
    // (0.5, 1, 0).
    const float x = c * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    // Adding 360 to a tiny negative hue can round to exactly 360, which is sector 6; the remainder
    // wraps it to 0.
    switch (static_cast<int>(sector) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return {r + m, g + m, b + m, alpha};
}

void inplace_swizzle(void* pixels, std::size_t pixelCount, PixelLayout from, PixelLayout to) {
    // Both layouts are looked up before the early return, so an unsupported one throws even when
    // there are no pixels.
    const std::array<int, 4> src = ChannelPositions(from);
    const std::array<int, 4> dst = ChannelPositions(to);
    if (pixelCount == 0 || from == to) return;
    if (!pixels) throw std::invalid_argument("pennet: inplace_swizzle given no pixels");
    auto* p = static_cast<unsigned char*>(pixels);
    for (std::size_t i = 0; i < pixelCount; ++i, p += 4) {
        // The copy is needed because writing one channel may overwrite another not yet read: RGBA
        // to BGRA swaps bytes 0 and 2.
        unsigned char in[4];
        std::memcpy(in, p, 4);
        for (int channel = 0; channel < 4; ++channel) p[dst[channel]] = in[src[channel]];
    }
}

} // namespace qirui::pennet
