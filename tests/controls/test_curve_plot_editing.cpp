// Editing the curve plot through the scripted user: selecting, adding, deleting and dragging
// points, freehand drawing in the discrete mode, cursors, and the interactive change it reports.

#include "controls/UI_CurvePlot.hpp"

#include "controls_test_support.hpp"
#include "values/value_builders.hpp"

#include <ostream>

namespace qirmirtkiv::controls {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CurveControlPoint. The cast prints the flags as a number even if their type is a character type.
inline void PrintTo(const CurveControlPoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ", " << int(p.flags) << ")";
}
} // namespace qirmirtkiv::controls

namespace controls_test {
namespace {

using qirmirtkiv::controls::CurveControlPoint;
using qirmirtkiv::controls::UI_CurvePlot;
using qirmirtkiv::controls::UI_CurvePlotCore;
using Points = std::vector<CurveControlPoint>;

constexpr ui::ModifierFlags kNone{};
constexpr ui::ModifierFlags kShift{ui::kModifierShift};
constexpr ui::ModifierFlags kCommand{ui::kModifierCommand};

// A 261-pixel plot: its core is 255 pixels, one per level.
class CurveEditing : public ControlsTest {
protected:
    CurveEditing() : plot(new UI_CurvePlot()), core(plot->GetCore()) {
        tolvu::place_data_t placed;
        placed.horizontal.length = placed.vertical.length = 261;
        plot->place(placed);
    }

    // The core's pixel for a point in levels. The core takes pixels 0 <= p < 255, so levels
    // reach it for 0 <= x < 255 and 1 < y <= 256.
    static ui::PointT<float> At(float x, float y) { return {x, 256 - y}; }

    // Returns whether the core took the press. That tells a disabled core, which refuses it, from
    // a plot that takes it and changes nothing.
    bool PressAt(float x, float y, ui::ModifierFlags m = kNone) {
        const bool taken = user.Press(&core, At(x, y), ui::kMouseButtonPrimary, m);
        return taken;
    }
    void ReleaseAt(float x, float y) { user.Release(&core, At(x, y)); }
    void ClickAt(float x, float y, ui::ModifierFlags m = kNone) {
        PressAt(x, y, m);
        ReleaseAt(x, y);
    }
    // One move with the button held goes straight to the end, so a point jumps there without
    // passing the levels between. The release carries no modifiers.
    void DragFromTo(float x0, float y0, float x1, float y1, ui::ModifierFlags m = kNone) {
        PressAt(x0, y0, m);
        user.MoveTo(&core, At(x1, y1), ui::kMouseButtonPrimary, m);
        ReleaseAt(x1, y1);
    }
    std::int32_t Cursor() const { return manager->GetResourceManager()->GetCursor(); }

    // Has to be declared before core: members are initialised in this order, and the reference is
    // taken from the plot.
    boost::intrusive_ptr<UI_CurvePlot> plot;
    UI_CurvePlotCore& core;
};

TEST_F(CurveEditing, PressingNearAPointSelectsIt) {
    plot->SetControlPoints({{0, 0, 0}, {100, 100, 0}, {200, 150, 0}, {255, 255, 0}});
    // 3.5 levels beside the point and 9 above it is still within reach.
    ClickAt(103.5f, 109);
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{1}));
    ClickAt(200, 20); // far from points and curve
    EXPECT_TRUE(core.GetSelection().empty()) << "a press away from everything clears";
    ClickAt(100, 100);
    ClickAt(200, 150, kShift);
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{1, 2})) << "shift adds";
    // Without the kept selection, the next drag would move one point instead of two.
    ClickAt(100, 100, ui::ModifierFlags{ui::kModifierShift | ui::kModifierControl});
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{1, 2}))
        << "a selected point keeps the selection";
    // A press without modifiers on a point that is already selected also keeps the others, so both
    // move up by 10: 100 to 110 and 150 to 160.
    DragFromTo(100, 100, 100, 110);
    EXPECT_EQ(core.GetStoredControlPoints()[1].y, 110);
    EXPECT_EQ(core.GetStoredControlPoints()[2].y, 160) << "every selected point moves";
    ClickAt(0, 1.5f, kShift | kCommand);
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{0})) << "other modifiers select alone";
}

