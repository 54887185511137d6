// The curve plot's data, its table and its drawing; the mouse editing is in
// UI_CurvePlotEditing.cpp.

#include "controls/UI_CurvePlot.hpp"

#include "controls/CSplineSolver.hpp"
#include "controls/ControlSupport.hpp"

#include "qirui/UI_ColorRamp.hpp"

#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

// Entries in the table, one for each input level 0..255. TableAt and the tracker index the table
// with their own clamps at 255, so a change here needs those changed as well.
constexpr std::size_t kLevels = 256;
// Input levels at which ConvertTableToPoints samples a drawn table. They must ascend, because the
// points are stored in this order and the editing relies on points sorted by x.
constexpr std::array<std::int32_t, 9> kTablePointX = {0, 32, 64, 96, 128, 159, 191, 223, 255};

// Entry i is i, so output equals input at first. The constructor pairs this with the end points
// (0, 0) and (255, 255), which agree with its first and last entries.
std::vector<std::int32_t> IdentityTable() {
    std::vector<std::int32_t> table(kLevels);
    for (std::size_t i = 0; i < kLevels; ++i) table[i] = static_cast<std::int32_t>(i);
    return table;
}

// The grey ramps' gradients, as the dictionaries {"ramp": [{"w": grey}, ...], "__type": ramp}
// describe them: one grey per stop.
tolvu::dictionary_t RampValue(bool reversed) {
    const tolvu::name_t w("w", tolvu::static_name);
    tolvu::array_t stops;
    for (const double grey : {0.0, 1.0}) {
        tolvu::dictionary_t stop;
        stop[w] = tolvu::any_regular_t(grey);
        stops.push_back(tolvu::any_regular_t(stop));
    }
    if (reversed) std::reverse(stops.begin(), stops.end());
    tolvu::dictionary_t ramp;
    ramp[tolvu::name_t("ramp", tolvu::static_name)] = tolvu::any_regular_t(stops);
    ramp[tolvu::name_t("__type", tolvu::static_name)] =
        tolvu::any_regular_t(tolvu::name_t("ramp", tolvu::static_name));
    return ramp;
}

std::vector<pn::ColorRGBA> RampColors(const tolvu::dictionary_t& ramp) {
    std::vector<pn::ColorRGBA> colors;
    const tolvu::name_t w("w", tolvu::static_name);
    for (const tolvu::any_regular_t& stop :
         tolvu::get_value(ramp, tolvu::name_t("ramp", tolvu::static_name)).cast<tolvu::array_t>()) {
        double grey = 0;
        tolvu::get_value(stop.cast<tolvu::dictionary_t>(), w, grey);
        const float g = static_cast<float>(std::clamp(grey, 0.0, 1.0));
        colors.push_back({g, g, g, 1});
    }
    return colors;
}

} // namespace

// UI_CurvePlotCore: data -------------------------------------------------------------------------

UI_CurvePlotCore::UI_CurvePlotCore() : mPoints{{0, 0, 0}, {255, 255, 0}}, mTable(IdentityTable()) {}

UI_CurvePlotCore::~UI_CurvePlotCore() = default;

void UI_CurvePlotCore::SetControlPoints(std::vector<CurveControlPoint> points) {
    // The count must be compared before the points are replaced. With an equal count the selection
    // stays, so an owner that writes back slightly changed points does not lose it.
    if (points.size() != mPoints.size()) ClearSelection();
    mPoints = std::move(points);
    mCurveMode = 0;
    RecomputeCurveTable();
}

std::vector<CurveControlPoint> UI_CurvePlotCore::GetControlPoints() {
    // The conversion overwrites the stored points, which is why this getter is not const. The mode
    // stays 1 and the table is left alone, so a later call samples the table afresh.
    if (mCurveMode == 1) ConvertTableToPoints();
    return mPoints;
}

void UI_CurvePlotCore::SetCurveTable(std::vector<std::int32_t> table) {
    if (table.size() != kLevels)
        throw std::invalid_argument("qirmirtkiv: a curve table needs 256 entries, not " +
                                    std::to_string(table.size()));
    mTable = std::move(table);
    mCurveMode = 1;
    ClearSelection();
    UI_Invalidate();
}

