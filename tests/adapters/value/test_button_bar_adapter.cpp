// The button-bar adapter: which buttons its items make, what a displayed value presses, what a
// press sends, the pictures of its picture buttons per state, a new population from its items
// cell, and how the bar measures and places beside its label.

#include <string>
#include <vector>

#include "adapters/value/UI_KivButtonBarAdapter.hpp"
#include "choice_test_support.hpp"
#include "hosting/CellAttachment.hpp"
#include "pennet/Image.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

using Texts = std::vector<std::string>;
using Values = std::vector<any_regular_t>;

// The tests build a bar from a parameter text, drive it by displaying values, by simulated clicks
// or by direct calls, and compare its buttons, the one that shows on and the values sent. The
// sheet of the fixture has one cell, choices, which only the repopulation test binds. A click
// travels from the simulator through the control to the adapter, whose monitor appends the value
// to `sent`. Taking the values empties that list, so a test with several presses has to take after
// each one to see only that press's values.
class ButtonBarAdapter : public AdapterTest {
protected:
    ButtonBarAdapter()
        : AdapterTest("sheet s { interface: choices: [{name: 'Left', value: @left}, {name: 'Centre', value: "
                      "@centre}, {name: 'Right', value: @right}]; }") {}

    // The monitor is attached before the layout, so anything sent from then on is recorded. Each
    // call makes a further adapter, and all adapters of a test record into the same `sent`.
    UI_KivButtonBarAdapter* Bar(const std::string& text) {
        UI_KivButtonBarAdapter* adapter = Make<UI_KivButtonBarAdapter>(Parameters(text), "button_bar");
        adapter->monitor([this](const any_regular_t& value) { sent.push_back(value); });
        Lay(*adapter);
        return adapter;
    }
    /// The texts of the buttons (a picture button as "picture") with their indices.
    static Texts Buttons(const ui::UI_ButtonBar& bar) {
        // The index stored in the bar is printed rather than the position, so a repeated or
        // skipped index shows in the comparison: "Right 1" is the button whose stored index is 1,
        // wherever it stands.
        Texts out;
        for (std::size_t i = 0; i != bar.GetButtonCount(); ++i) {
            const auto* text = dynamic_cast<const ui::UI_TextButton*>(bar.GetButton(i));
            out.push_back((text ? qircore::UTF16to8(text->GetText()) : std::string("picture")) + " " +
                          std::to_string(static_cast<int>(bar.GetButtonIndex(i))));
        }
        return out;
    }
    /// The button that shows on ("none" when none does).
    static std::string Pressed(const ui::UI_ButtonBar& bar) {
        // The result is a position in the bar, not a stored index. The two agree as long as the
        // indices run from 0 without a gap, which the tests of the population check.
        std::string pressed = "none";
        for (std::size_t i = 0; i != bar.GetButtonCount(); ++i)
            if (bar.GetButton(i)->GetValue() == ui::kButtonValueOn) pressed = std::to_string(i);
        return pressed;
    }
    // The click goes through the toolkit, so the control changes its own value first and the
    // adapter hears of it as it would from a user. `position` must be below the button count.
    void Press(UI_KivButtonBarAdapter& adapter, std::size_t position) {
        user.Click(adapter.GetControl()->GetButton(position));
    }
    // The swap hands out the recorded values and leaves `sent` empty in one step, so a second call
    // without a press between gives an empty list.
    Values Take() {
        Values out;
        out.swap(sent);
        return out;
    }

    Values sent;
    ui::UserSimulator user{manager.get()};
};

