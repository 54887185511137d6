// The control-link adapter (its guides, its place at the guides of its neighbours, displayed and sent
// values, a link without "bind") and the click-view adapter (its action with the value and the
// contributing values, its parameters, its measure, enabling).

#include <string>
#include <utility>
#include <vector>

#include "adapters/standard/UI_KivClickViewAdapter.hpp"
#include "adapters/standard/UI_KivControlLinkAdapter.hpp"
#include "adapters/structure_test_support.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace adapter_test;
using namespace structure_test;
using qirui::ui::kButtonValueOff;
using qirui::ui::kButtonValueOn;

// Copies the set in iteration order with duplicates kept, so a measured {1, 20, 20} can be
// compared with a brace list by EXPECT_EQ.
std::vector<std::int32_t> Guides(const tolvu::guide_set_t& guides) {
    return {guides.begin(), guides.end()};
}

class LinkAndClickViewAdapters : public AdapterTest {
protected:
    // Each call makes a new adapter under the same widget name, so a test can compare links with
    // different parameters side by side. The tests use the returned pointer without ever deleting
    // it.
    UI_KivControlLinkAdapter* Link(const dictionary_t& p) {
        return Make<UI_KivControlLinkAdapter>(p, "controllink");
    }
    qirui::ui::UserSimulator user;
};

// The first spanned control gives guide 1 and each further one gives 20, so a count of 3 reads {1,
// 20, 20}. A count below 2 leaves nothing to link: 0, 1 and even -4 give no guides, while the size
// stays 25 by 20 for every count.
TEST_F(LinkAndClickViewAdapters, TheLinkReportsAGuidePerSpannedControl) {
    const struct {
        double count;
        std::vector<std::int32_t> guides;
    } cases[] = {{0, {}}, {1, {}}, {2, {1, 20}}, {3, {1, 20, 20}}, {-4, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        UI_KivControlLinkAdapter* link = Link(parameters({{"count", any_regular_t(c.count)}}));
        // The second pass measures the same adapter into fresh extents. It would fail if the
        // adapter gathered guides in its own state and reported them again on top of the new ones.
        for (int twice = 0; twice != 2; ++twice) {
            tolvu::extents_t extents;
            link->measure(extents);
            EXPECT_EQ(extents.horizontal.length, 25);
            EXPECT_EQ(extents.vertical.length, 20);
            EXPECT_EQ(Guides(extents.vertical.guide_set), c.guides) << "measure " << twice;
        }
    }
}

TEST_F(LinkAndClickViewAdapters, TheLinkReachesDownToTheGreatestGuideOfItsPlace) {
    // One link serves all the rows and they depend on their order: the last row has no guides and
    // expects the ticks {1, 70} that the row before it left in the control.
    UI_KivControlLinkAdapter* link = Link(parameters({{"count", any_regular_t(3)}}));
    // Ticks keep only guides that rise above the ones before them: the second 58 is dropped as a
    // repeat, and the 30 after 70 because it lies below.
    const struct {
        std::vector<std::int32_t> guides;
        float height;
        std::vector<std::int32_t> ticks;
    } cases[] = {
        {{1, 30, 58, 58}, 58, {1, 30, 58}},
        {{1, 70, 30}, 70, {1, 70}},
        {{}, 40, {1, 70}}, // no guides: the place's height, the ticks as they were
    };
    for (const auto& c : cases) {
        tolvu::place_data_t place;
        place.horizontal.position = 4;
        place.horizontal.length = 25;
        place.vertical.position = 10;
        place.vertical.length = 40;
        for (std::int32_t g : c.guides) place.vertical.guide_set.push_back(g);
        link->place(place);
        // Position and width come straight from the place. The height is the greatest guide,
        // counted from the top of the place: with a top of 10 and a guide of 58 the height is 58,
        // not 48, and the place's own 40 counts only when there are no guides.
        EXPECT_EQ(link->GetControl()->UI_GetLocalRectF(true), (qirui::ui::RectT<float>{4, 10, 25, c.height}));
        EXPECT_EQ(link->GetControl()->GetGuides(), c.ticks);
    }
}

// The test follows a value in both directions: display compares it with "value_on" to set the
// button, and a click turns the button's new state back into "value_on" or "value_off" for the
// setter.
TEST_F(LinkAndClickViewAdapters, TheLinkShowsValueOnAsLinkedAndABoundLinkSendsItsValues) {
    UI_KivControlLinkAdapter* link = Link(parameters({{"bind", any_regular_t(name_t("linked"))},
                                                      {"value_on", any_regular_t(true)},
                                                      {"value_off", any_regular_t(false)}}));
    EXPECT_TRUE(link->GetControl()->IsBound());
    link->display(any_regular_t(false));
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOff);
    link->display(any_regular_t(true));
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOn);
    sent_t sent;
    link->monitor(sent.setter());
    // The link stands at on after the last display, so the first click unlinks it and sends false,
    // and the second links it again and sends true.
    user.Click(link->GetControl().get());
    user.Click(link->GetControl().get());
    EXPECT_EQ(sent.values, (std::vector<any_regular_t>{any_regular_t(false), any_regular_t(true)}));
    // Setting the control directly makes the echo visible. The last value sent was true, so
    // displaying true is taken as already shown; if the adapter wrote it again, the button would
    // jump back to on.
    link->GetControl()->SetValue(kButtonValueOff);
    link->display(any_regular_t(true));
    EXPECT_EQ(link->GetControl()->GetValue(), kButtonValueOff) << "the echo";

    // Without value_on every value that is not empty shows as unlinked; with "bind" and no values the
    // empty value goes in both states.
    UI_KivControlLinkAdapter* bare = Link(parameters({{"bind", any_regular_t(name_t("linked"))}}));
    bare->display(any_regular_t(true));
    EXPECT_EQ(bare->GetControl()->GetValue(), kButtonValueOff);
    sent_t bare_sent;
    bare->monitor(bare_sent.setter());
    user.Click(bare->GetControl().get());
    user.Click(bare->GetControl().get());
    // Two equal empty values arrive, one per click, so the adapter does not drop a send because
    // its value equals the previous one.
    EXPECT_EQ(bare_sent.values, (std::vector<any_regular_t>{any_regular_t(), any_regular_t()}));
}