void UI_CurvePlotCore::SetCurveMode(std::int32_t mode) {
    if (mode == mCurveMode) return;
    // The old mode decides whether a conversion is due, so this must run before mCurveMode
    // changes. The recompute below then replaces the drawn table with the spline through its nine
    // samples, and detail between those positions is lost. Going from mode 0 to 1 skips this step.
    if (mCurveMode == 1) ConvertTableToPoints();
    mCurveMode = mode;
    ClearSelection();
    RecomputeCurveTable();
    UI_Invalidate();
}

void UI_CurvePlotCore::SetCurveConstraints(std::vector<std::int32_t> constraints) {
    mConstraints = std::move(constraints);
    if (mConstraints.empty()) {
        // The levels are read before the table is recomputed, so a released point lands on the
        // current curve: with table[128] at 140, an inactive point at x 128 becomes (128, 140).
        for (CurveControlPoint& p : mPoints)
            if (p.y < 0) p.y = static_cast<float>(TableAt(p.x));
    } else {
        mCurveMode = 0;
        std::vector<CurveControlPoint> points;
        points.reserve(mConstraints.size());
        // Positions {0, 128, 255} give (0, 0), (128, -1) and (255, 255), and the middle point
        // shapes nothing until it is dragged. The order is the caller's, so ascending positions
        // are what keep the points sorted.
        for (const std::int32_t x : mConstraints) points.push_back({static_cast<float>(x), -1, 0});
        points.front().y = 0;
        // With a single position the first and last point are the same, and this later assignment
        // wins with 255.
        points.back().y = 255;
        if (points.size() != mPoints.size()) ClearSelection();
        mPoints = std::move(points);
    }
    RecomputeCurveTable();
}

void UI_CurvePlotCore::SetDisplayCurves(const tolvu::dictionary_t& curves) {
    // Read first, so that a value of the wrong type is reported here and never while drawing.
    std::vector<std::pair<tolvu::name_t, std::vector<std::int32_t>>> levels;
    for (const auto& [name, value] : curves) {
        std::vector<std::int32_t> curve;
        for (const tolvu::any_regular_t& v : value.cast<tolvu::array_t>())
            curve.push_back(v.cast<std::int32_t>());
        levels.emplace_back(name, std::move(curve));
    }
    mDisplayCurves = curves;
    mDisplayLevels = std::move(levels);
    if (!mDisplayCurves.empty()) ClearSelection();
    UI_Invalidate();
}

void UI_CurvePlotCore::SetHistogram(const tolvu::dictionary_t& channels) {
    if (channels.empty()) {
        mHistogram.reset();
    } else {
        if (!mHistogram) mHistogram = new UI_Histogram();
        mHistogram->SetHistogram(channels);
        mHistogram->SetPale(true);
    }
    UI_Invalidate();
}

void UI_CurvePlotCore::SetEnabled(bool editable) {
    mEditable = editable;
    // Drawing does not read mEditable; the repaint is for the cleared selection, so switching
    // editing on needs none.
    if (!editable) {
        ClearSelection();
        UI_Invalidate();
    }
}

void UI_CurvePlotCore::SetGridSpacing(std::int32_t divisions) {
    // The limit is the width at the time of the call: while the core's width is 0, a request for 4
    // divisions is stored as 0, which draws no grid. The bound 1 << 20 keeps the converted width
    // within the integer range.
    const std::int32_t width = TruncateClamped(UI_GetLocalRectF(false).width, 0, 1 << 20);
    mGridDivisions = std::clamp(divisions, 0, width);
    UI_Invalidate();
}

void UI_CurvePlotCore::SetInputTracker(float level) {
    // Levels above 256 (and NaN) hide the tracker; anything below -1 is as hidden as -1.
    mInputTracker = level <= 256 ? TruncateClamped(level, -1, 256) : -1;
    UI_Invalidate();
}

void UI_CurvePlotCore::SetSelectedPointsCorner(bool corner) {
    for (const std::int32_t i : mSelection) mPoints[static_cast<std::size_t>(i)].flags = corner ? 1 : 0;
    RecomputeCurveTable();
}

