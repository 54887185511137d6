// Controls that show without being edited: the static text's measuring, wrapping and drawing
// and its label click, the static image's picture, the text crawl on the virtual clock, and the
// painting of colour-managed images.

#include "standard_controls_support.hpp"

#include "qirui/UI_StaticImage.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TextCrawl.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/ColorManagement.hpp"

#include "win32/timers.hpp"

#include <cmath>

namespace qirui_test {
namespace {

// Measures, draws and drives static texts, static images and a text crawl, and compares the
// results with exact numbers. The numbers rest on the test font, which at size 12 gives each
// character a width of 6, a line a height of 12 and a baseline 9 below its top. Drawing is checked
// as a list of recorded calls in text form, except for the colour-managed image, which is painted
// on a real surface and read back. Pointer input and time come from the simulator, and what the
// controls report is collected in the message log. The simulator is built from the base fixture's
// manager, and controls that it drives are first added to the root.
class StaticControls : public QiruiTest {
protected:
    StaticControls() : user(manager.get()) {
        root = new ui::UI_SubView();
        root->UI_SetNodeID("root");
        root->UI_SetLocalRectF({0, 0, 300, 200});
    }

    ui::UserSimulator user;
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Node> root;
};

// Static text ------------------------------------------------------------------------------------

TEST_F(StaticControls, AStaticTextMeasuresItsValueOneLineHigh) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(u"Width");
    // A count of 0 or less measures the text itself: "Width" is 5 x 6 = 30. A positive count
    // replaces that by twice as many zeros, so 5 gives 10 x 6 = 60. The largest count would
    // overflow 32 bits when doubled and is held at the maximum.
    struct Case {
        const char16_t* value;
        std::int32_t characters;
        std::int32_t width;
    } cases[] = {
        {u"Width", 0, 30},
        {u"", 0, 0},
        {u"Width", 5, 60},
        {u"W", 2, 24},
        {u"W", -3, 6},
        {u"W", 3000, 36000},            // past the measured limit: one zero's width times 6000
        {u"W", 2147483647, 2147483647}, // a script's huge count costs nothing and saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.value) + " " + std::to_string(c.characters));
        text->SetValue(c.value);
        text->SetMeasureCharacters(c.characters);
        tolvu::extents_t extents;
        // Stale guides go in first, to show that measuring replaces the sets instead of adding to
        // them.
        extents.horizontal.guide_set.push_back(99);
        extents.vertical.guide_set.push_back(99);
        text->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        // The height stays one line even for the empty text, so clearing a value does not collapse
        // the row.
        EXPECT_EQ(extents.vertical.length, 12);
        EXPECT_TRUE(extents.horizontal.guide_set.empty());
        EXPECT_EQ(extents.vertical.guide_set, tolvu::guide_set_t{9}) << "the baseline";
    }
}

TEST_F(StaticControls, WithTheLabelGuideATextReportsItsRightEnd) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText();
    // Off by default; a text has to be told to take part in lining up labels.
    EXPECT_FALSE(text->UI_GetEmitLabelGuide());
    struct Case {
        const char16_t* value;
        std::int32_t characters;
        bool guide;
        tolvu::guide_set_t expected;
    } cases[] = {
        {u"Width:", 0, true, {36}},
        {u"Width:", 5, true, {60}}, // the measured width, made of the measure characters
        {u"", 0, true, {}},         // an empty label has no end to line up
        {u"", 5, true, {}},
        {u"Width:", 0, false, {}},
    };
    // One control serves all the cases, so each sets all three properties; otherwise a value would
    // carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.value) + " " + std::to_string(c.characters) +
                     (c.guide ? " on" : " off"));
        text->SetValue(c.value);
        text->SetMeasureCharacters(c.characters);
        text->UI_SetEmitLabelGuide(c.guide);
        tolvu::extents_t extents;
        text->measure(extents);
        // The guide lies at the measured width: "Width:" has six characters, so 36. The value
        // decides whether there is a guide at all, which is why an empty text with a count of 5
        // still gives none.
        EXPECT_EQ(extents.horizontal.guide_set, c.expected);
        EXPECT_EQ(extents.vertical.guide_set, tolvu::guide_set_t{9}) << "the baseline as ever";
    }
}

