#pragma once

// Paths: sub-paths of lines, arcs, circles and rectangles, in the surface's coordinates
// (x to the right, y downwards).

#include "pennet/Types.hpp"

#include "qircore/RefCounted.hpp"

#include <vector>

namespace qirui::pennet {

/// One step of a path, as it was added.
struct PathSegment {
    enum Kind {
        kMoveTo, ///< `point` starts a new sub-path
        kLineTo, ///< a line to `point`
        kArc,    ///< an arc around `point` (see `Path::Arc`)
        kCircle, ///< a closed circle around `point` of `radius`, a sub-path of its own
        kRect,   ///< the closed rectangle `rect`, a sub-path of its own
        kClose,  ///< closes the current sub-path
    };

    Kind kind = kMoveTo;
    PointF point;            ///< target of a move or line; centre of an arc or circle
    float radius = 0;        ///< arcs and circles
    float startDegrees = 0;  ///< arcs
    float extentDegrees = 0; ///< arcs
    RectF rect;              ///< rectangles
};

/// A path under construction. Every coordinate, radius and angle must be finite and radii not
/// negative; the adders throw std::invalid_argument otherwise and leave the path unchanged.
/// Counted by intrusive_ptr; may also live on the stack.
class Path : public qircore::RefCountedObject {
public:
    void MoveTo(PointF point);
    /// A line from the current point; without one the sub-path starts at `point`.
    void LineTo(PointF point);
    /// An arc of `radius` around `centre` from `startDegrees` over `extentDegrees` (angle 0 points
    /// along +x, positive angles turn counter-clockwise on the screen, towards -y). An open
    /// sub-path is joined to the arc's start by a line; otherwise the arc starts one.
    void Arc(PointF centre, float radius, float startDegrees, float extentDegrees);
    /// A full circle as a closed sub-path of its own.
    void AddCircle(PointF centre, float radius);
    /// A rectangle (the "box") as a closed sub-path of its own.
    void AddRect(const RectF& rect);
    /// Closes the current sub-path; without one nothing happens.
    void Close();

    void Clear() noexcept { mSegments.clear(); }
    bool IsEmpty() const noexcept { return mSegments.empty(); }
    const std::vector<PathSegment>& GetSegments() const noexcept { return mSegments; }

private:
    std::vector<PathSegment> mSegments;
};

} // namespace qirui::pennet
