// The slider: a press that jumps and a drag that follows, keys, the extent and silent setters.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_Slider.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

class Sliders : public QiruiTest {
protected:
    Sliders() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        // A track of 100 pixels: the thumb's centre runs from x = 4.5 to 104.5.
        slider->UI_SetLocalRectF({10, 10, 109, 21});
        slider->SetWantsKeyboardFocus(true);
        root->ChildPushBack(slider);
        log.Watch(*slider);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Slider> slider = new ui::UI_Slider(0, false);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(Sliders, ThePressJumpsAndTheDragFollows) {
    slider->SetExtent({0, 200});
    user.Drag(slider.get(), {54.5f, 5}, {79.5f, 5}, 1, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(slider->GetValue(), 150);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue mods=2", "continue mods=2", "finish"}));
    EXPECT_TRUE(slider->UI_HasKeyboardFocus());
    user.Drag(slider.get(), {54.5f, 5}, {500, 5}, 1);
    EXPECT_EQ(slider->GetValue(), 200) << "kept inside the extent";
    log.Take();
    user.Press(slider.get(), {4.5f, 5});
    EXPECT_EQ(slider->GetValue(), 0);
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(slider->GetValue(), 200) << "a cancelled press puts the value back";
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "cancel"}));
}

TEST_F(Sliders, KeysStepByAHundredthAndSettersAreSilent) {
    slider->SetExtent({100, -100});
    EXPECT_EQ(slider->GetExtent(), (std::pair<double, double>{-100, 100}));
    slider->SetValue(250);
    EXPECT_EQ(slider->GetValue(), 100);
    slider->SetExtent({0, 50});
    EXPECT_EQ(slider->GetValue(), 50) << "the value stays inside a new extent";
    EXPECT_TRUE(log.Take().empty());
    slider->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    user.PressKey(ui::kKeyLeft);
    EXPECT_EQ(slider->GetValue(), 49.5);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish"}));
    EXPECT_EQ(ui::UI_Slider::GetDefaultSliderSize(0), 21);
}

TEST_F(Sliders, ADisabledSliderTakesNoPress) {
    slider->SetDisabled(true);
    EXPECT_FALSE(user.Press(slider.get(), {50, 5}));
    EXPECT_TRUE(log.Take().empty());
}

} // namespace
} // namespace qirui_test
