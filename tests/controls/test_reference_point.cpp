// The reference point: its side and cells, which cell a press selects, the messages, and its
// drawing with its own colours (the skinned drawing is tested with the V4 skins).

#include "controls/UI_ReferencePoint.hpp"

#include "controls_test_support.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_ReferencePoint;

using ReferencePoint = ControlsTest;

// The raw pointer converts to an intrusive_ptr on return, which takes the first reference, so the
// control lives as long as the test holds the result.
boost::intrusive_ptr<UI_ReferencePoint> Make(std::int32_t w, std::int32_t h) {
    return new UI_ReferencePoint(w, h, qircore::UTF8to16("Reference point"));
}

// Draws onto a recording surface and returns the log of its calls. The tests below address this
// log by position: entry 2 strokes the frame, entry 3 fills the cells and entry 5 fills the
// selected cell, so a call added earlier in the drawing shifts them.
std::vector<std::string> Draw(const UI_ReferencePoint& control, const pn::SupplierInterface& supplier) {
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    control.UI_Draw(&drawing);
    return recorder.GetLog();
}

TEST_F(ReferencePoint, TheSideIsAMultipleOfEightOfAtLeastSixteen) {
    // The side is the smaller of width and height, rounded down to a multiple of 8 and then raised
    // to 16 if need be. For 30x23 the smaller is 23, which gives 16; for 64x33 it is 33, which
    // gives 32; a negative width ends at 16 as well.
    const struct {
        std::int32_t w, h, side;
    } cases[] = {{24, 30, 24}, {30, 23, 16}, {10, 10, 16}, {41, 41, 40}, {-8, 100, 16}, {64, 33, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto control = Make(c.w, c.h);
        EXPECT_EQ(control->GetSide(), c.side);
        EXPECT_EQ(control->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, float(c.side), float(c.side)}));
    }
}

TEST_F(ReferencePoint, CellsAndFrameOfSide24) {
    const auto control = Make(24, 30);
    // A cell is a quarter of the side, 24 / 4 = 6, and the three columns are spread from edge to
    // edge, (24 - 6) / 2 = 9 apart. Cells are numbered row by row, so k % 3 is the column and k /
    // 3 the row.
    const std::int32_t offsets[3] = {0, 9, 18};
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(control->GetCell(k), (ui::RectT<std::int32_t>{offsets[k % 3], offsets[k / 3], 6, 6})) << k;
    // The frame starts half a cell in, at 3, and is 24 - 6 = 18 wide, so it runs through the
    // centres of the outer cells.
    EXPECT_EQ(control->GetFrame(), (ui::RectT<std::int32_t>{3, 3, 18, 18}));
    EXPECT_EQ(control->GetSelectedIndex(), -1);
    EXPECT_EQ(control->UI_GetToolTip(), qircore::UTF8to16("Reference point"));
    EXPECT_EQ(control->UI_GetToolTipWidth(), 400);
}

TEST_F(ReferencePoint, APressSelectsTheCellUnderItsRoundedPoint) {
    // The point is rounded first and then tested against cells whose right and bottom edges are
    // exclusive: 14.4 becomes 14 and lies in the cell 9..15, while 14.5 becomes 15 and misses it.
    // The rows share one control and their order matters: where a press is not taken, the index is
    // the one an earlier row selected.
    const struct {
        float x, y;
        bool taken;
        std::int32_t index;
    } cases[] = {{9, 9, true, 4},          {6, 6, false, 4}, {23.4f, 23.4f, true, 8},
                 {23.6f, 23.4f, false, 8}, {0, 0, true, 0},  {14.4f, 0, true, 1},
                 {14.5f, 0, false, 1},     {20, 5, true, 2}, {5.5f, 20, false, 2}};
    const auto control = Make(24, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(user.Press(control.get(), {c.x, c.y}), c.taken);
        user.Release(control.get(), {c.x, c.y});
        EXPECT_EQ(control->GetSelectedIndex(), c.index);
    }
}

TEST_F(ReferencePoint, EveryClickOnACellSendsTheValueChangedMessage) {
    const auto control = Make(24, 24);
    MessageLog log;
    log.Watch(*control);
    int hovers = 0;
    // Counts the hover messages separately from the watched log, to show that a click sends both
    // kinds.
    control->NotifyHover(boost::make_shared<ui::UI_HoverFunction>([&](ui::UI_HoverMessage*) { ++hovers; }));
    user.ClickAt(control.get(), {10, 10});
    user.ClickAt(control.get(), {10, 10});
    EXPECT_EQ(log.Text(), "changed changed") << "also when the cell was selected already";
    EXPECT_EQ(hovers, 6) << "move, press and release, twice";
    user.ClickAt(control.get(), {10, 10}, ui::kMouseButtonSecondary);
    EXPECT_EQ(log.Text(), "changed changed") << "only the primary button";

    // The selection is not limited to the nine cells: 17 is stored and returned as it is.
    control->SetSelectedIndex(2);
    control->SetSelectedIndex(17);
    EXPECT_EQ(control->GetSelectedIndex(), 17) << "any value is kept";
    EXPECT_EQ(log.entries.size(), 2u) << "the setter notifies nobody";

    control->SetDisabled(true);
    // The clicks above have raised the count, so it must restart here for the zero below to mean
    // anything.
    hovers = 0;
    EXPECT_FALSE(user.Press(control.get(), {10, 10}));
    EXPECT_EQ(hovers, 0);
    // The point (10, 10) lies in cell 4, so an accepted press would have replaced the 17.
    EXPECT_EQ(control->GetSelectedIndex(), 17);
}

