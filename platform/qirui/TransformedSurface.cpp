/*
 * Passes drawing calls on to another surface after mapping their coordinates through a matrix of
 * scales and offsets. Points and rectangles go through the matrix itself, while plain lengths such
 * as radii, line widths and text widths are multiplied by the absolute horizontal scale. Images
 * and fonts are handed over as they are, with only their position mapped, and state and mode calls
 * pass straight through. The target is held by a plain pointer and not owned, so it must outlive
 * this object.
 */
#include "qirui/TransformedSurface.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"

#include <cmath>

namespace qirui::ui {

namespace {

// Rebuilds the path segment by segment in the same order, since a line or a close continues from
// what came before it. A new segment kind needs its own case here, or it is left out of the mapped
// path.
pennet::Path MapPath(const pennet::Path& path, const ScaleMatrixT<float>& m) {
    pennet::Path out;
    // The absolute value keeps radii positive under a mirroring matrix: a scale of -2 turns radius
    // 5 into 10.
    const float radiusScale = std::fabs(m.xScale);
    for (const pennet::PathSegment& s : path.GetSegments()) {
        switch (s.kind) {
        case pennet::PathSegment::kMoveTo:
            out.MoveTo(m.Map(s.point));
            break;
        case pennet::PathSegment::kLineTo:
            out.LineTo(m.Map(s.point));
            break;
        case pennet::PathSegment::kArc:
            out.Arc(m.Map(s.point), s.radius * radiusScale, s.startDegrees, s.extentDegrees);
            break;
        case pennet::PathSegment::kCircle:
            out.AddCircle(m.Map(s.point), s.radius * radiusScale);
            break;
        case pennet::PathSegment::kRect:
            out.AddRect(m.MapRect(s.rect));
            break;
        case pennet::PathSegment::kClose:
            out.Close();
            break;
        }
    }
    return out;
}

} // namespace

TransformedSurface::TransformedSurface(pennet::SurfaceInterface& target,
                                       const ScaleMatrixT<float>& toTarget) noexcept
    : mTarget(&target), mMatrix(toTarget) {
    // Wrapping a transformed surface merges both matrices, the new one applied first. With an
    // outer offset of 10 and scale 2, and a new offset of 3 and scale 4, x maps to 10 + 2 * (3 +
    // 4x) = 16 + 8x.
    if (auto* inner = dynamic_cast<TransformedSurface*>(&target)) {
        const ScaleMatrixT<float>& o = inner->mMatrix;
        mMatrix = ScaleMatrixT<float>(o.xOffset + o.xScale * toTarget.xOffset,
                                      o.yOffset + o.yScale * toTarget.yOffset, o.xScale * toTarget.xScale,
                                      o.yScale * toTarget.yScale);
        // One step is enough, because the inner surface skipped any wrapper of its own when it was
        // made. Afterwards only the final target is used, not the inner wrapper.
        mTarget = inner->mTarget;
    }
}

void TransformedSurface::SaveState() {
    mTarget->SaveState();
}
void TransformedSurface::RestoreState() {
    mTarget->RestoreState();
}
void TransformedSurface::SetDrawingModeSwitch(bool on) {
    mTarget->SetDrawingModeSwitch(on);
}
void TransformedSurface::SetDrawingMode(int mode) {
    mTarget->SetDrawingMode(mode);
}
int TransformedSurface::GetDrawingMode() const {
    return mTarget->GetDrawingMode();
}
void TransformedSurface::SetRenderingMode(int mode) {
    mTarget->SetRenderingMode(mode);
}
int TransformedSurface::GetRenderingMode() const {
    return mTarget->GetRenderingMode();
}

void TransformedSurface::FillPath(const pennet::Path& path, const pennet::BrushInterface& brush) {
    // An identity matrix would only produce an equal copy, so the original path and brush go on
    // without rebuilding either.
    if (mMatrix.IsIdentity()) return mTarget->FillPath(path, brush);
    const pennet::Path mapped = MapPath(path, mMatrix);
    if (const auto* shader = dynamic_cast<const pennet::LinearShader*>(&brush)) {
        // The gradient's end points are coordinates too.
        const pennet::LinearShader moved(mMatrix.Map(shader->GetStartPoint()), shader->GetStartColor(),
                                         mMatrix.Map(shader->GetEndPoint()), shader->GetEndColor());
        // `moved` is a local that ends with this call, so the target can use it only while
        // filling.
        return mTarget->FillPath(mapped, moved);
    }
    mTarget->FillPath(mapped, brush);
}

void TransformedSurface::StrokePath(const pennet::Path& path, const pennet::Pen& pen) {
    if (mMatrix.IsIdentity()) return mTarget->StrokePath(path, pen);
    const float scale = std::fabs(mMatrix.xScale);
    // A scale of 1 covers pure moves and mirroring, where the line width does not change and the
    // caller's pen can be used as it is.
    if (scale == 1) return mTarget->StrokePath(MapPath(path, mMatrix), pen);
    pennet::Pen scaled(pen.GetColor(), pen.GetWidth() * scale);
    // The constructor takes only colour and width, so without this line a scaled stroke would lose
    // the pen's style. A width of 2 at scale 1.5 becomes 3.
    scaled.SetStyle(pen.GetStyle());
    mTarget->StrokePath(MapPath(path, mMatrix), scaled);
}

void TransformedSurface::FillRect(const pennet::RectF& rect, const pennet::ColorRGBA& color) {
    // No identity test is needed here: mapping a rectangle is cheap, and no path has to be copied.
    mTarget->FillRect(mMatrix.MapRect(rect), color);
}

void TransformedSurface::StrokeRect(const pennet::RectF& rect, const pennet::ColorRGBA& color, float width) {
    mTarget->StrokeRect(mMatrix.MapRect(rect), color, width * std::fabs(mMatrix.xScale));
}

void TransformedSurface::DrawImage(const pennet::ImageInterface& image, pennet::PointF at, float opacity) {
    mTarget->DrawImage(image, mMatrix.Map(at), opacity);
}

void TransformedSurface::DrawText(std::u16string_view text, const pennet::BrushInterface& brush,
                                  const pennet::FontInterface& font, pennet::PointF at,
                                  pennet::TextAlignment alignment, pennet::TextTruncation truncation,
                                  float maxWidth) {
    // A gradient lies in the same coordinates as the text position, so both must be mapped
    // together, or the colours would shift against the letters. Other brushes take the plain call
    // below.
    if (const auto* shader = dynamic_cast<const pennet::LinearShader*>(&brush);
        shader && !mMatrix.IsIdentity()) {
        const pennet::LinearShader moved(mMatrix.Map(shader->GetStartPoint()), shader->GetStartColor(),
                                         mMatrix.Map(shader->GetEndPoint()), shader->GetEndColor());
        return mTarget->DrawText(text, moved, font, mMatrix.Map(at), alignment, truncation,
                                 maxWidth * std::fabs(mMatrix.xScale));
    }
    // The width limit is a length in the caller's units and has to grow with the matrix: 100 at
    // scale 2 allows 200 on the target.
    mTarget->DrawText(text, brush, font, mMatrix.Map(at), alignment, truncation,
                      maxWidth * std::fabs(mMatrix.xScale));
}

void TransformedSurface::ClipToPath(const pennet::Path& path) {
    if (mMatrix.IsIdentity()) return mTarget->ClipToPath(path);
    // The clip is mapped with the same matrix as the drawing calls, so a shape and a clip given in
    // the same coordinates still line up on the target.
    mTarget->ClipToPath(MapPath(path, mMatrix));
}

void TransformedSurface::WriteToPNG(const std::string& file) const {
    mTarget->WriteToPNG(file);
}

} // namespace qirui::ui
