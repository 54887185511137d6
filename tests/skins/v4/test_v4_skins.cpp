// The V4 skins: their names, the theme colour each operation asks for in each state, the
// singletons, the registry map, and controls that find their skins through the map.

#include "skins/v4/SkinSingleton.hpp"
#include "skins/v4/V4AngleAltitudePickerSkin.hpp"
#include "skins/v4/V4ClickViewSkin.hpp"
#include "skins/v4/V4ModeSwitcherSkin.hpp"
#include "skins/v4/V4ReferencePointSkin.hpp"
#include "skins/v4/V4SkinRegistry.hpp"

#include "controls/SkinInterfaces.hpp"
#include "controls/UI_ModeSwitcher.hpp"
#include "controls/UI_ReferencePoint.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/CairoSupplier.hpp"
#include "pennet/RecordingSurface.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
namespace v4 = qirmirtkiv::skins::v4;
namespace ctl = qirmirtkiv::controls;
using qirmirtkiv::skins::core::SkinSingleton;

// A theme provider that answers each identifier with a colour made from it and logs the
// identifiers it was asked for.
class RecordingProvider final : public ui::ThemeProvider {
public:
    // Static and without logging, so a test can work out the colour it expects without adding to
    // the list of identifiers asked for. The red part carries the identifier: 4000020 gives 0.02
    // and 4000013 gives 0.013.
    static pn::ColorRGBA ColorOf(ui::ThemeColorID id) { return {float(id % 1000) / 1000, 0.25f, 0.5f, 1}; }

    pn::ColorRGBA GetColor(ui::ThemeColorID id) const override {
        asked.push_back(id);
        return ColorOf(id);
    }
    float GetBrightness() const override { return 0.5f; }
    float GetFontSize(ui::TextSizeID) const override { return 12; }
    const ui::ThemeIDMap* GetThemeIDMap() const override { return nullptr; }
    boost::intrusive_ptr<ui::Theme> GetTheme() const override { return ui::Theme::GetCurrentTheme(); }

    // Mutable because the interface's GetColor is const. The order and the repeats of the requests
    // are kept, so a test can check how often a skin asks.
    mutable std::vector<ui::ThemeColorID> asked;
};

TEST(V4Skins, NamesCarryOnlyThePrefix) {
    // Get is enough to obtain a skin: it makes the object on first use. The names hold the outer
    // namespace and the class, without the namespaces between them.
    EXPECT_EQ(SkinSingleton<v4::V4AngleAltitudePickerSkin>::Get()->GetName(),
              "qirmirtkiv::V4AngleAltitudePickerSkin");
    EXPECT_EQ(SkinSingleton<v4::V4ClickViewSkin>::Get()->GetName(), "qirmirtkiv::V4ClickViewSkin");
    EXPECT_EQ(SkinSingleton<v4::V4ModeSwitcherSkin>::Get()->GetName(), "qirmirtkiv::V4ModeSwitcherSkin");
    EXPECT_EQ(SkinSingleton<v4::V4ReferencePointSkin>::Get()->GetName(), "qirmirtkiv::V4ReferencePointSkin");
    EXPECT_EQ(SkinSingleton<v4::V4ReferencePointSkin>::Get()->GetSkinName(),
              "qirmirtkiv::V4ReferencePointSkin");
}

