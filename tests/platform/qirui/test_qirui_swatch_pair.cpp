// The colour swatch pair: its colours and inverted defaults, its two sizes and where its parts
// lie, the clicks of each part (which change nothing by themselves), setters that notify nobody,
// and its drawing.

#include "qirui_test_support.hpp"
#include "rendered_png.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ColorSwatchPair.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/make_shared.hpp>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using ColorP = ui::UI_ColorSwatchPair::ColorP;

// Turns a colour into plain components so that tests can compare it by value. A null colour gives
// four times -1, which matches no colour expected here, so the comparison fails instead of the
// call going through a null pointer.
pn::ColorRGBA RGBA(const ColorP& color) {
    return color ? color->Convert(pn::ColorDestinationProfile()) : pn::ColorRGBA{-1, -1, -1, -1};
}

// The fixture gives each of the pair's four click notifications its own handler, and these write
// to clicks, while change messages go to changes. A test can thus tell which listener heard a
// click and, separately, that no change was announced.
class SwatchPairs : public QiruiTest {
protected:
    SwatchPairs() {
        root->UI_SetLocalRectF({0, 0, 100, 100});
        root->ChildPushBack(pair);
        // 44 by 44 is the recommended size of the normal mode, and the points used in the tests
        // are relative to this rectangle's corner, not to the root.
        pair->UI_SetLocalRectF({10, 10, 44, 44});
        // The order matches the part numbers the click messages carry: first is 0, second 1, swap
        // 2 and defaults 3.
        const char* const names[] = {"first", "second", "swap", "defaults"};
        for (int part = 0; part < 4; ++part) {
            // The name is captured by value because the handler runs long after this loop step has
            // ended. It records which registration was called, independently of the part number in
            // the message.
            const auto handler = boost::make_shared<ui::UI_MessageFunction>(
                [this, name = std::string(names[part])](ui::MessageT<ui::UI_Node>* m) {
                    // A message of another type is logged as "other" rather than dropped, so it
                    // makes the comparison in the test fail.
                    const auto* click = dynamic_cast<ui::UI_ColorSwatchPairClickMessage*>(m);
                    clicks.push_back(name + (click ? " part " + std::to_string(click->GetPart()) + " mods " +
                                                         std::to_string(click->GetModKeys().Get())
                                                   : " other"));
                });
            if (part == 0) pair->NotifyFirstSwatchClick(handler);
            if (part == 1) pair->NotifySecondSwatchClick(handler);
            if (part == 2) pair->NotifySwapButtonClick(handler);
            if (part == 3) pair->NotifyDefaultsButtonClick(handler);
        }
        pair->NotifyWhenChanged(changes.Handler("changed"));
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_ColorSwatchPair> pair = new ui::UI_ColorSwatchPair();
    ui::UserSimulator user{manager.get()};
    Lines clicks;
    MessageLog changes;
};

TEST_F(SwatchPairs, StartsWithItsDefaultsAndInvertingExchangesThem) {
    const pn::ColorRGBA black{0, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(RGBA(pair->GetFirstValue()), black);
    EXPECT_EQ(RGBA(pair->GetSecondValue()), white);
    EXPECT_EQ(RGBA(pair->GetDefaultFirstValue()), black);
    EXPECT_EQ(RGBA(pair->GetDefaultSecondValue()), white);
    EXPECT_FALSE(pair->GetDefaultFirstValue()->IsManaged());

    const ColorP red = new pn::UnManagedRGBA({1, 0, 0, 1});
    const ColorP blue = new pn::UnManagedRGBA({0, 0, 1, 1});
    pair->SetDefaultFirstValue(red);
    pair->SetDefaultSecondValue(blue);
    EXPECT_EQ(pair->GetDefaultFirstValue(), red);
    EXPECT_EQ(pair->GetDefaultSecondValue(), blue);
    // From here the getters answer crosswise: the first default is the blue that was set as the
    // second, and the second is the red.
    pair->SetInvertDefaults(true);
    EXPECT_EQ(pair->GetDefaultFirstValue(), blue);
    EXPECT_EQ(pair->GetDefaultSecondValue(), red);
    EXPECT_EQ(RGBA(pair->GetFirstValue()), black) << "inverting the defaults leaves the colours";
}

TEST_F(SwatchPairs, SettersRedrawOnAChangeAndNotifyNobody) {
    const ColorP red = new pn::UnManagedRGBA({1, 0, 0, 1});
    const std::size_t before = pair->GetInvalidateCount();
    pair->SetFirstValue(red);
    pair->SetFirstValue(red);
    pair->SetSecondValue(nullptr);
    pair->SetDefaultFirstValue(red);
    pair->SetDefaultSecondValue(red);
    // Both defaults are the same red by now, yet turning the flag on still counts as a change that
    // redraws.
    pair->SetInvertDefaults(true);
    pair->SetSmallMode(true);
    pair->SetSmallMode(true);
    // Eight setter calls give six redraws, because the repeated SetFirstValue(red) and the
    // repeated SetSmallMode(true) change nothing.
    EXPECT_EQ(pair->GetInvalidateCount(), before + 6);
    EXPECT_EQ(pair->GetFirstValue(), red);
    EXPECT_FALSE(pair->GetSecondValue());
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(changes.lines.empty());
}

TEST_F(SwatchPairs, SmallModeShrinksTheRecommendedSizeAndTheParts) {
    // Rectangles are x, y, width and height. In both modes the second swatch ends at the pair's
    // far corner: 16 + 28 is 44, and 10 + 18 is 28. The swap button ends at the right edge and the
    // defaults button at the bottom edge.
    struct Case {
        bool small;
        float size;
        ui::RectT<float> first, second, swap, defaults;
    } cases[] = {
        {false, 44, {0, 0, 28, 28}, {16, 16, 28, 28}, {30, 0, 14, 14}, {0, 30, 14, 14}},
        {true, 28, {0, 0, 18, 18}, {10, 10, 18, 18}, {19, 0, 9, 9}, {0, 19, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.small);
        pair->SetSmallMode(c.small);
        EXPECT_EQ(pair->UI_GetRecommendedSize(nullptr), (ui::PointT<float>{c.size, c.size}));
        EXPECT_EQ(pair->GetPartRect(ui::kSwatchPairFirst), c.first);
        EXPECT_EQ(pair->GetPartRect(ui::kSwatchPairSecond), c.second);
        EXPECT_EQ(pair->GetPartRect(ui::kSwatchPairSwap), c.swap);
        EXPECT_EQ(pair->GetPartRect(ui::kSwatchPairDefaults), c.defaults);
        // Asking for no part gives an empty rectangle in either mode.
        EXPECT_EQ(pair->GetPartRect(ui::kSwatchPairNoPart), (ui::RectT<float>{}));
    }
}

TEST_F(SwatchPairs, AClickOnAPartTellsThatPartsHandlersOnly) {
    // The point (20, 20) lies in both swatches, as the first runs to 28 and the second starts at
    // 16. The point (29, 2) falls in the gap between the first swatch's end at 28 and the swap
    // button's start at 30.
    struct Case {
        ui::PointT<float> at;
        const char* heard; // empty: nobody
    } cases[] = {
        {{8, 8}, "first part 0 mods 2"},     {{20, 20}, "first part 0 mods 2"}, // on top where they overlap
        {{38, 38}, "second part 1 mods 2"},  {{37, 7}, "swap part 2 mods 2"},
        {{7, 37}, "defaults part 3 mods 2"}, {{29, 2}, ""}, // between the first swatch and the swap button
    };
    const ColorP first = pair->GetFirstValue(), second = pair->GetSecondValue();
    for (const Case& c : cases) {
        SCOPED_TRACE(Point(c.at));
        // Shift is held so that the handler's text also proves that the modifier keys arrive, as
        // "mods 2".
        user.ClickAt(pair.get(), c.at, ui::kMouseButtonPrimary, ui::kModifierShift);
        EXPECT_EQ(clicks, std::string(c.heard).empty() ? Lines{} : Lines{c.heard});
        // Emptied for the next case, which compares the whole list.
        clicks.clear();
    }
    EXPECT_EQ(pair->GetFirstValue(), first) << "a swap click leaves the colours to its listener";
    EXPECT_EQ(pair->GetSecondValue(), second);
    EXPECT_TRUE(changes.lines.empty());
}

TEST_F(SwatchPairs, APressAndAReleaseOnDifferentPartsOrADisabledPairClickNothing) {
    // The press lands on the swap button and the release on the first swatch, and neither part may
    // report a click.
    user.Press(pair.get(), {37, 7});
    user.Release(pair.get(), {8, 8});
    EXPECT_TRUE(clicks.empty());
    // A press taken away from the pair and brought back is no click either.
    user.Press(pair.get(), {37, 7});
    // The pair ends at 54 in the root, so (90, 90) is well outside it. The button is still held
    // during this move and is let go over the root.
    user.MoveTo(root.get(), {90, 90}, ui::kMouseButtonPrimary);
    user.Release(root.get(), {90, 90});
    user.MoveTo(pair.get(), {37, 7});
    user.Release(pair.get(), {37, 7});
    EXPECT_TRUE(clicks.empty());
    // The pair's own rectangle stays 44 wide, but its parts now end at 28. So (38, 38) hits
    // nothing, while (23, 4) is in the small swap button, which spans 19 to 28 across and 0 to 9
    // down.
    pair->SetSmallMode(true);
    user.ClickAt(pair.get(), {38, 38}); // the second swatch of the normal mode: nothing now
    user.ClickAt(pair.get(), {23, 4});
    EXPECT_EQ(clicks, Lines{"swap part 2 mods 0"});
    clicks.clear();
    pair->SetDisabled(true);
    // The same point gave a swap click just before, so the silence comes from the disabled state
    // and not from a miss.
    user.ClickAt(pair.get(), {23, 4});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(SwatchPairs, EachPartHasItsTooltip) {
    pair->UI_SetToolTip(u"colours", 400);
    pair->SetFirstTooltip(u"first");
    pair->SetSecondTooltip(u"second");
    pair->SetSwapButtonTooltip(u"swap");
    EXPECT_EQ(pair->GetToolTipAt({8, 8}), u"first");
    EXPECT_EQ(pair->GetToolTipAt({38, 38}), u"second");
    EXPECT_EQ(pair->GetToolTipAt({37, 7}), u"swap");
    // The defaults button gets its own tooltip only further down, so here its point still falls
    // back to the text of the whole node, as does the gap at (29, 2).
    EXPECT_EQ(pair->GetToolTipAt({7, 37}), u"colours") << "a part without one has the node's";
    EXPECT_EQ(pair->GetToolTipAt({29, 2}), u"colours");
    pair->SetDefaultsButtonTooltip(u"defaults");
    EXPECT_EQ(pair->GetPartToolTip(ui::kSwatchPairDefaults), u"defaults");
}

TEST_F(SwatchPairs, DrawsBothSwatchesTheSwapArrowAndTheDefaults) {
    pair->SetFirstValue(new pn::UnManagedRGBA({1, 0, 0, 1}));
    pair->SetSecondValue(new pn::UnManagedRGBA({0, 0, 1, 1}));
    const pn::PixelRGBA8 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
        white{255, 255, 255, 255};
    auto image = RenderThroughPNG(*pair, "swatch_pair");
    EXPECT_EQ(pn::ReadPixel(*image, 8, 8), red);
    EXPECT_EQ(pn::ReadPixel(*image, 20, 20), red) << "the first on top";
    EXPECT_EQ(pn::ReadPixel(*image, 38, 38), blue);
    // The defaults button starts at (0, 30), so this reads 3 pixels in from its corner and the
    // next check reads 11 in: the first default is drawn at the upper left, the second at the
    // lower right.
    EXPECT_EQ(pn::ReadPixel(*image, 3, 33), black) << "the first default";
    EXPECT_EQ(pn::ReadPixel(*image, 11, 41), white) << "the second default";
    // This point is right of the first swatch, which ends at 28, below the swap button, which ends
    // at 14, and above the second swatch, which starts at 16.
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 36, 15), Pixel(pair->GetColor(10001)))) << "no part";

    pair->SetInvertDefaults(true);
    pair->SetSmallMode(true);
    image = RenderThroughPNG(*pair, "swatch_pair");
    // The small second swatch spans 10 to 28 and the first ends at 18, so (24, 24) is in the
    // second alone.
    EXPECT_EQ(pn::ReadPixel(*image, 24, 24), blue);
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 38, 38), Pixel(pair->GetColor(10001))))
        << "beyond the small parts";
    // The small defaults button starts at (0, 19), so these two points are 2 and 7 pixels in from
    // its corner. White now comes first because the defaults are inverted.
    EXPECT_EQ(pn::ReadPixel(*image, 2, 21), white) << "the defaults, inverted";
    EXPECT_EQ(pn::ReadPixel(*image, 7, 26), black);

    pair->SetFirstValue(nullptr);
    EXPECT_TRUE(Near(pn::ReadPixel(*RenderThroughPNG(*pair, "swatch_pair"), 4, 4),
                     Pixel(pair->GetColor(ui::kControlFaceColorID))))
        << "no colour: the empty well";
}

} // namespace
} // namespace qirui_test