TEST_F(CurveEditing, TheNearestPointWinsAndTiesGoToTheLowerIndex) {
    plot->SetControlPoints({{0, 0, 0}, {100, 100, 0}, {102, 100, 0}, {255, 255, 0}});
    // HitTestPoint takes levels, not the core's pixels, so At is not used. Point 2 is 0.5 away and
    // point 1 is 1.5 away.
    EXPECT_EQ(core.HitTestPoint({101.5f, 100}), 2);
    // Both points are exactly 1 away, so the lower index decides.
    EXPECT_EQ(core.HitTestPoint({101, 100}), 1);
    EXPECT_EQ(core.HitTestPoint({101, 109.9f}), 1);
    // The reach is exclusive: 9.9 levels hits, 10 misses.
    EXPECT_EQ(core.HitTestPoint({101, 110}), -1);
}

TEST_F(CurveEditing, CommandPressDeletesOnlyInteriorPoints) {
    plot->SetControlPoints({{0, 0, 0}, {128, 128, 0}, {255, 255, 0}});
    // Selects the first point beforehand, so the empty selection checked after the deletion shows
    // that deleting clears it and that index 0 was not simply left over.
    ClickAt(0, 1.5f);
    ClickAt(128, 128, kCommand);
    EXPECT_EQ(core.GetStoredControlPoints(), (Points{{0, 0, 0}, {255, 255, 0}}));
    EXPECT_TRUE(core.GetSelection().empty());
    ClickAt(254.5f, 255, kCommand); // the core's last pixel column
    EXPECT_EQ(core.GetStoredControlPoints().size(), 2u) << "the last point is never deleted";
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{1})) << "it is selected instead";
}

TEST_F(CurveEditing, PressingNearTheCurveAddsAPoint) {
    ClickAt(60, 80); // 20 above the identity
    EXPECT_EQ(core.GetStoredControlPoints(), (Points{{0, 0, 0}, {60, 80, 0}, {255, 255, 0}}));
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{1}));
    // The bound is loose, since the table holds the fitted curve's values; the untouched identity
    // would give 60.
    EXPECT_GT(core.GetCurveTable()[60], 75) << "the table follows";

    ClickAt(200, 240); // 30 above the curve: too far
    EXPECT_EQ(core.GetStoredControlPoints().size(), 3u);
    EXPECT_TRUE(core.GetSelection().empty());

    // The fitted curve is no longer straight, so the press height is taken from the table. The new
    // point gets index 2, after those at 0 and 60.
    ClickAt(230, core.GetCurveTable()[230] + 10.0f);
    // The point at 30 goes in at index 1 and pushes the one at 230 from 2 to 3. The selection
    // lists points in the order they were selected, hence {3, 1} and not {1, 3}.
    ClickAt(30, core.GetCurveTable()[30] + 10.0f, kShift);
    ASSERT_EQ(core.GetStoredControlPoints().size(), 5u);
    EXPECT_EQ(core.GetSelection(), (std::vector<std::int32_t>{3, 1}))
        << "shift keeps and renumbers the earlier one";
}

TEST_F(CurveEditing, NoPointIsAddedWhileConstraintsAreSet) {
    plot->SetCurveConstraints({0, 128, 255});
    // 10 above the identity would add a point without constraints. The three points counted are
    // those the constraints made.
    ClickAt(60, 70);
    EXPECT_EQ(core.GetStoredControlPoints().size(), 3u);
}

TEST_F(CurveEditing, APressAtTheXOfAnExistingPointAddsNothing) {
    plot->SetControlPoints({{0, 0, 0}, {100, 100, 0}, {255, 255, 0}});
    // 117 is 17 above the point, beyond its reach of 10 but close enough to the curve to add a
    // point elsewhere. The offsets of 2.5 cover both sides, under the minimum distance of 3.
    for (const float x : {100.0f, 102.5f, 97.5f}) {
        SCOPED_TRACE(x);
        ClickAt(x, 117); // out of the point's reach vertically, near the curve
        EXPECT_EQ(core.GetStoredControlPoints().size(), 3u);
        EXPECT_TRUE(core.GetSelection().empty());
    }
    ClickAt(103, 117); // 3 levels away is allowed
    EXPECT_EQ(core.GetStoredControlPoints().size(), 4u);
    // (100, 100) and (103, 117) make a very steep piece, and a curve fitted through such close
    // points must still give table values in range.
    for (const std::int32_t v : core.GetCurveTable()) ASSERT_TRUE(v >= 0 && v <= 255);
}

