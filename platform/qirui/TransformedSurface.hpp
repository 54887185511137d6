#pragma once

// A surface that maps every coordinate through a ScaleMatrixT before it reaches its target, so
// that a node draws in its own coordinates on its window's surface.

#include "qirui/UI_Types.hpp"

#include "pennet/Surface.hpp"

namespace qirui::ui {

/// Forwards every call to `target` with points, rectangles, path segments, shader points and
/// pen widths mapped through `toTarget` (radii and pen widths scaled by the horizontal
/// scale). Images and texts are placed at the mapped point and not scaled. Wrapping another
/// TransformedSurface composes the two matrices and forwards to its target directly. Owns
/// nothing; the target must outlive it.
class TransformedSurface final : public pennet::SurfaceInterface {
public:
    TransformedSurface(pennet::SurfaceInterface& target, const ScaleMatrixT<float>& toTarget) noexcept;

    pennet::SurfaceInterface& GetTarget() const noexcept { return *mTarget; }
    const ScaleMatrixT<float>& GetMatrix() const noexcept { return mMatrix; }

    void SaveState() override;
    void RestoreState() override;
    void SetDrawingModeSwitch(bool on) override;
    void SetDrawingMode(int mode) override;
    int GetDrawingMode() const override;
    void SetRenderingMode(int mode) override;
    int GetRenderingMode() const override;
    void FillPath(const pennet::Path& path, const pennet::BrushInterface& brush) override;
    void StrokePath(const pennet::Path& path, const pennet::Pen& pen) override;
    void FillRect(const pennet::RectF& rect, const pennet::ColorRGBA& color) override;
    void StrokeRect(const pennet::RectF& rect, const pennet::ColorRGBA& color, float width) override;
    void DrawImage(const pennet::ImageInterface& image, pennet::PointF at, float opacity) override;
    void DrawText(std::u16string_view text, const pennet::BrushInterface& brush,
                  const pennet::FontInterface& font, pennet::PointF at, pennet::TextAlignment alignment,
                  pennet::TextTruncation truncation, float maxWidth) override;
    void ClipToPath(const pennet::Path& path) override;
    void WriteToPNG(const std::string& file) const override;

private:
    pennet::SurfaceInterface* mTarget;
    ScaleMatrixT<float> mMatrix;
};

} // namespace qirui::ui