TEST_F(StaticControls, AMultiLineTextGrowsDownwardsAtItsPlacedWidth) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(u"one two three");
    tolvu::place_data_t placed;
    placed.horizontal.length = 30; // five characters a line
    tolvu::extents_t extents;
    // The height depends on the width already placed, so the horizontal length must be filled in
    // before this call.
    text->measure_vertical(extents, placed);
    EXPECT_EQ(extents.vertical.length, 12) << "single-line";
    text->SetIsMultiline(true);
    text->measure_vertical(extents, placed);
    // "one two" needs 7 x 6 = 42 and does not fit in 30, so each word takes its own line: 3 x 12 =
    // 36.
    EXPECT_EQ(extents.vertical.length, 36);
    EXPECT_EQ(text->GetLines(30), (std::vector<ui::UString>{u"one", u"two", u"three"}));
    text->SetValue(u"a\nbb cc");
    // The newline forces a break, while "bb cc" is exactly 30 wide and still fits: a line may fill
    // the width completely.
    EXPECT_EQ(text->GetLines(30), (std::vector<ui::UString>{u"a", u"bb cc"}));
    EXPECT_EQ(text->GetLines(0), (std::vector<ui::UString>{u"a", u"b", u"b", u"c", u"c"}))
        << "no width: a character a line; the space at a break is dropped";
}

// Breaking text into lines and measuring its wrapped height are separate calls that must agree, or
// a text would get room for a different number of lines than it has. The widths sit around
// character borders: 5 is just too narrow for one character, 6 holds exactly one, 30 and 31 both
// hold five, and at 1000 only newlines break.
TEST_F(StaticControls, LineBreakingCountsWhatTheFixedFontCounts) {
    const auto font = supplier.MakeFont(u"", nullptr, 12);
    const char16_t* texts[] = {u"one two three",    u"abcdefghijk", u"a  b", u"x\n\ny", u"",
                               u"hello world again"};
    for (const char16_t* t : texts)
        for (float width : {0.0f, 5.0f, 6.0f, 17.0f, 30.0f, 31.0f, 60.0f, 1000.0f}) {
            SCOPED_TRACE(qircore::UTF16to8(t) + " at " + std::to_string(width));
            EXPECT_EQ(static_cast<float>(ui::UI_BreakTextIntoLines(*font, t, width).size()) * 12,
                      font->MeasureWrappedTextHeight(t, width));
        }
}

TEST_F(StaticControls, AStaticTextDrawsCentredAlignedTruncatedAndShadowed) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(u"Size");
    text->UI_SetLocalRectF({0, 0, 40, 16});
    const std::string color = ColorText(*text, ui::kControlTextColorID);
    const std::string line = "DrawText \"Size\" shown \"Size\" font \"DejaVu Sans\" \"\" 12 solid" + color;
    // The line is centred in the height of 16: (16 - 12) / 2 = 2, plus the baseline of 9, gives
    // 11.
    EXPECT_EQ(RecordDrawing(*text, supplier),
              (std::vector<std::string>{line + " at (0 11) align 0 truncation 0 max 40"}));
    text->SetAlignment(ui::kControlAlignmentRight);
    text->SetTextTruncation(pn::kTextTruncationEndEllipsis);
    text->SetTextHasShadow(true);
    // The shadow is a second drawing of the same text, one unit right and down, and must come
    // first so that the text covers it. With right alignment the position given is the right edge,
    // 40.
    EXPECT_EQ(RecordDrawing(*text, supplier),
              (std::vector<std::string>{
                  "DrawText \"Size\" shown \"Size\" font \"DejaVu Sans\" \"\" 12 solid(0 0 0 0.35)"
                  " at (41 12) align 2 truncation 2 max 40",
                  line + " at (40 11) align 2 truncation 2 max 40",
              }));
    text->SetTextHasShadow(false);
    text->SetValue(u"Dimensions");
    const std::vector<std::string> shortened = RecordDrawing(*text, supplier);
    ASSERT_EQ(shortened.size(), 1u);
    // "Dimensions" would need 60 of the 40 available. Six characters fit, and the ellipsis takes
    // one of them, which leaves "Dimen".
    EXPECT_NE(shortened[0].find("shown \"Dimen\xe2\x80\xa6\""), std::string::npos) << shortened[0];

    text->SetDisabled(true);
    EXPECT_NE(RecordDrawing(*text, supplier)[0].find(ColorText(*text, ui::kControlDisabledTextColorID)),
              std::string::npos);
}

