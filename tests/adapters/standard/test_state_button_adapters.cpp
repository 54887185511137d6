// The link, lock and disclosure-triangle adapters: displayed values and the control state they set,
// what a click sends (and that nothing is sent without a setter), echo suppression, the lock's first
// display, the triangle's text and style, their measures, and a message from another class of node.

#include <functional>
#include <string>

#include "adapters/standard/UI_KivStateButtonAdapters.hpp"
#include "adapters/structure_test_support.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace adapter_test;
using namespace structure_test;
using qirui::ui::ButtonValue;
using qirui::ui::kButtonValueOff;
using qirui::ui::kButtonValueOn;

class StateButtonAdapters : public AdapterTest {
protected:
    qirui::ui::UserSimulator user;
};

TEST_F(StateButtonAdapters, TheLinkIsOnExactlyForValueOnAndSendsItsTwoValues) {
    auto* link = Make<UI_KivLinkButtonAdapter>(
        parameters({{"value_on", any_regular_t(1)}, {"value_off", any_regular_t(0)}}), "link");
    // Only equality with value_on turns the link on: 7 and the empty value match neither parameter
    // and show as off, just as value_off does.
    const struct {
        any_regular_t value;
        ButtonValue control;
    } shown[] = {{any_regular_t(1), kButtonValueOn},
                 {any_regular_t(0), kButtonValueOff},
                 {any_regular_t(1), kButtonValueOn},
                 {any_regular_t(7), kButtonValueOff},
                 {any_regular_t(), kButtonValueOff}};
    for (const auto& c : shown) {
        link->display(c.value);
        EXPECT_EQ(link->GetControl()->GetValue(), c.control);
    }
    user.Click(link->GetControl().get());
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOn)
        << "no setter: the control toggles, nothing is sent";
    sent_t sent;
    // The control stands at on here. The first click turns it off and sends value_off, 0; the
    // second turns it on again and sends value_on, 1.
    link->monitor(sent.setter());
    user.Click(link->GetControl().get());
    user.Click(link->GetControl().get());
    EXPECT_EQ(sent.values, (std::vector<any_regular_t>{any_regular_t(0), any_regular_t(1)}));
    // The echo of the last value sent leaves the control alone.
    link->GetControl()->SetValue(kButtonValueOff);
    // Sending counts as showing: the adapter remembers the 1 it sent last. Without that, its last
    // known value would be the empty one from the loop, and this call would turn the control on.
    link->display(any_regular_t(1));
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOff);
}

TEST_F(StateButtonAdapters, ALinkWithoutValuesSendsTheEmptyValueInBothStates) {
    auto* link = Make<UI_KivLinkButtonAdapter>(parameters({}), "link");
    sent_t sent;
    // Neither parameter is given, so both states send the empty value. Two equal entries must
    // arrive: a value equal to the one sent last is not held back.
    link->monitor(sent.setter());
    user.Click(link->GetControl().get());
    user.Click(link->GetControl().get());
    EXPECT_EQ(sent.values, (std::vector<any_regular_t>{any_regular_t(), any_regular_t()}));
    link->display(any_regular_t(1));
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOff);
}

TEST_F(StateButtonAdapters, TheLockPassesTheButtonValueThroughAndItsFirstDisplayAlwaysReachesTheControl) {
    auto* lock = Make<UI_KivLockButtonAdapter>(parameters({}), "qir_lock_button");
    // The control is set to on behind the adapter, which has shown nothing yet. If the first
    // display were compared with an assumed starting state of off, it would be skipped here and
    // the control would stay on.
    lock->GetControl()->SetValue(kButtonValueOn);
    lock->display(kButtonValueOff);
    EXPECT_EQ(lock->GetControl()->GetValue(), kButtonValueOff);
    lock->GetControl()->SetValue(kButtonValueOn);
    lock->display(kButtonValueOff);
    EXPECT_EQ(lock->GetControl()->GetValue(), kButtonValueOn) << "the same state again: nothing";
    lock->display(static_cast<ButtonValue>(2));
    EXPECT_EQ(lock->GetControl()->GetValue(), 2) << "any other value passes unread";

    std::vector<ButtonValue> sent;
    lock->monitor([&](const ButtonValue& v) { sent.push_back(v); });
    // The control still held 2 from the display above, so it is put back to off to give the click
    // a known start. SetValue sends nothing: sent holds just the on from the click.
    lock->GetControl()->SetValue(kButtonValueOff);
    user.Click(lock->GetControl().get());
    EXPECT_EQ(sent, (std::vector<ButtonValue>{kButtonValueOn}));
    lock->GetControl()->SetValue(kButtonValueOff);
    lock->display(kButtonValueOn);
    EXPECT_EQ(lock->GetControl()->GetValue(), kButtonValueOff) << "the echo of the state sent";
}

