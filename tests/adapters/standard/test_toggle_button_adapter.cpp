// The toggle button adapter: what a displayed value does to the control and its text, what a click
// sends with and without spring loading, echo suppression, the control each parameter set makes, its
// look parameters, its measure and place, and its errors.

#include <string>

#include "adapters/standard/UI_KivToggleButtonAdapter.hpp"
#include "adapters/structure_test_support.hpp"
#include "qirui/UI_ToggleButtons.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace adapter_test;
using namespace structure_test;
using qirui::ui::kButtonValueOff;
using qirui::ui::kButtonValueOn;

// Each test builds an adapter from a parameter dictionary, drives it by display, click, measure or
// place, and reads the outcome from the control the adapter made. A test that watches what is sent
// passes monitor() a setter from a local sent_t before it clicks. That setter writes into the
// sent_t by address, so the sent_t has to outlive the clicks.
class ToggleButtonAdapter : public AdapterTest {
protected:
    // Takes the dictionary by value because it writes the name into it, so the case tables of the
    // callers stay unchanged. A "name" the caller had set is overwritten. Without on and off texts
    // the button shows this name.
    UI_KivToggleButtonAdapter* Toggle(dictionary_t p) {
        p[name_t("name")] = any_regular_t(tolvu::string_t("Toggle"));
        return Make<UI_KivToggleButtonAdapter>(p, "toggle_button");
    }
    // Answers a marker for a control that is not a text button, so a wrong control gives a
    // readable mismatch instead of a null dereference.
    static std::string Text(const UI_KivToggleButtonAdapter& t) {
        const auto* button = dynamic_cast<const qirui::ui::UI_TextButton*>(t.GetControl().get());
        return button ? qircore::UTF16to8(button->GetText()) : "(no text)";
    }
    // The two values are names and the two texts are strings. The types matter: an off text given
    // as a name makes the construction throw, as ItsErrors checks.
    static dictionary_t Texts() {
        return parameters({{"value_on", any_regular_t(name_t("yes"))},
                           {"value_off", any_regular_t(name_t("no"))},
                           {"on_text", any_regular_t(tolvu::string_t("On"))},
                           {"off_text", any_regular_t(tolvu::string_t("Off"))}});
    }
    qirui::ui::UserSimulator user;
};

// The cases share one adapter and run in order, so each starts from the state the one before it
// left. The second @yes follows the value 5, which shows that the control turns on again after a
// value that was neither on nor off.
TEST_F(ToggleButtonAdapter, ADisplayedValueSetsTheControlAndTheText) {
    UI_KivToggleButtonAdapter* t = Toggle(Texts());
    EXPECT_EQ(Text(*t), "Off") << "the off text before any display";
    EXPECT_EQ(t->GetControl()->GetValue(), kButtonValueOff);
    const struct {
        any_regular_t value;
        qirui::ui::ButtonValue control;
        const char* text;
    } cases[] = {
        {any_regular_t(name_t("yes")), kButtonValueOn, "On"},
        {any_regular_t(name_t("no")), kButtonValueOff, "Off"},
        // Neither: the control is off, the text is the on text (it is not the off value).
        {any_regular_t(5), kButtonValueOff, "On"},
        {any_regular_t(name_t("yes")), kButtonValueOn, "On"},
    };
    for (const auto& c : cases) {
        // The trace shows the text before the display, which is the one the previous case left.
        SCOPED_TRACE(Text(*t));
        t->display(c.value);
        EXPECT_EQ(t->GetControl()->GetValue(), c.control);
        EXPECT_EQ(Text(*t), c.text);
    }
}

TEST_F(ToggleButtonAdapter, ClicksSendTheValueOfTheNewStateAndTheEchoLeavesTheControlAlone) {
    UI_KivToggleButtonAdapter* t = Toggle(Texts());
    sent_t sent;
    t->monitor(sent.setter());
    // Nothing in this test places the control, so it is given a rectangle before it is clicked.
    t->GetControl()->UI_SetLocalRectF({0, 0, 60, 20});
    user.Click(t->GetControl().get());
    EXPECT_EQ(Text(*t), "On");
    user.Click(t->GetControl().get());
    EXPECT_EQ(sent.values,
              (std::vector<any_regular_t>{any_regular_t(name_t("yes")), any_regular_t(name_t("no"))}));

    // The sheet echoes @no: the control, set on from code meanwhile, stays on.
    t->GetControl()->SetValue(kButtonValueOn);
    // The last click sent @no, so this display repeats what the adapter itself sent. If it were
    // applied, the control would go off, and the SetValue just before makes that visible.
    t->display(any_regular_t(name_t("no")));
    EXPECT_EQ(t->GetControl()->GetValue(), kButtonValueOn);
    // A new value is shown once; shown again it changes nothing.
    t->display(any_regular_t(name_t("yes")));
    // Moves the control away from the displayed value by code, so that a second display of @yes
    // would turn it on again if it were applied.
    t->GetControl()->SetValue(kButtonValueOff);
    t->display(any_regular_t(name_t("yes")));
    EXPECT_EQ(t->GetControl()->GetValue(), kButtonValueOff);
    EXPECT_EQ(sent.values.size(), 2u) << "a display sends nothing";

    t->enable(false);
    EXPECT_TRUE(t->GetControl()->IsDisabled());
}