TEST_F(StaticControls, AMultiLineTextDrawsItsLinesFromTheTop) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(u"one two three");
    text->UI_SetLocalRectF({0, 0, 30, 40});
    text->SetIsMultiline(true);
    std::vector<std::string> at;
    // Keeps ten characters from the position on, enough for the longest one here. The first
    // position is a digit shorter, so the "a" of "align" comes along.
    for (const std::string& l : RecordDrawing(*text, supplier))
        at.push_back(l.substr(l.find(" at ") + 1, 10));
    // Baselines start at 9 and step by 12. Lines begin at the top edge: centring the 36 high block
    // in 40 would have put the first one at 11.
    EXPECT_EQ(at, (std::vector<std::string>{"at (0 9) a", "at (0 21) ", "at (0 33) "}));
}

TEST_F(StaticControls, ALabelUnderlinesTheMnemonicOfItsControl) {
    boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(u"Width");
    text->UI_SetLocalRectF({0, 0, 40, 16});
    // The number is an index into the text, so 1 marks the "i".
    text->RegisterMnemonicForDisplay(1);
    EXPECT_EQ(RecordDrawing(*text, supplier).size(), 1u) << "mnemonics not shown";
    ui::UI_NodeManager::EnableMnemonics(true);
    const std::vector<std::string> log = RecordDrawing(*text, supplier);
    // The switch is shared by all nodes, so it goes off before the assertion, which may leave the
    // test early.
    ui::UI_NodeManager::EnableMnemonics(false);
    ASSERT_EQ(log.size(), 2u);
    // The underline starts after one character, at 6, is one character wide, and lies one below
    // the baseline of 11.
    EXPECT_EQ(log[1], "FillRect (6 12 6 1) " + ColorText(*text, ui::kControlTextColorID));
}

TEST_F(StaticControls, AStaticTextWithControlEventsReportsAPress) {
    boost::intrusive_ptr<ui::UI_StaticText> label = new ui::UI_StaticText(u"Width:");
    label->UI_SetNodeID("label");
    label->UI_SetLocalRectF({10, 10, 40, 14});
    root->ChildPushBack(label);
    label->NotifyWhenChanged(log.Handler("label"));
    label->NotifyHover(log.Hover("label"));
    // Without control events a click is not taken, though hovering is still reported.
    EXPECT_FALSE(user.Click(label.get()));
    label->SetEnableControlEvents(true);
    EXPECT_TRUE(user.Click(label.get()));
    label->SetDisabled(true);
    EXPECT_FALSE(user.Click(label.get()));
    label->SetValue(u"Height:");
    // Each of the three clicks gives the hover codes 3, 1 and 2. Only the middle one, made while
    // the label was enabled and had control events, adds a change, between 1 and 2. Setting the
    // value from code adds no line.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"label hover 3", "label hover 1", "label hover 2", "label hover 3",
                                        "label hover 1", "label label changed", "label hover 2",
                                        "label hover 3", "label hover 1", "label hover 2"}));
}

// Static image -----------------------------------------------------------------------------------

TEST_F(StaticControls, AStaticImageShowsThePictureOfItsStateCentred) {
    boost::intrusive_ptr<ui::UI_StaticImage> image = new ui::UI_StaticImage();
    image->UI_SetLocalRectF({10, 10, 20, 20});
    root->ChildPushBack(image);
    // Without a supply function there is no picture: the rectangle is empty and nothing is drawn.
    EXPECT_EQ(image->GetImageRect(), (ui::RectT<std::int32_t>{}));
    EXPECT_TRUE(RecordDrawing(*image, supplier).empty());
    const auto normal = MakePicture(16, 16, "normal");
    const auto over = MakePicture(12, 12, "over");
    // The control asks for its picture by state, so hovering can swap in one of another size.
    image->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* m) {
        m->SetImage(m->GetStateFlags().IsSet(ui::kControlStateRollover) ? over.get() : normal.get());
    });
    // This rectangle gives the picture's size from a zero origin, not the place where it is drawn.
    EXPECT_EQ(image->GetImageRect(), (ui::RectT<std::int32_t>{0, 0, 16, 16}));
    image->SetAlpha(0.5f);
    // Centred in the 20 x 20 control: (20 - 16) / 2 = 2. The smaller hover picture below lands at
    // (20 - 12) / 2 = 4.
    EXPECT_EQ(RecordDrawing(*image, supplier),
              (std::vector<std::string>{"DrawImage \"normal\" 16x16 at (2 2) opacity 0.5"}));
    user.MoveTo(image.get(), {1, 1});
    EXPECT_EQ(RecordDrawing(*image, supplier),
              (std::vector<std::string>{"DrawImage \"over\" 12x12 at (4 4) opacity 0.5"}));
    image->SetAlpha(3);
    EXPECT_EQ(image->GetAlpha(), 1);
    // Not a number compares false with everything, so a plain range check could let it through; it
    // has to end up as 0.
    image->SetAlpha(std::nanf(""));
    EXPECT_EQ(image->GetAlpha(), 0);
}

