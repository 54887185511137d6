// The histogram: reading its channels, its colour tables, the scaling of counts to bars, the
// column walk, the range a drag picks and the protocol it reports, and its drawing.

#include "controls/UI_Histogram.hpp"

#include "controls_test_support.hpp"
#include "values/value_builders.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::ChannelColorForName;
using qirmirtkiv::controls::ChannelMaskColor;
using qirmirtkiv::controls::UI_Histogram;
using tolvu::any_regular_t;
using tolvu::test::arr;
using tolvu::test::num;

using Counts = std::vector<std::int32_t>;

any_regular_t Array(const Counts& counts) {
    tolvu::array_t a;
    for (const std::int32_t c : counts) a.push_back(num(c));
    return any_regular_t(a);
}

// 256 counts, zero but for the given levels.
Counts Levels(std::initializer_list<std::pair<int, int>> set) {
    Counts c(256, 0);
    // The level is used as an index without a check, so it must lie between 0 and 255.
    for (const auto& [level, count] : set) c[static_cast<std::size_t>(level)] = count;
    return c;
}

// The dictionary has its own iteration order, which need not be the order of the entries given
// here. Tests that depend on the first entry therefore ask the dictionary for it.
tolvu::dictionary_t Channels(std::initializer_list<std::pair<const char*, Counts>> entries) {
    tolvu::dictionary_t d;
    for (const auto& [name, counts] : entries) d[tolvu::name_t(name)] = Array(counts);
    return d;
}

// The control is 256 x 100, which gives one column for each level and makes a bar's height in
// pixels equal its percentage of the full scale. The expected numbers in the drawing and drag
// tests rest on this size.
class Histogram : public ControlsTest {
protected:
    Histogram() : histogram(new UI_Histogram()) { histogram->UI_SetLocalRectF({0, 0, 256, 100}); }

    // Draws into a fresh recorder and returns a copy of its log, so successive calls do not mix
    // and the result outlives the recorder.
    std::vector<std::string> Draw() {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        histogram->UI_Draw(&drawing);
        return recorder.GetLog();
    }

    boost::intrusive_ptr<UI_Histogram> histogram;
};

TEST_F(Histogram, ReadingTheChannels) {
    // Each set has its one count at a different level, so a channel that lands in the wrong place
    // shows up in the comparison.
    const Counts a = Levels({{1, 1}}), b = Levels({{2, 2}}), c = Levels({{3, 3}}), d = Levels({{4, 4}});
    histogram->SetHistogram(Channels({{"green", b}, {"blue", c}, {"red", a}}));
    EXPECT_EQ(histogram->GetChannels(), (std::vector<Counts>{a, b, c}))
        << "red, green, blue whatever the order";

    histogram->SetHistogram(Channels({{"black", d}, {"yellow", c}, {"cyan", a}, {"magenta", b}}));
    EXPECT_EQ(histogram->GetChannels(), (std::vector<Counts>{a, b, c, d}));

    // Three entries are not enough to be taken as red, green and blue; the names decide. Any other
    // set is reduced to a single channel.
    const tolvu::dictionary_t others = Channels({{"one", a}, {"two", b}, {"three", c}});
    histogram->SetHistogram(others);
    EXPECT_EQ(histogram->GetChannels().size(), 1u);
    EXPECT_EQ(histogram->GetChannelName(), others.begin()->first) << "the first entry in iteration order";
    EXPECT_EQ(histogram->GetCurveColor(), (pn::ColorRGBA{0, 0, 0, 1}));

    // Four entries, but with white in place of black. An incomplete cyan, magenta, yellow and
    // black set is not used in part: it falls back to the first entry like unknown names.
    const tolvu::dictionary_t missingBlack =
        Channels({{"cyan", a}, {"magenta", b}, {"yellow", c}, {"white", d}});
    histogram->SetHistogram(missingBlack);
    EXPECT_EQ(histogram->GetChannels().size(), 1u);
    EXPECT_EQ(histogram->GetChannelName(), missingBlack.begin()->first);

    // A lone known name keeps its own colour, and a short list of counts is stored as given, not
    // spread out to 256 levels.
    histogram->SetHistogram(Channels({{"green", {5, 6, 7, 8}}}));
    EXPECT_EQ(histogram->GetChannels(), (std::vector<Counts>{{5, 6, 7, 8}}));
    EXPECT_EQ(histogram->GetCurveColor(), (pn::ColorRGBA{0.098f, 1.0f, 0.078f, 1}));

    histogram->SetHistogram({});
    EXPECT_TRUE(histogram->GetChannels().empty());
    EXPECT_TRUE(Draw().empty()) << "an empty dictionary draws nothing";
}

