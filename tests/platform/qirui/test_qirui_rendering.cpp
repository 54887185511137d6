// Drawing: children drawn in their own coordinates at their rectangles, clipped to them; a
// window with two nodes rendered to a PNG file; the backing surface of UI_UpdateNow.

#include "qirui_test_support.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/TransformedSurface.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"
#include "pennet/Path.hpp"
#include "pennet/RecordingSurface.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qirui_test {
namespace {

/// Fills `fill` (own coordinates; by default its whole rectangle) with a colour.
class ColorNode : public ui::UI_SubView {
public:
    // Without `fill` the node paints its whole rectangle. A `fill` may be smaller, or larger to
    // show that the caller's clip holds.
    ColorNode(pn::ColorRGBA color, ui::RectT<float> rect, std::optional<ui::RectT<float>> fill = std::nullopt)
        : mColor(color), mFill(fill) {
        UI_SetLocalRectF(rect);
    }
    void UI_Draw(pn::Pennet* drawing) const override {
        // `false` asks for the rectangle in the node's own coordinates; the parent's place for it
        // is applied by the surface, and adding it here too would shift the fill twice.
        drawing->GetSurface().FillRect(mFill ? *mFill : UI_GetLocalRectF(false), mColor);
        // The base class comes last, so children are painted over the fill.
        UI_SubView::UI_Draw(drawing);
    }

private:
    pn::ColorRGBA mColor;
    std::optional<ui::RectT<float>> mFill;
};

constexpr pn::ColorRGBA kRed{1, 0, 0, 1};
constexpr pn::ColorRGBA kBlue{0, 0, 1, 1};
// The same two colours as they read back from a rendered picture, in bytes.
constexpr pn::PixelRGBA8 R{255, 0, 0, 255};
constexpr pn::PixelRGBA8 B{0, 0, 255, 255};

using Rendering = QiruiTest;

TEST_F(Rendering, ChildrenDrawInTheirOwnCoordinatesClippedToTheirRectangles) {
    boost::intrusive_ptr<ui::UI_Node> root = new ui::UI_SubView();
    root->UI_SetLocalRectF({0, 0, 50, 50});
    // The fill of 3 x 3 at the node's origin must come out at (5, 7), the place of its rectangle.
    boost::intrusive_ptr<ui::UI_SubView> child =
        new ColorNode(kRed, {5, 7, 10, 10}, ui::RectT<float>{0, 0, 3, 3});
    // Would be drawn after `child`; since it is not shown, the log has no line for it, not even a
    // saved state.
    boost::intrusive_ptr<ui::UI_Node> hidden = new ColorNode(kBlue, {0, 0, 5, 5});
    hidden->UI_Show(false);
    root->ChildPushBack(child);
    root->ChildPushBack(hidden);
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    root->UI_Draw(&drawing);
    // The clip is set between saving and restoring the state, so it ends with the child and cannot
    // cut off what is drawn next.
    EXPECT_EQ(recorder.GetLogText(), "SaveState\n"
                                     "ClipToPath [R 5 7 10 10]\n"
                                     "FillRect (5 7 3 3) (1 0 0 1)\n"
                                     "RestoreState\n");
    recorder.ClearLog();
    // An offset of (1, 0) and a scale of 2: x is 5 + 1 = 6, y stays 7, and the side of 3 becomes
    // 6. The clip comes before it, so the fill is still the third line.
    child->UI_SetMatrix({1, 0, 2, 2});
    root->UI_Draw(&drawing);
    EXPECT_EQ(recorder.GetLog().at(2), "FillRect (6 7 6 6) (1 0 0 1)") << "through the sub-view's matrix";
}

TEST_F(Rendering, TheTransformReachesPathsShadersAndText) {
    pn::RecordingSurface recorder;
    ui::TransformedSurface moved(recorder, {10, 20, 1, 1});
    ui::TransformedSurface twice(moved, {1, 1, 1, 1}); // composes: (11, 21)
    // The target is the surface at the bottom, not `moved`: the two transforms are folded into
    // one.
    EXPECT_EQ(&twice.GetTarget(), &recorder);
    pn::Path path;
    path.MoveTo({0, 0});
    path.LineTo({4, 0});
    path.AddCircle({2, 2}, 1);
    // Both the path and the end points of the gradient have to move, otherwise the colours would
    // slide against the shape.
    twice.HandleGradient(path, {0, 0}, kRed, {4, 0}, kBlue);
    const auto font = supplier.MakeFont(u"", nullptr, 10);
    twice.DrawText(u"a", pn::SolidBrush(kRed), *font, {0, 5}, pn::kTextAlignmentLeft, pn::kTextTruncationNone,
                   0);
    EXPECT_EQ(recorder.GetLog().at(0),
              "FillPath [M 11 21; L 15 21; C 13 23 1] linear((11 21) (1 0 0 1) (15 21) (0 0 1 1))");
    // (0, 5) plus the offset (11, 21). Only the position is searched for, as the rest of the line
    // describes the text and its font.
    EXPECT_NE(recorder.GetLog().at(1).find("at (11 26)"), std::string::npos) << recorder.GetLog().at(1);
}

TEST_F(Rendering, AWindowWithTwoNodesRendersToAPNG) {
    boost::intrusive_ptr<ui::OS_PopupWindow> window = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    // The window lies at (100, 100), but its picture starts at its own corner and is 40 x 30.
    window->UI_SetGlobalStructureRect({100, 100, 40, 30});
    window->ChildPushBack(new ColorNode(kRed, {2, 2, 10, 10}));
    // Asks for more than its rectangle: the clip keeps it inside.
    window->ChildPushBack(new ColorNode(kBlue, {20, 5, 15, 20}, ui::RectT<float>{-5, -5, 40, 40}));
    const std::string path = (std::filesystem::temp_directory_path() / "qirui_two_nodes.png").string();
    ui::UserSimulator::RenderToPNG(*window, path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    const auto image = pn::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_EQ(image->GetWidth(), 40);
    ASSERT_EQ(image->GetHeight(), 30);
    const pn::ColorRGBA bg = window->GetColor(10001);
    // Colour parts from 0 to 1 become bytes by rounding, to match the pixels exactly.
    const auto c = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    const pn::PixelRGBA8 G{c(bg.red), c(bg.green), c(bg.blue), 255};
    // Pairs on both sides of an edge: (11, 11) is the last red pixel and (12, 12) the first
    // outside, and (34, 24) and (35, 10) do the same for blue. Unclipped, the blue fill would
    // reach from (15, 0) past the window's right and bottom edges and cover (15, 8), (19, 10) and
    // (30, 27).
    struct Probe {
        int x, y;
        pn::PixelRGBA8 expected;
    } probes[] = {{0, 0, G},  {2, 2, R},   {11, 11, R}, {12, 12, G}, {15, 8, G},
                  {20, 5, B}, {34, 24, B}, {19, 10, G}, {35, 10, G}, {30, 27, G}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(pn::ReadPixel(*image, p.x, p.y), p.expected);
    }
}

TEST_F(Rendering, UpdateNowDrawsTheWindowIntoItsBackingSurface) {
    boost::intrusive_ptr<ui::OS_PopupWindow> window = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    window->UI_SetGlobalStructureRect({0, 0, 8, 8});
    boost::intrusive_ptr<ui::UI_Node> node = new ColorNode(kRed, {4, 4, 4, 4});
    window->ChildPushBack(node);
    // The backing surface is made on demand; a new window has none.
    EXPECT_EQ(window->GetBackingSurface(), nullptr);
    // Asked of the child, yet it is the window that redraws, into a surface of its own.
    node->UI_UpdateNow();
    ASSERT_NE(window->GetBackingSurface(), nullptr);
    EXPECT_EQ(window->GetRedrawCount(), 1u);
    const auto pixels = window->GetBackingSurface()->GetImage();
    EXPECT_EQ(pn::ReadPixel(*pixels, 5, 5), R);
    // Outside the node's rectangle, which starts at (4, 4), so the fill was placed and did not
    // flood the window.
    EXPECT_NE(pn::ReadPixel(*pixels, 1, 1), R);
}

} // namespace
} // namespace qirui_test