TEST(V4Skins, TheThemeColourOfEachOperationInEachState) {
    using Op = std::function<pn::ColorRGBA(const ui::ThemeProvider&, ui::ControlStateFlags)>;
    // The table's lambdas capture these pointers by reference, so they are declared before it and
    // stay in scope while it runs.
    const auto* picker = SkinSingleton<v4::V4AngleAltitudePickerSkin>::Get();
    const auto* click = SkinSingleton<v4::V4ClickViewSkin>::Get();
    const auto* mode = SkinSingleton<v4::V4ModeSwitcherSkin>::Get();
    const auto* point = SkinSingleton<v4::V4ReferencePointSkin>::Get();
    // One row is one call in one state. Lambdas that leave the state unnamed call operations that
    // take none, so the state in such a row cannot change the answer: the picker's mark is 4000005
    // for 0 and for 4. Where the state is passed on, 4 marks disabled and 5 = 4 + 1 must give the
    // same as 4, so the disabled colour wins over the pressed one. Rows marked "other name" reach
    // the same colours through a second method.
    const struct {
        const char* name;
        Op op;
        unsigned long state;
        ui::ThemeColorID id;
    } cases[] = {
        {"picker mark", [&](auto& p, auto) { return picker->GetMarkColor(p); }, 0, 4000005},
        {"picker mark disabled", [&](auto& p, auto) { return picker->GetMarkColor(p); }, 4, 4000005},
        {"picker face", [&](auto& p, auto) { return picker->GetFaceColor(p); }, 0, 4000020},
        {"picker shade", [&](auto& p, auto) { return picker->GetFaceShadeColor(p); }, 0, 4000020},
        {"picker outline (other name)", [&](auto& p, auto) { return picker->GetOutlineColor(p); }, 0,
         4000005},
        {"picker gradient (other name)", [&](auto& p, auto) { return picker->GetGradientColor(p); }, 0,
         4000020},
        {"click highlight", [&](auto& p, auto) { return click->GetHighlightColor(p); }, 2, 4000007},
        {"mode line", [&](auto& p, auto s) { return mode->GetLineColor(p, s); }, 0, 4000005},
        {"mode line rollover", [&](auto& p, auto s) { return mode->GetLineColor(p, s); }, 2, 4000005},
        {"mode line disabled", [&](auto& p, auto s) { return mode->GetLineColor(p, s); }, 4, 4000022},
        {"mode line disabled pressed", [&](auto& p, auto s) { return mode->GetLineColor(p, s); }, 5, 4000022},
        {"mode grip (other name)", [&](auto& p, auto s) { return mode->GetGripColor(p, s); }, 4, 4000022},
        {"mode fill", [&](auto& p, auto) { return mode->GetFillColor(p); }, 0, 4000007},
        {"mode insertion bar (other name)", [&](auto& p, auto) { return mode->GetInsertionBarColor(p); }, 0,
         4000007},
        {"point cell", [&](auto& p, auto s) { return point->GetCellColor(p, s); }, 3, 4000020},
        {"point cell disabled", [&](auto& p, auto s) { return point->GetCellColor(p, s); }, 4, 4000012},
        {"point cell disabled pressed", [&](auto& p, auto s) { return point->GetCellColor(p, s); }, 5,
         4000012},
        {"point frame", [&](auto& p, auto s) { return point->GetFrameColor(p, s); }, 3, 4000020},
        {"point frame disabled", [&](auto& p, auto s) { return point->GetFrameColor(p, s); }, 4, 4000012},
        {"point selected", [&](auto& p, auto) { return point->GetSelectedCellColor(p); }, 0, 4000013},
        {"point selected disabled", [&](auto& p, auto s) { return point->GetSelectedPointColor(p, s); }, 4,
         4000013},
        {"point (other name)", [&](auto& p, auto s) { return point->GetPointColor(p, s); }, 4, 4000012},
        {"point line (other name)", [&](auto& p, auto s) { return point->GetLineColor(p, s); }, 0, 4000020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new provider per row starts with an empty list.
        const RecordingProvider provider;
        EXPECT_EQ(c.op(provider, ui::ControlStateFlags(c.state)), RecordingProvider::ColorOf(c.id));
        // Exactly one entry: the operation asks once and for nothing else, even if a further
        // request would leave the colour right.
        EXPECT_EQ(provider.asked, (std::vector<ui::ThemeColorID>{c.id}));
    }
}

TEST(V4Skins, TheModeSwitchersSecondLineIsTransparentAndAsksNothing) {
    const auto* mode = SkinSingleton<v4::V4ModeSwitcherSkin>::Get();
    for (const unsigned long state : {0ul, 1ul, 2ul, 4ul, 7ul}) {
        // Both calls share this provider, so the empty list at the end covers the two of them. The
        // colour is a constant that no theme can change.
        const RecordingProvider provider;
        EXPECT_EQ(mode->GetSecondLineColor(provider, state), (pn::ColorRGBA{0, 0, 0, 0})) << state;
        EXPECT_EQ(mode->GetGripHighlightColor(provider, state), (pn::ColorRGBA{0, 0, 0, 0}));
        EXPECT_TRUE(provider.asked.empty());
    }
}

TEST(V4Skins, EachSkinIsMadeAndRegisteredOnce) {
    auto* first = SkinSingleton<v4::V4ReferencePointSkin>::Get();
    EXPECT_EQ(SkinSingleton<v4::V4ReferencePointSkin>::Get(), first);
    // The static member holds the object that Get returns.
    EXPECT_EQ(SkinSingleton<v4::V4ReferencePointSkin>::S_instanceP.get(), first);
    EXPECT_EQ(qirui::skins::core::SkinManager::FindSkin("qirmirtkiv::V4ReferencePointSkin"), first);
    // Two separate SkinSingleton objects; assigning one to the other must return the left side and
    // leaves the shared skin alone.
    SkinSingleton<v4::V4ReferencePointSkin> holder, other;
    EXPECT_EQ(&(holder = other), &holder);

    // After the manager forgot its skins, Get hands out the same skin and registers nothing.
    qirui::skins::core::SkinManager::Reset();
    // The skin belongs to the singleton, not to the manager, so it survives the manager's reset at
    // the same address.
    EXPECT_EQ(SkinSingleton<v4::V4ReferencePointSkin>::Get(), first);
    // Registration happens when the skin is made, not on each Get, so a reset manager stays
    // without it until somebody registers it again.
    EXPECT_EQ(qirui::skins::core::SkinManager::FindSkin("qirmirtkiv::V4ReferencePointSkin"), nullptr);
    // Building the map goes through the same singletons, which exist by now.
    EXPECT_EQ(v4::BuildV4SkinMap().size(), 4u);
    EXPECT_EQ(qirui::skins::core::SkinManager::FindSkin("qirmirtkiv::V4ReferencePointSkin"), nullptr)
        << "building the map again makes and registers no skin";
    // Leave the registry as the other tests expect it.
    qirui::skins::core::SkinManager::RegisterSkin(SkinSingleton<v4::V4AngleAltitudePickerSkin>::Get());
    // The reset dropped the skins of the other tests as well, and Get alone would not bring them
    // back, so the four are registered by hand.
    qirui::skins::core::SkinManager::RegisterSkin(SkinSingleton<v4::V4ClickViewSkin>::Get());
    qirui::skins::core::SkinManager::RegisterSkin(SkinSingleton<v4::V4ModeSwitcherSkin>::Get());
    // The pointer from the start of the test is still the current instance.
    qirui::skins::core::SkinManager::RegisterSkin(first);
}

TEST(V4Skins, TheMapNamesEachControlsSkinUnderTheControlsOwnKey) {
    const qirui::skins::core::SkinMap map = v4::BuildV4SkinMap();
    // Keys come from the control classes, so the map and the lookup in a control cannot drift
    // apart; the names are spelled out to catch a renamed skin.
    const qirui::skins::core::SkinMap expected = {
        {ctl::SkinKeyOf<ctl::UI_AngleAltitudePicker>(), "qirmirtkiv::V4AngleAltitudePickerSkin"},
        {ctl::SkinKeyOf<ctl::UI_ReferencePoint>(), "qirmirtkiv::V4ReferencePointSkin"},
        {ctl::SkinKeyOf<ctl::UI_ClickView>(), "qirmirtkiv::V4ClickViewSkin"},
        {ctl::SkinKeyOf<ctl::UI_ModeSwitcher>(), "qirmirtkiv::V4ModeSwitcherSkin"},
    };
    EXPECT_EQ(map, expected);
    // Pins the key's text itself: the full name of the control class with its namespaces.
    EXPECT_EQ(ctl::SkinKeyOf<ctl::UI_ReferencePoint>().view(), "qirmirtkiv::controls::UI_ReferencePoint");
    EXPECT_EQ(v4::BuildV4SkinMap(), map) << "a second build gives an equal map";
    // A map entry holds just a name, which is of use only if the manager knows a skin by it. After
    // the test that resets the manager, this depends on the registrations at that test's end.
    for (const auto& [key, name] : map)
        EXPECT_NE(qirui::skins::core::SkinManager::FindSkin(name), nullptr) << name;
    EXPECT_EQ(v4::GetV4SkinEntries().size(), 4u);
}

// Sets up what a control needs to find and use its V4 skin: a node manager with a draw supplier,
// the skins in the skin set, and a theme whose colours tell which identifier was asked for.
class SkinnedControl : public ::testing::Test {
protected:
    class Manager final : public ui::OS_NodeManager {};
    SkinnedControl() : manager(std::make_unique<Manager>()) {
        // The manager is given the supplier's address. The supplier is declared before it, so it
        // is built earlier and destroyed later.
        manager->SetDefaultDrawSupplier(&supplier);
        // The control lookups in the tests below go through this set.
        v4::AddV4SkinsToSkinSet();
        auto theme = ui::Theme::GetCurrentTheme();
        // The same formula as the recording provider's, so a drawn colour can be traced back to
        // its identifier: 0.012 in the log means 4000012.
        for (const ui::ThemeColorID id : {4000005, 4000012, 4000013, 4000020})
            theme->SetColor(id, RecordingProvider::ColorOf(id));
    }
    // The current theme is shared, and the constructor has changed its colours; ending it keeps
    // them out of later tests.
    ~SkinnedControl() override { ui::Theme::Terminate(); }

    // Records one drawing of the control. The recorder is new on each call, so an index into the
    // result counts from the start of that drawing and not from an earlier one.
    std::vector<std::string> Draw(const ctl::UI_ReferencePoint& control) {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        control.UI_Draw(&drawing);
        return recorder.GetLog();
    }

    // Fixed font metrics keep the results independent of the fonts installed.
    pn::CairoSupplier supplier{pn::FixedFontMetrics{}};
    std::unique_ptr<Manager> manager;
};

TEST_F(SkinnedControl, TheReferencePointDrawsWithItsV4Skin) {
    boost::intrusive_ptr<ctl::UI_ReferencePoint> control(new ctl::UI_ReferencePoint(16, 16, {}));
    // Without a selection no cell would be drawn in the selected colour, which entry 5 of the log
    // checks.
    control->SetSelectedIndex(0);
    // The lookup goes from the control's key to a skin name and from there to the registered skin,
    // which must be the singleton itself.
    EXPECT_EQ(ctl::FindControlSkin<ctl::UI_ReferencePoint>(*control),
              SkinSingleton<v4::V4ReferencePointSkin>::Get());
    auto log = Draw(*control);
    // The frame's corner at 2 is the middle of the first cell, which covers 0 to 4.
    EXPECT_EQ(log[2], "StrokePath [R 2 2 12 12] pen((0.02 0.25 0.5 1) width 1 style 0)")
        << "the frame in 4000020";
    // The entry also lists the path of the cells; cutting at the last " solid" leaves the paint
    // alone to compare.
    EXPECT_EQ(log[3].substr(log[3].rfind(" solid")), " solid(0.02 0.25 0.5 1)") << "the cells in 4000020";
    EXPECT_EQ(log[5], "FillPath [R 0 0 4 4] solid(0.013 0.25 0.5 1)") << "the selected cell in 4000013";
    control->SetDisabled(true);
    // Drawn anew, because the skin is asked for its colours with the state at the time of drawing.
    log = Draw(*control);
    EXPECT_EQ(log[3].substr(log[3].rfind(" solid")), " solid(0.012 0.25 0.5 1)")
        << "disabled cells in 4000012";

    // A custom skin map that names a skin nobody registered leaves the control its own colours.
    const qirui::skins::core::SkinMap custom = {{ctl::SkinKeyOf<ctl::UI_ReferencePoint>(), "no such skin"}};
    // The custom map goes before the skin set. A name that finds no skin ends the search with
    // null; it does not fall back to the V4 skin that the set still holds.
    control->SetCustomSkins(&custom);
    // Enabled again, so that the colour below is the control's normal one and not its disabled
    // one.
    control->SetDisabled(false);
    EXPECT_EQ(ctl::FindControlSkin<ctl::UI_ReferencePoint>(*control), nullptr);
    log = Draw(*control);
    // The V4 skin would have given a red part of 0.02 here.
    EXPECT_EQ(log[3].substr(log[3].rfind(" solid")), " solid(1 1 1 1)") << "white cells";
}

TEST_F(SkinnedControl, TheModeSwitcherDrawsItsGripWithItsV4Skin) {
    boost::intrusive_ptr<ctl::UI_ModeSwitcher> switcher(new ctl::UI_ModeSwitcher(true));
    switcher->UI_SetLocalRectF({0, 0, 300, 35});
    EXPECT_EQ(ctl::FindControlSkin<ctl::UI_ModeSwitcher>(*switcher),
              SkinSingleton<v4::V4ModeSwitcherSkin>::Get());
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    // Draws the grip by itself, so the log starts with it and holds nothing of the rest of the
    // control.
    switcher->DrawResizeGrip(&drawing);
    const std::vector<std::string> log = recorder.GetLog();
    // Entries 2 and 3 are read below, so a log of another length ends the test first.
    ASSERT_EQ(log.size(), 5u);
    // Red 0.005 is 4000005 by the fixture's formula; the next entry's zero alpha comes from the
    // skin's constant second line and needs no theme colour.
    EXPECT_NE(log[2].find("pen((0.005 0.25 0.5 1) width 1"), std::string::npos)
        << "lines one and three in 4000005";
    EXPECT_NE(log[3].find("pen((0 0 0 0) width 1"), std::string::npos) << "lines two and four transparent";
}

} // namespace