TEST_F(CurveEditing, DraggingTooCloseToANeighbourDeletesThePoint) {
    plot->SetControlPoints({{0, 0, 0}, {100, 100, 0}, {150, 150, 0}, {255, 255, 0}});
    // The limit is inclusive: 150 - 147 = 3 keeps the point, and the next drag's 150 - 148 = 2
    // deletes it.
    DragFromTo(100, 100, 147, 100); // exactly 3 from the neighbour: allowed
    EXPECT_EQ(core.GetStoredControlPoints()[1].x, 147);
    DragFromTo(147, 100, 148, 100);
    EXPECT_EQ(core.GetStoredControlPoints(), (Points{{0, 0, 0}, {150, 150, 0}, {255, 255, 0}}));
    // The deleted point was the selected one, so its index must not stay behind and refer to its
    // neighbour.
    EXPECT_TRUE(core.GetSelection().empty());
}

TEST_F(CurveEditing, DraggingTheFirstPointPastTheLastBringsBackTheOppositeEnd) {
    // The first point ends up within 3 levels of the last and is deleted. One point cannot
    // describe a curve, so the missing corner is put back.
    DragFromTo(0, 1.5f, 254.5f, 30);
    EXPECT_EQ(core.GetStoredControlPoints(), (Points{{0, 0, 0}, {255, 255, 0}}))
        << "(0, 0) comes back before it";
    // The mirrored case: the last point is dragged onto the x of the first, and this time (0, 0)
    // is the one that remains.
    plot->SetControlPoints({{0, 0, 0}, {20, 200, 0}});
    DragFromTo(20, 200, 0, 200);
    EXPECT_EQ(core.GetStoredControlPoints(), (Points{{0, 0, 0}, {255, 255, 0}}))
        << "(255, 255) comes back after it";
}

TEST_F(CurveEditing, WithConstraintsADragMovesOnlyVerticallyAndActivatesAnInactivePoint) {
    plot->SetCurveConstraints({0, 128, 255});
    // -1 marks a constrained point that has no value yet.
    ASSERT_EQ(core.GetStoredControlPoints()[1].y, -1);
    // The point moves by the distance dragged, 60.5 - 1.5 = 59, not to the pointer. The 32 levels
    // sideways are ignored, so its x stays at the constraint.
    DragFromTo(128, 1.5f, 160,
               60.5f); // the inactive point sits below the plot; a press at the bottom reaches it
    EXPECT_EQ(core.GetStoredControlPoints()[1], (CurveControlPoint{128, 58, 0})) << "-1 moved up by 59";
    EXPECT_EQ(core.GetCurveTable()[128], 58);
}

TEST_F(CurveEditing, FreehandDrawingInTheDiscreteMode) {
    std::vector<std::int32_t> table(256, 0);
    plot->SetCurveTable(table);
    // A press and release without a move still writes the column under it.
    ClickAt(5, 100);
    EXPECT_EQ(core.GetCurveTable()[5], 100);
    PressAt(10, 100);
    user.MoveTo(&core, At(20, 150), ui::kMouseButtonPrimary);
    // The move is filled in along a straight line, so a fast stroke leaves no gaps: 50 levels over
    // 10 columns is 5 a column.
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(core.GetCurveTable()[static_cast<std::size_t>(i)], 100 + (i - 10) * 5) << i;
    EXPECT_EQ(core.GetCurveTable()[20], 0) << "the end column waits for the next move";
    user.MoveTo(&core, At(15, 50), ui::kMouseButtonPrimary); // backwards
    // The backward stroke starts from (20, 150), where the last move ended, and overwrites columns
    // 15 to 19: 100 levels over 5 columns is 20 a column.
    for (int i = 15; i < 20; ++i)
        EXPECT_EQ(core.GetCurveTable()[static_cast<std::size_t>(i)], 50 + (i - 15) * 20) << i;
    ReleaseAt(15, 50);
    // Pixel row 0 stands for 256 - 0 = 256, so freehand drawing can write one more than the
    // highest level.
    ClickAt(40, 256);
    EXPECT_EQ(core.GetCurveTable()[40], 256) << "the top row writes 256";
    EXPECT_EQ(plot->GetCurveMode(), 1);
    EXPECT_EQ(core.GetStoredControlPoints().size(), 2u) << "no points change";
}