// The control falls back to off after each click, so its value cannot tell which value comes next.
// The adapter's own state decides: three clicks send yes, no, yes. The odd number leaves that
// state on while the control is off, which tells the two apart.
TEST_F(ToggleButtonAdapter, ASpringLoadedToggleFlipsItsOwnStateOnEveryClick) {
    dictionary_t p = Texts();
    p[name_t("spring_loaded")] = any_regular_t(true);
    // Replaces the plain on text. The ampersand marks the O as the mnemonic, so the button should
    // show "On" and answer 'O' as its mnemonic.
    p[name_t("on_text")] = any_regular_t(tolvu::string_t("&On"));
    UI_KivToggleButtonAdapter* t = Toggle(p);
    EXPECT_TRUE(t->GetControl()->IsSpringLoaded());
    sent_t sent;
    t->monitor(sent.setter());
    t->GetControl()->UI_SetLocalRectF({0, 0, 60, 20});
    for (int i = 0; i != 3; ++i) user.Click(t->GetControl().get());
    EXPECT_EQ(sent.values,
              (std::vector<any_regular_t>{any_regular_t(name_t("yes")), any_regular_t(name_t("no")),
                                          any_regular_t(name_t("yes"))}));
    EXPECT_EQ(t->GetControl()->GetValue(), kButtonValueOff) << "the button springs back";
    EXPECT_EQ(Text(*t), "On") << "the mnemonic is taken out of a spring-loaded toggle's text";
    EXPECT_EQ(t->GetControl()->GetMnemonic(), u'O');

    // Displaying changes only the text, never the pressed state.
    t->display(any_regular_t(name_t("no")));
    // The last click sent @yes, so @no is a new value here and not an echo, and the text follows
    // it.
    EXPECT_EQ(Text(*t), "Off");
    t->display(any_regular_t(name_t("yes")));
    EXPECT_EQ(t->GetControl()->GetValue(), kButtonValueOff);
}