TEST_F(ButtonBarAdapter, TheItemsMakeTextAndPictureButtons) {
    AddPicture(*manager, "left", 10);
    // Six entries give four buttons. The second has only a tooltip and the fifth an empty name,
    // which counts as no name; the fourth has both a name and an image, and the image wins. The
    // third shows just the text after the equals sign.
    UI_KivButtonBarAdapter* adapter = Bar("{items: [{name: 'One', value: 1}, {alt: 'nothing to show'}, "
                                          "{name: '$$$/test/Bar/Two=Two', value: 2}, "
                                          "{name: 'Ignored', image: 'left', value: 3}, {name: '', value: 4}, "
                                          "{name: 'Five', alt: 'The fifth'}]}");
    const ui::UI_ButtonBar& bar = *adapter->GetControl();
    // An item with neither a name nor an image makes no button and takes no index.
    EXPECT_EQ(Buttons(bar), (Texts{"One 0", "Two 1", "picture 2", "Five 3"}));
    // The adapter keeps only the entries that made a button, so its list runs parallel to the bar:
    // value 3 is the fourth entry given but stands at position 2, and the value 4 is gone.
    ASSERT_EQ(adapter->GetItems().size(), 4u);
    EXPECT_EQ(Text(adapter->GetItems()[2].value), "3");
    EXPECT_EQ(adapter->GetItems()[2].index, 2);
    EXPECT_EQ(adapter->GetItems()[3].value, any_regular_t()) << "no value: the empty value";
    EXPECT_EQ(bar.GetButton(3)->UI_GetToolTip(), u"The fifth");
    EXPECT_EQ(bar.GetButton(2)->GetImageRect().width, 10) << "the picture of its normal state";
    EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
    EXPECT_EQ(bar.UI_GetParentNode(), top.get());
}

TEST_F(ButtonBarAdapter, BothKindsTakeEverySetting) {
    // The loop fills this in order: the row's size first, then the column's. The comparison after
    // the loop depends on that order.
    std::vector<ui::PointT<float>> sizes;
    for (const char* vertical : {"false", "true"}) {
        SCOPED_TRACE(vertical);
        UI_KivButtonBarAdapter* adapter =
            Bar(std::string("{is_vertical: ") + vertical +
                ", button_inner_bevel: false, button_outer_bevel: false, "
                "button_inner_gradient: false, hasSeparators: false, width_margin: 4, "
                "height_margin: 2, wants_focus: false, items: [{name: 'Ab'}, "
                "{name: 'Cdef'}]}");
        const ui::UI_ButtonBar& bar = *adapter->GetControl();
        const bool is_vertical = std::string(vertical) == "true";
        EXPECT_EQ(bar.IsVertical(), is_vertical);
        // The orientation is a template argument of the control, so a row and a column are
        // different types and the adapter must choose between them when it creates the bar.
        EXPECT_EQ(dynamic_cast<const ui::UI_ButtonBarT<1>*>(&bar) != nullptr, is_vertical);
        EXPECT_EQ(dynamic_cast<const ui::UI_ButtonBarT<0>*>(&bar) != nullptr, !is_vertical);
        EXPECT_FALSE(bar.GetButtonInnerBevel());
        EXPECT_FALSE(bar.GetButtonOuterBevel());
        EXPECT_FALSE(bar.GetButtonInnerGradient());
        EXPECT_FALSE(bar.GetHasSeparators());
        EXPECT_EQ(bar.GetWidthMargin(), 4);
        EXPECT_EQ(bar.GetHeightMargin(), 2);
        EXPECT_FALSE(bar.GetWantsKeyboardFocus());
        // The bar's rectangle is the whole strip of buttons.
        EXPECT_EQ(bar.UI_GetLocalRectF(false),
                  (ui::RectT<float>{0, 0, bar.GetButtonbarWidth(), bar.GetButtonbarHeight()}));
        sizes.push_back({bar.GetButtonbarWidth(), bar.GetButtonbarHeight()});
    }
    // A row is wider than the column of the same buttons, and the column higher.
    EXPECT_GT(sizes[0].x, sizes[1].x);
    EXPECT_LT(sizes[0].y, sizes[1].y);
    // A parameter of the wrong type counts as absent: the text 'yes' does not make the bar
    // vertical and 'wide' leaves the margin at 0. Neither raises an error, unlike a bad item.
    const ui::UI_ButtonBar& defaults = *Bar("{is_vertical: 'yes', width_margin: 'wide'}")->GetControl();
    EXPECT_FALSE(defaults.IsVertical());
    EXPECT_TRUE(defaults.GetButtonInnerBevel() && defaults.GetButtonOuterBevel() &&
                defaults.GetButtonInnerGradient() && defaults.GetHasSeparators());
    EXPECT_EQ(defaults.GetWidthMargin(), 0);
    EXPECT_TRUE(defaults.GetWantsKeyboardFocus());
}

