// Node timers: one-shot, delivered only by a pump once the virtual clock reached them, to the
// input capture first, never to a destroyed node.

#include "qirui_test_support.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UserSimulator.hpp"

#include "win32/timers.hpp"

#include <set>

namespace qirui_test {
namespace {

using Timers = QiruiTest;

TEST_F(Timers, ATimerFiresOnceWhenThePumpFindsItDue) {
    std::vector<std::string> log;
    auto node = MakeNode("n", &log);
    // The delay is in seconds while the virtual clock advances in milliseconds, so this timer is
    // due at 100. The steps of 60 and 40 land exactly on it, and reaching the due time is enough.
    node->UI_InstallTimer(0.1f, 7);
    EXPECT_EQ(manager->Pump(), 0u) << "not due";
    win32_standin::advance_time(60);
    EXPECT_EQ(manager->Pump(), 0u);
    win32_standin::advance_time(40);
    EXPECT_TRUE(log.empty()) << "time alone fires nothing";
    EXPECT_EQ(manager->Pump(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"n timer 7"}));
    win32_standin::advance_time(1000);
    EXPECT_EQ(manager->Pump(), 0u) << "one-shot";
}

TEST_F(Timers, InstallingAgainRestartsAndRemovingStops) {
    std::vector<std::string> log;
    auto node = MakeNode("n", &log);
    ui::UserSimulator user(manager.get());
    node->UI_InstallTimer(0.05f, 1);
    user.AdvanceTime(30);
    // The first timer would have fired at 50 ms. Installing the same identifier at 30 moves that
    // to 80, so nothing has come at 60 and the timer arrives at 80. No pump is called here because
    // AdvanceTime also delivers.
    node->UI_InstallTimer(0.05f, 1); // counted from now
    user.AdvanceTime(30);
    EXPECT_TRUE(log.empty());
    user.AdvanceTime(20);
    EXPECT_EQ(log, (std::vector<std::string>{"n timer 1"}));
    node->UI_InstallTimer(0.05f, 2);
    node->UI_RemoveTimer(2);
    user.AdvanceTime(100);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Timers, TheCaptureHearsTimersFirst) {
    struct TimerCapture : ui::InputCapture {
        using InputCapture::InputCapture;
        std::vector<std::uint32_t> seen;
        void StartCapture() override {}
        void EndCapture() override {}
        bool DoTimerNotify(std::uint32_t id) override {
            seen.push_back(id);
            // Returning true consumes the timer, so the node does not hear timer 1. Timer 2 is
            // declined and goes on to the node.
            return id == 1;
        }
    };
    std::vector<std::string> log;
    auto node = MakeNode("n", &log);
    boost::intrusive_ptr<TimerCapture> capture = new TimerCapture(node, ui::MouseEvent());
    manager->BeginInputCapture(capture);
    node->UI_InstallTimer(0.01f, 1);
    node->UI_InstallTimer(0.02f, 2);
    // Both timers are due by now, and a single pump delivers them in the order of their due times.
    win32_standin::advance_time(20);
    manager->Pump();
    EXPECT_EQ(capture->seen, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"n timer 2"})) << "the capture took timer 1";
    manager->EndInputCapture();
}

TEST_F(Timers, ATimerOfADestroyedNodeNeverFires) {
    const std::size_t before = win32_standin::timer_count();
    {
        auto node = MakeNode("n", nullptr);
        node->UI_InstallTimer(0.01f, 1);
        EXPECT_EQ(win32_standin::timer_count(), before + 1);
    }
    // Dropping the last reference removes the timer at once, before any pump, so no entry is left
    // that could refer to the dead node.
    EXPECT_EQ(win32_standin::timer_count(), before);
    win32_standin::advance_time(100);
    EXPECT_EQ(manager->Pump(), 0u);
}

TEST_F(Timers, UniqueTimerIdentifiers) {
    std::set<std::uint32_t> ids;
    for (int i = 0; i < 100; ++i) ids.insert(manager->GetUniqueTimerID());
    EXPECT_EQ(ids.size(), 100u);
    // Zero is not handed out as an identifier.
    EXPECT_EQ(ids.count(0), 0u);
}

} // namespace
} // namespace qirui_test
