#pragma once

// The curve plot: a tone-curve editor that maps input levels 0..255 (x, left to right) to
// output levels 0..255 (y, bottom to top). The curve is a spline through control points (curve
// mode 0) or a freely drawn table of 256 levels (curve mode 1). Behind it the plot can show a
// histogram, a grid and read-only curves of other channels; a small circle marks the current
// input level; grey ramps run along the left and bottom edges.
//
// UI_CurvePlot is the frame; its one child UI_CurvePlotCore owns the data, draws the plot area
// and handles the mouse. The frame's operations forward to the core, and the core reports the
// user's edits through the interactive-change protocol (Begin, Continue, Finish and
// FinishedUserChange), after which its owner reads the state back with the getters. Setters
// notify nobody.

#include "controls/UI_Histogram.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlView.hpp"

#include "pennet/Color.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Surface.hpp"
#include "values/dictionary.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace qirmirtkiv::controls {

/// One control point in levels.
struct CurveControlPoint {
    float x = 0;            ///< input level
    float y = 0;            ///< output level; negative marks an inactive point, which shapes nothing
    std::uint8_t flags = 0; ///< bit 0: a corner, where the curve may bend sharply

    bool IsCorner() const noexcept { return (flags & 1) != 0; }
    friend bool operator==(const CurveControlPoint&, const CurveControlPoint&) = default;
};

/// The plot area: the curve's data, its drawing and its mouse editing.
///
/// Invariants: the control points stay sorted by x (points added or moved by the mouse keep at
/// least 3 levels from their neighbours); the selection holds valid indices; in curve mode 0
/// the table is the rounded spline of the active points.
class UI_CurvePlotCore : public qirui::ui::UI_InteractiveControlView {
public:
    /// The toolkit cursor numbers the plot shows.
    static constexpr std::int32_t kCursorArrow = 0;
    static constexpr std::int32_t kCursorNearCurve = 3;
    static constexpr std::int32_t kCursorOverPoint = 22;
    static constexpr std::int32_t kCursorDiscrete = 23;

    UI_CurvePlotCore();
    ~UI_CurvePlotCore() override;

    // The data, as the frame's operations of the same names set and read it -------------------

    /// A change in the number of points clears the selection. Curve mode 0; refreshes the table.
    void SetControlPoints(std::vector<CurveControlPoint> points);
    /// In curve mode 1 the drawn table first becomes nine points (ConvertTableToPoints).
    std::vector<CurveControlPoint> GetControlPoints();
    /// The points as they are stored, without conversion.
    const std::vector<CurveControlPoint>& GetStoredControlPoints() const noexcept { return mPoints; }
    /// Exactly 256 levels; throws std::invalid_argument "qirmirtkiv: a curve table needs 256
    /// entries" otherwise (and changes nothing). Curve mode 1; clears the selection.
    void SetCurveTable(std::vector<std::int32_t> table);
    const std::vector<std::int32_t>& GetCurveTable() const noexcept { return mTable; }
    /// No change for the current mode. Leaving mode 1 first turns the table into points; clears
    /// the selection and refreshes the table.
    void SetCurveMode(std::int32_t mode);
    std::int32_t GetCurveMode() const noexcept { return mCurveMode; }
    /// Fixed x positions for the points. Non-empty: curve mode 0 and one point per position,
    /// all inactive but the first (y 0) and the last (y 255); while set, points move only
    /// vertically and none are added. Empty: inactive points take the table's level at their x.
    void SetCurveConstraints(std::vector<std::int32_t> constraints);
    const std::vector<std::int32_t>& GetCurveConstraints() const noexcept { return mConstraints; }
    /// Channel name -> array of numbers (levels, truncated), drawn read-only in place of the
    /// editable curve, which then takes no clicks. A value that is not an array of numbers
    /// throws bad_cast and changes nothing. A non-empty dictionary clears the selection.
    void SetDisplayCurves(const tolvu::dictionary_t& curves);
    const tolvu::dictionary_t& GetDisplayCurves() const noexcept { return mDisplayCurves; }
    /// A non-empty dictionary makes the histogram underlay once and gives it the data (pale);
    /// an empty one removes it. What the histogram's SetHistogram throws passes.
    void SetHistogram(const tolvu::dictionary_t& channels);
    /// The underlay, or null.
    UI_Histogram* GetHistogram() const noexcept { return mHistogram.get(); }
    /// Whether the mouse edits; false also clears the selection.
    void SetEnabled(bool editable);
    bool IsEditable() const noexcept { return mEditable; }
    /// Grid cells along each side, held within 0 .. the core's width in whole pixels.
    void SetGridSpacing(std::int32_t divisions);
    std::int32_t GetGridSpacing() const noexcept { return mGridDivisions; }
    /// Truncated toward zero; above 256 (or not a number) hides it (-1). Only levels 0..255
    /// draw a mark.
    void SetInputTracker(float level);
    std::int32_t GetInputTracker() const noexcept { return mInputTracker; }
    /// The flags of every selected point become 1 (corner) or 0; refreshes the table.
    void SetSelectedPointsCorner(bool corner);
    /// Bit 0 of the first selected point; false without a selection.
    bool IsSelectedPointCorner() const;
    std::int32_t GetSelectedPointCount() const noexcept {
        return static_cast<std::int32_t>(mSelection.size());
    }
    /// The selected index when exactly one point is selected, else -1.
    std::int32_t GetSelectedPointIndex() const noexcept;
    /// Indices in the order they were selected.
    const std::vector<std::int32_t>& GetSelection() const noexcept { return mSelection; }