bool UI_CurvePlotCore::IsSelectedPointCorner() const {
    return !mSelection.empty() && mPoints[static_cast<std::size_t>(mSelection.front())].IsCorner();
}

std::int32_t UI_CurvePlotCore::GetSelectedPointIndex() const noexcept {
    return mSelection.size() == 1 ? mSelection.front() : -1;
}

bool UI_CurvePlotCore::IsSelected(std::int32_t index) const noexcept {
    return std::find(mSelection.begin(), mSelection.end(), index) != mSelection.end();
}

// Levels outside the range read the nearest end: 12.9 reads entry 12 and 300 reads entry 255. This
// relies on the 256 entries that the constructor, SetCurveTable and RecomputeCurveTable maintain.
std::int32_t UI_CurvePlotCore::TableAt(float x) const noexcept {
    return mTable[static_cast<std::size_t>(TruncateClamped(x, 0, 255))];
}

// UI_CurvePlotCore: own operations ----------------------------------------------------------------

void UI_CurvePlotCore::RecomputeCurveTable() {
    CSplineSolver solver;
    bool active = false;
    for (const CurveControlPoint& p : mPoints) {
        // The negated comparison skips a NaN level along with the negative, inactive ones.
        if (!(p.y >= 0)) continue;
        // The last argument is 0 for a corner and 1 for any other point, the reverse of the flag
        // bit.
        solver.AddKnot(p.x, p.y, p.IsCorner() ? 0 : 1);
        active = true;
    }
    // Without an active point (or without one the spline can take) the table stays as it is.
    if (active && solver.GetKnotCount() > 0) {
        solver.Solve();
        mTable.resize(kLevels);
        // A spline can swing past the levels of its knots, so the clamp matters even when the
        // points are in range: 200.4 is stored as 200 and 258.3 as 255.
        for (std::size_t i = 0; i < kLevels; ++i)
            mTable[i] = RoundClamped(solver.Evaluate(static_cast<double>(i)), 0, 255);
    }
    UI_Invalidate();
}

void UI_CurvePlotCore::ConvertTableToPoints() {
    // Taken before the resize, since it tells old points from added ones. Flags go by index, not
    // by position: with 2 points, entries 0 and 1 keep theirs and 2 to 8 get 0; with 12 points,
    // the last three are dropped.
    const std::size_t kept = std::min(mPoints.size(), kTablePointX.size());
    mPoints.resize(kTablePointX.size());
    for (std::size_t i = 0; i < kTablePointX.size(); ++i) {
        const std::int32_t x = kTablePointX[i];
        mPoints[i].x = static_cast<float>(x);
        mPoints[i].y = static_cast<float>(mTable[static_cast<std::size_t>(x)]);
        if (i >= kept) mPoints[i].flags = 0;
    }
    std::erase_if(mSelection,
                  [&](std::int32_t i) { return i < 0 || static_cast<std::size_t>(i) >= mPoints.size(); });
}

bool UI_CurvePlotCore::HasConstraints() const {
    return !mConstraints.empty();
}

pn::PointF UI_CurvePlotCore::LocalToCurve(const pn::PointF& local) const {
    // The y axis turns over, since pixels grow downward and levels upward. At a width of 510 the
    // scale here is 0.5, so pixel (100, 112) becomes level (50, 200), and CurveToLocal takes that
    // back to (100, 112). Both must use the same offset of 256.
    return {local.x * mPixelToLevel, 256 - local.y * mPixelToLevel};
}

pn::PointF UI_CurvePlotCore::CurveToLocal(float x, float y) const {
    return {x * mLevelToPixel, (256 - y) * mLevelToPixel};
}

pn::PointF UI_CurvePlotCore::ControlPointToLocal(const CurveControlPoint& point) const {
    return CurveToLocal(point.x, point.y);
}

float UI_CurvePlotCore::ScaleTolerance(float tolerance) const {
    return tolerance;
}

pn::ColorRGBA UI_CurvePlotCore::GetCurveColor() const {
    return mHistogram ? mHistogram->GetCurveColor() : pn::ColorRGBA{0, 0, 0, 1};
}

