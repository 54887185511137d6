// Editing the curve plot with the mouse: selecting, adding, dragging and deleting control
// points in curve mode 0, and drawing the table freehand in curve mode 1.

#include "controls/ControlSupport.hpp"
#include "controls/UI_CurvePlot.hpp"

#include "qirui/UI_NodeManager.hpp"

#include <algorithm>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

// Tolerances in levels (before ScaleTolerance).
constexpr float kHitAcross = 4;
constexpr float kHitUpDown = 10;
constexpr float kNearCurve = 8;
constexpr float kGap = 3;
// Wider than kNearCurve, so a press between 8 and 25 levels from the curve can still add a point
// although the cursor shows the plain arrow.
constexpr float kAddDistance = 25;

} // namespace

pn::PointF UI_CurvePlotCore::EventToCurvePoint(const ui::MouseEvent& event) const {
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    const ui::PointT<float> p = event.GetLocalPoint();
    // NaN positions land on the rectangle's edge like any other point outside it.
    const float x = p.x >= r.x ? std::min(p.x, r.x + r.width) : r.x;
    // Beyond the core the nearest edge counts, so a drag may leave the plot: on a 255 pixel core,
    // 300 pixels to the right reads as level 255. The top edge gives y 256, one above the highest
    // level.
    const float y = p.y >= r.y ? std::min(p.y, r.y + r.height) : r.y;
    return LocalToCurve({x, y});
}

std::int32_t UI_CurvePlotCore::HitTestPoint(const pn::PointF& p) const {
    const float across = ScaleTolerance(kHitAcross);
    const float upDown = ScaleTolerance(kHitUpDown);
    std::int32_t best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < mPoints.size(); ++i) {
        const float dx = p.x - mPoints[i].x;
        const float dy = p.y - mPoints[i].y;
        // The comparisons are strict, so a point exactly 4 levels across is missed. An inactive
        // point at -1 can be picked up by a press below level 9, even though it is not drawn under
        // constraints.
        if (!(std::fabs(dx) < across) || !(std::fabs(dy) < upDown)) continue;
        const float distance = std::hypot(dx, dy);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<std::int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool UI_CurvePlotCore::IsNearCurve(const pn::PointF& p) const {
    return std::fabs(static_cast<float>(TableAt(p.x)) - p.y) < ScaleTolerance(kNearCurve);
}

// Points are tested before the curve because an active point normally lies on it, and the curve's
// cursor would otherwise win there.
void UI_CurvePlotCore::UpdateCursor(const pn::PointF& p) const {
    std::int32_t cursor = kCursorArrow;
    if (!mEditable)
        cursor = kCursorArrow;
    else if (mCurveMode == 1)
        cursor = kCursorDiscrete;
    else if (HitTestPoint(p) >= 0)
        cursor = kCursorOverPoint;
    else if (IsNearCurve(p))
        cursor = kCursorNearCurve;
    ui::UI_NodeManager::Get()->GetResourceManager()->SetCursor(cursor);
}

void UI_CurvePlotCore::DeletePoint(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size()) return;
    mPoints.erase(mPoints.begin() + index);
    // An entry equal to index is not removed, so callers must drop it themselves:
    // MoveSelectedPoints erases it beforehand, the mouse handler clears the selection afterwards.
    // Deleting point 2 turns a selection of {1, 3} into {1, 2}.
    for (std::int32_t& s : mSelection)
        if (s > index) --s;
    if (mPoints.size() == 1) {
        ClearSelection();
        // A lone point at x 40 gets (255, 255) behind it and one at 200 gets (0, 0) in front, so
        // the order by x holds.
        if (mPoints.front().x <= 128)
            mPoints.push_back({255, 255, 0});
        else
            mPoints.insert(mPoints.begin(), CurveControlPoint{0, 0, 0});
    }
}

