// The curve plot adapter: the curve dictionary both ways (a table of exactly 256 numbers, else
// points with an empty output for no fixed level), the selected point moved by the cell, the ten
// property cells and the three written back after every change.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivCurvePlotAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::CurveControlPoint;
using controls::UI_CurvePlot;
using Points = std::vector<CurveControlPoint>;

// The levels default to -1, which stands for none: a curve shown with data alone moves no point.
// What a test shows and what it expects to be sent are built by the same function, so both have
// exactly these three keys.
any_regular_t Curve(const any_regular_t& data, double input = -1, double output = -1) {
    return dict({{"curve_data", data}, {"selected_input", num(input)}, {"selected_output", num(output)}});
}
array_t Numbers(std::size_t count, double value) {
    return array_t(count, any_regular_t(value));
}
// Element i is the pair (i, i). A list of 256 of them has the length of a table but not its
// element type, which separates the two checks in the table test.
array_t PointList(std::size_t count) {
    array_t points;
    for (std::size_t i = 0; i != count; ++i) points.push_back(arr({num(double(i)), num(double(i))}));
    return points;
}

// Three points inside the core, the middle one a corner.
any_regular_t Three() {
    return arr({arr({num(10), num(10)}), arr({num(128), num(128), num(1)}), arr({num(245), num(245)})});
}

// GoogleTest makes a new fixture for each test, so the cells begin at these values and `sent`
// begins empty every time. The tracker starts at 300, past the last level, so that the first
// reading of it is a hidden marker.
class CurvePlotAdapter : public GraphicTest {
protected:
    CurvePlotAdapter()
        : GraphicTest("sheet s { interface: corner: false; count: 0; index: -1; grid: 4; mode: @curve; "
                      "tracker: 300; }") {}

    // Placing comes before any click, as ClickAt aims at pixels of the core; 261 less 255 leaves 6
    // pixels for what surrounds it. Every adapter made here reports into the same `sent`.
    UI_KivCurvePlotAdapter* Plot(dictionary_t p = {}) {
        auto* adapter = Make<UI_KivCurvePlotAdapter>(p);
        tolvu::place_data_t placed; // a core of 255 pixels, one per level
        placed.horizontal.length = placed.vertical.length = 261;
        adapter->place(placed);
        adapter->monitor([this](const any_regular_t& curve) { sent.push_back(curve); });
        return adapter;
    }
    // Calls display directly, so no cell of the sheet holds the curve in these tests.
    void Show(UI_KivCurvePlotAdapter& adapter, const any_regular_t& curve) {
        adapter.display(curve.cast<dictionary_t>());
    }
    // The user presses the core at the point of levels (x, y) and releases it there.
    void ClickAt(UI_CurvePlot& plot, float x, float y, ui::ModifierFlags m = {}) {
        // Pixels run down while levels run up, hence 256 - y: level 10 is pressed at 246 and level
        // 245 at 11. The release is at the same place, so the point is selected and not dragged.
        user.Press(&plot.GetCore(), {x, 256 - y}, ui::kMouseButtonPrimary, m);
        user.Release(&plot.GetCore(), {x, 256 - y});
    }
    // Oldest first. The tests read only the last one and so do not depend on how many reports a
    // click makes.
    std::vector<any_regular_t> sent;
};

TEST_F(CurvePlotAdapter, ExactlyTwoHundredFiftySixElementsAreATable) {
    UI_KivCurvePlotAdapter* adapter = Plot();
    UI_CurvePlot& plot = *adapter->GetControl();
    array_t table = Numbers(256, 10);
    table[0] = num(200.9);
    table[1] = num(-0.5);
    Show(*adapter, Curve(any_regular_t(table), 5, 5));
    EXPECT_EQ(plot.GetCurveMode(), 1);
    EXPECT_EQ(plot.GetCurveTable()[0], 200) << "truncated";
    EXPECT_EQ(plot.GetCurveTable()[1], 0);
    EXPECT_EQ(plot.GetCurveTable()[2], 10);

    // One less and one more than a table. The first round also shows the mode going back from 1,
    // left by the table above, to 0.
    for (std::size_t count : {255u, 257u}) {
        SCOPED_TRACE(count);
        Show(*adapter, Curve(any_regular_t(PointList(count))));
        EXPECT_EQ(plot.GetCurveMode(), 0) << "a list of points";
        EXPECT_EQ(plot.GetControlPoints().size(), count);
    }
    // The length decides before the elements are looked at: 256 pairs are read as numbers, and a
    // pair does not cast to one.
    EXPECT_THROW(Show(*adapter, Curve(any_regular_t(PointList(256)))), tolvu::bad_cast)
        << "256 elements are a table of numbers";
    EXPECT_THROW(Show(*adapter, Curve(any_regular_t(Numbers(255, 1)))), tolvu::bad_cast)
        << "255 numbers are no points";
    EXPECT_THROW(adapter->display(parameters({})), std::out_of_range) << "no curve_data";
}

