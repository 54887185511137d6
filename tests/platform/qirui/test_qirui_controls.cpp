// Controls: the interactive-change protocol and its messages, change and hover handlers, no
// messages for values set by code, control state flags, mnemonics, text properties.

#include "qirui_test_support.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace qirui_test {
namespace {

/// A horizontal slider in the way controls are meant to be written: the value follows a drag
/// inside an input capture, reported through the interactive-change protocol; SetValue from
/// code sends nothing.
class TestSlider : public ui::UI_InteractiveControlView {
public:
    // A width of 100 matches the value range 0 to 100, so one pixel of local x is one unit of
    // value.
    TestSlider() { UI_SetLocalRectF({0, 0, 100, 20}); }

    double GetValue() const { return mValue; }
    // Setting the value it already has does not even redraw. Since no message leaves from here,
    // the capture has to report each step of a drag itself.
    void SetValue(double v) {
        if (v == mValue) return;
        mValue = v;
        UI_Invalidate();
    }

    bool UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& e) override {
        // Sent before any test of the event, so hover handlers also hear moves, scrolls and exits
        // that the slider does not handle, and events that arrive while it is disabled.
        SendHover(e);
        if (!e.IsAction(ui::kMouseActionDown) || !e.IsButton(ui::kMouseButtonPrimary) || IsDisabled())
            return false;
        // From here on the drag belongs to the capture; the slider only starts it and reports the
        // press as handled.
        ui::UI_NodeManager::Get()->BeginInputCapture(new Capture(this, e));
        return true;
    }

private:
    // Turns one drag into one interactive change: StartCapture begins it, each move continues it,
    // and EndCapture either finishes or cancels it. It keeps a plain pointer to the slider, which
    // must therefore outlive the capture.
    class Capture : public ui::InputCapture {
    public:
        Capture(TestSlider* slider, const ui::MouseEvent& e) : InputCapture(slider, e), mSlider(slider) {}
        void StartCapture() override {
            // Begin comes before the press position is applied, so the begin message still carries
            // the old value. The press itself then counts as the first step, and a press without a
            // move already sets the value.
            mSlider->BeginInteractiveChange();
            Follow(GetInitialMouseEvent());
        }
        bool DoMouseEvent(const ui::MouseEvent& e) override {
            // Anything but a move is left unhandled. A release therefore adds no step of its own,
            // and the last move decides the final value.
            if (!e.IsAction(ui::kMouseActionMove)) return false;
            Follow(e);
            return true;
        }
        void EndCapture() override {
            // A cancelled drag skips FinishedUserChange, so change handlers hear nothing. The
            // value itself is not put back: it stays where the last step left it.
            if (HasBeenCancelled()) return mSlider->CancelInteractiveChange();
            mSlider->FinishInteractiveChange();
            // Comes after the finish message, so a change handler finds the interactive change
            // already over.
            mSlider->FinishedUserChange();
        }

    private:
        void Follow(const ui::MouseEvent& e) {
            // The value is set before the message goes out, because handlers read it from the
            // slider. Positions outside the slider are clamped: a drag to x = 130 gives 100.
            mSlider->SetValue(std::clamp(e.GetLocalPoint().x, 0.0f, 100.0f));
            mSlider->ContinueInteractiveChange(e.GetModKeys());
        }
        TestSlider* mSlider;
    };

    double mValue = 0;
};

// Fixture with one slider inside a larger root, so the pointer can also leave it. Both kinds of
// message are written to one list, which lets a test check their order against each other as well
// as their content.
class Controls : public QiruiTest {
protected:
    Controls() {
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 200, 100});
        slider = new TestSlider();
        slider->UI_SetLocalRectF({50, 40, 100, 20});
        root->ChildPushBack(slider);
        // The two registrations are separate: this one hears finished changes, the next one the
        // steps of a drag.
        slider->NotifyWhenChanged(Record("changed"));
        slider->NotifyWhenChangedInteractively(Record("interactive"));
    }

    // Builds a handler that adds one line per message. It captures the fixture and reads the
    // slider's value when the message arrives, so a line shows what a real handler would see at
    // that moment.
    ui::UI_MessageHandler Record(const std::string& list) {
        return boost::make_shared<ui::UI_MessageFunction>([this, list](ui::MessageT<ui::UI_Node>* m) {
            std::string line = list + " " + (m->GetNode() == slider.get() ? "slider" : "other");
            // The interactive type is tested first, so such a message is listed with its kind and
            // modifiers however the two message types are related.
            if (auto* i = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(m))
                line += " kind " + std::to_string(i->GetChangeMessage()) + " mods " +
                        std::to_string(i->GetModKeys().Get()) + " value " +
                        std::to_string(static_cast<int>(slider->GetValue()));
            else if (dynamic_cast<ui::UI_ControlChangedMessage*>(m))
                line += " value " + std::to_string(static_cast<int>(slider->GetValue()));
            messages.push_back(line);
        });
    }

    // Declared before the nodes and thus destroyed after them, so a handler running during their
    // destruction would still have a list to write to.
    std::vector<std::string> messages;
    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<TestSlider> slider;
};