void UI_CurvePlotCore::MoveSelectedPoints(const pn::PointF& delta) {
    const float gap = ScaleTolerance(kGap);
    const float dx = HasConstraints() ? 0 : delta.x;
    std::size_t entry = 0;
    while (entry < mSelection.size()) {
        const std::int32_t i = mSelection[entry];
        const std::size_t u = static_cast<std::size_t>(i);
        CurveControlPoint moved = mPoints[u];
        moved.x = std::clamp(moved.x + dx, 0.0f, 255.0f);
        // The clamp also activates inactive points: -1 moved up by 20 becomes 19, and -1 moved
        // down becomes 0, so a drag makes a constrained point shape the curve.
        moved.y = std::clamp(moved.y + delta.y, 0.0f, 255.0f);
        const float lo = i == 0 ? 0 : mPoints[u - 1].x + gap;
        // Neighbours at 60 and 100 allow 63 to 97, so a move to 98 deletes the point. The first
        // and last points are bounded by 0 and 255 on their open side.
        const float hi = u + 1 == mPoints.size() ? 255 : mPoints[u + 1].x - gap;
        if (moved.x < lo || moved.x > hi) {
            // The entry goes first, because DeletePoint renumbers what remains in the selection
            // and may clear it. The counter is not advanced, since the next entry has moved into
            // this place.
            mSelection.erase(mSelection.begin() + static_cast<std::ptrdiff_t>(entry));
            DeletePoint(i);
            continue;
        }
        mPoints[u] = moved;
        ++entry;
    }
    RecomputeCurveTable();
}

bool UI_CurvePlotCore::UI_DoCursor(ui::UI_Node*, const ui::PointT<float>&, ui::ModifierFlags) {
    return true;
}

bool UI_CurvePlotCore::UI_DoMouseEvent(ui::UI_Node* /*target*/, const ui::MouseEvent& event) {
    if (IsDisabled()) return false;
    SendHover(event);
    const pn::PointF p = EventToCurvePoint(event);
    const bool press = event.IsAction(ui::kMouseActionDown);
    if (press || event.IsAction(ui::kMouseActionMove)) UpdateCursor(p);
    // The event counts as handled here but starts no capture, so points and table stay untouched.
    if (!mDisplayCurves.empty() || !mEditable) return true;
    if (!press) return false;

    const unsigned char modifiers = event.GetModKeys().Get();
    if (mCurveMode == 1) {
        // The top row gives 256: the table takes the level as it comes.
        mTable[static_cast<std::size_t>(TruncateClamped(p.x, 0, 255))] = TruncateClamped(p.y, -1, 256);
    } else {
        const std::int32_t hit = HitTestPoint(p);
        const std::int32_t count = static_cast<std::int32_t>(mPoints.size());
        if (hit >= 0) {
            // Command must be the sole modifier, and the first and last points are spared: there
            // the press selects as usual. DeletePoint leaves the table and the deleted point's
            // selection entry to its caller, hence the two calls after it.
            if (modifiers == ui::kModifierCommand && hit > 0 && hit < count - 1) {
                DeletePoint(hit);
                ClearSelection();
                RecomputeCurveTable();
            } else if (!IsSelected(hit)) {
                // A press on a point that is already selected skips this branch and keeps the
                // whole group, ready to be dragged together.
                if (modifiers != ui::kModifierShift) ClearSelection();
                mSelection.push_back(hit);
            }
        } else {
            const float gap = ScaleTolerance(kGap);
            const bool tooClose =
                std::any_of(mPoints.begin(), mPoints.end(),
                            [&](const CurveControlPoint& q) { return std::fabs(q.x - p.x) < gap; });
            if (HasConstraints() ||
                !(std::fabs(p.y - static_cast<float>(TableAt(p.x))) < ScaleTolerance(kAddDistance))) {
                ClearSelection();
            } else if (tooClose) {
                // A point within 3 levels of another's x would leave the spline an interval it
                // cannot divide by; the press only clears the selection.
                ClearSelection();
            } else {
                // Counting the points to the left gives the index that keeps the order: among x 0,
                // 100 and 255, a press at 60 gets index 1. With Shift, a selection of {1} then
                // becomes {2}, since that point moved up, and the new index is appended.
                const std::int32_t k = static_cast<std::int32_t>(std::count_if(
                    mPoints.begin(), mPoints.end(), [&](const CurveControlPoint& q) { return q.x < p.x; }));
                mPoints.insert(mPoints.begin() + k, CurveControlPoint{p.x, p.y, 0});
                if ((modifiers & ui::kModifierShift) == 0)
                    ClearSelection();
                else
                    for (std::int32_t& s : mSelection)
                        if (s >= k) ++s;
                mSelection.push_back(k);
                RecomputeCurveTable();
            }
        }
    }
    const boost::intrusive_ptr<UI_CurvePlotCore> self(this);
    ui::UI_NodeManager::Get()->BeginInputCapture(new CurvePlotCapture(self, event));
    return true;
}