// Channels are read in the order red, green, blue. Red is stored before green throws and blue is
// not reached, so one channel remains. Invalidation comes after the reading, so a failed call does
// not trigger it.
TEST_F(Histogram, AValueThatIsNotAnArrayOfNumbersKeepsTheChannelsReadBeforeIt) {
    tolvu::dictionary_t d = Channels({{"red", {1, 2, 3, 4}}, {"blue", {5, 6, 7, 8}}});
    d[tolvu::name_t("green")] = num(5);
    const std::size_t invalidated = histogram->GetInvalidateCount();
    EXPECT_THROW(histogram->SetHistogram(d), tolvu::bad_cast);
    EXPECT_EQ(histogram->GetChannels(), (std::vector<Counts>{{1, 2, 3, 4}}));
    EXPECT_EQ(histogram->GetInvalidateCount(), invalidated);
    // Here the value is an array, but one of its elements is not a number; that has to throw as
    // well.
    d[tolvu::name_t("green")] = arr({num(1), tolvu::test::str("x")});
    EXPECT_THROW(histogram->SetHistogram(d), tolvu::bad_cast);
}

TEST_F(Histogram, ChannelColours) {
    const struct {
        const char* name;
        pn::ColorRGBA color;
    } names[] = {{"red", {0.886f, 0.18f, 0.067f, 1}},   {"green", {0.098f, 1.0f, 0.078f, 1}},
                 {"blue", {0.129f, 0.149f, 0.965f, 1}}, {"black", {0, 0, 0, 1}},
                 {"cyan", {0, 0.682f, 0.937f, 1}},      {"magenta", {0.925f, 0, 0.549f, 1}},
                 {"yellow", {1.0f, 0.949f, 0, 1}},      {"grey", {0, 0, 0, 1}}};
    for (const auto& n : names) EXPECT_EQ(ChannelColorForName(tolvu::name_t(n.name)), n.color) << n.name;
    // The mask has one bit for each channel in channel order. For three channels 3 = 1 + 2 is red
    // with green and 7 is all of them, so 8 has no entry. With four channels the masks go up to
    // 15. The mixed colours come from a table, not from blending.
    EXPECT_EQ(ChannelMaskColor(3, 3), (pn::ColorRGBA{0.492f, 0.59f, 0.073f, 1}));
    EXPECT_EQ(ChannelMaskColor(3, 7), (pn::ColorRGBA{0.371f, 0.443f, 0.37f, 1}));
    EXPECT_EQ(ChannelMaskColor(4, 9), (pn::ColorRGBA{0.234f, 0.405f, 0.469f, 1}));
    EXPECT_EQ(ChannelMaskColor(4, 15), (pn::ColorRGBA{0.716f, 0.179f, 0.37f, 1}));
    EXPECT_EQ(ChannelMaskColor(3, 8), (pn::ColorRGBA{0, 0, 0, 1})) << "outside the table";
    EXPECT_EQ(ChannelMaskColor(2, 1), (pn::ColorRGBA{0, 0, 0, 1})) << "another count";
}

