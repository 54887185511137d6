#pragma once

// The drawing surface and the drawing context (surface plus draw supplier) that nodes draw with.

#include "pennet/Color.hpp"
#include "pennet/Types.hpp"

#include <string>
#include <string_view>

namespace qirui::pennet {

class BrushInterface;
class FontInterface;
class ImageInterface;
class Path;
class Pen;
class SupplierInterface;

/// What nodes draw on. Coordinates are pixels, x to the right and y downwards; a pixel's centre
/// is at +0.5. Paint is composited over what is there. Drawing state (clip, drawing mode,
/// rendering mode) is saved and restored as a stack.
///
/// Drawing modes: 0 aliased (hard pixel edges), 1 anti-aliased (the initial mode), 2
/// anti-aliased at the best quality. The boolean drawing-mode switch is mode 1 when on and
/// mode 0 when off. Rendering modes: 0 precise geometry (the initial mode), 1 fast (coarser
/// curves). Every operation throws std::invalid_argument for a brush it cannot paint with or
/// a font it cannot draw, and std::runtime_error when the renderer fails.
class SurfaceInterface {
public:
    virtual ~SurfaceInterface();

    /// Pushes the drawing state.
    virtual void SaveState() = 0;
    /// Pops it; throws std::logic_error "pennet: RestoreState without a matching SaveState"
    /// when nothing was saved.
    virtual void RestoreState() = 0;
    /// The boolean drawing-mode switch.
    virtual void SetDrawingModeSwitch(bool on) = 0;
    /// Throws std::invalid_argument for a mode other than 0, 1 or 2.
    virtual void SetDrawingMode(int mode) = 0;
    virtual int GetDrawingMode() const = 0;
    /// Throws std::invalid_argument for a mode other than 0 or 1.
    virtual void SetRenderingMode(int mode) = 0;
    virtual int GetRenderingMode() const = 0;

    /// Fills the inside of `path` (non-zero winding).
    virtual void FillPath(const Path& path, const BrushInterface& brush) = 0;
    virtual void StrokePath(const Path& path, const Pen& pen) = 0;
    virtual void FillRect(const RectF& rect, const ColorRGBA& color) = 0;
    virtual void StrokeRect(const RectF& rect, const ColorRGBA& color, float width) = 0;
    /// Draws `image` with its top-left corner at `at`, its alpha scaled by `opacity` (clamped to
    /// 0..1, NaN as 0).
    virtual void DrawImage(const ImageInterface& image, PointF at, float opacity) = 0;
    /// Draws one line of `text` in `font`: `at` gives the baseline and, with `alignment`, where
    /// the line sits. The text is first shortened by `TruncateText` (font, text, maxWidth,
    /// truncation).
    virtual void DrawText(std::u16string_view text, const BrushInterface& brush, const FontInterface& font,
                          PointF at, TextAlignment alignment, TextTruncation truncation, float maxWidth) = 0;
    /// Narrows the clip to the inside of `path` until the state is restored.
    virtual void ClipToPath(const Path& path) = 0;
    /// Writes the surface's pixels to a PNG file (path in UTF-8). Throws std::runtime_error when
    /// the file cannot be written, std::logic_error when the surface has no pixels.
    virtual void WriteToPNG(const std::string& file) const = 0;

    /// Fills `path` with a linear gradient from `startColor` at `start` to `endColor` at `end`
    /// (a `FillPath` with a `LinearShader`).
    void HandleGradient(const Path& path, PointF start, const ColorRGBA& startColor, PointF end,
                        const ColorRGBA& endColor);

protected:
    SurfaceInterface() = default;
    SurfaceInterface(const SurfaceInterface&) = default;
    SurfaceInterface& operator=(const SurfaceInterface&) = default;
};

/// The drawing context handed to `UI_Draw`: a surface and the draw supplier that makes fonts,
/// pens, brushes, paths and images for it. Owns neither; both must outlive it.
class Pennet {
public:
    Pennet(SurfaceInterface& surface, const SupplierInterface& supplier) noexcept
        : mSurface(&surface), mSupplier(&supplier) {}

    SurfaceInterface& GetSurface() const noexcept { return *mSurface; }
    const SupplierInterface& GetSupplier() const noexcept { return *mSupplier; }

private:
    SurfaceInterface* mSurface;
    const SupplierInterface* mSupplier;
};

} // namespace qirui::pennet