TEST_F(StaticControls, PaintingAColorManagedImageAsksTheColourManagementForItsPixels) {
    struct Seen {
        pn::RectI bounds, subregion;
        pn::PixelLayout layout = pn::kPixelLayoutNone;
        int width = 0;
    };
    // Static, so that the callback can write to it without capturing anything.
    static Seen seen;
    const auto previous = pn::SetColorManagementCallback(
        [](const pn::ColorDestinationProfile& destination, const pn::OpaqueApplicationData&, void* output) {
            const auto& image = dynamic_cast<const pn::ImageDestinationProfile&>(destination);
            seen = {image.GetBounds(), image.GetSubregion(), image.GetPixelLayout(), 0};
            auto* raster = static_cast<pn::RasterImage*>(output);
            seen.width = raster->GetWidth();
            // On a little-endian machine this is stored as the bytes 00 FF 00 FF, opaque green in
            // BGRA. Red and blue are both zero, so the colour says nothing about their order; the
            // layout is checked separately. The loop takes the rows as packed without gaps.
            const std::uint32_t green = 0xFF00FF00u;
            for (int i = 0; i < raster->GetWidth() * raster->GetHeight(); ++i)
                std::memcpy(raster->GetMutablePixelData() + 4 * i, &green, 4);
        });
    const boost::intrusive_ptr<pn::ManagedImage> image = new pn::ManagedImage();
    pn::CairoSurface surface(20, 20);
    pn::Pennet drawing(surface, supplier);
    // The rectangle runs from 2.5 to 12.5 and from 3 to 9.2. Rounding outwards to whole pixels
    // makes it 11 x 7. The last argument comes back as the origin of the bounds, while the
    // subregion starts at zero.
    ui::PaintColorManagedImage(drawing, *image, {2.5f, 3, 10, 6.2f}, {102, 53});
    // The callback is shared beyond this test, so the former one returns before anything is
    // checked.
    pn::SetColorManagementCallback(previous);
    EXPECT_EQ(seen.bounds, (pn::RectI{102, 53, 11, 7})) << "whole pixels: 2..13 by 3..10";
    EXPECT_EQ(seen.subregion, (pn::RectI{0, 0, 11, 7}));
    EXPECT_EQ(seen.layout, pn::kPixelLayoutBGRA);
    EXPECT_EQ(seen.width, 11);
    const auto pixels = surface.GetImage();
    // The first and last covered pixels are green; the neighbours at columns 13 and 1 must stay
    // transparent, so nothing spills over the rounded edges.
    EXPECT_EQ(pn::ReadPixel(*pixels, 2, 3), (pn::PixelRGBA8{0, 255, 0, 255}));
    EXPECT_EQ(pn::ReadPixel(*pixels, 12, 9), (pn::PixelRGBA8{0, 255, 0, 255}));
    EXPECT_EQ(pn::ReadPixel(*pixels, 13, 9).alpha, 0);
    EXPECT_EQ(pn::ReadPixel(*pixels, 1, 3).alpha, 0);
}

// Text crawl -------------------------------------------------------------------------------------

class TextCrawl : public StaticControls {
protected:
    // The base constructor has already made the root. The height of 50 is also where the text
    // comes back in after a restart.
    TextCrawl() {
        crawl = new ui::UI_TextCrawl();
        crawl->UI_SetLocalRectF({0, 0, 100, 50});
        root->ChildPushBack(crawl);
    }
    boost::intrusive_ptr<ui::UI_TextCrawl> crawl;
};

