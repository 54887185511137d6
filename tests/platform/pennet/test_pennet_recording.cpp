/*
 * Checks the surface that writes each accepted drawing call as one line of text, which lets
 * drawing code be tested without comparing pixels. It works alone or in front of another surface,
 * to which it forwards the calls. Arguments are checked before a line is kept, and a call refused
 * by the recorder or by its target leaves no trace in the log. The modes it reports follow
 * SaveState and RestoreState.
 */
#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/RecordingSurface.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pn = qirui::pennet;

namespace {

using Log = std::vector<std::string>;

// Gives each test a fresh recorder without a target. `context` is built from the other two
// members, so it must stay declared after them: members are initialised in order of declaration.
// The fixed font metrics make text widths predictable, at 6 units for each character.
class PennetRecording : public ::testing::Test {
protected:
    pn::RecordingSurface surface;
    pn::CairoSupplier supplier{pn::FixedFontMetrics{6, 9, 3}};
    pn::Pennet context{surface, supplier};
};

TEST_F(PennetRecording, LogsEveryCallInOrder) {
    const pn::SupplierInterface& s = context.GetSupplier();
    pn::SurfaceInterface& out = context.GetSurface();

    out.SaveState();
    out.SetDrawingModeSwitch(false);
    const auto grip = s.MakePath();
    grip->MoveTo({1.5f, 4});
    grip->LineTo({1.5f, 22});
    grip->MoveTo({3.5f, 4});
    grip->LineTo({3.5f, 22});
    auto pen = s.MakePen({0.25f, 0.5f, 0.75f, 1}, 1);
    out.StrokePath(*grip, *pen);
    out.RestoreState();

    const auto bar = s.MakePath();
    bar->AddRect({-3.5f, 0, 3, 25});
    out.FillPath(*bar, *s.MakeSolidBrush({0, 0, 0, 0.5f}));

    const auto dial = s.MakePath();
    dial->Arc({10, 10}, 8, 0, 360);
    dial->AddCircle({10, 10}, 6);
    dial->Close();
    out.SetDrawingMode(2);
    out.ClipToPath(*dial);
    // A gradient has no line of its own: it is logged as a FillPath with a linear shader.
    out.HandleGradient(*dial, {10, 2}, {1, 1, 1, 1}, {10, 18}, {0, 0, 0, 1});
    out.SetRenderingMode(0);
    out.FillRect({8.5f, 8.5f, 3, 3}, {1, 0, 0, 1});
    out.StrokeRect({0, 0, 40, 25}, {0, 0, 0, 1}, 1);

    pn::RasterImage icon(16, 12);
    icon.SetLabel("P_ExtendedWorkspaceOptions_Lg_E");
    // Numbers are logged in short form, 0.45 here, although the float nearest to it is not exactly
    // 0.45. The image's label stands for its pixels in the log.
    out.DrawImage(icon, {4.5f, 7}, 0.45f);

    const qircore::UString bold = u"Bold";
    const auto font = s.MakeFont(u"Tahoma", &bold, 12);
    // 40 units hold six characters of 6, so the shown text is five letters and the ellipsis. The
    // log keeps both the full text and the shown one, with quotes escaped.
    out.DrawText(u"Colour \"mode\"", *s.MakeSolidBrush({0, 0, 0, 1}), *font, {9, 17}, pn::kTextAlignmentLeft,
                 pn::kTextTruncationEndEllipsis, 40);
    // Without truncation the maximum width has no effect, even when negative, and the text is
    // shown whole. The tab and the control character are escaped so that the call stays on one
    // line.
    out.DrawText(u"A\tb\x01", *s.MakeSolidBrush({0, 0, 0, 1}), *font, {20, 17}, pn::kTextAlignmentCenter,
                 pn::kTextTruncationNone, -18);

    const Log expected = {
        "SaveState",
        "SetDrawingModeSwitch off",
        "StrokePath [M 1.5 4; L 1.5 22; M 3.5 4; L 3.5 22] pen((0.25 0.5 0.75 1) width 1 style 0)",
        "RestoreState",
        "FillPath [R -3.5 0 3 25] solid(0 0 0 0.5)",
        "SetDrawingMode 2",
        "ClipToPath [A 10 10 8 0 360; C 10 10 6; Z]",
        "FillPath [A 10 10 8 0 360; C 10 10 6; Z] linear((10 2) (1 1 1 1) (10 18) (0 0 0 1))",
        "SetRenderingMode 0",
        "FillRect (8.5 8.5 3 3) (1 0 0 1)",
        "StrokeRect (0 0 40 25) (0 0 0 1) width 1",
        "DrawImage \"P_ExtendedWorkspaceOptions_Lg_E\" 16x12 at (4.5 7) opacity 0.45",
        "DrawText \"Colour \\\"mode\\\"\" shown \"Colou\xE2\x80\xA6\" font \"Tahoma\" \"Bold\" 12 solid(0 0 "
        "0 1) "
        "at (9 17) align 0 truncation 2 max 40",
        "DrawText \"A\\tb\\x01\" shown \"A\\tb\\x01\" font \"Tahoma\" \"Bold\" 12 solid(0 0 0 1) at (20 17) "
        "align 1 truncation 0 max -18",
    };
    EXPECT_EQ(surface.GetLog(), expected);
    // Mode 2 was set after RestoreState, so it is still in force.
    EXPECT_EQ(surface.GetDrawingMode(), 2);
    std::string text;
    // The joined text ends every line with a newline, the last one included.
    for (const std::string& line : expected) text += line + "\n";
    EXPECT_EQ(surface.GetLogText(), text);
    surface.ClearLog();
    EXPECT_TRUE(surface.GetLog().empty());
}

TEST_F(PennetRecording, ModesFollowTheSavedStates) {
    surface.SetDrawingMode(0);
    surface.SaveState();
    surface.SetDrawingModeSwitch(true);
    surface.SetRenderingMode(1);
    // Switching on selects drawing mode 1, replacing the 0 set before SaveState.
    EXPECT_EQ(surface.GetDrawingMode(), 1);
    EXPECT_EQ(surface.GetRenderingMode(), 1);
    surface.RestoreState();
    EXPECT_EQ(surface.GetDrawingMode(), 0);
    // The test never set this mode before saving, so 0 is the value a new surface starts with.
    EXPECT_EQ(surface.GetRenderingMode(), 0);
}

TEST_F(PennetRecording, RejectedCallsLeaveNoLine) {
    // A brush that is neither of the kinds the recorder can describe, so it cannot be logged.
    class OtherBrush : public pn::BrushInterface {};
    const auto font = supplier.MakeFont(u"F", nullptr, 12);
    pn::Path path;
    path.AddRect({0, 0, 1, 1});
    const float inf = std::numeric_limits<float>::infinity();
    // Nothing was saved, so there is no state to return to.
    EXPECT_THROW(surface.RestoreState(), std::logic_error);
    EXPECT_THROW(surface.SetDrawingMode(-1), std::invalid_argument);
    EXPECT_THROW(surface.SetRenderingMode(5), std::invalid_argument);
    EXPECT_THROW(surface.FillPath(path, OtherBrush()), std::invalid_argument);
    EXPECT_THROW(surface.FillRect({0, 0, inf, 1}, {}), std::invalid_argument);
    EXPECT_THROW(surface.StrokeRect({0, 0, 1, 1}, {}, -2), std::invalid_argument);
    EXPECT_THROW(surface.DrawText(u"x", pn::SolidBrush({}), *font, {0, 0}, static_cast<pn::TextAlignment>(4),
                                  pn::kTextTruncationNone, 0),
                 std::invalid_argument);
    EXPECT_THROW(surface.DrawText(u"x", pn::SolidBrush({}), *font, {0, 0}, pn::kTextAlignmentLeft,
                                  static_cast<pn::TextTruncation>(9), 0),
                 std::invalid_argument);
    // A recorder without a target has no pixels to write.
    EXPECT_THROW(surface.WriteToPNG("unused.png"), std::logic_error);
    EXPECT_TRUE(surface.GetLog().empty());
}

TEST(PennetRecordingTarget, ForwardsToTheTargetAndDropsWhatItRejects) {
    pn::CairoSurface pixels(4, 4);
    pn::RecordingSurface recorder(pixels);
    recorder.FillRect({0, 0, 2, 2}, {0, 1, 0, 1});
    // The rectangle covers columns and rows 0 and 1, so pixel (1, 1) is filled and (3, 3) stays
    // untouched.
    EXPECT_EQ(pn::ReadPixel(*pixels.GetImage(), 1, 1), (pn::PixelRGBA8{0, 255, 0, 255}));
    EXPECT_EQ(pn::ReadPixel(*pixels.GetImage(), 3, 3), pn::PixelRGBA8{});

    // A font the Cairo surface cannot draw is rejected by the target, not by the recorder.
    struct PlainFont : pn::FontInterface {
        qircore::UString family = u"Plain", style;
        const qircore::UString& GetFamily() const override { return family; }
        const qircore::UString& GetStyle() const override { return style; }
        float GetSize() const override { return 10; }
        float GetAscent() const override { return 8; }
        float GetDescent() const override { return 2; }
        float MeasureTextWidth(std::u16string_view t) const override { return 5.0f * t.size(); }
        float MeasureWrappedTextHeight(std::u16string_view, float) const override { return 10; }
    };
    const PlainFont font;
    // The target's exception reaches the caller, and the line for this call must not remain in the
    // log.
    EXPECT_THROW(recorder.DrawText(u"abc", pn::SolidBrush({}), font, {0, 3}, pn::kTextAlignmentLeft,
                                   pn::kTextTruncationNone, 0),
                 std::invalid_argument);
    EXPECT_EQ(recorder.GetLog(), (Log{"FillRect (0 0 2 2) (0 1 0 1)"}));

    // Without a target the same font is accepted, as the recorder uses just the interface. At 5
    // units a character, 10 units hold "ab". The default colour of the brush is opaque black.
    pn::RecordingSurface alone;
    alone.DrawText(u"abc", pn::SolidBrush({}), font, {0, 3}, pn::kTextAlignmentRight, pn::kTextTruncationEnd,
                   10);
    EXPECT_EQ(alone.GetLog(),
              (Log{"DrawText \"abc\" shown \"ab\" font \"Plain\" \"\" 10 solid(0 0 0 1) at (0 3) "
                   "align 2 truncation 1 max 10"}));
}

} // namespace
