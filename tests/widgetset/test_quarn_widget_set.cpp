// The widget set as the entry makes it: its procedures before and after initialize, what initialize
// makes of an empty and a mistyped host dictionary, the layout machine, and the tooltip suspender it
// keeps. The process here is a toolkit application (it has a node manager and a keyframe theme of its
// own), so the bootstrap installs nothing but the canvas background.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "expression/locale.hpp"
#include "hosting/UI_KivManager.hpp"
#include "qirui/KeyframeThemeEditor.hpp"
#include "qirui/Theme.hpp"
#include "widgetset/HostProcedures.hpp"
#include "widgetset/HostServices.hpp"
#include "widgetset/QuarnWidgetSet.hpp"
#include "widgetset/ThemeProcedures.hpp"

namespace {

using namespace qirmirtkiv;
namespace ui = qirui::ui;
namespace v0 = tolvu::ulk_canvas::version_0;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// This procedure and cleanup have different types. The tests store them under each other's keys
// for the mistyped case and under their own for the valid one.
void manage(const dictionary_t&, const any_regular_t&, void*) {}
void cleanup(HWND) {}

class WidgetSet : public ::testing::Test {
protected:
    // Runs after the members are made, so the widget set exists before there is a theme. The theme
    // must be a keyframe theme, because the bootstrap fails on any other kind. The process-wide
    // slots are emptied so that no procedure from an earlier test is seen.
    WidgetSet() {
        ui::Theme::Initialize(
            boost::intrusive_ptr<ui::KeyframeThemeEditor>(new ui::KeyframeThemeEditor(385, 3)));
        HostProcedures() = host_procedures_t();
    }
    // The widget set goes first, while the node manager, the view manager and the theme still
    // exist. A test may have deleted it already, in which case the reset does nothing.
    ~WidgetSet() override {
        widget_set.reset();
        UI_KivManager::TerminateInstance();
        tolvu::localization_register(tolvu::localization_routine_t());
        HostProcedures() = host_procedures_t();
        ui::Theme::Terminate();
    }

    // Declared before the widget set on purpose: members are destroyed in reverse order, so the
    // manager and its tooltip manager outlive the widget set that uses them.
    QIROSNodeManager node_manager;
    // The entry returns a plain pointer that the caller owns, so the smart pointer takes it over
    // at once.
    std::unique_ptr<v0::ICanvasWidgetSet> widget_set{get_widget_set()};
};

// Uses no fixture, because a node manager made by the fixture would hide one installed by the
// entry.
TEST(WidgetSetEntry, GetWidgetSetMakesANewWidgetSetAndNothingElse) {
    const std::unique_ptr<v0::ICanvasWidgetSet> first(get_widget_set());
    const std::unique_ptr<v0::ICanvasWidgetSet> second(get_widget_set());
    EXPECT_TRUE(dynamic_cast<QuarnWidgetSet*>(first.get()));
    EXPECT_NE(first, second);
    EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr) << "no bootstrap";
}

TEST_F(WidgetSet, ItsProceduresAreEmptyBeforeInitializeAndTheThreeMonitorsAfter) {
    // The pointer is kept across both calls to initialize: a host may ask for the dictionary
    // early, and the same object has to be filled later.
    dictionary_t* const procedures = widget_set->procedures();
    ASSERT_TRUE(procedures);
    EXPECT_TRUE(procedures->empty());
    ASSERT_TRUE(widget_set->initialize(dictionary_t()));
    // A second initialize succeeds and replaces the entries, so the size stays at three.
    ASSERT_TRUE(widget_set->initialize(dictionary_t())) << "again";
    EXPECT_EQ(widget_set->procedures(), procedures);
    EXPECT_EQ(procedures->size(), 3u);
    for (const auto& [key, expected] :
         {std::pair{"brightness_monitor", &BrightnessMonitor}, std::pair{"theme_monitor", &ThemeMonitor},
          std::pair{"font_monitor", &FontMonitor}}) {
        SCOPED_TRACE(key);
        v0::monitor_option_t monitor = nullptr;
        EXPECT_TRUE(tolvu::get_value(*procedures, name_t(key), monitor));
        EXPECT_EQ(monitor, expected);
    }
    const std::unique_ptr<v0::ICanvasWidgetSet> other(get_widget_set());
    EXPECT_TRUE(other->procedures()->empty()) << "each widget set has its own";
}