TEST_F(CurveEditing, DisabledNonEditableAndDisplayCurves) {
    plot->SetControlPoints({{0, 0, 0}, {128, 128, 0}, {255, 255, 0}});
    core.SetDisabled(true);
    EXPECT_FALSE(PressAt(128, 128));
    ReleaseAt(128, 128);
    core.SetDisabled(false);

    plot->SetEnabled(false);
    // Disabling the plot differs from disabling the core: the press is still taken here, but
    // nothing is edited.
    EXPECT_TRUE(PressAt(60, 70)) << "swallowed";
    ReleaseAt(60, 70);
    EXPECT_EQ(core.GetStoredControlPoints().size(), 3u);
    plot->SetEnabled(true);

    tolvu::dictionary_t curves;
    curves[tolvu::name_t("red")] = tolvu::test::arr({tolvu::test::num(3)});
    plot->SetDisplayCurves(curves);
    // Display curves stand in for the editable curve, so a press near the hidden one must not add
    // a point to it.
    EXPECT_TRUE(PressAt(60, 70));
    ReleaseAt(60, 70);
    EXPECT_EQ(core.GetStoredControlPoints().size(), 3u);
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
}

TEST_F(CurveEditing, Cursors) {
    plot->SetControlPoints({{0, 0, 0}, {128, 128, 0}, {255, 255, 0}});
    // The position over the point gives 22 and the one 6 above the curve gives 3. At 9 above the
    // curve the cursor is already 0, although a press adds a point as far as 20 above.
    const struct {
        float x, y;
        std::int32_t cursor;
    } cases[] = {{128, 130, 22}, {60, 66, 3}, {60, 69, 0}, {200, 20, 0}};
    for (const auto& c : cases) {
        user.MoveTo(&core, At(c.x, c.y));
        EXPECT_EQ(Cursor(), c.cursor) << c.x << "," << c.y;
    }
    plot->SetEnabled(false);
    user.MoveTo(&core, At(128, 130));
    EXPECT_EQ(Cursor(), 0);
    plot->SetEnabled(true);
    // Handing the plot its own table keeps the curve but switches to the discrete mode. There the
    // cursor is 23 even at (10, 200), far from the curve.
    plot->SetCurveTable(core.GetCurveTable());
    user.MoveTo(&core, At(10, 200));
    EXPECT_EQ(Cursor(), 23);
}

TEST_F(CurveEditing, ADragReportsOneInteractiveChange) {
    MessageLog log;
    log.WatchForwarding(*plot);
    PressAt(0, 1.5f);
    user.MoveTo(&core, At(10, 20), ui::kMouseButtonPrimary, kShift);
    user.MoveTo(&core, At(12, 25), ui::kMouseButtonPrimary);
    ReleaseAt(12, 25);
    // The press begins, each of the two moves continues, and the release gives the rest.
    EXPECT_EQ(log.Text(), "begin continue continue changed finish changed");
    ASSERT_EQ(log.modifiers.size(), 6u);
    // One modifier value is logged per message. Index 1 is the first move, the one made with shift
    // held.
    EXPECT_EQ(log.modifiers[1], ui::kModifierShift);
    // The fractional offset of the press is kept: 25 - 1.5 = 23.5, and the stored y is not
    // rounded.
    EXPECT_EQ(core.GetStoredControlPoints()[0], (CurveControlPoint{12, 23.5f, 0}));

    log.Clear();
    PressAt(200, 20); // selects nothing: a drag only reports its ends
    user.MoveTo(&core, At(210, 30), ui::kMouseButtonPrimary);
    // Escape ends the capture without a release. There is no "continue" either, as no point was
    // selected to move.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(log.Text(), "begin") << "a cancelled capture finishes nothing";
}

TEST_F(CurveEditing, TheCornerSetterActsOnTheSelection) {
    plot->SetControlPoints({{0, 0, 0}, {128, 200, 0}, {255, 255, 0}});
    ClickAt(128, 200);
    plot->SetSelectedPointsCorner(true);
    EXPECT_TRUE(plot->IsSelectedPointCorner());
    EXPECT_EQ(plot->GetSelectedPointIndex(), 1);
    EXPECT_EQ(core.GetCurveTable()[64], 100) << "two straight lines meeting at (128, 200)";
    // The second line rises 55 levels over 127 columns: 200 + 55 * 64 / 127 = 227.7, rounded to
    // 228.
    EXPECT_EQ(core.GetCurveTable()[192], 228);
}

} // namespace
} // namespace controls_test