    /// Level-to-pixel scale (width / 255) and its inverse, refreshed when the core is drawn or
    /// resized.
    float GetLevelToPixelScale() const noexcept { return mLevelToPixel; }
    float GetPixelToLevelScale() const noexcept { return mPixelToLevel; }

    // The core's own operations, in slot order -----------------------------------------------

    /// Fills the table from the spline of the active points (y >= 0; the first 16 count):
    /// entry i is the spline at i rounded half away from zero, held within 0..255. Without an
    /// active point the table stays as it is. Invalidates.
    virtual void RecomputeCurveTable();
    /// Removes point `index` and renumbers the selection above it. When one point is left, the
    /// selection is cleared and the opposite end comes back: (255, 255) after a point at x <= 128,
    /// else (0, 0) before it. The table is left to the caller.
    virtual void DeletePoint(std::int32_t index);
    /// Nine points at x = 0, 32, 64, 96, 128, 159, 191, 223, 255 with the table's levels; points
    /// that existed keep their flags.
    virtual void ConvertTableToPoints();
    virtual bool HasConstraints() const;
    /// Pixels (own coordinates) to levels: (px * r, 256 - py * r), r the pixel-to-level scale.
    virtual qirui::pennet::PointF LocalToCurve(const qirui::pennet::PointF& local) const;
    /// Levels to pixels: (x * s, (256 - y) * s), s the level-to-pixel scale.
    virtual qirui::pennet::PointF CurveToLocal(float x, float y) const;
    virtual qirui::pennet::PointF ControlPointToLocal(const CurveControlPoint& point) const;
    /// Every tolerance of the editing passes through here; unchanged.
    virtual float ScaleTolerance(float tolerance) const;
    /// Sets the cursor for the pointer at `p` (levels).
    virtual void UpdateCursor(const qirui::pennet::PointF& p) const;
    /// Black; with a histogram the colour of its channel.
    virtual qirui::pennet::ColorRGBA GetCurveColor() const;
    /// For each level 0..254 that `levels` has, a mark from (i, v) to (i, v + 1).
    virtual void DrawDiscreteCurve(qirui::pennet::Pennet& drawing, const qirui::pennet::Pen& pen,
                                   const std::vector<std::int32_t>& levels) const;
    /// Mode 1: the table as marks; otherwise one polyline through the table's levels 0..254.
    virtual void DrawCurve(qirui::pennet::Pennet& drawing, const qirui::pennet::Pen& pen) const;
    /// The outline of a 4 x 4 pixel square on the point, filled when selected; nothing for an
    /// inactive point while constraints are set.
    virtual void DrawControlPoint(qirui::pennet::Pennet& drawing, std::int32_t index,
                                  const qirui::pennet::Pen& pen, bool selected) const;
    virtual void DrawDisplayCurves(qirui::pennet::Pennet& drawing) const;
    virtual void DrawGrid(qirui::pennet::Pennet& drawing) const;
    virtual void DrawInputTracker(qirui::pennet::Pennet& drawing) const;
    /// The point within 4 levels across and 10 up or down of `p`, the nearest one (the lower
    /// index on a tie); -1 for none.
    virtual std::int32_t HitTestPoint(const qirui::pennet::PointF& p) const;
    /// Within 8 levels of the table at p's x.
    virtual bool IsNearCurve(const qirui::pennet::PointF& p) const;
    /// Moves the selected points by `delta` (levels; only vertically while constraints are set),
    /// each held within 0..255. A point that would come nearer than 3 levels to a neighbour's x
    /// is deleted. Refreshes the table.
    virtual void MoveSelectedPoints(const qirui::pennet::PointF& delta);
    /// The event's point, held within the core, in levels.
    virtual qirui::pennet::PointF EventToCurvePoint(const qirui::ui::MouseEvent& event) const;

    // Node operations ---------------------------------------------------------------------

    /// White, the histogram, the grid, then the display curves alone, or the curve, the points
    /// (mode 0) and the tracker. A core without a pixel of width draws nothing.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    /// The cursor was set during the mouse event; answers true.
    bool UI_DoCursor(qirui::ui::UI_Node* target, const qirui::ui::PointT<float>& point,
                     qirui::ui::ModifierFlags modifiers) override;
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;

private:
    friend class CurvePlotCapture;