TEST_F(WidgetSet, AnEmptyOrMistypedHostDictionaryLeavesTheProceduresNullAndTextsAsTheyAre) {
    // The mistyped host has all three keys, but the two procedures are swapped and the
    // localization entry is a string, so no typed lookup succeeds.
    const struct {
        const char* name;
        dictionary_t host;
    } cases[] = {
        {"empty", dictionary_t()},
        {"mistyped",
         dictionary_t{{name_t("color_management_proc"), any_regular_t(v0::layout_cleanup_proc(&cleanup))},
                      {name_t("localization_proc"), any_regular_t(std::string("de"))},
                      {name_t("layout_cleanup_proc"), any_regular_t(v0::color_management_proc(&manage))}}},
    };
    // Both cases go through one widget set, so the second also shows that initialize can be
    // repeated with a different dictionary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(widget_set->initialize(c.host));
        EXPECT_EQ(HostProcedures().color_management, nullptr);
        EXPECT_EQ(HostProcedures().layout_cleanup, nullptr);
        ASSERT_TRUE(tolvu::localization_ready());
        // The text comes back with its key, as the fallback routine does not cut out the default
        // text after the equals sign.
        EXPECT_EQ(tolvu::localization_invoke("$$$/a/b=Open"), "$$$/a/b=Open");
        EXPECT_EQ(widget_set->procedures()->size(), 3u);
    }
    // The procedures a host gave stay when a later dictionary leaves them out.
    widget_set->initialize(dictionary_t{{name_t("color_management_proc"), any_regular_t(&manage)},
                                        {name_t("layout_cleanup_proc"), any_regular_t(&cleanup)}});
    // An absent key leaves its slot alone, so an empty dictionary cannot be used to withdraw a
    // procedure.
    widget_set->initialize(dictionary_t());
    EXPECT_EQ(HostProcedures().color_management, &manage);
    EXPECT_EQ(HostProcedures().layout_cleanup, &cleanup);
}

TEST_F(WidgetSet, TheLayoutMachineIsTheViewManagers) {
    // Compares addresses: the widget set hands out the view manager's own engine and not a copy,
    // so work done through either reaches the same machine.
    EXPECT_EQ(widget_set->layout_machine(), &UI_KivManager::Instance().GetLayoutEngineVM());
}

TEST_F(WidgetSet, DeletingTheWidgetSetShowsTooltipsAgain) {
    // The reference stays valid after the widget set is deleted, because the tooltip manager is
    // reached through the fixture's node manager.
    const ui::ToolTipManager& tips = node_manager.GetToolTipManager();
    // The value false means not to use tooltips, so the command suspends them until the widget set
    // lets go.
    widget_set->execute_command(name_t("action_change_use_tooltips"), any_regular_t(false));
    EXPECT_TRUE(tips.AreToolTipsSuspended());
    widget_set.reset();
    EXPECT_FALSE(tips.AreToolTipsSuspended());
}

TEST_F(WidgetSet, TerminatingShowsTooltipsAgainAndEndsTheViewManager) {
    const ui::ToolTipManager& tips = node_manager.GetToolTipManager();
    widget_set->execute_command(name_t("action_change_use_tooltips"), any_regular_t(false));
    int old_verbs = 0;
    // The counter tells the view managers apart: the verb sits in the one that terminate has to
    // end, and would run below if that manager were still in use.
    UI_KivManager::Instance().GetRootBehavior()->insert_verb([&old_verbs] { ++old_verbs; });
    // The object itself lives on and is deleted by the fixture, so its destructor must cope with a
    // suspension that has already ended.
    widget_set->terminate();
    EXPECT_FALSE(tips.AreToolTipsSuspended());
    UI_KivManager::Instance().RunRootBehavior();
    EXPECT_EQ(old_verbs, 0) << "a fresh view manager";
    // The manager was there before the widget set, so terminate must not remove it.
    EXPECT_EQ(ui::UI_NodeManager::Get(true), &node_manager) << "the host's services stay";
}

} // namespace
