/*
 * Builds the gradient fill on the virtual FillPath, so a surface needs no gradient code of its
 * own.
 */
#include "pennet/Surface.hpp"

#include "pennet/Paint.hpp"

namespace qirui::pennet {

SurfaceInterface::~SurfaceInterface() = default;

void SurfaceInterface::HandleGradient(const Path& path, PointF start, const ColorRGBA& startColor, PointF end,
                                      const ColorRGBA& endColor) {
    // Lives only for this call; FillPath must not keep a reference to it.
    const LinearShader shader(start, startColor, end, endColor);
    FillPath(path, shader);
}

} // namespace qirui::pennet
