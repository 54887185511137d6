// Tabs: the front tab shows and the others hide, the well's geometry, a user's pick brings a tab to
// front through the overridable BringTabToFront and notifies, code that changes the front tab
// notifies nobody, and the pages follow the container's size.

#include "standard_controls_support.hpp"

#include "qirui/UI_TabContainer.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

// A container that logs every call of BringTabToFront.
class LoggingContainer : public ui::UI_TabContainer {
public:
    // The log is borrowed, not owned, and must outlive the container. In the fixture it does,
    // because log is declared before root and container and is therefore destroyed after them.
    explicit LoggingContainer(std::vector<std::string>* log) : mLog(log) {}
    // The line is written before the base class acts, so it comes ahead of any change message the
    // same pick causes. The base call does the actual switch; without it no tab would come to
    // front here.
    void BringTabToFront(std::int32_t index) override {
        mLog->push_back("bring " + std::to_string(index));
        UI_TabContainer::BringTabToFront(index);
    }

private:
    std::vector<std::string>* mLog;
};

// The fixture builds a container with three named tabs and sends both its BringTabToFront calls
// and its change messages to one list. That shared list lets a test check their order, and tell a
// switch made by the user from one made by code.
class Tabs : public QiruiTest {
protected:
    Tabs() : user(manager.get()) {
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 400, 300});
        container = new LoggingContainer(&log.lines);
        container->UI_SetNodeID("tabs");
        root->ChildPushBack(container);
        for (const char16_t* name : {u"General", u"Advanced", u"Color"}) {
            boost::intrusive_ptr<ui::UI_TabView> view(new ui::UI_TabView());
            view->SetName(name);
            container->AddTab(view);
        }
        // The size is set after the tabs are added, so the pages have to take their rectangles
        // from this resize.
        container->UI_SetLocalRectF({10, 10, 300, 200});
        container->NotifyWhenChanged(log.Handler("changed"));
    }

    // The index must be one of an existing tab, since GetTabView returns null for others and the
    // result is used unchecked.
    bool Shown(std::int32_t index) const { return container->GetTabView(index)->UI_IsShown(); }

    ui::UserSimulator user;
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<LoggingContainer> container;
};

TEST_F(Tabs, TheFirstTabIsInFrontAndOnlyTheFrontTabShows) {
    EXPECT_EQ(container->GetTabCount(), 3);
    EXPECT_EQ(container->GetFrontTabIndex(), 0);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(container->GetTabView(3), nullptr);
    EXPECT_EQ(container->GetTabView(-1), nullptr);
    EXPECT_EQ(container->GetTabWell()->GetFrontmost(), 0);
    EXPECT_EQ(container->GetTabWell()->GetTabCount(), 3);
}

TEST_F(Tabs, TheWellSpansTheTopAndThePagesTheRestAndBothFollowTheSize) {
    ui::UI_TabWell* well = container->GetTabWell();
    EXPECT_EQ(well->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 300, 20}));
    // The well takes 20 from the height, which leaves 180 of 200 here and 80 of 100 after the
    // resize. Tabs 1 and 2 are hidden at this time, so the checks also show that hidden pages
    // follow the size.
    EXPECT_EQ(container->GetTabView(1)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 20, 300, 180}));
    container->UI_SetLocalRectF({10, 10, 200, 100});
    EXPECT_EQ(well->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 200, 20}));
    EXPECT_EQ(container->GetTabView(2)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 20, 200, 80}));
    // Each tab is its name (6 pixels a character) plus 10 on both sides.
    EXPECT_EQ(well->GetTabRect(0), (ui::RectT<float>{0, 0, 62, 20}));
    // "General" has 7 characters, giving 7 x 6 + 20 = 62, where this tab starts. "Advanced" is 8 x
    // 6 + 20 = 68 wide, so "Color" starts at 130 and ends at 180.
    EXPECT_EQ(well->GetTabRect(1), (ui::RectT<float>{62, 0, 68, 20}));
    EXPECT_EQ(well->GetTabRect(2), (ui::RectT<float>{130, 0, 50, 20}));
    EXPECT_EQ(well->GetTabRect(3), (ui::RectT<float>{}));
    // A tab's right edge belongs to its neighbour: 61 is still the first tab and 62 already the
    // second. The point at 190 is past the last tab's end.
    EXPECT_EQ(well->GetTabAt({61, 5}), 0);
    EXPECT_EQ(well->GetTabAt({62, 5}), 1);
    EXPECT_EQ(well->GetTabAt({190, 5}), -1);
}

