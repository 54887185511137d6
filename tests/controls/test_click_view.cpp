// The click view: its border rule, its highlighted face from the drawing's skin set, the default
// skin set or the theme, a colour change map through both drawing calls, the highlight flag's redraw
// rule, and a click anywhere over it that its children leave alone.

#include "controls_test_support.hpp"

#include "controls/SkinInterfaces.hpp"
#include "controls/UI_ClickView.hpp"
#include "qirui/UI_StaticText.hpp"

namespace controls_test {
namespace {

namespace ctl = qirmirtkiv::controls;
namespace sk = qirui::skins::core;

// Gives the colour of identifier 900 of the drawing's theme provider.
class TestClickViewSkin final : public sk::SkinInterface<ctl::UI_ClickView> {
public:
    // The tests name the skin by this same string when they call AddSkinsToSet, so a change here
    // alone would leave their sets naming a skin that is not registered.
    std::string GetName() const override { return "test.ClickViewSkin"; }
    pn::ColorRGBA GetHighlightColor(const ui::ThemeProvider& provider) const override {
        // The colour is asked of the provider and not of the current theme, so a map from 900 to
        // 901 turns the answer from red to green.
        return provider.GetColor(900);
    }
};

TestClickViewSkin& TestSkin() {
    // The manager is handed a bare pointer, and the fixture registers the skin again for each
    // test, so one static object serves all of them and outlives the fixtures.
    static TestClickViewSkin skin;
    return skin;
}

class ClickView : public ControlTest {
protected:
    ClickView() {
        sk::SkinManager::RegisterSkin(&TestSkin());
        auto theme = ui::Theme::GetCurrentTheme();
        // Each of the three identifiers has a channel of its own: red for 900, green for 901, blue
        // for the view's theme colour. The one channel that is not zero in a fill tells which
        // source it came from.
        theme->SetColor(900, {0.25f, 0, 0, 1});
        theme->SetColor(901, {0, 0.25f, 0, 1});
        theme->SetColor(ctl::kClickViewHighlightColorID, {0, 0, 0.25f, 1});
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 300, 200});
        view = new ctl::UI_ClickView();
        view->UI_SetLocalRectF({10, 10, 80, 40});
        root->ChildPushBack(view);
        // A skin set of its own, so that the process's sets stay as the other tests expect them.
        view->UI_SetSkinSet(sk::SkinManager::RetrieveSet("click view test: empty"));
    }
    // The default set's name belongs to the process, not to the fixture, and two of the tests
    // change it. Without this line the change would reach whichever test runs next.
    ~ClickView() override { sk::SkinManager::SetDefaultSetName("V4"); }

    void PointerOver() { user.MoveTo(view.get(), {5, 5}); }
    // The fills of the drawing, as "(x y w h) (r g b a)".
    std::vector<std::string> Fills() {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        view->UI_Draw(&drawing);
        std::vector<std::string> fills;
        // "FillRect" and the space after it take nine characters, so what remains is the rectangle
        // and the colour, the form that Face builds.
        for (const std::string& line : LinesWith(recorder, "FillRect")) fills.push_back(line.substr(9));
        return fills;
    }
    // Each call makes a fresh drawing in a new recorder, so the lines show the view as it is at
    // that moment and hold nothing from an earlier call.
    std::vector<std::string> Lines(const char* prefix) {
        pn::RecordingSurface recorder;
        pn::Pennet drawing(recorder, supplier);
        view->UI_Draw(&drawing);
        return LinesWith(recorder, prefix);
    }
    // The rectangle starts at (0 0) and not at the view's (10, 10), because the drawing is
    // recorded in the view's own coordinates.
    static std::string Face(const char* color) { return std::string("(0 0 80 40) ") + color; }

    boost::intrusive_ptr<ui::UI_Node> root;
    boost::intrusive_ptr<ctl::UI_ClickView> view;
};