TEST_F(LinkAndClickViewAdapters, ALinkWithoutBindNeverWritesItsCell) {
    UI_KivControlLinkAdapter* link = Link(parameters({{"value_on", any_regular_t(true)}}));
    EXPECT_FALSE(link->GetControl()->IsBound());
    // No handler is attached at all, so a setter given to monitor later has nothing that could
    // call it when the button is clicked.
    EXPECT_EQ(link->GetControl()->GetChangeHandlerCount(), 0u);
    sent_t sent;
    link->monitor(sent.setter());
    user.Click(link->GetControl().get());
    EXPECT_TRUE(sent.values.empty());
}

// The control holds the text twice: a saved copy that lasts, and the visible tooltip, which is
// emptied while the link is off and filled from the saved copy when it is on again. Here 1 is the
// linked value, so displaying 0 unlinks.
TEST_F(LinkAndClickViewAdapters, TheLinkKeepsItsTooltipForTheLinkedState) {
    UI_KivControlLinkAdapter* link = Link(parameters(
        {{"alt", any_regular_t(tolvu::string_t("Keep the ratio"))}, {"value_on", any_regular_t(1)}}));
    EXPECT_EQ(link->GetControl()->GetSavedToolTip(), u"Keep the ratio");
    link->display(any_regular_t(0));
    EXPECT_EQ(link->GetControl()->UI_GetToolTip(), u"") << "unbound and unlinked";
    link->display(any_regular_t(1));
    EXPECT_EQ(link->GetControl()->UI_GetToolTip(), u"Keep the ratio");
    // A bound link is used because an unbound one has no change handler to receive the message.
    // The reply must contain the conversion error.
    EXPECT_NE(SendForeignMessage(*Link(parameters({{"bind", any_regular_t(name_t("x"))}}))->GetControl())
                  .find(kInvalidTypeConversion),
              std::string::npos);
}

