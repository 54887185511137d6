// Themes (colours, brightness, fonts, theme-changed functions) and skins (registration, sets,
// lookup through custom and set maps).

#include "qirui_test_support.hpp"

#include "qirui/ModuleInfo.hpp"
#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"

#include <boost/make_shared.hpp>

namespace qirui_test {
namespace {

namespace skins = qirui::skins::core;

// A skin that consists of nothing but its name. Skin maps refer to skins by that string, so the
// name given here has to match the one written in a map for a lookup to arrive at this object.
class NamedSkin final : public skins::SkinInterface<NamedSkin> {
public:
    explicit NamedSkin(std::string name) : mName(std::move(name)) {}
    std::string GetName() const override { return mName; }

private:
    std::string mName;
};

class Skins : public QiruiTest {
protected:
    // googletest builds a new fixture for each test, but the registry and the named sets sit
    // behind static calls and would outlast it. Resetting them here keeps a name registered or a
    // "V4" entry added by one test out of the next.
    ~Skins() override { skins::SkinManager::Reset(); }
};

TEST_F(Skins, ASkinIsFoundThroughTheCustomMapThenTheSetMap) {
    NamedSkin v4("qirmirtkiv::V4ModeSwitcherSkin");
    NamedSkin custom("custom");
    // The manager is handed an address and lookups return that same address, which is why the
    // table below can compare pointers.
    skins::SkinManager::RegisterSkin(&v4);
    skins::SkinManager::RegisterSkin(&custom);
    const auto key = qircore::ImmutableString::CreateStatic("ModeSwitcher");
    const auto otherKey = qircore::ImmutableString::CreateDynamic("Unmapped");
    boost::intrusive_ptr<skins::SkinSet> set = skins::SkinManager::RetrieveSet("V4");
    EXPECT_EQ(set, skins::SkinManager::RetrieveSet("V4")) << "one set per name";
    // The set stores the skin's name, not a pointer. The name is matched to a registered skin when
    // a lookup happens.
    set->AddSkinsToSet({{key, "qirmirtkiv::V4ModeSwitcherSkin"}});

    // This key is a separately created dynamic string, while the lookup uses the static one. The
    // case passes only if keys are compared by their text.
    const skins::SkinMap customMap{{qircore::ImmutableString::CreateDynamic("ModeSwitcher"), "custom"}};
    // The set maps the same key to a registered skin, yet this case expects null. An entry in the
    // custom map ends the search even when its name leads nowhere, and the set is not tried as a
    // second choice.
    const skins::SkinMap unknownMap{{key, "nobody"}};
    struct Case {
        const char* what;
        const qircore::ImmutableString& key;
        const skins::SkinMap* customSkins;
        const skins::SkinBase* expected;
    } cases[] = {
        {"set map", key, nullptr, &v4},
        {"custom map first", key, &customMap, &custom},
        {"custom map naming no registered skin", key, &unknownMap, nullptr},
        {"unmapped key", otherKey, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set->GetSkinWithMap(c.key, c.customSkins), c.expected);
    }
    // Retrieving a name for the first time still yields a usable set, but an empty one: the
    // mapping added to "V4" is not visible through "Other".
    EXPECT_EQ(skins::SkinManager::RetrieveSet("Other")->GetSkinWithMap(key, nullptr), nullptr);
}

// No skin is registered here, so this also shows that a set accepts names that belong to no skin.
// Only the map itself is compared.
TEST_F(Skins, AddingAMapReplacesTheNamesOfKeysAlreadyThere) {
    const auto key = qircore::ImmutableString::CreateStatic("Control");
    boost::intrusive_ptr<skins::SkinSet> set = skins::SkinManager::RetrieveSet("V4");
    set->AddSkinsToSet({{key, "first"}});
    // Adding merges instead of replacing the whole map. "Control" matches the earlier key by text
    // and its name changes from "first" to "second", while "Other" is new, so two entries remain.
    set->AddSkinsToSet({{qircore::ImmutableString::CreateDynamic("Control"), "second"},
                        {qircore::ImmutableString::CreateStatic("Other"), "third"}});
    EXPECT_EQ(set->GetSkinMap(),
              (skins::SkinMap{{key, "second"}, {qircore::ImmutableString::CreateStatic("Other"), "third"}}));
}

TEST_F(Skins, NodesInheritTheirSkinSetAndCustomSkins) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> child = new ui::UI_SubView();
    parent->ChildPushBack(child);
    // Neither node has a set of its own, so the search runs out of ancestors and ends at the
    // default set.
    EXPECT_EQ(child->UI_GetCurrentSkinSet(), skins::SkinManager::GetDefaultSet());
    EXPECT_EQ(skins::SkinManager::GetDefaultSet()->GetName(), "V4");
    // The set is given to the parent after the child was attached, so a child has to pick up later
    // changes and not just what held at insertion.
    parent->UI_SetSkinSet(skins::SkinManager::RetrieveSet("Other"));
    EXPECT_EQ(child->UI_GetCurrentSkinSet()->GetName(), "Other");
    EXPECT_EQ(child->GetCustomSkins(), nullptr);
    const skins::SkinMap map{{qircore::ImmutableString::CreateStatic("X"), "y"}};
    parent->SetCustomSkins(&map);
    // An assertion, because the next line dereferences the pointer.
    ASSERT_NE(child->GetCustomSkins(), nullptr);
    EXPECT_EQ(*child->GetCustomSkins(), map);
}

TEST_F(Skins, AModuleHandsItsSkinsToTheV4Set) {
    // The member function of a local class cannot use automatic variables of the enclosing
    // function, so the skin is static. It also stays alive until after the fixture has reset the
    // registry.
    static NamedSkin skin("module skin");
    class Module : public qirui::ModuleInfo {
    public:
        void Initialize() override {
            skins::SkinManager::RegisterSkin(&skin);
            skins::SkinManager::RetrieveSet("V4")->AddSkinsToSet(
                {{qircore::ImmutableString::CreateStatic("C"), "module skin"}});
        }
    } module;
    module.Initialize();
    // Looks the skin up through the default set, although the module wrote to "V4" by name. Both
    // have to be the same set for this to succeed.
    EXPECT_EQ(skins::SkinManager::GetDefaultSet()->GetSkinWithMap(qircore::ImmutableString::CreateStatic("C"),
                                                                  nullptr),
              &skin);
}

using Themes = QiruiTest;

// A theme-changed function is held by shared pointer, and its owner retires it by emptying the
// function, not by an uninstall call. The next notification skips the emptied entry and drops it
// from the list.
TEST_F(Themes, ThemeChangedFunctionsRunInOrderAndAnEmptiedOneIsSkipped) {
    std::vector<int> calls;
    auto first = boost::make_shared<boost::function<void()>>([&] { calls.push_back(1); });
    auto second = boost::make_shared<boost::function<void()>>([&] { calls.push_back(2); });
    // The list is shared by the whole process, so the counts below are relative to whatever was
    // installed before.
    const std::size_t before = ui::GetThemeChangedFunctionCount();
    ui::InstallThemeChangedFunction(first);
    ui::InstallThemeChangedFunction(second);
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    first->clear(); // its owner went away
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(ui::GetThemeChangedFunctionCount(), before + 1) << "the emptied one was dropped";
    // The lambdas refer to the local vector, so both must be emptied before the test returns. The
    // notification that follows then brings the count back to where it began.
    second->clear();
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(ui::GetThemeChangedFunctionCount(), before);
}

// The first function changes the list while it is being walked: it empties the entry after it and
// adds a new one at the end. The emptied one must not run in this pass, and the added one must
// wait for the next pass.
TEST_F(Themes, AFunctionEmptiedOrInstalledDuringANotificationWaitsForItsTurn) {
    std::vector<int> calls;
    // Declared before the first function because its lambda captures both pointers by reference.
    auto second = boost::make_shared<boost::function<void()>>([&] { calls.push_back(2); });
    auto third = boost::make_shared<boost::function<void()>>([&] { calls.push_back(3); });
    bool acted = false;
    auto first = boost::make_shared<boost::function<void()>>([&] {
        calls.push_back(1);
        // Limits the changes to the first pass. Without it the second pass would install the third
        // function again.
        if (acted) return;
        acted = true;
        second->clear();
        ui::InstallThemeChangedFunction(third);
    });
    ui::InstallThemeChangedFunction(first);
    ui::InstallThemeChangedFunction(second);
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(calls, (std::vector<int>{1})) << "emptied before its turn; the new one waits";
    ui::Theme::NotifyThemeChanged();
    // The second pass adds 1 and then 3: the function emptied earlier stays silent, and the one
    // installed during the first pass now takes its turn.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
    // The list may still hold these functions after the test ends. Emptying them keeps a later
    // notification from reaching the destroyed locals.
    first->clear();
    third->clear();
}

TEST_F(Themes, EmptiedFunctionsDoNotPileUpAsViewsComeAndGo) {
    ui::Theme::NotifyThemeChanged(); // drops what earlier tests emptied
    const std::size_t live = ui::GetThemeChangedFunctionCount();
    std::vector<int> calls;
    auto kept = boost::make_shared<boost::function<void()>>([&] { calls.push_back(0); });
    ui::InstallThemeChangedFunction(kept);
    for (int i = 1; i <= 1000; ++i) {
        // A view made and released: its function is installed, then emptied.
        auto gone = boost::make_shared<boost::function<void()>>([&calls, i] { calls.push_back(i); });
        ui::InstallThemeChangedFunction(gone);
        gone->clear();
        // No notification runs inside the loop, so installing has to discard emptied entries by
        // itself. The live functions number live + 1, counting the kept one, and the list may grow
        // to twice that. With live at 0 the limit is 2, however many of the 1000 views have come
        // and gone.
        ASSERT_LE(ui::GetThemeChangedFunctionCount(), 2 * (live + 1)) << "after " << i;
    }
    auto last = boost::make_shared<boost::function<void()>>([&] { calls.push_back(-1); });
    ui::InstallThemeChangedFunction(last);
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(calls, (std::vector<int>{0, -1})) << "the live ones, in the order installed";
    EXPECT_EQ(ui::GetThemeChangedFunctionCount(), live + 2);
    kept->clear();
    last->clear();
}

// The first two checks expect the built-in font, so the test depends on no earlier font setting
// still being in force.
TEST_F(Themes, FontsBySizeIdentifierAndKind) {
    EXPECT_EQ(ui::GetFontName(0), u"DejaVu Sans");
    EXPECT_EQ(ui::GetFontSize(0), 12.0f);
    ui::Theme::SetFontSize(0, 15);
    ui::Theme::SetFontName(0, u"Fixed");
    const auto theme = ui::Theme::GetCurrentTheme();
    struct Case {
        ui::TextSizeID id;
        // The sizes derive from the base size 15: identifier 1 is 2 smaller, 2 is 2 larger, and
        // the unknown identifier 9 gets the base size itself. The offset is fixed, not a ratio,
        // since the provider test below gets 10 for identifier 1 from a base of 12.
        float size;
    } cases[] = {{0, 15}, {1, 13}, {2, 17}, {9, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(theme->GetFontSize(c.id), c.size);
    }
    EXPECT_EQ(ui::GetFontName(0), u"Fixed");
    EXPECT_EQ(ui::GetFontName(3), u"Fixed") << "another kind falls back to the interface font";
    ui::Theme::SetFontSize(0, -1);
    EXPECT_EQ(ui::GetFontSize(0), 15.0f) << "a size of 0 or less is ignored";
}

TEST_F(Themes, BrightnessDecidesTheIconTypeAndThePalette) {
    EXPECT_EQ(ui::GetIconType(), ui::kIconTypeLight);
    const auto background = qirui::skins::core::utilities::GetContentBackgroundColorID();
    ui::Theme::SetBrightness(0.2f);
    EXPECT_EQ(ui::Theme::GetBrightness(), 0.2f);
    EXPECT_EQ(ui::GetIconType(), ui::kIconTypeDark);
    // With no colour set explicitly, the background is a grey made from the brightness, so 0.2
    // gives 0.2 in each channel with full alpha.
    EXPECT_EQ(ui::Theme::GetCurrentTheme()->GetColor(background), (pn::ColorRGBA{0.2f, 0.2f, 0.2f, 1}));
    ui::Theme::SetBrightness(7);
    EXPECT_EQ(ui::Theme::GetBrightness(), 1.0f) << "clamped";
    ui::Theme::GetCurrentTheme()->SetColor(background, {1, 0, 0, 1});
    EXPECT_EQ(ui::Theme::GetCurrentTheme()->GetColor(background), (pn::ColorRGBA{1, 0, 0, 1}))
        << "a set colour wins";
}

TEST_F(Themes, InitializeInstallsAThemeAndTerminateRestoresTheBuiltIn) {
    boost::intrusive_ptr<ui::Theme> mine = new ui::Theme(qircore::ImmutableString::CreateStatic("mine"));
    ui::Theme::Initialize(mine);
    EXPECT_EQ(ui::Theme::GetCurrentTheme(), mine);
    EXPECT_EQ(ui::Theme::GetDefaultThemeName(), qircore::ImmutableString::CreateStatic("mine"));
    EXPECT_EQ(ui::Theme::GetTheme(qircore::ImmutableString::CreateStatic("mine"), true), mine);
    // The second argument decides what an unknown name yields: true asks for an exact match and
    // gives null, false falls back to the default theme, which is "mine" at this point.
    EXPECT_EQ(ui::Theme::GetTheme(qircore::ImmutableString::CreateStatic("none"), true), nullptr);
    EXPECT_EQ(ui::Theme::GetTheme(qircore::ImmutableString::CreateStatic("none"), false), mine);
    ui::Theme::Terminate();
    EXPECT_NE(ui::Theme::GetCurrentTheme(), mine);
    // Only the local pointer may still own the theme. A higher count would mean that the current
    // or the default theme kept a reference past Terminate.
    EXPECT_EQ(mine->GetRefCount(), 1);
}

TEST_F(Themes, AProviderMapsIdentifiersBeforeAskingTheTheme) {
    boost::intrusive_ptr<ui::Theme> theme = new ui::Theme();
    theme->SetColor(2, {0, 1, 0, 1});
    const ui::ThemeIDMap map{{1, 2}};
    // The provider is given the map's address and hands the same address back below, so the map
    // has to outlive the provider.
    const ui::ThemeMapProvider provider(theme, &map);
    EXPECT_EQ(provider.GetColor(1), (pn::ColorRGBA{0, 1, 0, 1}));
    EXPECT_EQ(provider.GetThemeIDMap(), &map);
    EXPECT_EQ(provider.GetTheme(), theme);
    // Font sizes bypass the map. Identifier 1 gives 12 - 2 = 10, whereas mapping it to 2 first
    // would have given 14.
    EXPECT_EQ(provider.GetFontSize(1), 10.0f);
}

} // namespace
} // namespace qirui_test