// An image turns the text button into a picture button, and toolbox_style changes the control only
// together with an image.
TEST_F(ToggleButtonAdapter, TheParametersChooseTheControl) {
    // Registered first, so that the picture exists when the cases that name it build their
    // adapters.
    AddToolkitPicture(u"icon", 16, 12);
    const struct {
        dictionary_t p;
        const char* kind;
    } cases[] = {
        {parameters({}), "text"},
        {parameters({{"toolbox_style", any_regular_t(true)}}), "text"},
        {parameters({{"image", any_regular_t(tolvu::string_t("icon"))}}), "picture"},
        {parameters(
             {{"image", any_regular_t(tolvu::string_t("icon"))}, {"toolbox_style", any_regular_t(true)}}),
         "tool box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const qirui::ui::UI_Button* b = Toggle(c.p)->GetControl().get();
        // The first matching cast wins, so a tool box item that also passes a later cast is still
        // reported as a tool box.
        const std::string kind = dynamic_cast<const qirui::ui::UI_ToolBoxItemT<short>*>(b) ? "tool box"
                                 : dynamic_cast<const qirui::ui::UI_PictureButton*>(b)     ? "picture"
                                 : dynamic_cast<const qirui::ui::UI_TextButton*>(b)        ? "text"
                                                                                           : "other";
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(ToggleButtonAdapter, TheBorderAndBevelParameters) {
    AddToolkitPicture(u"icon", 16, 12);
    const any_regular_t image(tolvu::string_t("icon"));
    const struct {
        const char* name;
        dictionary_t p;
        // Two separate flags of the control; both false means neither extreme was asked for. An
        // explicit true sets "always" for a picture but leaves a text button as it was, while an
        // explicit false sets "never" for both.
        bool always, never;
    } borders[] = {
        {"text, none", parameters({}), false, false},
        {"text, true", parameters({{"show_border", any_regular_t(true)}}), false, false},
        {"text, false", parameters({{"show_border", any_regular_t(false)}}), false, true},
        {"picture, none", parameters({{"image", image}}), false, false},
        {"picture, true", parameters({{"image", image}, {"show_border", any_regular_t(true)}}), true, false},
        {"picture, false", parameters({{"image", image}, {"show_border", any_regular_t(false)}}), false,
         true},
    };
    for (const auto& c : borders) {
        SCOPED_TRACE(c.name);
        const auto& b = Toggle(c.p)->GetControl();
        EXPECT_EQ(b->ShouldDisplayBorderAlways(), c.always);
        EXPECT_EQ(b->ShouldDisplayBorderNever(), c.never);
    }
    // The two bevel parameters get the opposite of what a plain button has, checked below, so each
    // is seen to reach its own setting.
    const auto& bevels = Toggle(parameters({{"button_outer_bevel", any_regular_t(false)},
                                            {"button_inner_bevel", any_regular_t(true)},
                                            {"inset_undrawn_space", any_regular_t(true)}}))
                             ->GetControl();
    EXPECT_TRUE(bevels->GetDrawInnerBevelOutline());
    EXPECT_FALSE(bevels->GetDrawOuterBevelOutline());
    EXPECT_TRUE(bevels->GetInsetUndrawnSpace());
    const auto& plain = Toggle(parameters({}))->GetControl();
    EXPECT_FALSE(plain->GetDrawInnerBevelOutline());
    EXPECT_TRUE(plain->GetDrawOuterBevelOutline());
}

// The width covers the longer of the two texts, so a change of state needs no more room. "Switched
// on" has 11 characters: 66 + 20 = 86, although the button starts with the shorter "Off". A commit
// button is 92 by 26 even though its text needs only 56 by 20, and a given width replaces the 92
// but not the height.
TEST_F(ToggleButtonAdapter, ItMeasuresTheLargerTextOrThePicturePlusEight) {
    // At 16 by 12 the picture gives 16 + 8 = 24 wide and 12 + 8 = 20 high.
    AddToolkitPicture(u"icon", 16, 12);
    // A text button is its text (6 pixels a character) plus 10 on both sides, by 12 + 8.
    const struct {
        const char* name;
        dictionary_t p;
        int width, height;
    } cases[] = {
        {"the name", parameters({}), 6 * 6 + 20, 20},
        {"the longer on text",
         parameters({{"on_text", any_regular_t(tolvu::string_t("Switched on"))},
                     {"off_text", any_regular_t(tolvu::string_t("Off"))}}),
         11 * 6 + 20, 20},
        {"a commit button", parameters({{"commit_button", any_regular_t(true)}}), 92, 26},
        {"a commit button 150 wide",
         parameters({{"commit_button", any_regular_t(true)}, {"width", any_regular_t(150)}}), 150, 26},
        {"a picture", parameters({{"image", any_regular_t(tolvu::string_t("icon"))}}), 24, 20},
        {"a picture ignores width",
         parameters({{"image", any_regular_t(tolvu::string_t("icon"))}, {"width", any_regular_t(150)}}), 24,
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tolvu::extents_t extents;
        Toggle(c.p)->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
    }
}

TEST_F(ToggleButtonAdapter, ItIsPlacedWherePutNegativePositionsIncluded) {
    UI_KivToggleButtonAdapter* t = Toggle(parameters({}));
    tolvu::place_data_t place;
    // The first number is the length and the second the position, while the rectangle expected
    // below lists both positions before both lengths.
    place.horizontal = {60, -5, {}, {}};
    place.vertical = {20, -3, {}, {}};
    t->place(place);
    EXPECT_EQ(t->GetControl()->UI_GetLocalRectF(true), (qirui::ui::RectT<float>{-5, -3, 60, 20}));
}

TEST_F(ToggleButtonAdapter, ItsErrors) {
    // Both texts have to be strings; a number or a name is refused while the adapter is being
    // built.
    EXPECT_THROW(Toggle(parameters({{"on_text", any_regular_t(1)}})), tolvu::bad_cast);
    EXPECT_THROW(Toggle(parameters({{"off_text", any_regular_t(name_t("off"))}})), tolvu::bad_cast);
    UI_KivToggleButtonAdapter* t = Toggle(parameters({}));
    sent_t sent;
    t->monitor(sent.setter());
    // A message about another node does not throw out to the sender: the handler reports it on the
    // error stream, and the setter receives nothing.
    EXPECT_NE(SendForeignMessage(*t->GetControl()).find(kInvalidTypeConversion), std::string::npos);
    EXPECT_TRUE(sent.values.empty());
}

} // namespace