TEST_F(LinkAndClickViewAdapters, AClickViewRunsItsActionWithItsValueAndTheContributingValues) {
    auto* view = Make<UI_KivClickViewAdapter>(parameters({{"value", any_regular_t(5)}}), "button_view");
    view->GetControl()->UI_SetLocalRectF({0, 0, 80, 30});
    // This click is not stored for later: the run count of 2 further down includes only the clicks
    // made after SetAction.
    user.Click(view->GetControl().get()); // no action yet: nothing happens
    std::vector<std::pair<any_regular_t, dictionary_t>> runs;
    view->SetAction([&](const any_regular_t& v, const dictionary_t& d) { runs.emplace_back(v, d); });
    user.Click(view->GetControl().get());
    dictionary_t contributing;
    contributing[name_t("width")] = any_regular_t(800);
    // The contributing values are set after the action and still reach it on the next click, so
    // they are looked up when the click happens. The first run therefore has an empty dictionary
    // and the second has the width of 800, while the value stays 5 in both.
    view->SetBoundValue(contributing);
    user.Click(view->GetControl().get());
    // The size has to be asserted, not just expected, because the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, any_regular_t(5));
    EXPECT_TRUE(runs[0].second.empty());
    EXPECT_EQ(runs[1].first, any_regular_t(5));
    EXPECT_EQ(runs[1].second, contributing);

    view->enable(false);
    user.Click(view->GetControl().get());
    EXPECT_EQ(runs.size(), 2u) << "a disabled view takes no click";
    view->enable(true);

    // The extents start with a length of 7 and a guide of 3, since a measure that reset them to
    // zero could not be noticed on fresh extents.
    tolvu::extents_t extents;
    extents.horizontal.length = 7;
    extents.vertical.guide_set.push_back(3);
    const tolvu::extents_t before = extents;
    view->measure(extents);
    EXPECT_EQ(extents, before) << "the measure leaves the extents as they were";
}

TEST_F(LinkAndClickViewAdapters, TheClickViewsParameters) {
    // Without "show_border" neither border flag is set, which is a third state: the control
    // decides for itself. Only an explicit true gives "always" and an explicit false "never", so
    // the parameter's absence must not be read as false.
    const auto& plain = Make<UI_KivClickViewAdapter>(parameters({}), "button_view")->GetControl();
    EXPECT_FALSE(plain->GetNotificationOnMouseUp());
    EXPECT_FALSE(plain->ShouldDisplayBorderAlways());
    EXPECT_FALSE(plain->ShouldDisplayBorderNever());
    EXPECT_FALSE(plain->GetShowHighlight());
    EXPECT_TRUE(plain->GetWantsKeyboardFocus());
    // Every parameter here is the opposite of what the plain view reports, so a parameter that was
    // ignored would show up as a default.
    const auto& set = Make<UI_KivClickViewAdapter>(parameters({{"menu_item", any_regular_t(true)},
                                                               {"show_border", any_regular_t(false)},
                                                               {"show_highlight", any_regular_t(true)},
                                                               {"wants_focus", any_regular_t(false)}}),
                                                   "button_view")
                          ->GetControl();
    EXPECT_TRUE(set->GetNotificationOnMouseUp());
    EXPECT_TRUE(set->ShouldDisplayBorderNever());
    EXPECT_TRUE(set->GetShowHighlight());
    EXPECT_FALSE(set->GetWantsKeyboardFocus());
    EXPECT_TRUE(
        Make<UI_KivClickViewAdapter>(parameters({{"show_border", any_regular_t(true)}}), "button_view")
            ->GetControl()
            ->ShouldDisplayBorderAlways());
}

} // namespace