TEST_F(CurvePlotAdapter, PointsReadAndWrittenWithTheirEmptyOutputsAndFlags) {
    UI_KivCurvePlotAdapter* adapter = Plot();
    UI_CurvePlot& plot = *adapter->GetControl();
    Show(*adapter, Curve(arr({arr({num(0), num(0)}), arr({num(64), any_regular_t()}),
                              arr({num(128), num(100), num(1.7)}), arr({num(255), num(255), num(2)})})));
    // The control holds -1 for an output without a fixed level, and a point given without a third
    // element has flags 0.
    EXPECT_EQ(plot.GetControlPoints(), (Points{{0, 0, 0}, {64, -1, 0}, {128, 100, 1}, {255, 255, 2}}))
        << "an empty output is no fixed level; flags truncated";

    // The press lands on the third point's own levels, pixel (128, 156), so it selects the point
    // and leaves it where it was.
    ClickAt(plot, 128, 100);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Curve(arr({arr({num(0), num(0), num(0)}), arr({num(64), any_regular_t(), num(0)}),
                                      arr({num(128), num(100), num(1)}), arr({num(255), num(255), num(2)})}),
                                 128, 100))
        << "three elements a point, the empty output kept, the selected point's levels";
}

TEST_F(CurvePlotAdapter, TheCellMovesTheSelectedPointOfThePointsBefore) {
    UI_KivCurvePlotAdapter* adapter = Plot();
    UI_CurvePlot& plot = *adapter->GetControl();
    const any_regular_t three = Three();
    Show(*adapter, Curve(three));
    // The selection lives in the control and not in the dictionary: it has to be made by a click,
    // and it outlasts the next display.
    ClickAt(plot, 128, 128);
    ASSERT_EQ(plot.GetSelectedPointIndex(), 1);
    // Point 1 is (128, 128) in the list. The input 100 replaces its first level and -1 leaves the
    // second, giving (100, 128) with the corner flag kept.
    Show(*adapter, Curve(three, 100, -1));
    EXPECT_EQ(plot.GetControlPoints()[1], (CurveControlPoint{100, 128, 1}))
        << "only the level that is 0 or more";
    // The selected index is still 1 but the list has one point, so the levels 50, 50 are dropped.
    Show(*adapter, Curve(arr({arr({num(0), num(10)})}), 50, 50));
    EXPECT_EQ(plot.GetControlPoints(), (Points{{0, 10, 0}}))
        << "a shorter list has no selected point to move";

    Show(*adapter, Curve(three));
    ClickAt(plot, 10, 10);
    // The plain click leaves point 0 selected alone, and shift adds point 2 to it.
    ClickAt(plot, 245, 245, ui::ModifierFlags{ui::kModifierShift});
    ASSERT_EQ(plot.GetSelectedPointCount(), 2);
    Show(*adapter, Curve(three, 30, 30));
    EXPECT_EQ(plot.GetControlPoints()[0], (CurveControlPoint{10, 10, 0})) << "two selected: no single point";
}

TEST_F(CurvePlotAdapter, TheDiscreteModeSendsItsTableWithoutASelection) {
    UI_KivCurvePlotAdapter* adapter = Plot();
    UI_CurvePlot& plot = *adapter->GetControl();
    Show(*adapter, Curve(any_regular_t(Numbers(256, 7))));
    user.Press(&plot.GetCore(), {20, 100});
    user.Release(&plot.GetCore(), {20, 100});
    ASSERT_FALSE(sent.empty());
    const dictionary_t& curve = sent.back().cast<dictionary_t>();
    EXPECT_EQ(tolvu::get_value(curve, name_t("curve_data")).cast<array_t>().size(), 256u);
    EXPECT_EQ(tolvu::get_value(curve, name_t("selected_input")), num(-1));
    EXPECT_EQ(tolvu::get_value(curve, name_t("selected_output")), num(-1));
}

