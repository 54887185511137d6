// The progress bar and the scroll bar: their state, what the user's presses, drags, wheel turns
// and keys do to a scroll bar's value pair, and setters that notify nobody.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_ProgressBar.hpp"
#include "qirui/UI_ScrollBar.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Pair = std::pair<float, float>;

// Drives a progress bar through its setters and a scroll bar through simulated input, then
// compares the stored state with exact numbers. The scroll bar cases share one fixture, whose
// track is scaled so that a pixel equals a unit of value, and the watched log tells how many
// messages each action sent. User input moves the value pair as a block and keeps it inside the
// extent, while setters store what they get and send nothing. The fraction is 0 for a total of 0
// and stops at 1.
TEST(ProgressBar, ShowsAPartOfItsTotal) {
    boost::intrusive_ptr<ui::UI_ProgressBar> bar = new ui::UI_ProgressBar();
    EXPECT_EQ(bar->GetFraction(), 0);
    const struct {
        std::uint32_t progress, total;
        double fraction;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {50, 100, 0.5}, {100, 100, 1}, {500, 100, 1}};
    for (const auto& c : cases) {
        bar->SetProgress(c.progress, c.total);
        EXPECT_EQ(bar->GetProgress(), c.progress);
        EXPECT_EQ(bar->GetTotal(), c.total);
        EXPECT_EQ(bar->GetFraction(), c.fraction);
    }
    // The loop ended on (500, 100), so the same call again is an equal state.
    const std::size_t before = bar->GetInvalidateCount();
    bar->SetProgress(500, 100);
    EXPECT_EQ(bar->GetInvalidateCount(), before) << "an equal state draws nothing new";
}

class ScrollBars : public QiruiTest {
protected:
    ScrollBars() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        root->ChildPushBack(bar);
        // Arrows of 16 at each end leave a track of 100 pixels for the extent (0, 100).
        bar->UI_SetLocalRectF({10, 10, 132, 16});
        bar->SetExtent({0, 100});
        bar->SetValue({20, 30});
        log.Watch(*bar);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_ScrollBar> bar = new ui::UI_ScrollBar(ui::kScrollBarHorizontal);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(ScrollBars, TheThumbCoversTheValueWithinTheExtent) {
    EXPECT_TRUE(bar->IsHorizontal());
    // Positions are in the bar's own coordinates: the arrow's 16 plus the value 20 gives x 36, and
    // the length 30 - 20 gives the width 10. Backwards, position 66 less 16 is the value 50.
    EXPECT_EQ(bar->GetThumbRect(), (ui::RectT<float>{36, 0, 10, 16}));
    EXPECT_EQ(bar->ValueAtPosition(66), 50);
    boost::intrusive_ptr<ui::UI_ScrollBar> neither = new ui::UI_ScrollBar(0);
    neither->UI_SetLocalRectF({0, 0, 10, 50});
    EXPECT_FALSE(neither->IsHorizontal()) << "without a flag the bar lies along its longer side";
    boost::intrusive_ptr<ui::UI_ScrollBar> vertical = new ui::UI_ScrollBar(ui::kScrollBarVertical);
    vertical->UI_SetLocalRectF({0, 0, 50, 10});
    EXPECT_FALSE(vertical->IsHorizontal());
}

// The cases run in order on one bar, each starting from the value the previous one left, so a case
// can't be moved or dropped without changing the numbers after it.
TEST_F(ScrollBars, ArrowsTrackAndWheelMoveTheThumbAndKeepItsLength) {
    const struct {
        const char* name;
        std::function<void()> act;
        Pair value;
    } cases[] = {
        {"right arrow: one line",
         [&] {
             user.ClickAt(bar.get(), {130, 8});
         },
         {21, 31}},
        {"left arrow: one line back",
         [&] {
             user.ClickAt(bar.get(), {2, 8});
         },
         {20, 30}},
        {"track after the thumb: a page",
         [&] {
             user.ClickAt(bar.get(), {100, 8});
         },
         {30, 40}},
        {"track before the thumb: a page back",
         [&] {
             user.ClickAt(bar.get(), {20, 8});
         },
         {20, 30}},
        {"wheel away from the user: toward the low end", [&] { user.Scroll(bar.get(), 3); }, {17, 27}},
        {"a move is held inside the extent", [&] { user.Scroll(bar.get(), 50); }, {0, 10}},
        {"also at the high end", [&] { user.Scroll(bar.get(), -500); }, {90, 100}},
    };
    bar->SetLineSize(1);
    // Page clicks compare the clicked value with the thumb: x 100 is the value 84, above 30, so
    // the pair goes up by 10; x 20 is the value 4, below 30, so it comes back.
    bar->SetPageSize(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(bar->GetValue(), c.value);
        EXPECT_EQ(log.Take(), Lines{"changed"});
    }
    // The pair already rests at (90, 100), so there is nowhere left to go.
    user.Scroll(bar.get(), -1);
    EXPECT_TRUE(log.Take().empty()) << "no change at the end, no message";
}

TEST_F(ScrollBars, AJumpingBarCentresTheThumbOnTheClick) {
    bar->SetLeftClickBackgroundClickBehavior(ui::kScrollBarClickJumps);
    // x 96 is the value 80, and half the length of 10 on each side gives 75 to 85.
    user.ClickAt(bar.get(), {96, 8});
    EXPECT_EQ(bar->GetValue(), (Pair{75, 85}));
}

TEST_F(ScrollBars, DraggingTheThumbMovesBothEnds) {
    // x 40 lies on the thumb, which covers 36 to 46. The 20 pixels in two steps add 20 to both
    // ends, with one message for each step.
    user.Drag(bar.get(), {40, 8}, {60, 8}, 2);
    EXPECT_EQ(bar->GetValue(), (Pair{40, 50}));
    EXPECT_EQ(log.Take(), (Lines{"changed", "changed"}));
}

TEST_F(ScrollBars, KeysMoveByLinesAndPages) {
    bar->SetWantsKeyboardFocus(true);
    // Keys go to the node with the focus, and the bar must first be told to want it.
    bar->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    user.PressKey(ui::kKeyRight);
    EXPECT_EQ(bar->GetValue(), (Pair{21, 31}));
    user.PressKey(ui::kKeyPageDown);
    EXPECT_EQ(bar->GetValue(), (Pair{31, 41}));
    EXPECT_FALSE(user.PressKey(ui::kKeyUp)) << "up and down belong to a vertical bar";
}

TEST_F(ScrollBars, SettersStoreWhatTheyAreGivenAndNotifyNobody) {
    // Both ends lie outside the extent (0, 100) and are still kept, unlike a move by the user.
    bar->SetValue({-5, 500});
    EXPECT_EQ(bar->GetValue(), (Pair{-5, 500}));
    bar->SetExtent({0, 99});
    EXPECT_EQ(bar->GetExtent(), (Pair{0, 99}));
    bar->SetPageSize(3);
    bar->SetLineSize(2);
    EXPECT_EQ(bar->GetPageSize(), 3);
    EXPECT_EQ(bar->GetLineSize(), 2);
    EXPECT_TRUE(log.Take().empty());
    bar->SetDisabled(true);
    // x 130 is on the right arrow, which would move an enabled bar by a line.
    EXPECT_FALSE(user.ClickAt(bar.get(), {130, 8}));
    EXPECT_EQ(bar->GetValue(), (Pair{-5, 500}));
}

} // namespace
} // namespace qirui_test
