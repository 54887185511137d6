// The slider and the static text.

#include "message_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_Slider.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/RecordingSurface.hpp"

namespace qirui_test {
namespace {

namespace qc = qirui::controls;
using Lines = std::vector<std::string>;

class Sliders : public QiruiTest {
protected:
    // Points given to the user simulator are relative to the slider, so the slider's offset of 10
    // in the root does not enter into them.
    Sliders() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        // A track of 100 pixels: the thumb's centre runs from x = 4.5 to 104.5.
        slider->UI_SetLocalRectF({10, 10, 109, 21});
        // The first test expects a press to bring the keyboard focus here.
        slider->SetWantsKeyboardFocus(true);
        root->ChildPushBack(slider);
        log.Watch(*slider);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<qc::UI_Slider> slider = new qc::UI_Slider(0, false);
    ui::UserSimulator user{manager.get()};
    MessageLog log;
};

TEST_F(Sliders, ThePressJumpsAndTheDragFollows) {
    slider->SetExtent({0, 200});
    // The press at 54.5 is 50 of 100 pixels along the track, so the value jumps to 100; the
    // release at 79.5 is 75 along, which gives 150. The press reports the first "continue" and the
    // move the second, both with the modifier.
    user.Drag(slider.get(), {54.5f, 5}, {79.5f, 5}, 1, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(slider->GetValue(), 150);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue mods=2", "continue mods=2", "finish"}));
    EXPECT_TRUE(slider->UI_HasKeyboardFocus());
    user.Drag(slider.get(), {54.5f, 5}, {500, 5}, 1);
    EXPECT_EQ(slider->GetValue(), 200) << "kept inside the extent";
    // Empties the log, so that the last check sees the cancelled press alone.
    log.Take();
    user.Press(slider.get(), {4.5f, 5});
    EXPECT_EQ(slider->GetValue(), 0);
    // The press had already set 0; 200 is the value from before it. "cancel" takes the place of
    // "finish".
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(slider->GetValue(), 200) << "a cancelled press puts the value back";
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "cancel"}));
}

TEST_F(Sliders, KeysStepByAHundredthAndSettersAreSilent) {
    // The ends come in reverse order and are swapped.
    slider->SetExtent({100, -100});
    EXPECT_EQ(slider->GetExtent(), (std::pair<double, double>{-100, 100}));
    slider->SetValue(250);
    EXPECT_EQ(slider->GetValue(), 100);
    slider->SetExtent({0, 50});
    EXPECT_EQ(slider->GetValue(), 50) << "the value stays inside a new extent";
    EXPECT_TRUE(log.Take().empty());
    slider->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // The extent is 50 wide, so a hundredth is 0.5 and the value goes from 50 to 49.5. One key
    // press reports the whole begin, continue, finish sequence.
    user.PressKey(ui::kKeyLeft);
    EXPECT_EQ(slider->GetValue(), 49.5);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish"}));
    EXPECT_EQ(qc::UI_Slider::GetDefaultSliderSize(0), 21);
}

TEST_F(Sliders, ADisabledSliderTakesNoPress) {
    slider->SetDisabled(true);
    // False means that the press found no taker.
    EXPECT_FALSE(user.Press(slider.get(), {50, 5}));
    EXPECT_TRUE(log.Take().empty());
}

using StaticTexts = QiruiTest;

TEST_F(StaticTexts, MeasuresItsTextWithTheBaselineAndTheLabelGuide) {
    boost::intrusive_ptr<qc::UI_StaticText> text = new qc::UI_StaticText(u"Width:");
    tolvu::extents_t e;
    // Six characters of 6 pixels make 36; ascent and descent make 12, with the baseline guide at
    // the ascent. The same extents object is used for the three measurements, so measure has to
    // replace old guides, not add to them.
    text->measure(e);
    // Fixed metrics: 6 per character, ascent 9, descent 3.
    EXPECT_EQ(e.horizontal.length, 36);
    EXPECT_EQ(e.vertical.length, 12);
    EXPECT_EQ(e.vertical.guide_set, (tolvu::guide_set_t{9}));
    EXPECT_TRUE(e.horizontal.guide_set.empty());
    text->UI_SetEmitLabelGuide(true);
    text->measure(e);
    EXPECT_EQ(e.horizontal.guide_set, (tolvu::guide_set_t{36}));
    text->SetText(u"");
    text->measure(e);
    EXPECT_EQ(e.horizontal.length, 0);
    EXPECT_TRUE(e.horizontal.guide_set.empty()) << "an empty label emits no guide";
}

TEST_F(StaticTexts, DrawsInTheDisabledColourAndUnderlinesTheMnemonic) {
    boost::intrusive_ptr<qc::UI_StaticText> text = new qc::UI_StaticText(u"Size");
    text->UI_SetLocalRectF({0, 0, 40, 16});
    text->SetDisabled(true);
    // Index 1 is the second character, so its underline starts at x = 6 and is one character wide.
    text->RegisterMnemonicForDisplay(1);
    ui::UI_NodeManager::EnableMnemonics(true);
    pn::RecordingSurface surface;
    pn::Pennet drawing(surface, supplier);
    text->UI_Draw(&drawing);
    // The switch is static and would carry over into other tests; it goes off before the ASSERT,
    // which may leave the function early.
    ui::UI_NodeManager::EnableMnemonics(false);
    // The built-in light palette's disabled text is grey 0.55.
    ASSERT_EQ(surface.GetLog().size(), 2u);
    EXPECT_NE(surface.GetLog()[0].find("DrawText \"Size\""), std::string::npos);
    // Text 12 high in a box of 16 leaves 2 above it, and the ascent of 9 puts the baseline at 11.
    // The underline lies one pixel below.
    EXPECT_NE(surface.GetLog()[0].find("solid(0.55 0.55 0.55 1) at (0 11)"), std::string::npos)
        << surface.GetLog()[0];
    EXPECT_EQ(surface.GetLog()[1], "FillRect (6 12 6 1) (0.55 0.55 0.55 1)");
}

} // namespace
} // namespace qirui_test
