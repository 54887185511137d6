// The control link: its start state, the bracket it draws at its guides, where and how its icon is
// drawn bound and unbound, linked and not, the tooltip its value shows, and a display-only link that
// ignores the pointer.

#include "controls_test_support.hpp"

#include "controls/UI_ControlLink.hpp"
#include "qirui/ResourceManager.hpp"

namespace controls_test {
namespace {

namespace ctl = qirmirtkiv::controls;

class ControlLink : public ControlTest {
protected:
    ControlLink() {
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 300, 200});
        link = new ctl::UI_ControlLink();
        // The 25 x 60 size enters the expected numbers further down, such as the icon's right edge
        // at 25 and its middle at 30.
        link->UI_SetLocalRectF({10, 10, 25, 60});
        root->ChildPushBack(link);
    }

    std::vector<std::string> Drawn() {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        link->UI_Draw(&drawing);
        return recorder.GetLog();
    }
    // Cuts out the text between " at " and " opacity" of the first image line; the 4 is the length
    // of " at ". With no image drawn the answer is "none", which no expected position can equal.
    std::string ImageAt() {
        for (const std::string& line : Drawn())
            if (line.rfind("DrawImage", 0) == 0)
                return line.substr(line.find(" at ") + 4, line.find(" opacity") - line.find(" at ") - 4);
        return "none";
    }
    // The two icons differ in size as well as in colour, so a width of 8 or 6 is enough to tell
    // which resource was taken.
    void GiveIcon() {
        manager->GetResourceManager()->SetResource(u"ZQ7_LinkIcon", u"png", SolidPNG(8, 8, {1, 0, 0, 1}));
        manager->GetResourceManager()->SetResource(u"ZQ7_LinkIcon_D", u"png", SolidPNG(6, 6, {0, 0, 1, 1}));
    }

    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<ctl::UI_ControlLink> link;
};

TEST_F(ControlLink, ItStartsLinkedBoundAndAsAToggle) {
    EXPECT_EQ(link->UI_GetNodeID(), "UI_ControlLink");
    EXPECT_EQ(link->GetValue(), ui::kButtonValueOn);
    EXPECT_TRUE(link->IsBound());
    EXPECT_FALSE(link->IsSpringLoaded());
    EXPECT_TRUE(link->GetGuides().empty());
    EXPECT_EQ(link->GetImage(), nullptr) << "no icon resource";
}

TEST_F(ControlLink, ItDrawsABracketTickedAtEachGuideTheLastOnePixelHigher) {
    link->SetGuides({1, 30, 58});
    const std::vector<std::string> drawn = Drawn();
    // No icon resource has been set, so the log holds only the mode and the one path.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "SetRenderingMode 0");
    // Guides 1, 30 and 58 give ticks at y 1, 30 and 57: only the last one moves up. The upright at
    // x 10 still runs the full way from 1 to 58.
    EXPECT_EQ(drawn[1], "StrokePath [M 0 1; L 10 1; M 0 30; L 10 30; M 0 57; L 10 57; M 10 1; L 10 58] "
                        "pen((0 0 0 1) width 2 style 0)");
}