TEST_F(ButtonBarAdapter, ADisplayedValuePressesTheFirstButtonOfItsTypeAndValue) {
    UI_KivButtonBarAdapter* adapter =
        Bar("{items: [{name: 'One', value: 1}, {name: 'Digit', value: '1'}, {name: 'Uno', value: 1}, "
            "{name: 'Two', value: 2}]}");
    const ui::UI_ButtonBar& bar = *adapter->GetControl();
    const struct {
        const char* value;
        std::string pressed;
    } cases[] = {
        {"1", "0"},                      // the first of two items with that value
        {"'1'", "1"},                    // the digit as text is no number
        {"2", "3"},       {"3", "none"}, // no item has it: no button pressed, and no error
        {"@one", "none"}, {"2", "3"},    // and back
    };
    // The rows share one bar, so each starts from what the row before left. That makes the last
    // row a check that a value nobody has does not keep a later known value from being shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        adapter->display(Value(c.value));
        EXPECT_EQ(Pressed(bar), c.pressed);
        EXPECT_EQ(bar.IsValueKnown(), c.pressed != "none");
    }
    EXPECT_TRUE(Take().empty()) << "a display sends nothing";
    // The value shown last, again: the bar is left alone.
    adapter->GetControl()->SetValue(0);
    // The loop ended with 2 shown, at position 3, and the control was then moved to 0 behind the
    // adapter's back. Displaying 2 again would press position 3 if the adapter did not compare
    // with the value it showed last.
    adapter->display(Value("2"));
    EXPECT_EQ(Pressed(bar), "0");
}

TEST_F(ButtonBarAdapter, APressSendsItsItemsValueWhenItDiffersFromTheLast) {
    UI_KivButtonBarAdapter* adapter =
        Bar("{items: [{name: 'One', value: 1}, {name: 'Digit', value: '1'}, {name: 'Uno', value: 1}, "
            "{name: 'None'}]}");
    const struct {
        std::size_t button;
        Values sent;
    } cases[] = {
        {0, {Value("1")}},
        {0, {}}, // the bar tells of the press again; nothing is sent
        {2, {}}, // another button of the same value
        {1, {Value("'1'")}},
        {2, {Value("1")}},
        {3, {any_regular_t()}},
    };
    // The order of the rows matters, because each press is compared with the last value sent and
    // not with the last button. Going from button 0 to 2 keeps the value 1 and sends nothing,
    // though button 2 now shows on; after the text '1' was sent, the same button 2 sends 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Press(*adapter, c.button);
        EXPECT_EQ(Take(), c.sent);
        EXPECT_EQ(Pressed(*adapter->GetControl()), std::to_string(c.button));
    }
    // The echo of a press leaves the bar alone.
    Press(*adapter, 0);
    // The last row left the empty value as the last one sent, so this press sends 1 again; it is
    // dropped here because only the display that follows is of interest.
    Take();
    adapter->display(Value("1"));
    EXPECT_EQ(Pressed(*adapter->GetControl()), "0");
}

TEST_F(ButtonBarAdapter, ABarValueThatNoButtonHasSendsNothing) {
    UI_KivButtonBarAdapter* adapter = Bar("{items: [{name: 'One', value: 1}]}");
    // The only button has index 0, so 7 matches none. A click cannot produce such a value, which
    // is why the change message is built and passed to the adapter by hand.
    adapter->GetControl()->SetValue(7);
    ui::UI_ControlChangedMessage message(adapter->GetControl().get());
    adapter->OnControlChanged(&message);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(adapter->GetControl()->IsValueKnown());

    // The sender here is the dialog's node and not a button bar, so the adapter's conversion of
    // the sender fails and raises instead of ignoring the message.
    ui::UI_ControlChangedMessage other(top.get());
    ExpectInvalidTypeConversion([&] { adapter->OnControlChanged(&other); });
}