TEST_F(Tabs, AUserPickBringsTheTabToFrontAndNotifies) {
    ui::UI_TabWell* well = container->GetTabWell();
    // The x of 70 is in the second tab, which spans 62 to 130.
    user.ClickAt(well, {70, 10}, ui::kMouseButtonPrimary);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"bring 1", "changed tabs changed"}));
    EXPECT_EQ(container->GetFrontTabIndex(), 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));

    log.lines.clear();
    user.ClickAt(well, {70, 10}, ui::kMouseButtonPrimary);
    // The x of 250 is past the last tab, and 140 in the next click is on the third tab, so only
    // the mouse button keeps that one from being picked.
    user.ClickAt(well, {250, 10}, ui::kMouseButtonPrimary);
    user.ClickAt(well, {140, 10}, ui::kMouseButtonSecondary);
    EXPECT_TRUE(log.lines.empty()) << "the front tab again, no tab, another button";
    // The container is disabled, not the well, yet a click sent to the well must be ignored too.
    container->SetDisabled(true);
    user.ClickAt(well, {140, 10}, ui::kMouseButtonPrimary);
    EXPECT_TRUE(log.lines.empty()) << "a disabled container";
    EXPECT_EQ(container->GetFrontTabIndex(), 1);
}

TEST_F(Tabs, CodeThatChangesTheFrontTabNotifiesNobody) {
    container->GetTabWell()->SetFrontmost(2);
    EXPECT_EQ(container->GetFrontTabIndex(), 2);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(log.lines.empty()) << "SetFrontmost does not go through BringTabToFront";
    // There are three tabs, so 5 is out of range and the front tab stays as it was.
    container->GetTabWell()->SetFrontmost(5);
    EXPECT_EQ(container->GetFrontTabIndex(), 2);
    // Calling the override from code logs the call but no change line, so the notification belongs
    // to the user's pick and not to BringTabToFront.
    container->BringTabToFront(0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"bring 0"})) << "no change message";
    EXPECT_TRUE(Shown(0));
    container->GetTabWell()->SetShowTabsOnly(true);
    EXPECT_TRUE(container->GetTabWell()->GetShowTabsOnly());
}

TEST_F(Tabs, HidingAPageTakesTheFocusFromItsControls) {
    auto field = MakeNode("field", nullptr, {5, 5, 50, 20});
    field->wantsFocus = true;
    container->GetTabView(0)->ChildPushBack(field);
    // The focus must really be on the field first, or the last check would pass without the page
    // having taken anything away.
    ASSERT_TRUE(field->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    container->GetTabWell()->SetFrontmost(1);
    EXPECT_FALSE(field->UI_HasKeyboardFocus());
}

TEST_F(Tabs, ARenamedTabRedrawsTheWellAndItsNameIsDrawnInItsTab) {
    ui::UI_TabWell* well = container->GetTabWell();
    const std::size_t before = well->GetInvalidateCount();
    container->GetTabView(2)->SetName(u"Colour");
    EXPECT_GT(well->GetInvalidateCount(), before);
    const std::vector<std::string> drawn = RecordDrawing(*well, supplier);
    std::vector<std::string> texts;
    // Keeps the quoted text of each DrawText line: 9 skips the word and the character after it,
    // and the length stops before " shown".
    for (const std::string& line : drawn)
        if (line.rfind("DrawText", 0) == 0) texts.push_back(line.substr(9, line.find(" shown") - 9));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"General\"", "\"Advanced\"", "\"Colour\""}));
}

} // namespace
} // namespace qirui_test