TEST_F(ControlLink, ItDrawsNothingWithFewerThanTwoGuidesOrWhileUnboundAndUnlinked) {
    // Two conditions must both hold: at least two guides, and either a bound link or the value on.
    // The last row shows that a value which is neither on nor off counts as not linked.
    const struct {
        std::vector<std::int32_t> guides;
        bool bound;
        ui::ButtonValue value;
        bool draws;
    } cases[] = {
        {{}, true, ui::kButtonValueOn, false},
        {{12}, true, ui::kButtonValueOn, false},
        {{1, 20}, true, ui::kButtonValueOff, true},
        {{1, 20}, false, ui::kButtonValueOn, true},
        {{1, 20}, false, ui::kButtonValueOff, false},
        {{1, 20}, false, static_cast<ui::ButtonValue>(2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.guides.size() << " guides, bound " << c.bound << ", value " << c.value);
        link->SetGuides(c.guides);
        link->SetBound(c.bound);
        link->SetValue(c.value);
        EXPECT_EQ(!Drawn().empty(), c.draws);
    }
}

TEST_F(ControlLink, TheIconSitsLeftAndLargerWhenBoundAndMovesWhileLinked) {
    GiveIcon();
    // The guides are needed even for the icon tests, because a link with fewer than two draws
    // nothing at all and ImageAt would return "none".
    link->SetGuides({1, 58});
    // 8 x 8 icon, bound: the rectangle (8 / 5, (60 - 10) / 2, 10, 10); the picture centred in it
    // and moved by (1, 1) while linked.
    EXPECT_EQ(ImageAt(), "(3 27)");
    // The rectangle starts at (1.6, 25), and centring 8 in 10 adds 1, which gives (2.6, 26).
    // Linked, one more makes it (3.6, 27). The fraction is dropped, hence 3 and then 2.
    link->SetValue(ui::kButtonValueOff);
    EXPECT_EQ(ImageAt(), "(2 26)");
    // Unbound and linked: at the right edge, (25 - 8, (60 - 8) / 2), never moved.
    link->SetBound(false);
    // While unbound, the link draws only when its value is on, so this is the only unbound state
    // with an icon to measure.
    link->SetValue(ui::kButtonValueOn);
    EXPECT_EQ(ImageAt(), "(17 26)");
    // Unbound, the icon has no outline; bound, it has the toolkit's outline.
    bool outline = false;
    // The bracket is logged as StrokePath and does not match, so a StrokeRect can only be the
    // icon's outline.
    for (const std::string& line : Drawn()) outline |= line.rfind("StrokeRect", 0) == 0;
    EXPECT_FALSE(outline);
    link->SetBound(true);
    // The loop only ever adds to the flag, so it has to start from false again for the second
    // drawing.
    outline = false;
    for (const std::string& line : Drawn()) outline |= line.rfind("StrokeRect", 0) == 0;
    EXPECT_TRUE(outline);
}

TEST_F(ControlLink, TheDarkIconTypeTakesTheDarkIcon) {
    GiveIcon();
    EXPECT_EQ(link->GetImage()->GetWidth(), 8);
    ui::Theme::SetBrightness(0.2f);
    EXPECT_EQ(link->GetImage()->GetWidth(), 6);
}

TEST_F(ControlLink, TheSavedToolTipShowsWhileLinkedOrBound) {
    link->UI_SetToolTip(u"Linked", 400);
    link->SaveToolTip();
    EXPECT_EQ(link->GetSavedToolTip(), u"Linked");
    // The tip goes blank only when the link is unbound and its value is not on. Binding alone
    // keeps it, whatever the value.
    const struct {
        bool bound;
        ui::ButtonValue value;
        const char16_t* tip;
    } cases[] = {
        {true, ui::kButtonValueOn, u"Linked"},         {true, ui::kButtonValueOff, u"Linked"},
        {false, ui::kButtonValueOn, u"Linked"},        {false, ui::kButtonValueOff, u""},
        {false, static_cast<ui::ButtonValue>(2), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound << " " << c.value);
        link->SetBound(c.bound);
        // Taken after SetBound, so the rise belongs to SetValue alone. The first row sets the
        // value the link already has, which shows that even an unchanged value asks for a redraw.
        const std::size_t before = link->GetInvalidateCount();
        link->SetValue(c.value);
        EXPECT_EQ(link->UI_GetToolTip(), c.tip);
        // The width stays at 400 while the text is blank, so the tip comes back in its old shape.
        EXPECT_EQ(link->UI_GetToolTipWidth(), 400);
        EXPECT_GT(link->GetInvalidateCount(), before);
    }
}

TEST_F(ControlLink, OnlyABoundLinkTakesThePointerButBothReportTheHover) {
    MessageLog log;
    log.Watch(*link);
    std::vector<std::int32_t> hovers;
    link->NotifyHover(boost::make_shared<ui::UI_HoverFunction>(
        [&](ui::UI_HoverMessage* m) { hovers.push_back(m->GetMouseEvent().GetAction()); }));
    link->SetBound(false);
    // The click is refused, so neither the value nor the message log may move, while the hover
    // function has still been called.
    EXPECT_FALSE(user.Click(link.get()));
    EXPECT_EQ(link->GetValue(), ui::kButtonValueOn) << "a display-only link never changes by the mouse";
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(hovers.empty());
    link->SetBound(true);
    EXPECT_TRUE(user.Click(link.get()));
    EXPECT_EQ(link->GetValue(), ui::kButtonValueOff);
    // The log has run since before the first click, so one entry means that only the click on the
    // bound link was reported.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changed"}));
}

} // namespace
} // namespace controls_test