TEST_F(ButtonBarAdapter, BadItemsRaiseBadCastAndLeaveTheBarAsItWas) {
    // The three shapes are an element that is no dictionary, a name that is a number, and a name
    // that is a symbol instead of a string.
    for (const char* items : {"[3]", "[{name: 3}]", "[{name: @one}]"}) {
        SCOPED_TRACE(items);
        EXPECT_THROW(Bar(std::string("{items: ") + items + "}"), tolvu::bad_cast);
    }
    UI_KivButtonBarAdapter* adapter = Bar("{items: [{name: 'One', value: 1}, {name: 'Two', value: 2}]}");
    adapter->display(Value("2"));
    // The first entry is good and the second is not. For the old buttons, items and pressed state
    // to survive, the population must read every entry before it changes anything on the bar.
    EXPECT_THROW(
        adapter->PopulateItems(Value("[{name: 'Three', value: 3}, {name: 4}]").cast<tolvu::array_t>()),
        tolvu::bad_cast);
    EXPECT_EQ(Buttons(*adapter->GetControl()), (Texts{"One 0", "Two 1"}));
    EXPECT_EQ(adapter->GetItems().size(), 2u);
    EXPECT_EQ(Pressed(*adapter->GetControl()), "1");
    // At creation a missing "items", or one that is no array, just gives an empty bar. Only the
    // elements of a real array can raise.
    for (const char* items : {"{}", "{items: 3}", "{items: 'One'}"}) {
        SCOPED_TRACE(items);
        EXPECT_EQ(Bar(items)->GetControl()->GetButtonCount(), 0u);
    }
}

TEST_F(ButtonBarAdapter, AnItemsCellRepopulatesTheBarInPlaceOfItsButtons) {
    UI_KivButtonBarAdapter* adapter = Bar("{items: @choices}");
    const ui::UI_ButtonBar& bar = *adapter->GetControl();
    EXPECT_EQ(Buttons(bar), (Texts{"Left 0", "Centre 1", "Right 2"}));
    EXPECT_EQ(Pressed(bar), "none") << "nothing shown yet";
    // The shown value stands at position 2 now and at 1 after the next change, so the adapter has
    // to look the value up again; keeping the old index would press nothing in a bar of two.
    adapter->display(Value("@right"));
    // The width is copied because `bar` stays the same control through every repopulation and will
    // report the new width afterwards.
    const float three = bar.GetButtonbarWidth();

    set_cell_and_update(*model, name_t("choices"),
                        Value("[{name: 'Top', value: @top}, {name: 'Right', value: @right}]"));
    EXPECT_EQ(Buttons(bar), (Texts{"Top 0", "Right 1"})) << "no index twice, no stale button";
    ASSERT_EQ(adapter->GetItems().size(), 2u);
    EXPECT_EQ(adapter->GetItems()[1].index, 1);
    EXPECT_EQ(Pressed(bar), "1") << "the value shown stays shown";
    EXPECT_LT(bar.GetButtonbarWidth(), three);
    EXPECT_EQ(bar.UI_GetLocalRectF(false).width, bar.GetButtonbarWidth());
    // The press must use the new items: position 0 sent @left before and sends @top now.
    Press(*adapter, 0);
    EXPECT_EQ(Take(), Values{Value("@top")});

    // The value last sent, @top, has no item in this list, so no button shows on.
    set_cell_and_update(*model, name_t("choices"), Value("[{name: 'Bottom', value: @bottom}]"));
    EXPECT_EQ(Pressed(bar), "none");
    // A cell value that is no array raises here, unlike the same mistake in the parameters. The
    // error passes out through the sheet's update to the caller, and the buttons stay.
    EXPECT_THROW(set_cell_and_update(*model, name_t("choices"), Value("'none'")), tolvu::bad_cast);
    EXPECT_EQ(Buttons(bar), (Texts{"Bottom 0"}));
}