// UI_Draw refreshes the scales too, so this is const and the two fields are mutable. A width below
// 1 or NaN keeps the previous pair, which avoids a division by zero.
void UI_CurvePlotCore::UpdateScales(float width) const {
    if (!(width >= 1)) return;
    mLevelToPixel = width / 255;
    mPixelToLevel = 255 / width;
}

void UI_CurvePlotCore::UI_SizeChanged(const ui::RectT<float>& rect) {
    UpdateScales(rect.width);
    UI_InteractiveControlView::UI_SizeChanged(rect);
}

// UI_CurvePlotCore: drawing -----------------------------------------------------------------------

void UI_CurvePlotCore::DrawDiscreteCurve(pn::Pennet& drawing, const pn::Pen& pen,
                                         const std::vector<std::int32_t>& levels) const {
    const std::size_t n = std::min<std::size_t>(levels.size(), kLevels - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i);
        const float v = static_cast<float>(levels[i]);
        pn::Path mark;
        mark.MoveTo(CurveToLocal(x, v));
        // The mark is one level tall, which gives the pen a length to stroke: at scale 1, level 40
        // at input 10 runs from (10, 216) to (10, 215).
        mark.LineTo(CurveToLocal(x, v + 1));
        drawing.GetSurface().StrokePath(mark, pen);
    }
}

void UI_CurvePlotCore::DrawCurve(pn::Pennet& drawing, const pn::Pen& pen) const {
    if (mCurveMode == 1) {
        DrawDiscreteCurve(drawing, pen, mTable);
        return;
    }
    pn::Path line;
    for (std::size_t i = 0; i + 1 < kLevels; ++i) {
        const pn::PointF p = CurveToLocal(static_cast<float>(i), static_cast<float>(mTable[i]));
        if (i == 0)
            line.MoveTo(p);
        else
            line.LineTo(p);
    }
    drawing.GetSurface().StrokePath(line, pen);
}

void UI_CurvePlotCore::DrawControlPoint(pn::Pennet& drawing, std::int32_t index, const pn::Pen& pen,
                                        bool selected) const {
    const CurveControlPoint& point = mPoints[static_cast<std::size_t>(index)];
    if (point.y < 0 && HasConstraints()) return;
    const pn::PointF c = ControlPointToLocal(point);
    pn::Path square;
    square.AddRect({c.x - 2, c.y - 2, 4, 4});
    if (selected)
        drawing.GetSurface().FillPath(square, *drawing.GetSupplier().MakeSolidBrush(GetCurveColor()));
    drawing.GetSurface().StrokePath(square, pen);
}

void UI_CurvePlotCore::DrawDisplayCurves(pn::Pennet& drawing) const {
    for (const auto& [name, levels] : mDisplayLevels) {
        const auto pen = drawing.GetSupplier().MakePen(ChannelColorForName(name), 1);
        DrawDiscreteCurve(drawing, *pen, levels);
    }
}

void UI_CurvePlotCore::DrawGrid(pn::Pennet& drawing) const {
    if (mGridDivisions <= 0) return;
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    const float step = r.width / static_cast<float>(mGridDivisions);
    if (!(step > 0)) return;
    pn::Path grid;
    for (std::int32_t k = 1;; ++k) {
        // Multiplying by k instead of adding up steps keeps rounding errors from building up. A
        // width of 255 with 4 divisions gives lines at 63.75, 127.5 and 191.25; the fourth falls
        // on the edge and ends the loop. One division leaves the path empty.
        const float v = step * static_cast<float>(k);
        if (!(v < r.width)) break;
        grid.MoveTo({v, 0});
        grid.LineTo({v, r.height});
        grid.MoveTo({0, v});
        grid.LineTo({r.width, v});
    }
    if (grid.IsEmpty()) return;
    drawing.GetSurface().StrokePath(grid, *drawing.GetSupplier().MakePen({0.8f, 0.8f, 0.8f, 1}, 1));
}

