// Button bars: a row or a column of buttons with one pressed, clicked by the user, emptied and
// filled again.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ButtonBar.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Rect = ui::RectT<float>;

// Fills button bars with text or picture buttons and compares their layout, value and messages
// after calls from code and simulated clicks. A bar places its buttons by itself and turns on
// those whose index equals its value; a click stores the clicked button's index and then notifies,
// while setting the value from code is silent. Position and index are different things: GetButton
// takes a position and FindButton an index. Removing the buttons cuts their link to the bar, even
// for a button that somebody still holds.
class ButtonBars : public QiruiTest {
protected:
    ButtonBars() {
        root->UI_SetLocalRectF({0, 0, 300, 200});
        root->ChildPushBack(bar);
        log.Watch(*bar, "bar ");
    }

    // Index and position agree here. The bar's own rectangle is set last, because its width and
    // height are known only once the buttons are in.
    void AddThree(ui::UI_ButtonBar& to) {
        to.AddTextButton(u"One", 0);
        to.AddTextButton(u"Two", 1);
        to.AddTextButton(u"Three", 2);
        to.UI_SetLocalRectF({10, 10, to.GetButtonbarWidth(), to.GetButtonbarHeight()});
    }
    static Rect RectOf(const ui::UI_ButtonBar& of, std::size_t position) {
        return of.GetButton(position)->UI_GetLocalRectF(true);
    }
    // One character for each button in order of position, so "010" means that only the second is
    // on.
    std::string OnButtons() const {
        std::string on;
        for (std::size_t i = 0; i != bar->GetButtonCount(); ++i)
            on += bar->GetButton(i)->GetValue() == ui::kButtonValueOn ? '1' : '0';
        return on;
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    // The template argument chooses the direction: 0 makes a row and 1 a column.
    boost::intrusive_ptr<ui::UI_ButtonBar> bar = new ui::UI_ButtonBarT<0>();
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(ButtonBars, ARowAndAColumnOfButtonsWithSeparatorsAndMargins) {
    // Fixed metrics: a text button is its text (6 a character) + 20 wide and 12 + 8 high.
    AddThree(*bar);
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(RectOf(*bar, 0), (Rect{0, 0, 38, 20}));
    EXPECT_EQ(RectOf(*bar, 1), (Rect{39, 0, 38, 20})) << "one pixel of separator between";
    // 38 + 1 + 38 + 1 = 78, and "Three" is 5 * 6 + 20 = 50 wide, which makes 128 in total.
    EXPECT_EQ(RectOf(*bar, 2), (Rect{78, 0, 50, 20}));
    EXPECT_EQ(bar->GetButtonbarWidth(), 128);
    EXPECT_EQ(bar->GetButtonbarHeight(), 20);

    // The settings lay out buttons that are already there: 38 + 4 = 42 wide and 20 + 2 = 22 high,
    // and without separators the second one starts right at 42.
    bar->SetWidthMargin(4);
    bar->SetHeightMargin(2);
    bar->SetHasSeparators(false);
    EXPECT_EQ(RectOf(*bar, 1), (Rect{42, 0, 42, 22}));
    EXPECT_EQ(bar->GetButtonbarWidth(), 42 + 42 + 54);
    EXPECT_EQ(bar->GetButtonbarHeight(), 22);

    boost::intrusive_ptr<ui::UI_ButtonBar> column = new ui::UI_ButtonBarT<1>();
    EXPECT_TRUE(column->IsVertical());
    AddThree(*column);
    EXPECT_EQ(RectOf(*column, 0), (Rect{0, 0, 50, 20})) << "every button as wide as the widest";
    // Two buttons of 20 and two separators of 1 come before it: 42. Its own 20 make the bar 62
    // high.
    EXPECT_EQ(RectOf(*column, 2), (Rect{0, 42, 50, 20}));
    EXPECT_EQ(column->GetButtonbarWidth(), 50);
    EXPECT_EQ(column->GetButtonbarHeight(), 62);
}

TEST_F(ButtonBars, PictureButtonsAreSizedByTheirPicture) {
    const auto picture = MakePicture(10, 6, "ten by six");
    bar->AddImageButton([&](ui::UI_PictureSupplyMessage* m) { m->SetImage(picture.get()); }, 0);
    bar->AddImageButton([](ui::UI_PictureSupplyMessage*) {}, 1);
    // 10 + 8 = 18 wide. The height alone would be 6 + 8 = 14, but a row takes the highest button,
    // here 16 + 8 = 24.
    EXPECT_EQ(RectOf(*bar, 0), (Rect{0, 0, 18, 24}))
        << "the picture and 4 on each side; as high as the other";
    EXPECT_EQ(RectOf(*bar, 1), (Rect{19, 0, 24, 24})) << "no picture: the default 16 square";
}

TEST_F(ButtonBars, TheValuePressesTheButtonOfItsIndexAndCodeTellsNobody) {
    AddThree(*bar);
    EXPECT_EQ(OnButtons(), "000");
    // With no value set so far the answer is NaN, which has to be tested with isnan since it
    // equals nothing, itself included.
    EXPECT_TRUE(std::isnan(bar->GetValue()));
    bar->SetValue(1);
    EXPECT_EQ(OnButtons(), "010");
    EXPECT_EQ(bar->GetValue(), 1);
    bar->SetValue(7);
    EXPECT_EQ(OnButtons(), "000") << "no button has that index";
    bar->SetValue(2);
    // Unknown only hides the value: no button is on, yet GetValue still answers 2. The next
    // SetValue ends that state.
    bar->SetValueUnknown();
    EXPECT_EQ(OnButtons(), "000");
    EXPECT_TRUE(bar->IsValueUnknown());
    EXPECT_EQ(bar->GetValue(), 2);
    bar->SetValue(0);
    EXPECT_FALSE(bar->IsValueUnknown());
    EXPECT_EQ(OnButtons(), "100");
    bar->AddTextButton(u"Zero again", 0);
    // Two buttons now share the index 0, so both the first and the fourth are on.
    EXPECT_EQ(OnButtons(), "1001") << "a button added with the value's index shows on";
    EXPECT_EQ(bar->FindButton(0), bar->GetButton(0)) << "the first with that index";
    EXPECT_EQ(bar->GetButtonIndex(3), 0);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ButtonBars, AClickPressesThatButtonAndTheBarNotifies) {
    AddThree(*bar);
    bar->SetValue(0);
    EXPECT_TRUE(user.Click(bar->GetButton(2)));
    EXPECT_EQ(bar->GetValue(), 2);
    EXPECT_EQ(OnButtons(), "001");
    EXPECT_EQ(log.Take(), (Lines{"bar changed"}));
    user.Click(bar->GetButton(2));
    EXPECT_EQ(OnButtons(), "001");
    EXPECT_EQ(log.Take(), (Lines{"bar changed"})) << "the pressed button clicked again notifies too";

    // A press that leaves the button before the release is no click.
    user.Drag(bar->GetButton(1), {5, 5}, {5, 150});
    EXPECT_EQ(bar->GetValue(), 2);
    EXPECT_TRUE(log.Take().empty());

    // Disabling the bar is enough to stop the clicks on its buttons.
    bar->UI_SetEnabled(false);
    EXPECT_FALSE(user.Click(bar->GetButton(0)));
    EXPECT_EQ(bar->GetValue(), 2);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ButtonBars, PicturesAreAskedPerState) {
    std::vector<std::uint32_t> asked;
    const auto picture = MakePicture(8, 8, "state");
    bar->AddImageButton(
        [&](ui::UI_PictureSupplyMessage* m) {
            // Keeps the two lowest bits, pressed (1) and rollover (2), so that other state flags
            // don't disturb the comparison.
            asked.push_back(static_cast<std::uint32_t>(m->GetStateFlags().Get() & 3));
            m->SetImage(picture.get());
        },
        5);
    bar->UI_SetLocalRectF({10, 10, bar->GetButtonbarWidth(), bar->GetButtonbarHeight()});
    ui::UI_Button* button = bar->GetButton(0);
    // The bar's measuring has asked for the picture already; only the requests made by drawing are
    // of interest.
    asked.clear();
    RecordDrawing(*button, supplier);
    bar->SetValue(5);
    RecordDrawing(*button, supplier);
    user.MoveTo(button, {4, 4});
    RecordDrawing(*button, supplier);
    // No button has the index 0, so this one goes off while the pointer is still over it, which
    // leaves rollover alone.
    bar->SetValue(0);
    RecordDrawing(*button, supplier);
    ASSERT_FALSE(asked.empty());
    std::vector<std::uint32_t> distinct;
    // One drawing may ask more than once, so runs of equal states are folded into one entry.
    for (std::uint32_t flags : asked)
        if (distinct.empty() || distinct.back() != flags) distinct.push_back(flags);
    EXPECT_EQ(distinct, (std::vector<std::uint32_t>{0, 1, 3, 2})) << "normal, down, down rollover, rollover";
}

TEST_F(ButtonBars, RemovingAllButtonsEmptiesTheBarAndForgetsThem) {
    AddThree(*bar);
    bar->SetValue(1);
    // This reference keeps the button alive after the bar lets go of it, so that it can still be
    // pressed below.
    const boost::intrusive_ptr<ui::UI_Button> old = bar->GetButton(1);
    bar->RemoveAllButtons();
    EXPECT_EQ(bar->GetButtonCount(), 0u);
    EXPECT_EQ(bar->GetChildCount(), 0u);
    EXPECT_EQ(bar->GetButtonbarWidth(), 0);
    EXPECT_EQ(bar->GetButtonbarHeight(), 0);
    // The value 1 is gone with the buttons, so the new button of index 0 starts off.
    EXPECT_TRUE(bar->IsValueUnknown());
    EXPECT_EQ(bar->FindButton(1), nullptr);
    old->Press();
    EXPECT_TRUE(log.Take().empty()) << "a removed button no longer reaches the bar";

    bar->AddTextButton(u"New", 0);
    EXPECT_EQ(RectOf(*bar, 0), (Rect{0, 0, 38, 20})) << "laid out from the start again";
    EXPECT_EQ(OnButtons(), "0");
    bar->UI_SetLocalRectF({10, 10, 38, 20});
    user.Click(bar->GetButton(0));
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(log.Take(), (Lines{"bar changed"}));
}

TEST_F(ButtonBars, AChangeHandlerMayRefillTheBar) {
    AddThree(*bar);
    bar->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>([this](ui::MessageT<ui::UI_Node>*) {
        // Read first: RemoveAllButtons makes the value unknown.
        const double chosen = bar->GetValue();
        // This removes the very button whose click is still being handled, so the bar and the
        // button must survive that until the handler returns.
        bar->RemoveAllButtons();
        bar->AddTextButton(u"Again", 0);
        bar->AddTextButton(u"More", 1);
        // A silent setter; if it notified, the handler would call itself without end.
        bar->SetValue(chosen);
    }));
    user.Click(bar->GetButton(1));
    EXPECT_EQ(bar->GetButtonCount(), 2u);
    EXPECT_EQ(OnButtons(), "01");
    EXPECT_EQ(log.Take(), (Lines{"bar changed"}));
}

TEST_F(ButtonBars, AButtonThatOutlivesItsBarCallsNothing) {
    boost::intrusive_ptr<ui::UI_ButtonBar> short_lived = new ui::UI_ButtonBarT<0>();
    short_lived->AddTextButton(u"One", 0);
    const boost::intrusive_ptr<ui::UI_Button> kept = short_lived->GetButton(0);
    // Drops the test's reference to the bar, while the button lives on through kept. Its click
    // still counts as done, hence the true below.
    short_lived.reset();
    EXPECT_TRUE(kept->Press()) << "clicked after the bar is gone: no call into it";
}

TEST_F(ButtonBars, TheButtonsFollowTheBevelSettings) {
    bar->AddTextButton(u"One", 0);
    EXPECT_TRUE(bar->GetButton(0)->GetDrawInnerBevelOutline());
    EXPECT_TRUE(bar->GetButton(0)->GetDrawOuterBevelOutline());
    // Set between two additions on purpose: the button already there and the one added afterwards
    // must both follow.
    bar->SetButtonInnerBevel(false);
    bar->SetButtonOuterBevel(false);
    bar->SetButtonInnerGradient(false);
    bar->AddTextButton(u"Two", 1);
    for (std::size_t i = 0; i != 2; ++i) {
        EXPECT_FALSE(bar->GetButton(i)->GetDrawInnerBevelOutline());
        EXPECT_FALSE(bar->GetButton(i)->GetDrawOuterBevelOutline());
    }
    EXPECT_FALSE(bar->GetButtonInnerGradient());
}

TEST_F(ButtonBars, DrawsItsButtonsAndTheSeparators) {
    AddThree(*bar);
    bar->SetValue(1);
    const std::string frame = ColorText(*bar, ui::kControlFrameColorID);
    // Hides the fixture's message log in this test; these lines are drawing calls.
    const Lines log = RecordDrawing(*bar, supplier);
    // Must stop the test when it fails, because the next step goes back two entries from the end.
    ASSERT_GE(log.size(), 2u);
    // The separators are drawn after the buttons, in the one-pixel gaps at 38 and 77 that the
    // layout leaves.
    EXPECT_EQ(Lines(log.end() - 2, log.end()),
              (Lines{"FillRect (38 0 1 20) " + frame, "FillRect (77 0 1 20) " + frame}));

    const auto surface = ui::UserSimulator::Render(*bar, &supplier);
    surface->WriteToPNG(::testing::TempDir() + "button_bar.png");
    const pn::ColorRGBA pressed = bar->GetColor(ui::kControlPressedFaceColorID);
    const pn::ColorRGBA face = bar->GetColor(ui::kControlFaceColorID);
    // Three pixels in from the button's corner at x 39 is face, clear of the outline at the edge
    // and of the text, which starts after 10 pixels of padding.
    const pn::PixelRGBA8 second = pn::ReadPixel(*surface->GetImage(), 39 + 3, 3);
    const pn::PixelRGBA8 first = pn::ReadPixel(*surface->GetImage(), 3, 3);
    // Colours are fractions from 0 to 1 and pixels are bytes, so the fraction is scaled by 255 and
    // rounded.
    EXPECT_EQ(second.red, static_cast<std::uint8_t>(std::lround(pressed.red * 255))) << "the pressed button";
    EXPECT_EQ(first.red, static_cast<std::uint8_t>(std::lround(face.red * 255)));
}

} // namespace
} // namespace qirui_test