TEST_F(CurvePlotAdapter, ThreeCellsAreWrittenBackAfterTheCurve) {
    UI_KivCurvePlotAdapter* adapter = Plot(parameters({{"corner_point", nm("corner")},
                                                       {"selected_point_count", nm("count")},
                                                       {"selected_point_index", nm("index")}}));
    UI_CurvePlot& plot = *adapter->GetControl();
    Show(*adapter, Curve(Three()));
    ClickAt(plot, 128, 128);
    EXPECT_EQ(Cell("corner"), any_regular_t(true)) << "the selected point is a corner";
    EXPECT_EQ(Cell("count"), num(1));
    EXPECT_EQ(Cell("index"), num(1));
    // Point 0 has flags 0 and the lower index, yet the cell stays true: first means selected
    // first, which is point 1.
    ClickAt(plot, 10, 10, ui::ModifierFlags{ui::kModifierShift});
    EXPECT_EQ(Cell("corner"), any_regular_t(true)) << "the first selected point's flag";
    EXPECT_EQ(Cell("count"), num(2));
    EXPECT_EQ(Cell("index"), num(-1)) << "two points: no single index";
    ClickAt(plot, 245, 245);
    EXPECT_EQ(Cell("corner"), any_regular_t(false));
    EXPECT_EQ(Cell("index"), num(2));

    // The point now has flag 1 while the cell still holds false, so the two disagree when false is
    // displayed again.
    plot.SetSelectedPointsCorner(true); // unseen by the cell
    adapter->DisplayCorner(false);
    EXPECT_EQ(plot.GetControlPoints()[2].flags, 1) << "false after false changes nothing";
    // True comes first so that the false after it is a change. False alone would equal the last
    // displayed value and leave the flag at 1.
    Set("corner", any_regular_t(true));
    Set("corner", any_regular_t(false));
    EXPECT_EQ(plot.GetControlPoints()[2].flags, 0) << "a change of the cell sets the selected points";
}

TEST_F(CurvePlotAdapter, ThePropertyCellsOfTheModelSheet) {
    UI_KivCurvePlotAdapter* adapter = Plot(parameters({{"grid_spacing", nm("grid")},
                                                       {"curve_mode", nm("mode")},
                                                       {"input_tracker", nm("tracker")},
                                                       {"enable", any_regular_t(false)}}));
    UI_CurvePlot& plot = *adapter->GetControl();
    EXPECT_EQ(plot.GetCore().GetGridSpacing(), 4) << "shown before the first place, on a control of its size";
    Set("grid", num(-5));
    EXPECT_EQ(plot.GetCore().GetGridSpacing(), 0) << "the control clamps";
    EXPECT_EQ(plot.GetCore().GetInputTracker(), -1) << "above 256 hides the marker";
    Set("tracker", num(30.7));
    EXPECT_EQ(plot.GetCore().GetInputTracker(), 30);
    EXPECT_TRUE(plot.GetCore().IsEditable()) << "a literal binds nothing";

    // The order of the rows matters, as an unknown name leaves the mode as it was: "Curve" and
    // "table" keep the 1 of "discrete", and "Discrete" keeps the 0 of "curve". The names are
    // compared with their case.
    const struct {
        const char* mode;
        std::int32_t expected;
    } modes[] = {{"discrete", 1}, {"Curve", 1}, {"table", 1}, {"curve", 0}, {"Discrete", 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Set("mode", nm(m.mode));
        EXPECT_EQ(plot.GetCurveMode(), m.expected);
    }
    EXPECT_THROW(Set("grid", str("4")), tolvu::bad_cast);
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{261, 261}));
    // A given width replaces the horizontal size alone; the height stays 261.
    EXPECT_EQ(Measured(*Plot(parameters({{"width", num(300)}}))), (std::pair<int, int>{300, 261}));
}

} // namespace