TEST_F(ReferencePoint, DrawsFrameCellsAndTheSelectedCellInThatOrder) {
    const auto control = Make(24, 24);
    control->SetSelectedIndex(4);
    // The leading space belongs to the log format, as the pen text is appended directly to a path.
    const std::string pen = " pen((0 0 0 1) width 1 style 0)";
    const std::string cells =
        "[R 0 0 6 6; R 9 0 6 6; R 18 0 6 6; R 0 9 6 6; R 9 9 6 6; R 18 9 6 6; R 0 18 6 6; "
        "R 9 18 6 6; R 18 18 6 6]";
    // The whole log is compared, so an extra call or a changed order fails. The order decides what
    // is visible: the cells cover the frame that runs through them, and the selected cell is
    // painted over its plain version.
    EXPECT_EQ(Draw(*control, supplier), (std::vector<std::string>{
                                            "SaveState",
                                            "SetDrawingModeSwitch off",
                                            "StrokePath [R 3 3 18 18]" + pen,
                                            "FillPath " + cells + " solid(1 1 1 1)",
                                            "StrokePath " + cells + pen,
                                            "FillPath [R 9 9 6 6] solid(0.1 0.1 0.1 1)",
                                            "StrokePath [R 9 9 6 6]" + pen,
                                            "RestoreState",
                                        }));
    // With no valid cell selected the fill is still issued, but with an empty path. The log
    // therefore keeps its layout and entry 5 can be checked for -1 and for 9, the first index past
    // the cells.
    control->SetSelectedIndex(-1);
    const auto none = Draw(*control, supplier);
    EXPECT_EQ(none[5], "FillPath [] solid(0.1 0.1 0.1 1)") << "no cell is marked";
    control->SetSelectedIndex(9);
    EXPECT_EQ(Draw(*control, supplier)[5], "FillPath [] solid(0.1 0.1 0.1 1)");

    control->SetDisabled(true);
    const auto disabled = Draw(*control, supplier);
    EXPECT_EQ(disabled[2], "StrokePath [R 3 3 18 18] pen((0.3 0.3 0.3 1) width 1 style 0)");
    EXPECT_EQ(disabled[3], "FillPath " + cells + " solid(0.5 0.5 0.5 1)");
}

TEST_F(ReferencePoint, PenWidthIsAQuarterOfTheCell) {
    // The cell is a quarter of the side and the pen a quarter of that, in whole pixels: side 24
    // gives 6 / 4 = 1, side 48 gives 12 / 4 = 3. The space after each number keeps "width 1" from
    // matching a longer number such as 12.
    const struct {
        std::int32_t side;
        const char* width;
    } cases[] = {{16, "width 1 "}, {24, "width 1 "}, {32, "width 2 "}, {48, "width 3 "}};
    for (const auto& c : cases) {
        const auto log = Draw(*Make(c.side, c.side), supplier);
        EXPECT_NE(log[2].find(c.width), std::string::npos) << c.side << ": " << log[2];
    }
}

TEST_F(ReferencePoint, RenderedWithTheSelectedCellLit) {
    // The theme colour must be changed before rendering; the selected cell takes its fill from
    // this entry, as the red centre pixel below shows.
    ui::Theme::GetCurrentTheme()->SetColor(8, {1, 0, 0, 1});
    const auto control = Make(24, 24);
    control->SetSelectedIndex(4);
    const auto surface = ui::UserSimulator::Render(*control, &supplier);
    const auto image = surface->GetImage();
    const pn::PixelRGBA8 red{255, 0, 0, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pn::ReadPixel(*image, 12, 12), red) << "the centre cell";
    // One point each in the cells 0, 2, 7 and 5, clear of the cell outlines. They must be white
    // although the frame passes through these cells, since the cells are filled after it.
    for (const auto& [x, y] : {std::pair{2, 2}, {20, 2}, {11, 20}, {20, 12}})
        EXPECT_EQ(pn::ReadPixel(*image, x, y), white) << x << "," << y;
    // The frame's 1-pixel line at y = 3 covers one of the rows beside it (drawn without
    // anti-aliasing, so fully).
    EXPECT_TRUE(pn::ReadPixel(*image, 7, 2) == black || pn::ReadPixel(*image, 7, 3) == black)
        << "the frame between two cells";
    // The point lies in the gap between the cells 3 and 4, inside the frame. The frame is only
    // stroked, so nothing covers the background there.
    EXPECT_EQ(pn::ReadPixel(*image, 7, 12), (pn::PixelRGBA8{191, 191, 191, 255}))
        << "the background shows between";

    // A second rendering shows that moving the selection also returns the old cell to the plain
    // fill.
    control->SetSelectedIndex(0);
    const auto moved = ui::UserSimulator::Render(*control, &supplier)->GetImage();
    EXPECT_EQ(pn::ReadPixel(*moved, 2, 2), red);
    EXPECT_EQ(pn::ReadPixel(*moved, 12, 12), white);
}

} // namespace
} // namespace controls_test
