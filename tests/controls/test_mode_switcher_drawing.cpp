// The mode switcher's drawing: labels, frames, the flyout button, the grip, the insertion bar,
// and a rendering to PNG.

#include "mode_switcher_fixture.hpp"

#include "qirui/UI_Buttons.hpp"

#include "pennet/RecordingSurface.hpp"

namespace controls_test {
namespace {

// Calls single drawing methods against a recording surface and checks the logged operations as
// text. The widths and places are those of the layout, so a change there shows up here too.
class ModeSwitcherDrawing : public ModeSwitcherTest {
public:
    // Each colour gets a distinct value, so that a logged or rendered colour tells which theme
    // entry was used. The two flyout images differ in the same way, cyan for the N image and
    // magenta for the E image.
    ModeSwitcherDrawing() {
        const auto theme = ui::Theme::GetCurrentTheme();
        theme->SetColor(19, {1, 0, 0, 1});  // grip lines one and three, pressed button faces
        theme->SetColor(14, {0, 1, 0, 1});  // grip lines two and four; disabled text
        theme->SetColor(365, {0, 0, 1, 1}); // the insertion bar
        theme->SetColor(8, {0, 0, 0, 1});   // text
        manager->GetResourceManager()->SetResource(u"SP_ExtendedWorkspaceOptions_Lg_N", u"png",
                                                   SolidPNG(10, 10, {0, 1, 1, 1}));
        manager->GetResourceManager()->SetResource(u"P_ExtendedWorkspaceOptions_Lg_E", u"png",
                                                   SolidPNG(10, 10, {1, 0, 1, 1}));
    }
    // The surface lives just for this call; the log is returned by value, so it stays valid after
    // the surface and the pennet are gone.
    std::vector<std::string> Draw(const std::function<void(pn::Pennet*)>& draw) {
        pn::RecordingSurface surface;
        pn::Pennet drawing(surface, narrow);
        draw(&drawing);
        return surface.GetLog();
    }
    // Looks for a part of a line, so a test can name the operation or the colour it cares about
    // and leave out the remaining arguments.
    static bool Has(const std::vector<std::string>& log, const std::string& text) {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ModeSwitcherDrawing, ALabelIsCentredAtItsNaturalWidthAndCutWithAnEllipsisBelowIt) {
    Make(true);
    switcher->SetItems(ItemsOfWidths({60}));
    // An item of width 60 has 60 - 18 = 42 letters. The log puts the text in quotes, so they
    // belong to the expected string.
    const std::string label = "\"" + std::string(42, 'A') + "\"";
    struct Case {
        const char* what;
        float width;
        std::string text;
    } cases[] = {
        {"natural width: centred", 60, "at (30 15) align 1 truncation 0 max 42"},
        {"narrower: 9 pixels in, cut to the width - 18", 40, "at (9 15) align 0 truncation 2 max 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = Draw([&](pn::Pennet* d) {
            EXPECT_TRUE(switcher->DrawItem(d, 0, {0, 0, c.width, 24}, {}));
        });
        ASSERT_EQ(log.size(), 2u) << "no frame at rest";
        EXPECT_EQ(log[0], "SetDrawingModeSwitch on");
        // The 9 is the length of "DrawText " with its blank. The whole label is expected in both
        // cases: DrawItem does not shorten the text itself but passes a maximum width and a
        // truncation mode along.
        EXPECT_EQ(log[1].substr(0, 9 + label.size()), "DrawText " + label);
        EXPECT_NE(log[1].find(c.text), std::string::npos) << log[1];
    }
    // The return value tells the caller whether the item was drawn, and it must agree with the
    // log: false goes with no operation at all.
    const auto none = Draw([&](pn::Pennet* d) {
        EXPECT_FALSE(switcher->DrawItem(d, 0, {0, 0, 19, 24}, {}));
    });
    EXPECT_TRUE(none.empty()) << "below the minimum width nothing is drawn";
}

TEST_F(ModeSwitcherDrawing, FramesShowForTheSelectedItemAndOnHoverOrPress) {
    Make(true);
    switcher->SetItems(array_t{Item("A"), Item("B")});
    switcher->SetValue(any_regular_t(name_t("A")));
    // One-letter items are 1 + 18 = 19 wide, so the width that was too small for the item of 60
    // above is the natural width here and the label is drawn. In the state bits 1 is pressed, 2
    // under the pointer and 4 disabled; 6 joins the last two and shows that disabled wins over
    // hover.
    struct Case {
        const char* what;
        std::int32_t index;
        unsigned long state;
        bool frame;
        const char* text;
    } cases[] = {
        {"selected at rest", 0, 0, true, "solid(0 0 0 1)"},
        {"unselected at rest", 1, 0, false, "solid(0 0 0 1)"},
        {"under the pointer", 1, 2, true, "solid(0 0 0 1)"},
        {"pressed", 1, 1, true, "solid(0 0 0 1)"},
        {"disabled under the pointer", 1, 6, false, "solid(0 1 0 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = Draw([&](pn::Pennet* d) {
            switcher->DrawItem(d, c.index, {0, 0, 19, 24}, ui::ControlStateFlags(c.state));
        });
        EXPECT_EQ(Has(log, "StrokeRect"), c.frame);
        EXPECT_TRUE(Has(log, c.text)) << "the label's colour";
    }
    // Item 0 had a frame at rest while its value was set, so the missing frame below comes from
    // the changed value alone.
    switcher->SetValue(any_regular_t(name_t("nothing")));
    const auto log = Draw([&](pn::Pennet* d) { switcher->DrawItem(d, 0, {0, 0, 19, 24}, {}); });
    EXPECT_FALSE(Has(log, "StrokeRect")) << "a value that matches no item selects nothing";
}

TEST_F(ModeSwitcherDrawing, TheFlyoutButtonShowsAHiddenSelection) {
    Make(false);
    // A strip of 80 leaves 80 - 25 - 5 = 50 pixels for items. A and B take 19 + 5 + 19 = 43, so C
    // and D are hidden and can be reached through the flyout menu.
    switcher->SetUserPreferredWidth(80);
    switcher->SetItems(array_t{Item("A"), Item("B"), Item("C"), Item("D")});
    const ui::RectT<float> button = switcher->GetFlyoutButtonRect();
    EXPECT_EQ(button, (ui::RectT<float>{375, 0.5f, 25, 24}));
    const auto at = [&](unsigned long state) {
        return Draw(
            [&](pn::Pennet* d) { switcher->DrawFlyoutButton(d, ui::ControlStateFlags(state), button); });
    };
    auto log = at(0);
    EXPECT_FALSE(Has(log, "StrokeRect")) << "not selected while the value is not hidden";
    // The image of 10 pixels is centred across the button: 375 + (25 - 10) / 2 = 382.5.
    EXPECT_TRUE(Has(log, "DrawImage \"SP_ExtendedWorkspaceOptions_Lg_N\" 10x10 at (382.5 8.5) opacity 1"));
    switcher->SetValue(any_regular_t(name_t("D")));
    // The drawing has to come before IsSelectionHidden is asked, because the answer is worked out
    // while drawing.
    log = at(0);
    EXPECT_TRUE(switcher->IsSelectionHidden());
    EXPECT_TRUE(Has(log, "StrokeRect")) << "drawn selected";
    EXPECT_TRUE(Has(log, "DrawImage \"P_ExtendedWorkspaceOptions_Lg_E\""));
    switcher->SetValue(any_regular_t(name_t("B")));
    log = at(4 | 2);
    EXPECT_FALSE(switcher->IsSelectionHidden()) << "recomputed at the next drawing";
    EXPECT_TRUE(Has(log, "opacity 0.45")) << "disabled";
    EXPECT_EQ(switcher->GetFlyoutImageName(ui::ControlStateFlags(4 | 2)), "SP_ExtendedWorkspaceOptions_Lg_N");
    // The brightness belongs to the theme and not to this switcher, so it is changed last, after
    // the names for the light theme have been checked.
    ui::Theme::SetBrightness(0.2f);
    EXPECT_EQ(switcher->GetFlyoutImageName(ui::ControlStateFlags(1)), "SP_ExtendedWorkspaceOptions_Lg_N_D")
        << "the dark icons; a pressed state shows the normal image";
}

TEST_F(ModeSwitcherDrawing, TheGripIsFourOnePixelLinesInTwoColours) {
    Make(true);
    switcher->SetItems(array_t{Item("A"), Item("B"), Item("C"), Item("D")});
    // Four items make the strip 131 wide, so it starts at 400 - 131 = 269 and the lines stand at
    // 270.5 to 273.5. A line one pixel wide centred on a half coordinate covers exactly one pixel
    // column. The whole log is compared, so the saved state must also be restored after the
    // changes.
    const auto log = Draw([&](pn::Pennet* d) { switcher->DrawResizeGrip(d); });
    EXPECT_EQ(log, (std::vector<std::string>{
                       "SaveState",
                       "SetDrawingModeSwitch off",
                       "StrokePath [M 270.5 9.5; L 270.5 26.5; M 272.5 9.5; L 272.5 26.5] pen((1 0 0 1) "
                       "width 1 style 0)",
                       "StrokePath [M 271.5 9.5; L 271.5 26.5; M 273.5 9.5; L 273.5 26.5] pen((0 1 0 1) "
                       "width 1 style 0)",
                       "RestoreState",
                   }));
    Make(false);
    // This goes through UI_Draw, the complete drawing, because the point is that nothing on that
    // path asks for the grip.
    const auto plain = Draw([&](pn::Pennet* d) { switcher->UI_Draw(d); });
    EXPECT_FALSE(Has(plain, "StrokePath")) << "the non-resizable variant draws no grip";
}

TEST_F(ModeSwitcherDrawing, TheInsertionBarStandsInFrontOfTheDropIndex) {
    Make(true);
    switcher->SetItems(array_t{Item("A"), Item("B"), Item("C"), Item("D")});
    // B's view starts at 303, so the press is at 312 in the switcher. The move to 320 is far
    // enough to start a drag and lies between the middles of B (312.5) and C (336.5), which gives
    // drop index 2.
    user.Press(switcher->GetItemSubview(1), {9, 12});
    user.MoveTo(switcher.get(), {320, 17.5f}, ui::kMouseButtonPrimary);
    ASSERT_EQ(switcher->GetDropIndex(), 2);
    // C's left edge 327: floor(327 - 4 + 0.5) = 323.
    EXPECT_TRUE(Has(Draw([&](pn::Pennet* d) { switcher->UI_Draw(d); }),
                    "FillPath [R 323.5 5.5 3 24] solid(0 0 1 1)"));
    // D's middle is at 360.5, so 368 is past the last item and the drop index equals the item
    // count.
    user.MoveTo(switcher.get(), {368, 17.5f}, ui::kMouseButtonPrimary);
    ASSERT_EQ(switcher->GetDropIndex(), 4);
    // After the last item: D's right edge 370 + 5, then floor(375 - 4 + 0.5) = 371.
    EXPECT_TRUE(Has(Draw([&](pn::Pennet* d) { switcher->UI_Draw(d); }),
                    "FillPath [R 371.5 5.5 3 24] solid(0 0 1 1)"));
    user.Release(switcher.get(), {368, 17.5f});
    // Releasing ends the drag, and the bar must go with it in the next complete drawing.
    EXPECT_FALSE(Has(Draw([&](pn::Pennet* d) { switcher->UI_Draw(d); }), "FillPath [R"));
}

TEST_F(ModeSwitcherDrawing, RendersTheStripToAPNG) {
    const auto theme = ui::Theme::GetCurrentTheme();
    // Opaque colours that differ strongly from each other let single pixels show which part was
    // painted where.
    theme->SetColor(10001, {1, 1, 1, 1});
    theme->SetColor(ui::kControlFrameColorID, {1, 1, 0, 1}); // button outlines
    Make(true);
    switcher->SetItems(array_t{Item("A"), Item("B"), Item("C"), Item("D")});
    switcher->SetValue(any_regular_t(name_t("B")));
    const auto image = RenderThroughPNG(*switcher);
    // B covers x from 303 to 322, so 306 is within its frame and 303 on its left edge, while A
    // covers 279 to 298. A selected item is filled with colour 19, the one for pressed button
    // faces.
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 306, 8), 255, 0, 0)) << "inside B's selected frame: pressed";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 303, 15), 255, 255, 0)) << "its outline";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 282, 8), 255, 255, 255)) << "A at rest has no frame";
    // The label begins 9 pixels into the item and is one pixel wide, which leaves column 312 alone
    // for it.
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 312, 12), 0, 0, 0)) << "B's label, one box of the fixed font";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 270, 15), 255, 0, 0)) << "the grip's first line";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 271, 15), 0, 255, 0)) << "and its second";
    // Cyan is the N image: B is visible, so the flyout button is not drawn selected.
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 386, 14), 0, 255, 255)) << "the flyout image";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 100, 15), 255, 255, 255)) << "nothing left of the strip";
}

} // namespace
} // namespace controls_test