void UI_CurvePlotCore::DrawInputTracker(pn::Pennet& drawing) const {
    // The stored value can be -1 or 256, and neither may index the table below.
    if (mInputTracker < 0 || mInputTracker > 255) return;
    const float t = static_cast<float>(mInputTracker);
    pn::Path circle;
    circle.AddCircle(CurveToLocal(t, static_cast<float>(mTable[static_cast<std::size_t>(mInputTracker)])), 4);
    drawing.GetSurface().StrokePath(circle, *drawing.GetSupplier().MakePen({0, 0, 0, 0.5f}, 1));
}

void UI_CurvePlotCore::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    if (!(r.width >= 1) || !(r.height >= 1)) return;
    UpdateScales(r.width);
    drawing->GetSurface().FillRect(r, {1, 1, 1, 1});
    if (mHistogram) {
        // The underlay is not added as a child node, so it is sized and drawn from here, over the
        // white background and under the grid and the curves.
        mHistogram->UI_SetLocalRectF(r);
        mHistogram->UI_Draw(drawing);
    }
    DrawGrid(*drawing);
    if (!mDisplayCurves.empty()) {
        DrawDisplayCurves(*drawing);
        // Leaving here is what hides the editable curve, its points and the tracker; the mouse
        // handler tests the same dictionary before it edits.
        return;
    }
    const auto pen = drawing->GetSupplier().MakePen(GetCurveColor(), 1);
    DrawCurve(*drawing, *pen);
    if (mCurveMode == 0)
        for (std::size_t i = 0; i < mPoints.size(); ++i)
            DrawControlPoint(*drawing, static_cast<std::int32_t>(i), *pen,
                             IsSelected(static_cast<std::int32_t>(i)));
    DrawInputTracker(*drawing);
}

// UI_CurvePlot -----------------------------------------------------------------------------------

UI_CurvePlot::UI_CurvePlot() : mCore(new UI_CurvePlotCore()) {
    mCore->UI_Show(true);
    ChildPushBack(mCore);
}

UI_CurvePlot::~UI_CurvePlot() = default;

void UI_CurvePlot::PlaceCore(const ui::RectT<float>& rect) {
    // Six pixels go off the shorter side, 5 of them for the ramp, so a 261 x 261 frame gives 255.
    // A frame smaller than 6 pixels gets a core of size 0 instead of a negative one.
    const float side = std::max(0.0f, std::min(rect.width, rect.height) - 6);
    mCore->UI_SetLocalRectF({5, 0, side, side});
}

void UI_CurvePlot::place(const tolvu::place_data_t& placed) {
    UI_SetLocalRectF({static_cast<float>(std::max(0, placed.horizontal.position)),
                      static_cast<float>(std::max(0, placed.vertical.position)),
                      static_cast<float>(placed.horizontal.length),
                      static_cast<float>(placed.vertical.length)});
    PlaceCore(UI_GetLocalRectF(true));
}

void UI_CurvePlot::UI_SizeChanged(const ui::RectT<float>& rect) {
    PlaceCore(rect);
    UI_InteractiveControlView::UI_SizeChanged(rect);
}

void UI_CurvePlot::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing) return;
    UI_InteractiveControlView::UI_Draw(drawing);
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // One pixel more than the core's side: a 261 pixel frame has a 255 pixel core and ramps 256
    // long.
    const float side = std::min(r.width, r.height) - 5;
    if (!(side > 0)) return;
    // Built on the first draw that gets here and shared by all plots, since the gradients do not
    // change.
    static const std::vector<pn::ColorRGBA> upward = RampColors(RampValue(false));
    static const std::vector<pn::ColorRGBA> reversed = RampColors(RampValue(true));
    ui::DrawColorRampParameters left;
    left.rect = {0, 0, 5, side};
    left.direction = 3;
    left.gradient = upward;
    left.borderColor = {0.5f, 0.5f, 0.5f, 1};
    ui::UI_ColorRamp::DrawSlider(drawing, left);
    ui::DrawColorRampParameters bottom = left;
    bottom.rect = {5, side, side, 5};
    bottom.direction = 1;
    bottom.gradient = reversed;
    ui::UI_ColorRamp::DrawSlider(drawing, bottom);
}

} // namespace qirmirtkiv::controls
