/*
 * Builds a path as a plain list of segments, one for each call, with no geometry worked out here.
 * Each adder that takes numbers checks them before it appends, which is why a rejected call leaves
 * the path as it was.
 */
#include "pennet/Path.hpp"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace qirui::pennet {

namespace {

void CheckFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) throw std::invalid_argument("pennet: path coordinates must be finite");
}

// Fields that a kind does not use keep their zero defaults, so a close segment carries no stray
// numbers.
PathSegment Segment(PathSegment::Kind kind, PointF point = {}, float radius = 0, float start = 0,
                    float extent = 0) {
    PathSegment segment;
    segment.kind = kind;
    segment.point = point;
    segment.radius = radius;
    segment.startDegrees = start;
    segment.extentDegrees = extent;
    return segment;
}

// Expects a radius already passed through CheckFinite, since NaN would slip past this comparison.
void CheckRadius(float radius) {
    if (radius < 0.0f) throw std::invalid_argument("pennet: a radius must not be negative");
}

} // namespace

void Path::MoveTo(PointF point) {
    CheckFinite({point.x, point.y});
    mSegments.push_back(Segment(PathSegment::kMoveTo, point));
}

void Path::LineTo(PointF point) {
    CheckFinite({point.x, point.y});
    mSegments.push_back(Segment(PathSegment::kLineTo, point));
}

void Path::Arc(PointF centre, float radius, float startDegrees, float extentDegrees) {
    CheckFinite({centre.x, centre.y, radius, startDegrees, extentDegrees});
    CheckRadius(radius);
    mSegments.push_back(Segment(PathSegment::kArc, centre, radius, startDegrees, extentDegrees));
}

void Path::AddCircle(PointF centre, float radius) {
    CheckFinite({centre.x, centre.y, radius});
    CheckRadius(radius);
    mSegments.push_back(Segment(PathSegment::kCircle, centre, radius));
}

void Path::AddRect(const RectF& rect) {
    CheckFinite({rect.x, rect.y, rect.width, rect.height});
    PathSegment segment = Segment(PathSegment::kRect);
    segment.rect = rect;
    mSegments.push_back(segment);
}

// Recorded even when no sub-path is open, so IsEmpty turns false after a lone Close.
void Path::Close() {
    mSegments.push_back(Segment(PathSegment::kClose));
}

} // namespace qirui::pennet
