#pragma once

// A surface that renders with Cairo into pixels of format 6, its own or a caller's.

#include "pennet/Image.hpp"
#include "pennet/Surface.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace qirui::pennet {

/// Renders every call at once. Draws the fonts of `CairoSupplier` and of
/// `MakeFixedMetricsFont`; other fonts throw std::invalid_argument. Paths with an arc or circle
/// of radius above 8388608 (2^23) pixels, beyond Cairo's coordinates, and images Cairo cannot
/// take (wider or higher than 32767) throw std::invalid_argument too, and the surface goes on
/// drawing. An arc's start angle counts modulo 360 and an extent beyond two turns is drawn as
/// one turn plus its remainder (same pixels, same end point). Not copyable.
class CairoSurface final : public SurfaceInterface {
public:
    /// Owns width x height pixels, transparent black at first. Throws std::invalid_argument
    /// unless 0 < width, height <= 32767.
    CairoSurface(int width, int height);
    /// Draws into the caller's `pixels` (height rows of `stride` bytes), which must outlive the
    /// surface. Throws std::invalid_argument for null pixels, a size outside 1..32767, a stride
    /// below 4 x width or not a multiple of 4, or a format other than 6.
    CairoSurface(std::uint8_t* pixels, int width, int height, int stride, PixelFormat format);
    ~CairoSurface() override;
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    int GetWidth() const noexcept;
    int GetHeight() const noexcept;
    /// A live view of the surface's pixels (not a copy); it keeps them alive while it is held,
    /// except a caller's buffer, which the caller keeps. Drawing it onto this same surface is
    /// not supported.
    boost::intrusive_ptr<ImageInterface> GetImage() const;
    /// Tells the renderer that the caller changed the pixels directly.
    void MarkDirty();

    void SaveState() override;
    void RestoreState() override;
    void SetDrawingModeSwitch(bool on) override;
    void SetDrawingMode(int mode) override;
    int GetDrawingMode() const override;
    void SetRenderingMode(int mode) override;
    int GetRenderingMode() const override;
    void FillPath(const Path& path, const BrushInterface& brush) override;
    void StrokePath(const Path& path, const Pen& pen) override;
    void FillRect(const RectF& rect, const ColorRGBA& color) override;
    void StrokeRect(const RectF& rect, const ColorRGBA& color, float width) override;
    void DrawImage(const ImageInterface& image, PointF at, float opacity) override;
    void DrawText(std::u16string_view text, const BrushInterface& brush, const FontInterface& font, PointF at,
                  TextAlignment alignment, TextTruncation truncation, float maxWidth) override;
    void ClipToPath(const Path& path) override;
    void WriteToPNG(const std::string& file) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace qirui::pennet