TEST_F(Histogram, SelectedRangeReverseDisplayAndPreview) {
    const struct {
        std::int32_t a, b, start, end;
    } ranges[] = {{300, -5, 0, 255}, {7, 7, 7, 7}, {10, 3, 3, 10}};
    // The two ends are put in order and limited to 0 to 255: 300 and -5 become 0 and 255, 10 and 3
    // become 3 and 10. Equal ends are kept as they are.
    for (const auto& r : ranges) {
        histogram->SetSelectedRange(r.a, r.b);
        EXPECT_EQ(histogram->GetRangeStart(), r.start);
        EXPECT_EQ(histogram->GetRangeEnd(), r.end);
    }
    const std::size_t invalidated = histogram->GetInvalidateCount();
    // The loop ended on this same range, so the extra invalidation comes from the call itself and
    // not from a change.
    histogram->SetSelectedRange(3, 10);
    EXPECT_EQ(histogram->GetInvalidateCount(), invalidated + 1) << "always invalidates";
    histogram->SetReverseDisplay(false);
    EXPECT_EQ(histogram->GetInvalidateCount(), invalidated + 1) << "an unchanged flag does nothing";

    histogram->SetPreviewActive(true);
    EXPECT_TRUE(histogram->GetPreviewCopy().empty()) << "no channel, no snapshot";
    // Switching off is needed here: the first activation took no snapshot, and a repeated
    // activation would not take one later.
    histogram->SetPreviewActive(false);
    histogram->SetHistogram(Channels({{"red", {1, 2, 3, 4}}}));
    histogram->SetPreviewActive(true);
    // The counts change while the preview is on. The snapshot has to keep the old ones, even after
    // the second activation.
    histogram->SetHistogram(Channels({{"red", {9, 9, 9, 9}}}));
    histogram->SetPreviewActive(true);
    EXPECT_EQ(histogram->GetPreviewCopy(), (Counts{1, 2, 3, 4})) << "switching on twice takes one snapshot";
}