TEST_F(ButtonBarAdapter, SelectStateImageNameTakesTheStatesKeyWithoutFallback) {
    const ImageSet set =
        Parameters("{normal: 'n', rollover: 'r', down: 'd', down_rollover: 'dr', dark_normal: "
                   "'kn', dark_down: 3}");
    // Bit 1 selects the "down" pictures and bit 2 the "rollover" ones, so 3 asks for both; the
    // icon type decides whether the "dark_" keys are read.
    const struct {
        unsigned long flags;
        std::int32_t icons;
        const char* name;
    } cases[] = {
        {0, ui::kIconTypeLight, "n"},   {1, ui::kIconTypeLight, "d"},     {2, ui::kIconTypeLight, "r"},
        {3, ui::kIconTypeLight, "dr"},  {4 | 2, ui::kIconTypeLight, "r"}, // other state bits do not count
        {0, ui::kIconTypeDark, "kn"},   {1, ui::kIconTypeDark, "kept"},   // not a string
        {2, ui::kIconTypeDark, "kept"},                                   // absent: no fallback to "rollover"
        {3, ui::kIconTypeDark, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.icons));
        // The function writes `name` only when it finds a string, so the preset text shows that it
        // was left alone. A caller must set its own default first.
        std::string name = "kept";
        SelectStateImageName(set, ui::ControlStateFlags(c.flags), c.icons, name);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(ButtonBarAdapter, APictureButtonGetsThePictureOfItsState) {
    // The widths differ so that the width of a supplied picture tells which name was chosen.
    AddPicture(*manager, "n", 10);
    AddPicture(*manager, "d", 12);
    AddPicture(*manager, "r", 14);
    UI_KivButtonBarAdapter* adapter =
        Bar("{items: [{image: {normal: 'n', down: 'd', rollover: 'r'}, value: 1}]}");
    ui::UI_Button* button = adapter->GetControl()->GetButton(0);
    ASSERT_TRUE(button);
    const ImageSet images = Parameters("{normal: 'n', down: 'd', rollover: 'r'}");
    const struct {
        unsigned long flags;
        int side;                                    // 0: no picture
    } cases[] = {{0, 10}, {1, 12}, {2, 14}, {3, 0}}; // a state the set lacks has no picture
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ui::UI_PictureSupplyMessage message(ui::ControlStateFlags(c.flags), button);
        // The adapter answers by putting the picture into the message. When the set has no key for
        // the state, the message keeps its null image and nothing is raised.
        adapter->SupplyItemPicture(images, false, &message);
        if (c.side == 0) {
            EXPECT_EQ(message.GetImage(), nullptr);
        } else {
            ASSERT_TRUE(message.GetImage());
            EXPECT_EQ(message.GetImage()->GetWidth(), c.side);
        }
    }
    // The bar's button asks in its normal state; a name from a cell's items inside the resources is
    // found as well, one that leaves them is not.
    EXPECT_EQ(button->GetImageRect().width, 10);
    ui::UI_PictureSupplyMessage pressed(ui::ControlStateFlags(1), button);
    adapter->SupplyItemPicture(images, true, &pressed);
    ASSERT_TRUE(pressed.GetImage());
    EXPECT_EQ(pressed.GetImage()->GetWidth(), 12);
    ui::UI_PictureSupplyMessage outside(ui::ControlStateFlags(0), button);
    // A picture named n does exist, so the null result comes from the path leaving the resources.
    // The name is refused without an error, and the button would simply have no picture.
    adapter->SupplyItemPicture(Parameters("{normal: '../n'}"), true, &outside);
    EXPECT_EQ(outside.GetImage(), nullptr);
}

TEST_F(ButtonBarAdapter, TheBarKeepsItsWidthBesideItsLabelAndTakesThePlacedHeight) {
    UI_KivButtonBarAdapter* adapter = Bar("{name: 'Align:', items: [{name: 'Left'}, {name: 'Right'}]}");
    const ui::UI_ButtonBar& bar = *adapter->GetControl();
    tolvu::extents_t extents;
    adapter->measure(extents);
    // Extents are whole numbers while the control reports floats, so the sizes are cut to integers
    // before they are compared.
    const auto width = static_cast<std::int32_t>(bar.GetButtonbarWidth());
    const auto height = static_cast<std::int32_t>(bar.GetButtonbarHeight());
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(extents.horizontal.guide_set[0], 36) << "'Align:' is 36 wide";
    EXPECT_EQ(extents.horizontal.length, 36 + width);
    EXPECT_EQ(extents.vertical.length, height);
    tolvu::place_data_t place;
    // The slot is 300 wide at 10 and 40 high at 20. The measured guide is handed back unchanged,
    // so the bar starts at 10 + 36 = 46 and keeps its own width, leaving the rest of the 300
    // unused, while its height becomes the slot's 40.
    place.horizontal = {300, 10, {}, extents.horizontal.guide_set};
    place.vertical = {40, 20, {}, extents.vertical.guide_set};
    adapter->place(place);
    EXPECT_EQ(bar.UI_GetLocalRectF(true), (ui::RectT<float>{10 + 36, 20, static_cast<float>(width), 40}));
}

} // namespace
} // namespace adapter_test
