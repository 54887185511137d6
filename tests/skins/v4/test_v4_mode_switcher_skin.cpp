// The mode switcher's V4 skin: its name, the identifiers it asks for, its registration, and the
// switcher drawing with it.

#include "controls/control_test_support.hpp"

#include "skins/v4/V4ModeSwitcherSkin.hpp"

#include "pennet/RecordingSurface.hpp"
#include "qircore/ImmutableString.hpp"

namespace {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
using qirmirtkiv::skins::v4::V4ModeSwitcherSkin;

// A theme provider that answers every identifier with a colour made of it and records them.
class RecordingProvider final : public ui::ThemeProvider {
public:
    // The red part is the identifier's last three digits over 1000, so 4000005 gives 0.005 and
    // 4000022 gives 0.022. Identifiers a multiple of 1000 apart would look the same, which is why
    // they are recorded too.
    pn::ColorRGBA GetColor(ui::ThemeColorID id) const override {
        asked.push_back(id);
        return {static_cast<float>(id % 1000) / 1000, 0.5f, 0.25f, 1};
    }
    float GetBrightness() const override { return 0.5f; }
    float GetFontSize(ui::TextSizeID) const override { return 12; }
    const ui::ThemeIDMap* GetThemeIDMap() const override { return nullptr; }
    boost::intrusive_ptr<ui::Theme> GetTheme() const override { return ui::Theme::GetCurrentTheme(); }
    // Mutable because GetColor is const and still has to record.
    mutable std::vector<ui::ThemeColorID> asked;
};

TEST(V4ModeSwitcherSkin, ColoursByIdentifierAndState) {
    const V4ModeSwitcherSkin& skin = V4ModeSwitcherSkin::Instance();
    EXPECT_EQ(skin.GetSkinName(), "qirmirtkiv::V4ModeSwitcherSkin");
    EXPECT_EQ(skin.GetName(), skin.GetSkinName());
    // The value 4 in the state decides: 4, 5 = 4 + 1 and 7 = 4 + 2 + 1 give the second identifier,
    // while 1 and 2 alone change nothing.
    struct Case {
        unsigned long state;
        ui::ThemeColorID grip;
    } cases[] = {{0, 4000005}, {1, 4000005}, {2, 4000005}, {4, 4000022}, {5, 4000022}, {7, 4000022}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        RecordingProvider provider;
        const pn::ColorRGBA grip = skin.GetGripColor(provider, ui::ControlStateFlags(c.state));
        // The expected colour comes from the same provider, so this comparison records the grip
        // identifier a second time. That explains the doubled entry in the list below.
        EXPECT_EQ(grip, provider.GetColor(c.grip));
        const pn::ColorRGBA highlight = skin.GetGripHighlightColor(provider, ui::ControlStateFlags(c.state));
        EXPECT_EQ(highlight, (pn::ColorRGBA{0, 0, 0, 0}));
        // The colour is dropped; the call is made for the identifier it records.
        skin.GetInsertionBarColor(provider);
        EXPECT_EQ(provider.asked, (std::vector<ui::ThemeColorID>{c.grip, c.grip, 4000007}))
            << "the highlight asks for nothing";
    }
}

TEST(V4ModeSwitcherSkin, IsOneSkinRegisteredUnderItsName) {
    V4ModeSwitcherSkin& first = V4ModeSwitcherSkin::Instance();
    // Compares addresses: repeated calls must give one object. The lookup by name below must find
    // that same object, not an equal one.
    EXPECT_EQ(&first, &V4ModeSwitcherSkin::Instance());
    EXPECT_EQ(qirui::skins::core::SkinManager::FindSkin("qirmirtkiv::V4ModeSwitcherSkin"), &first);
}

class V4ModeSwitcherDrawing : public controls_test::ControlTest {};

TEST_F(V4ModeSwitcherDrawing, TheSwitcherTakesItsGripColoursFromTheSkin) {
    // The set maps a control to a skin's name, so the skin itself must be known to the manager
    // under that name.
    qirui::skins::core::SkinManager::RegisterSkin(&V4ModeSwitcherSkin::Instance());
    const auto set = qirui::skins::core::SkinManager::RetrieveSet("V4");
    set->AddSkinsToSet(
        {{qircore::ImmutableString::CreateStatic("UI_ModeSwitcher"), V4ModeSwitcherSkin::kSkinName}});
    const auto theme = ui::Theme::GetCurrentTheme();
    // Red and green are easy to tell apart in the log, so a grip drawn in the insertion bar's
    // colour would fail the check.
    theme->SetColor(4000005, {1, 0, 0, 1});
    theme->SetColor(4000007, {0, 1, 0, 1});
    boost::intrusive_ptr<qirmirtkiv::controls::UI_ModeSwitcher> switcher =
        new qirmirtkiv::controls::UI_ModeSwitcher(true);
    switcher->UI_SetLocalRectF({0, 0, 300, 35});
    pn::RecordingSurface surface;
    pn::Pennet drawing(surface, supplier);
    switcher->DrawResizeGrip(&drawing);
    const std::vector<std::string> log = surface.GetLog();
    // Stops here on a shorter log, as the checks below index into it. Entry 2 is drawn with the
    // grip colour and entry 3 with the transparent highlight.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[2].find("pen((1 0 0 1) width 1"), std::string::npos) << log[2];
    EXPECT_NE(log[3].find("pen((0 0 0 0) width 1"), std::string::npos) << log[3];
    // The set is fetched by name and shared, so the entry made above is replaced by a name that
    // leads away from the V4 skin.
    set->AddSkinsToSet({{qircore::ImmutableString::CreateStatic("UI_ModeSwitcher"), "nothing"}});
}

} // namespace