TEST_F(Histogram, LevelUnderThePointerAndTheColumnsLevels) {
    // At a width of 256 a pixel is a level; at 128 it covers two, so x = 10 gives 20. Positions
    // outside the control are limited to 0 and 255, which a drag beyond the edges relies on.
    EXPECT_EQ(UI_Histogram::LevelAt(10, 256), 10);
    EXPECT_EQ(UI_Histogram::LevelAt(10, 128), 20);
    EXPECT_EQ(UI_Histogram::LevelAt(-3, 256), 0);
    EXPECT_EQ(UI_Histogram::LevelAt(400, 256), 255);
    EXPECT_EQ(UI_Histogram::LevelAt(10, 0), 0) << "no width, no division";

    const auto full = UI_Histogram::ColumnLevels(256, false);
    ASSERT_EQ(full.size(), 256u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(full[i], i);
    // Two levels per column put 2 in column 1 and 252 in column 126. Column 127 would come to 254,
    // so the last one is set to 255 to keep the top level visible.
    const auto half = UI_Histogram::ColumnLevels(128, false);
    ASSERT_EQ(half.size(), 128u);
    EXPECT_EQ(half[1], 2);
    EXPECT_EQ(half[126], 252);
    EXPECT_EQ(half[127], 255) << "the last column always shows 255";
    const auto reversed = UI_Histogram::ColumnLevels(256, true);
    EXPECT_EQ(reversed.front(), 255);
    EXPECT_EQ(reversed[100], 155);
    EXPECT_EQ(reversed.back(), 0);
    // With more columns than levels some levels repeat. A column advances 256 / 300 = 0.853
    // levels: 0, 0.85, 1.71, 2.56, 3.41 and 4.27 round to 0, 1, 2, 3, 3 and 4.
    const auto wide = UI_Histogram::ColumnLevels(300, false);
    ASSERT_EQ(wide.size(), 300u);
    EXPECT_EQ((std::vector<std::int32_t>(wide.begin(), wide.begin() + 6)),
              (std::vector<std::int32_t>{0, 1, 2, 3, 3, 4}));
    EXPECT_EQ(wide.back(), 255);
    EXPECT_TRUE(UI_Histogram::ColumnLevels(0, false).empty());
    EXPECT_TRUE(UI_Histogram::ColumnLevels(-5, true).empty());
}

TEST_F(Histogram, ScalingCountsToBars) {
    // A non-zero count is at least one pixel; a count above the full scale fills the height.
    const auto tiny = UI_Histogram::ScaleChannel(Levels({{0, 1000}, {1, 1}}), 100);
    // The full scale is the largest count unless four times the mean of the non-zero counts is
    // smaller. Here that is 4 x 1001 / 2 = 2002, so 1000 stands. The count 1 would be 0.1 pixel
    // high and is raised to 1.
    EXPECT_EQ(tiny.fullScale, 1000);
    EXPECT_EQ(tiny.heights[0], 100);
    EXPECT_EQ(tiny.heights[1], 1);
    EXPECT_EQ(tiny.heights[2], 0);

    // One tall spike among low counts would flatten the others if it set the scale. Ten levels are
    // non-zero, so the limit is 4 x 109 / 10 = 43.6, well below the spike's 100.
    Counts spike = Levels({{0, 100}});
    for (int l = 1; l < 10; ++l) spike[static_cast<std::size_t>(l)] = 1;
    const auto capped = UI_Histogram::ScaleChannel(spike, 100);
    EXPECT_EQ(capped.fullScale, 44) << "4 x 109 / 10, rounded";
    EXPECT_EQ(capped.heights[0], 100);
    EXPECT_EQ(capped.heights[1], 2) << "1 / 44 x 100 = 2.27";
    EXPECT_EQ(capped.total, 109);

    // Four counts of 64 levels each.
    const auto blocks = UI_Histogram::ScaleChannel({10, 0, 5, 20}, 100);
    // The level's index divided by 64 picks the count: level 63 still reads the first, level 64
    // the second, level 255 the fourth. 10 of 20 gives 50 pixels, 5 of 20 gives 25.
    EXPECT_EQ(blocks.fullScale, 20);
    EXPECT_EQ(blocks.heights[0], 50);
    EXPECT_EQ(blocks.heights[63], 50);
    EXPECT_EQ(blocks.heights[64], 0);
    EXPECT_EQ(blocks.heights[128], 25);
    EXPECT_EQ(blocks.heights[255], 100);

    // With a reference the snapshot is drawn as if it held the reference's total.
    const auto current = UI_Histogram::ScaleChannel(Levels({{0, 10}, {1, 10}}), 100);
    const auto snapshot =
        UI_Histogram::ScaleChannel(Levels({{0, 40}, {1, 20}}), 100, current.fullScale, current.total);
    // Its own counts would give a full scale of 40. Scaled by the totals it is 30, so 40
    // overshoots and is cut to 100 pixels, while 20 / 30 x 100 = 66.7 rounds to 67.
    EXPECT_EQ(snapshot.fullScale, 30) << "60 / 20 x 10";
    EXPECT_EQ(snapshot.heights[0], 100);
    EXPECT_EQ(snapshot.heights[1], 67);

    // All counts being zero leaves a full scale of 0, which must not be divided by; the heights
    // stay zero.
    const auto empty = UI_Histogram::ScaleChannel(Counts(256, 0), 100);
    EXPECT_EQ(empty.fullScale, 0);
    EXPECT_EQ(empty.heights, Counts(256, 0));
    // The counts add up to 0 although two of them are non-zero. The -1 still gets the one pixel
    // that a non-zero count is given.
    const auto negative = UI_Histogram::ScaleChannel(Levels({{0, 1}, {1, -1}}), 100);
    EXPECT_EQ(negative.heights[0], 100) << "counts outside the contract divide by nothing";
    EXPECT_EQ(negative.heights[1], 1);
}

TEST_F(Histogram, ADragPicksARangeAndReportsAnInteractiveChange) {
    MessageLog log;
    log.Watch(*histogram);
    std::vector<std::string> hovers;
    // Counts hover messages separately, to show which of the user's events reach the control
    // outside its own capture.
    histogram->NotifyHover(
        boost::make_shared<ui::UI_HoverFunction>([&](ui::UI_HoverMessage*) { hovers.push_back("h"); }));
    // The press sets the anchor at level 10. The moves that follow span the range between it and
    // the pointer, so the range turns over once the pointer passes to its left.
    user.Press(histogram.get(), {10, 50});
    user.MoveTo(histogram.get(), {50, 50}, ui::kMouseButtonPrimary, ui::ModifierFlags{ui::kModifierOption});
    EXPECT_EQ(histogram->GetRangeStart(), 10);
    EXPECT_EQ(histogram->GetRangeEnd(), 50);
    user.MoveTo(histogram.get(), {4, 50}, ui::kMouseButtonPrimary);
    EXPECT_EQ(histogram->GetRangeStart(), 4);
    EXPECT_EQ(histogram->GetRangeEnd(), 10) << "from the anchor either way";
    // The release does not keep the dragged range: both ends go to the release position, 60.
    user.Release(histogram.get(), {60, 50});
    EXPECT_EQ(histogram->GetRangeStart(), 60);
    EXPECT_EQ(histogram->GetRangeEnd(), 60) << "the release empties the range";
    EXPECT_EQ(log.Text(), "begin continue continue changed finish changed");
    // Message 1 is the continue of the first move, the one made with the option modifier, so the
    // modifiers travel with the message they belong to.
    EXPECT_EQ(log.modifiers[1], ui::kModifierOption);
    EXPECT_EQ(hovers.size(), 1u) << "the press reached the control; the capture took the rest";
}

TEST_F(Histogram, DisabledAndOutsideACapture) {
    MessageLog log;
    log.Watch(*histogram);
    // A disabled control lets the press through unhandled and starts no capture, so the release
    // has nothing to finish and no message is sent.
    histogram->SetDisabled(true);
    EXPECT_FALSE(user.Press(histogram.get(), {10, 50}));
    user.Release(histogram.get(), {10, 50});
    EXPECT_EQ(log.Text(), "");
    histogram->SetDisabled(false);
    histogram->SetSelectedRange(0, 100);
    // The button is down, but no press began on the control. Such a move is treated like the end
    // of a drag: the range collapses to the pointer and finish and changed are reported, with no
    // begin, and the event is still passed on.
    EXPECT_FALSE(user.MoveTo(histogram.get(), {30, 50}, ui::kMouseButtonPrimary));
    EXPECT_EQ(histogram->GetRangeStart(), 30);
    EXPECT_EQ(histogram->GetRangeEnd(), 30);
    EXPECT_EQ(log.Text(), "finish changed");
    EXPECT_FALSE(user.MoveTo(histogram.get(), {40, 50}));
    EXPECT_EQ(histogram->GetRangeStart(), 30) << "a hover is not a drag";
}

TEST_F(Histogram, OneChannelDrawsItsBarsAndTheBand) {
    histogram->SetHistogram(Channels({{"black", Levels({{10, 50}, {20, 100}, {30, 25}})}}));
    // The band covers levels 9 and 10; the end, 11, is not part of it.
    histogram->SetSelectedRange(9, 11);
    const auto log = Draw();
    const std::string black = " pen((0 0 0 1) width 1 style 0)";
    // Strokes run down the middle of a column, hence the .5, from 99 up to 100 minus the height.
    // In the band the column is split at the bar's top: a half-transparent grey over the bar and a
    // dark grey above it. Level 9 has no bar, so its top is 100 and nearly the whole column is
    // dark.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "StrokePath [M 9.5 99; L 9.5 100] pen((0.5 0.5 0.5 0.7) width 1 style 0)",
                       "StrokePath [M 9.5 101; L 9.5 1] pen((0.25 0.25 0.25 1) width 1 style 0)",
                       "StrokePath [M 10.5 99; L 10.5 50]" + black,
                       "StrokePath [M 10.5 99; L 10.5 50] pen((0.5 0.5 0.5 0.7) width 1 style 0)",
                       "StrokePath [M 10.5 51; L 10.5 1] pen((0.25 0.25 0.25 1) width 1 style 0)",
                       "StrokePath [M 20.5 99; L 20.5 0]" + black,
                       "StrokePath [M 30.5 99; L 30.5 75]" + black,
                   }));
    // Four times the mean, 4 x 175 / 3 = 233, exceeds the largest count, so the largest count is
    // the scale.
    EXPECT_EQ(histogram->GetFullScale(), 100);
}