TEST_F(TextCrawl, TheTextPausesCrawlsUpLeavesAndComesBackFromTheBottom) {
    crawl->SetCrawlText(u"a\nb"); // two lines of 12
    crawl->SetInitialOffset(10);
    crawl->SetPauseBeforeStart(0.5f);
    crawl->SetPauseBeforeRestart(1);
    crawl->SetCrawlRate(100);
    ASSERT_TRUE(crawl->IsCrawling());
    // The steps add up, each going on from where the last one stopped. At a rate of 100 the text
    // moves 10 in 0.1 s, and it is out once its top reaches -24, the height of its two lines.
    struct Step {
        std::uint32_t ms;
        float top;
        std::int32_t restarts;
    } steps[] = {
        {400, 10, 0},  // still paused
        {200, 0, 0},   // 0.1 s of pause left, then 0.1 s up
        {240, -24, 0}, // the last line has left through the top
        {500, -24, 0}, // pausing before the restart
        {500, 50, 1},  // in again at the bottom edge
        {100, 40, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        user.AdvanceTime(s.ms);
        EXPECT_NEAR(crawl->GetTextTop(), s.top, 1e-3);
        EXPECT_EQ(crawl->GetRestartCount(), s.restarts);
    }
}

TEST_F(TextCrawl, ALongJumpOfTheClockCountsWholeCycles) {
    // A height of 38 plus one line of 12 makes 50, so at rate 100 a full cycle takes exactly half
    // a second. No pauses are set.
    crawl->UI_SetLocalRectF({0, 0, 100, 38});
    crawl->SetCrawlText(u"x");
    crawl->SetCrawlRate(100);
    // Out after 0.12 s, then a cycle of (38 + 12) / 100 s: at 10.37 s the 21st entry from the
    // bottom is 0.25 s old.
    user.AdvanceTime(10370);
    // After the first exit 10.25 s remain. The text enters at once and then every 0.5 s, and 20
    // whole cycles fit, which makes 21 entries. In the remaining 0.25 s it climbs 25 from the
    // bottom edge: 38 - 25 = 13.
    EXPECT_EQ(crawl->GetRestartCount(), 21);
    EXPECT_NEAR(crawl->GetTextTop(), 13, 1e-3);
}

TEST_F(TextCrawl, AnAbsurdRateNeitherHangsNorOverflows) {
    crawl->SetCrawlText(u"x");
    crawl->SetCrawlRate(1e30f);
    // The first jump already asks for more restarts than the counter can hold. The second one
    // starts from a full counter, so adding to it must not wrap around either.
    user.AdvanceTime(1000);
    user.AdvanceTime(1000);
    EXPECT_EQ(crawl->GetRestartCount(), 2147483647);
    EXPECT_TRUE(std::isfinite(crawl->GetTextTop()));
}

// Crawling needs both a text and a rate, and taking either away stops it. The state follows the
// current values, so the order of the setters does not matter.
TEST_F(TextCrawl, NothingMovesWithoutTextOrRate) {
    EXPECT_FALSE(crawl->IsCrawling());
    crawl->SetCrawlText(u"credits");
    EXPECT_FALSE(crawl->IsCrawling()) << "rate 0";
    crawl->SetCrawlRate(20);
    EXPECT_TRUE(crawl->IsCrawling());
    crawl->SetCrawlText(u"");
    EXPECT_FALSE(crawl->IsCrawling());
    EXPECT_EQ(crawl->GetFontSize(), 12) << "the default text size until one is set";
    crawl->SetFontSize(9);
    EXPECT_EQ(crawl->GetFontSize(), 9);
}

TEST_F(TextCrawl, LinesFadeNearTheEdges) {
    crawl->UI_SetLocalRectF({0, 0, 100, 48});
    crawl->SetCrawlText(u"1\n2\n3\n4");
    // The four lines fill the height of 48 exactly. The second line starts 12 below the top and
    // the third ends 12 above the bottom, so both are just far enough in to be drawn.
    crawl->SetFadeInOutDistance(12);
    std::vector<std::string> lines;
    // Cuts out the font and everything from the alignment on, which leaves the text, the colour
    // and the position.
    for (const std::string& l : RecordDrawing(*crawl, supplier))
        lines.push_back(l.substr(0, l.find(" font")) +
                        l.substr(l.find(" solid"), l.find(" align") - l.find(" solid")));
    ASSERT_EQ(lines.size(), 2u) << "the first and the last line touch an edge: transparent";
    EXPECT_EQ(lines[0].substr(0, 24), "DrawText \"2\" shown \"2\" s");
    EXPECT_NE(lines[0].find("at (0 21)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("at (0 33)"), std::string::npos) << lines[1];
    crawl->SetLineSpacing(2);
    // Without a fade distance the lines at the edges are drawn again.
    crawl->SetFadeInOutDistance(0);
    const std::vector<std::string> spaced = RecordDrawing(*crawl, supplier);
    ASSERT_EQ(spaced.size(), 4u) << "lines 14 apart, the last one from 42";
    // The fourth line starts at 3 x 14 = 42, so its baseline is at 51. It is drawn although that
    // is below the edge at 48, because its top is still inside.
    EXPECT_NE(spaced[3].find("at (0 51)"), std::string::npos) << spaced[3];
}

} // namespace
} // namespace qirui_test