TEST_F(Controls, ADragRunsTheInteractiveChangeProtocol) {
    ui::UserSimulator user(manager.get());
    // Two steps from x = 10 to 70 give moves at 40 and 70, after the press at 10. Shift shows as
    // mods 2 on the steps only, since begin and finish are called without modifier keys.
    user.Drag(slider.get(), {10, 10}, {70, 10}, 2, ui::kMouseButtonPrimary,
              ui::ModifierFlags(ui::kModifierShift));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "interactive slider kind 0 mods 0 value 0",
                            "interactive slider kind 1 mods 2 value 10",
                            "interactive slider kind 1 mods 2 value 40",
                            "interactive slider kind 1 mods 2 value 70",
                            "interactive slider kind 2 mods 0 value 70",
                            "changed slider value 70",
                        }));
    EXPECT_FALSE(slider->IsInInteractiveChange());
}

TEST_F(Controls, ACancelledDragSendsTheCancelKindAndNoChange) {
    ui::UserSimulator user(manager.get());
    user.MoveTo(slider.get(), {10, 10});
    user.Press(slider.get(), {10, 10});
    user.PressKey(ui::kKeyEscape); // the capture does not take keys: escape cancels it
    // Kind 3 replaces both the finish message and the change message; the value 10 comes from the
    // press.
    EXPECT_EQ(messages.back(), "interactive slider kind 3 mods 0 value 10");
    EXPECT_EQ(messages.size(), 3u) << "begin, one continue, cancel";
}

TEST_F(Controls, ValuesSetByCodeSendNothing) {
    slider->SetValue(33);
    // A second, different value, so the early return for equal values cannot be what keeps the
    // list empty.
    slider->SetValue(34);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(slider->GetValue(), 34);
}

// Registering a handler adds it beside the earlier ones. Emptying one leaves it registered without
// a function, and sending must pass over it and go on to the next: the first counts 1, the second
// 2.
TEST_F(Controls, EveryHandlerIsKeptAndAnEmptiedOneIsSkipped) {
    int first = 0, second = 0;
    auto a = boost::make_shared<ui::UI_MessageFunction>([&](ui::MessageT<ui::UI_Node>*) { ++first; });
    auto b = boost::make_shared<ui::UI_MessageFunction>([&](ui::MessageT<ui::UI_Node>*) { ++second; });
    slider->NotifyWhenChanged(a);
    slider->NotifyWhenChanged(b);
    slider->SendValueChangedMessage();
    a->clear();
    slider->SendValueChangedMessage();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(Controls, HoverHandlersHearEveryPointerEventAndTheExit) {
    std::vector<std::int32_t> actions;
    slider->NotifyHover(boost::make_shared<ui::UI_HoverFunction>([&](ui::UI_HoverMessage* m) {
        EXPECT_EQ(m->GetNode(), slider.get());
        actions.push_back(m->GetMouseEvent().GetAction());
        // The extra -1 marks which entry was the exit, so the list also proves that nothing comes
        // after it.
        if (m->IsAction(ui::kMouseActionExit)) actions.push_back(-1);
    }));
    ui::UserSimulator user(manager.get());
    user.MoveTo(slider.get(), {5, 5});
    user.Scroll(slider.get(), 2);
    user.MoveTo(root.get(), {5, 5}); // leaves the slider
    // One entry per action: 3 for the move onto the slider, 4 for the scroll, 5 for leaving.
    EXPECT_EQ(actions, (std::vector<std::int32_t>{3, 4, 5, -1}));
}

TEST_F(Controls, ControlStateFlags) {
    EXPECT_EQ(slider->GetControlState().Get(), 0u);
    slider->SetDownState(true);
    EXPECT_EQ(slider->GetControlState().Get(), ui::kControlStatePressed);
    ui::UserSimulator user(manager.get());
    user.MoveTo(slider.get(), {1, 1});
    // The argument decides whether the pointer's position counts. Without an argument it does, as
    // the check after SetDisabled shows.
    EXPECT_EQ(slider->GetControlState(true).Get(), ui::kControlStatePressed | ui::kControlStateRollover);
    EXPECT_EQ(slider->GetControlState(false).Get(), ui::kControlStatePressed);
    slider->SetDisabled(true);
    EXPECT_EQ(slider->GetControlState().Get(),
              ui::kControlStatePressed | ui::kControlStateRollover | ui::kControlStateDisabled);
    EXPECT_FALSE(user.Click(slider.get())) << "a disabled slider takes no press";
}

TEST_F(Controls, MnemonicMarkers) {
    // The location is an index into the shown text, not the marked one, and is -1 together with a
    // mnemonic of 0 when there is none.
    struct Case {
        const char16_t* text;
        const char16_t* shown;
        char16_t mnemonic;
        std::int32_t location;
    } cases[] = {
        {u"&Save", u"Save", u'S', 0},        {u"Save &As", u"Save As", u'A', 5}, {u"R&&D", u"R&D", 0, -1},
        {u"&&&Go", u"&Go", u'G', 1},         {u"Plain", u"Plain", 0, -1},        {u"End&", u"End", 0, -1},
        {u"&One &Two", u"One Two", u'O', 0},
    };
    // In "&&&Go" the first two markers become one shown "&" at index 0 and the third marks the G
    // at index 1. Only the first mnemonic counts, but later single markers are still removed. All
    // cases use the same slider, so "R&&D" after "Save &As" also checks that an old mnemonic is
    // cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.text));
        EXPECT_EQ(slider->UI_ProcessStringAndSetMnemonic(c.text), c.shown);
        EXPECT_EQ(slider->GetMnemonic(), c.mnemonic);
        EXPECT_EQ(slider->GetMnemonicLocation(), c.location);
    }
}