// CurvePlotCapture ---------------------------------------------------------------------------

CurvePlotCapture::CurvePlotCapture(const boost::intrusive_ptr<UI_CurvePlotCore>& core,
                                   const ui::MouseEvent& event)
    : InputCapture(core, event), mLast(core->EventToCurvePoint(event)) {}

CurvePlotCapture::~CurvePlotCapture() = default;

UI_CurvePlotCore& CurvePlotCapture::GetOwner() const {
    return CheckedNodeCast<UI_CurvePlotCore>(GetCapturedNode().get());
}

void CurvePlotCapture::StartCapture() {
    GetOwner().BeginInteractiveChange();
}

void CurvePlotCapture::EndCapture() {
    // A cancelled capture reports neither of the two finishes below.
    if (HasBeenCancelled()) return;
    UI_CurvePlotCore& core = GetOwner();
    core.FinishInteractiveChange();
    core.FinishedUserChange();
}

bool CurvePlotCapture::DoCursor(const ui::PointT<float>&, ui::ModifierFlags) {
    return true;
}

bool CurvePlotCapture::DoMouseEvent(const ui::MouseEvent& event) {
    UI_CurvePlotCore& core = GetOwner();
    const pn::PointF cur = core.EventToCurvePoint(event);
    if (event.IsAction(ui::kMouseActionMove)) {
        core.UpdateCursor(cur);
        if (core.mCurveMode == 1) {
            std::int32_t x0 = TruncateClamped(mLast.x, 0, 255);
            std::int32_t x1 = TruncateClamped(cur.x, 0, 255);
            double y0 = mLast.y;
            double y1 = cur.y;
            if (x0 > x1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            // The pointer can skip columns between events, so the gap is filled along a straight
            // line. From (10, 50) to (14, 70) the step is 5, and entries 10 to 13 get 50, 55, 60
            // and 65; entry 14 is left for a move further right. The test also keeps the division
            // from having a zero divisor.
            if (x1 > x0) {
                const double step = (y1 - y0) / (x1 - x0);
                double y = y0;
                for (std::int32_t i = x0; i < x1; ++i, y += step)
                    core.mTable[static_cast<std::size_t>(i)] = TruncateClamped(y, -1, 256);
            }
            core.UI_Invalidate();
            core.ContinueInteractiveChange(event.GetModKeys());
        } else if (!core.mSelection.empty()) {
            // The delta runs from the previous event, or from the press for the first move, so a
            // point grabbed slightly off centre keeps that offset instead of jumping to the
            // pointer.
            core.MoveSelectedPoints({cur.x - mLast.x, cur.y - mLast.y});
            core.ContinueInteractiveChange(event.GetModKeys());
        }
        mLast = cur;
        return true;
    }
    if (event.IsAction(ui::kMouseActionUp)) {
        core.FinishedUserChange();
        ui::UI_NodeManager::Get()->EndInputCapture();
        return true;
    }
    return false;
}

} // namespace qirmirtkiv::controls