    void UpdateScales(float width) const;
    void ClearSelection() noexcept { mSelection.clear(); }
    bool IsSelected(std::int32_t index) const noexcept;
    std::int32_t TableAt(float x) const noexcept;

    std::vector<CurveControlPoint> mPoints;
    std::vector<std::int32_t> mTable;
    std::int32_t mGridDivisions = 4;
    std::int32_t mInputTracker = -1;
    std::vector<std::int32_t> mSelection;
    std::vector<std::int32_t> mConstraints;
    bool mEditable = true;
    std::int32_t mCurveMode = 0;
    boost::intrusive_ptr<UI_Histogram> mHistogram;
    tolvu::dictionary_t mDisplayCurves;
    /// The display curves as read by SetDisplayCurves, in the dictionary's iteration order.
    std::vector<std::pair<tolvu::name_t, std::vector<std::int32_t>>> mDisplayLevels;
    mutable float mLevelToPixel = 1.0f;
    mutable float mPixelToLevel = 1.0f;
};

/// The drag that follows a press on the core: moves the selected points, or draws the table
/// freehand in curve mode 1. One interactive change runs from StartCapture to EndCapture.
class CurvePlotCapture : public qirui::ui::InputCapture {
public:
    CurvePlotCapture(const boost::intrusive_ptr<UI_CurvePlotCore>& core, const qirui::ui::MouseEvent& event);
    ~CurvePlotCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoCursor(const qirui::ui::PointT<float>& point, qirui::ui::ModifierFlags modifiers) override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;

    /// The captured node as the core; the invalid-type-conversion error otherwise.
    UI_CurvePlotCore& GetOwner() const;

private:
    qirui::pennet::PointF mLast;
};

/// The frame: the core right of the left ramp and above the bottom ramp. Made by the curve-plot
/// adapter at a fixed size (261 x 261 by default, which gives a core of 255 pixels, one pixel
/// per level).
class UI_CurvePlot : public qirui::ui::UI_InteractiveControlView {
public:
    UI_CurvePlot();
    ~UI_CurvePlot() override;

    UI_CurvePlotCore& GetCore() const noexcept { return *mCore; }

    // Forwarded to the core.
    void SetControlPoints(std::vector<CurveControlPoint> points) {
        mCore->SetControlPoints(std::move(points));
    }
    std::vector<CurveControlPoint> GetControlPoints() { return mCore->GetControlPoints(); }
    void SetCurveTable(std::vector<std::int32_t> table) { mCore->SetCurveTable(std::move(table)); }
    std::vector<std::int32_t> GetCurveTable() const { return mCore->GetCurveTable(); }
    void SetCurveMode(std::int32_t mode) { mCore->SetCurveMode(mode); }
    std::int32_t GetCurveMode() const { return mCore->GetCurveMode(); }
    void SetCurveConstraints(std::vector<std::int32_t> c) { mCore->SetCurveConstraints(std::move(c)); }
    void SetDisplayCurves(const tolvu::dictionary_t& curves) { mCore->SetDisplayCurves(curves); }
    void SetHistogram(const tolvu::dictionary_t& channels) { mCore->SetHistogram(channels); }
    void SetEnabled(bool editable) { mCore->SetEnabled(editable); }
    void SetGridSpacing(std::int32_t divisions) { mCore->SetGridSpacing(divisions); }
    void SetInputTracker(float level) { mCore->SetInputTracker(level); }
    void SetSelectedPointsCorner(bool corner) { mCore->SetSelectedPointsCorner(corner); }
    bool IsSelectedPointCorner() const { return mCore->IsSelectedPointCorner(); }
    std::int32_t GetSelectedPointCount() const { return mCore->GetSelectedPointCount(); }
    std::int32_t GetSelectedPointIndex() const { return mCore->GetSelectedPointIndex(); }
    /// The core's handlers: its interactive changes and its finished user changes.
    void NotifyWhenChangedInteractively(const qirui::ui::UI_MessageHandler& h) {
        mCore->NotifyWhenChangedInteractively(h);
    }
    void NotifyWhenChanged(const qirui::ui::UI_MessageHandler& h) { mCore->NotifyWhenChanged(h); }

    /// The children, then the two grey ramps along the core's left and bottom edges.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    /// The frame at the placed position (negative positions count as 0) and size; the core at
    /// (5, 0) as a square of min(width, height) - 6.
    void place(const tolvu::place_data_t& placed) override;
    /// Keeps the core's square when the frame is sized directly.
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;

private:
    void PlaceCore(const qirui::ui::RectT<float>& rect);

    boost::intrusive_ptr<UI_CurvePlotCore> mCore;
};

} // namespace qirmirtkiv::controls