TEST_F(Controls, TextPropertiesFollowTheThemeUntilSet) {
    class Labelled : public ui::UI_ControlView, public ui::UI_TextControlBase {};
    boost::intrusive_ptr<Labelled> label = new Labelled();
    EXPECT_EQ(label->GetFontSize(), 12.0f);
    // Size id 1 lies two below the base size: 12 - 2 = 10 now, and 16 - 2 = 14 once the theme's
    // base is 16.
    label->SetFontSizeId(1);
    EXPECT_EQ(label->GetFontSize(), 10.0f);
    // The label is not told about the change: it has to look the size up in the theme each time it
    // is asked.
    ui::Theme::SetFontSize(0, 16);
    EXPECT_EQ(label->GetFontSize(), 14.0f);
    EXPECT_EQ(ui::UI_ControlView::DefaultTextSize(), 16.0f);
    // A size of its own takes precedence over both the id and the theme.
    label->SetCustomFontSize(9);
    EXPECT_EQ(label->GetFontSize(), 9.0f);
    EXPECT_EQ(label->GetFontName(), u"DejaVu Sans");
    label->SetFontName(u"Test");
    EXPECT_EQ(label->GetFontName(), u"Test");
}

TEST_F(Controls, BaselinesAndTextPoints) {
    const auto font = supplier.MakeFont(u"", nullptr, 10); // ascent 9, descent 3
    // The 12 high line is centred in the 20 high rect that starts at 4, and the baseline lies 9
    // below the line's top: 4 + 4 + 9 = 17.
    EXPECT_EQ(ui::GetFontBaseline(*font, {0, 4, 50, 20}), 4 + (20 - 12) / 2 + 9);
    // Without a font there are no metrics, and the result is the rect's vertical middle, 4 + 20 /
    // 2 = 14.
    EXPECT_EQ(ui::GetFontBaseline(pn::FontP(), {0, 4, 50, 20}), 14);
    const ui::RectT<float> rect{10, 0, 80, 20};
    struct Case {
        std::int32_t alignment;
        pn::TextAlignment text;
        float x;
    } cases[] = {{0, pn::kTextAlignmentLeft, 10},
                 {1, pn::kTextAlignmentCenter, 50},
                 {2, pn::kTextAlignmentRight, 90},
                 {7, pn::kTextAlignmentLeft, 10}};
    // Only x depends on the alignment: the left edge 10, the middle 10 + 80 / 2 = 50 or the right
    // edge 10 + 80 = 90. The y of 13 passes through unchanged, and an unknown alignment such as 7
    // is treated as left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        const auto [text, point] = ui::UI_GetPennetTextAlignment(c.alignment, rect, {10, 13});
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(point, (ui::PointT<float>{c.x, 13}));
    }
}

} // namespace
} // namespace qirui_test