// The tests compare whole strings, so these three must match both the colours set in the fixture
// and the way the recorder prints them.
const char* const kSkinColor = "(0.25 0 0 1)";
const char* const kMappedColor = "(0 0.25 0 1)";
const char* const kThemeColor = "(0 0 0.25 1)";

TEST_F(ClickView, ItIsAPushButtonNamedForItsClass) {
    EXPECT_EQ(view->UI_GetNodeID(), "UI_ClickView");
    EXPECT_TRUE(view->IsSpringLoaded());
    EXPECT_FALSE(view->GetShowHighlight());
}

TEST_F(ClickView, TheBorderShowsWhileThePointerIsOverItUnlessAlwaysOrNeverIsSet) {
    // The last row settles the clash: with both flags set the border shows, so "always" beats
    // "never". The row before it shows that "never" alone hides the border even under the pointer.
    const struct {
        bool over, always, never;
        bool border;
    } cases[] = {
        {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
        {true, false, true, false},   {true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.over << c.always << c.never);
        // The view covers x 10 to 90 and y 10 to 50 of the root, so (15, 15) lies on it and (200,
        // 150) well outside.
        user.MoveTo(root.get(), c.over ? ui::PointT<float>{15, 15} : ui::PointT<float>{200, 150});
        view->SetDisplayBorderAlways(c.always);
        view->SetDisplayBorderNever(c.never);
        EXPECT_EQ(!Lines("StrokeRect").empty(), c.border);
        EXPECT_EQ(Fills().size(), c.border ? 1u : 0u) << "the container only: the highlight is off";
    }
}

TEST_F(ClickView, TheHighlightIsPaintedOnlyWhileThePointerIsOverIt) {
    // The border brings a container fill of its own; with the border off, whatever Fills returns
    // is the highlight.
    view->SetDisplayBorderNever(true);
    // The view takes the set before the skin is in it, and the skin is added afterwards through
    // the set's name. This works only if both calls reach the same set and the view looks for its
    // skin after the addition.
    view->UI_SetSkinSet(sk::SkinManager::RetrieveSet("click view test: skinned"));
    sk::SkinManager::RetrieveSet("click view test: skinned")
        ->AddSkinsToSet({{ctl::SkinKeyOf<ctl::UI_ClickView>(), "test.ClickViewSkin"}});
    view->SetShowHighlight(true);
    EXPECT_TRUE(Fills().empty());
    PointerOver();
    EXPECT_EQ(Fills(), (std::vector<std::string>{Face(kSkinColor)}));
    // The pointer is still over the view, so only the flag can take the fill away.
    view->SetShowHighlight(false);
    EXPECT_TRUE(Fills().empty());
}

TEST_F(ClickView, TheColourComesFromTheDrawingsSkinSetThenTheDefaultSetThenTheTheme) {
    view->SetDisplayBorderNever(true);
    view->SetShowHighlight(true);
    PointerOver();
    // The view's own set is empty and the new default has no skin either, so both look-ups fail
    // and the theme's blue is left.
    sk::SkinManager::SetDefaultSetName("click view test: no skin either");
    EXPECT_EQ(Fills(), (std::vector<std::string>{Face(kThemeColor)})) << "no skin anywhere";

    sk::SkinManager::RetrieveSet("click view test: defaults")
        ->AddSkinsToSet({{ctl::SkinKeyOf<ctl::UI_ClickView>(), "test.ClickViewSkin"}});
    sk::SkinManager::SetDefaultSetName("click view test: defaults");
    EXPECT_EQ(Fills(), (std::vector<std::string>{Face(kSkinColor)})) << "the default set's skin";

    // A colour change map on the control reaches the skin in both ways: through the drawing's own
    // provider, and through the theme-based call's provider over the map.
    const ui::ThemeIDMap map{{900, 901}};
    // The view's own set is still the empty one, so the first mapped drawing goes through the
    // default set.
    view->SetColorChangeMap(&map);
    EXPECT_EQ(Fills(), (std::vector<std::string>{Face(kMappedColor)})) << "default set, mapped";
    view->UI_SetSkinSet(sk::SkinManager::RetrieveSet("click view test: defaults"));
    EXPECT_EQ(Fills(), (std::vector<std::string>{Face(kMappedColor)})) << "own set, mapped";
}

TEST_F(ClickView, TheThemeBasedFaceDrawsThroughTheLegacyProviders) {
    const ctl::DrawClickView face(true);
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    const ui::ThemeIDMap map{{900, 901}};
    sk::SkinManager::RetrieveSet("click view test: defaults")
        ->AddSkinsToSet({{ctl::SkinKeyOf<ctl::UI_ClickView>(), "test.ClickViewSkin"}});
    sk::SkinManager::SetDefaultSetName("click view test: defaults");
    // The two calls differ only in the state and share one recorder. Just one fill is expected:
    // rollover paints the face, and pressed on its own adds nothing.
    face.Draw(ui::ControlStateFlags(ui::kControlStateRollover), {1, 2, 3, 4}, &drawing,
              ui::Theme::GetCurrentTheme(), &map);
    face.Draw(ui::ControlStateFlags(ui::kControlStatePressed), {1, 2, 3, 4}, &drawing,
              ui::Theme::GetCurrentTheme(), &map);
    EXPECT_EQ(LinesWith(recorder, "FillRect"),
              (std::vector<std::string>{std::string("FillRect (1 2 3 4) ") + kMappedColor}));

    const ctl::LegacyThemeProvider provider(ui::Theme::GetCurrentTheme(), &map);
    EXPECT_EQ(provider.GetThemeIDMap(), &map);
    EXPECT_EQ(provider.GetTheme(), ui::Theme::GetCurrentTheme());
    // The map sends 900 to 901, whose green is 0.25; unmapped, the answer would be the red colour
    // with green 0.
    EXPECT_EQ(provider.GetColor(900).green, 0.25f);
    // 367 is not in the map and passes through unchanged; the blue is the value the fixture stored
    // for the view's highlight.
    EXPECT_EQ(provider.GetColor(367).blue, 0.25f);
    EXPECT_EQ(provider.GetBrightness(), ui::Theme::GetCurrentTheme()->GetBrightnessValue());
    const ctl::LegacySkinSetProvider skins(sk::SkinManager::GetDefaultSet());
    EXPECT_EQ(skins.GetSkinSet(), sk::SkinManager::GetDefaultSet());
    EXPECT_EQ(skins.GetSkinNameMap(), nullptr);
}

TEST_F(ClickView, SettingTheHighlightToItsValueDoesNotRedraw) {
    // The later counts are compared with this one, since building the fixture may already have
    // invalidated the view.
    const std::size_t before = view->GetInvalidateCount();
    view->SetShowHighlight(false);
    EXPECT_EQ(view->GetInvalidateCount(), before);
    view->SetShowHighlight(true);
    EXPECT_EQ(view->GetInvalidateCount(), before + 1);
    view->SetShowHighlight(true);
    EXPECT_EQ(view->GetInvalidateCount(), before + 1);
}

TEST_F(ClickView, AClickOnAChildThatTakesNoPointerIsTheViewsClickAndTheChildIsDrawn) {
    boost::intrusive_ptr<ui::UI_StaticText> text(new ui::UI_StaticText(u"Pick"));
    text->UI_SetLocalRectF({4, 4, 40, 12});
    view->ChildPushBack(text);
    MessageLog log;
    log.Watch(*view);
    user.Click(text.get());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changed"}));
    // A push button's value is back at off once the click is over, so the click shows in the
    // message and not in the value.
    EXPECT_EQ(view->GetValue(), ui::kButtonValueOff);
    EXPECT_EQ(Lines("DrawText").size(), 1u);
}

} // namespace
} // namespace controls_test