TEST_F(Histogram, ThePreviewSnapshotAndItsMarker) {
    histogram->SetHistogram(Channels({{"black", Levels({{5, 100}, {6, 100}})}}));
    // Takes the snapshot of the first counts, so it has to come between the two SetHistogram
    // calls.
    histogram->SetPreviewActive(true);
    histogram->SetHistogram(Channels({{"black", Levels({{5, 100}, {6, 50}})}}));
    const auto log = Draw();
    // Current total 150, snapshot total 200: the snapshot is scaled to full scale 133.
    const std::string snapshot = " pen((0.525 0.525 0.525 1) width 1 style 0)";
    const std::string marker = " pen((0.375 0.375 0.375 1) width 1 style 0)";
    // For each level the snapshot goes first, the current bar over it and the marker last. 100 /
    // 133 x 100 = 75 pixels puts the snapshot's top at 25. At level 5 the current bar reaches 0
    // and hides the snapshot, and the marker still shows where it ended.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "StrokePath [M 5.5 99; L 5.5 25]" + snapshot,
                       "StrokePath [M 5.5 99; L 5.5 0] pen((0 0 0 1) width 1 style 0)",
                       "StrokePath [M 5.5 24; L 5.5 25]" + marker,
                       "StrokePath [M 6.5 99; L 6.5 25]" + snapshot,
                       "StrokePath [M 6.5 99; L 6.5 50] pen((0 0 0 1) width 1 style 0)",
                       "StrokePath [M 6.5 24; L 6.5 25]" + marker,
                   }));
}