TEST_F(StateButtonAdapters, TheTriangleOpensForValueOnAndSendsTheEmptyValueWhenClosed) {
    // The ampersand in "&More" marks the next letter as the mnemonic and is not part of the label,
    // which gives "More" and M below. No value_off is passed, so closing sends the empty value.
    auto* reveal =
        Make<UI_KivDisclosureTriangleAdapter>(parameters({{"value_on", any_regular_t(name_t("open"))},
                                                          {"name", any_regular_t(tolvu::string_t("&More"))}}),
                                              "reveal");
    EXPECT_EQ(reveal->GetControl()->GetLabelText(), u"More");
    EXPECT_EQ(reveal->GetControl()->GetMnemonic(), u'M');
    EXPECT_EQ(reveal->GetControl()->GetImageAndTextAlignment(), 0);
    EXPECT_EQ(reveal->GetControl()->GetStyle(), 0);
    reveal->display(any_regular_t(name_t("open")));
    EXPECT_EQ(reveal->GetControl()->GetValue(), kButtonValueOn);
    reveal->display(any_regular_t(name_t("shut")));
    EXPECT_EQ(reveal->GetControl()->GetValue(), kButtonValueOff);
    reveal->display(any_regular_t(name_t("open")));

    sent_t sent;
    reveal->monitor(sent.setter());
    reveal->GetControl()->UI_SetLocalRectF({0, 0, 60, 20});
    user.Click(reveal->GetControl().get());
    user.Click(reveal->GetControl().get());
    EXPECT_EQ(sent.values, (std::vector<any_regular_t>{any_regular_t(), any_regular_t(name_t("open"))}));

    auto* left = Make<UI_KivDisclosureTriangleAdapter>(
        parameters({{"text_placement", any_regular_t(name_t("left"))}}), "reveal");
    EXPECT_EQ(left->GetControl()->GetStyle(), qirui::ui::UI_DisclosureTriangleButton::kDisclosureTextLeft);
    // The same text as a string_t does not match the name "left"; making the adapter does not
    // raise, and the style stays at 0.
    auto* string_placement = Make<UI_KivDisclosureTriangleAdapter>(
        parameters({{"text_placement", any_regular_t(tolvu::string_t("left"))}}), "reveal");
    EXPECT_EQ(string_placement->GetControl()->GetStyle(), 0) << "a placement that is no name is ignored";
}

TEST_F(StateButtonAdapters, TheirMeasures) {
    // The link and the lock: their pictures; the triangle: picture, gap and name, with the padding.
    const struct {
        const char* name;
        std::function<void(tolvu::extents_t&)> measure;
        int width, height;
    } cases[] = {
        {"link",
         [&](tolvu::extents_t& e) { Make<UI_KivLinkButtonAdapter>(parameters({}), "link")->measure(e); }, 16,
         12},
        {"lock",
         [&](tolvu::extents_t& e) {
             Make<UI_KivLockButtonAdapter>(parameters({}), "qir_lock_button")->measure(e);
         },
         12, 14},
        {"triangle",
         [&](tolvu::extents_t& e) {
             Make<UI_KivDisclosureTriangleAdapter>(
                 parameters({{"name", any_regular_t(tolvu::string_t("More"))}}), "reveal")
                 ->measure(e);
         },
         9 + 4 + 24 + 12, 20},
        {"triangle without a name",
         [&](tolvu::extents_t& e) {
             // Without a name the gap of 4 goes together with the text, so the width is 9 + 12 =
             // 21 and not 25. The height stays at 20, as it does with a name.
             Make<UI_KivDisclosureTriangleAdapter>(parameters({}), "reveal")->measure(e);
         },
         9 + 12 + 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tolvu::extents_t extents;
        c.measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
    }
}

TEST_F(StateButtonAdapters, AMessageFromAnotherClassOfNodeIsReportedAndSendsNothing) {
    sent_t sent;
    // The lock's setter takes a ButtonValue and the other two take an any_regular_t, so the lock
    // needs its own list. The link and the triangle can share sent because nothing may arrive from
    // either.
    std::vector<ButtonValue> locks;
    auto* link = Make<UI_KivLinkButtonAdapter>(parameters({}), "link");
    link->monitor(sent.setter());
    auto* lock = Make<UI_KivLockButtonAdapter>(parameters({}), "qir_lock_button");
    lock->monitor([&](const ButtonValue& v) { locks.push_back(v); });
    auto* reveal = Make<UI_KivDisclosureTriangleAdapter>(parameters({}), "reveal");
    reveal->monitor(sent.setter());
    // The three controls have different classes, so the element type is spelled out as their
    // common base; a braced list of unlike pointers has no type that could be deduced.
    for (qirui::ui::UI_ControlView* control : std::initializer_list<qirui::ui::UI_ControlView*>{
             link->GetControl().get(), lock->GetControl().get(), reveal->GetControl().get()})
        EXPECT_NE(SendForeignMessage(*control).find(kInvalidTypeConversion), std::string::npos);
    EXPECT_TRUE(sent.values.empty());
    EXPECT_TRUE(locks.empty());
}

} // namespace

namespace {

using namespace adapter_test;

// A host may keep a control after its view is gone: its change handlers then call nothing.
TEST_F(StateButtonAdapters, AControlThatOutlivesItsViewCallsNothing) {
    auto* link = Make<UI_KivLinkButtonAdapter>(parameters({}), "link");
    auto* reveal = Make<UI_KivDisclosureTriangleAdapter>(parameters({}), "reveal");
    structure_test::sent_t sent;
    link->monitor(sent.setter());
    reveal->monitor(sent.setter());
    // The copied pointers add a reference to each control, which is what keeps both alive past the
    // release below.
    const boost::intrusive_ptr<qirui::ui::UI_LinkButton> kept_link = link->GetControl();
    const boost::intrusive_ptr<qirui::ui::UI_DisclosureTriangleButton> kept_reveal = reveal->GetControl();
    top->ChildRemove(kept_link);
    top->ChildRemove(kept_reveal);
    // link and reveal are plain pointers to adapters that go with the view, so from here on only
    // the kept controls may be used.
    UI_KivManager::Instance().ReleaseKivResources(u"view");
    // Press still returns true, since the control works without an adapter. Its change handler has
    // to notice that the adapter is gone and not reach into it, which leaves sent empty.
    EXPECT_TRUE(kept_link->Press());
    EXPECT_TRUE(kept_reveal->Press());
    EXPECT_TRUE(sent.values.empty());
}

} // namespace