TEST_F(Histogram, SeveralChannelsStackInTheColoursOfTheirMasks) {
    // Each channel's largest count is 100, so at this height counts and pixels are the same
    // number. Blue is missing at level 0, which leaves two segments there.
    histogram->SetHistogram(Channels({{"red", Levels({{0, 5}, {1, 100}})},
                                      {"green", Levels({{0, 50}, {1, 100}})},
                                      {"blue", Levels({{1, 100}})}}));
    const auto log = Draw();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "StrokePath [M 0.5 99; L 0.5 94] pen((0.492 0.59 0.073 1) width 1 style 0)")
        << "red and green reach the first 5 pixels";
    EXPECT_EQ(log[1], "StrokePath [M 0.5 94; L 0.5 49] pen((0.098 1 0.078 1) width 1 style 0)")
        << "green alone the next 45";
    // Stacked segments subtract their length from 99, so 100 pixels end at -1, while a single
    // channel's full bar ends at 0.
    EXPECT_EQ(log[2], "StrokePath [M 1.5 99; L 1.5 -1] pen((0.371 0.443 0.37 1) width 1 style 0)")
        << "all three at level 1";
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Histogram, ReversedColumnsAndDegenerateSizes) {
    histogram->SetHistogram(Channels({{"black", Levels({{255, 10}})}}));
    // Reversing puts level 255 in column 0. As the sole count, 10 is its own full scale and fills
    // the height.
    histogram->SetReverseDisplay(true);
    EXPECT_EQ(Draw(),
              (std::vector<std::string>{"StrokePath [M 0.5 99; L 0.5 0] pen((0 0 0 1) width 1 style 0)"}));
    // Without width there are no columns, and without height no bars; both cases must draw nothing
    // and not divide by zero.
    histogram->UI_SetLocalRectF({0, 0, 0, 100});
    EXPECT_TRUE(Draw().empty());
    histogram->UI_SetLocalRectF({0, 0, 0.5f, 0});
    EXPECT_TRUE(Draw().empty());
    // A width below one pixel is still a width: the position lies far beyond it and is limited to
    // 255.
    EXPECT_EQ(UI_Histogram::LevelAt(3, 0.5f), 255);
}

TEST_F(Histogram, RenderedBarsStandInTheirColumns) {
    histogram->SetHistogram(Channels({{"black", Levels({{10, 50}, {20, 100}, {30, 25}})}}));
    const auto surface = ui::UserSimulator::Render(*histogram, &supplier);
    const auto image = surface->GetImage();
    // Entries without a third value expect a bar. Level 10 is 50 pixels high, so y = 50 is its
    // topmost pixel and 49 is clear, as are the neighbouring columns 9 and 11. Level 30 is 25 high
    // and starts at y = 75, between the 70 and 80 tested.
    const struct {
        int x, y;
        bool bar = true;
    } pixels[] = {{10, 60}, {10, 50}, {10, 49, false}, {11, 60, false}, {9, 60, false},
                  {20, 1},  {30, 80}, {30, 70, false}, {40, 95, false}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const pn::PixelRGBA8 px = pn::ReadPixel(*image, p.x, p.y);
        if (p.bar)
            EXPECT_TRUE(IsDark(px, 40));
        else
            EXPECT_FALSE(IsDark(px, 150));
    }
}

} // namespace
} // namespace controls_test
