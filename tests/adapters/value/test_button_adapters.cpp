// The button adapters: what each kind sets on its control from the widget parameters, the variants
// it registers per modifier keys, how it measures, and what a state shown in it looks like.

#include <sstream>
#include <string>

#include "button_test_support.hpp"

namespace button_test {
namespace {

// The control's state that the parameters decide, in a fixed order.
std::string Describe(ui::UI_Button& b, UI_KivDialog* dialog) {
    std::ostringstream out;
    auto* text = dynamic_cast<ui::UI_TextControlBase*>(&b);
    if (dynamic_cast<ui::UI_HotTextButton*>(&b))
        out << "hot_text";
    else if (dynamic_cast<ui::UI_PictureTextButton*>(&b))
        out << "picture_text";
    else if (dynamic_cast<ui::UI_PictureButton*>(&b))
        out << "picture";
    else
        out << "text";
    if (text) out << " text=" << qircore::UTF16to8(b.GetText());
    if (b.GetMnemonic()) out << " mnemonic=" << static_cast<char>(b.GetMnemonic());
    if (b.GetDefaultAppearance()) out << " default";
    if (dialog->GetCancelButton() == &b) out << " cancel";
    if (dialog->GetOkButton() == &b) out << " ok";
    if (b.GetNotificationOnMouseUp()) out << " menu";
    if (b.ShouldDisplayBorderNever()) out << " border=never";
    if (b.ShouldDisplayBorderAlways()) out << " border=always";
    if (!b.GetWantsKeyboardFocus()) out << " nofocus";
    if (!b.UI_GetToolTip().empty()) out << " tip=" << qircore::UTF16to8(b.UI_GetToolTip());
    if (b.UI_GetTabOrderWeight()) out << " tab=" << b.UI_GetTabOrderWeight();
    if (text && !text->GetFontStyleName().empty())
        out << " style=" << qircore::UTF16to8(text->GetFontStyleName());
    if (text && text->GetCustomFontSize() > 0) out << " size=" << text->GetCustomFontSize();
    if (text && text->GetFontSizeId() != 0) out << " id=" << text->GetFontSizeId();
    if (auto* both = dynamic_cast<ui::UI_PictureTextButton*>(&b)) {
        out << " align=" << both->GetImageAndTextAlignment();
        const ui::PointT<float> offset = both->GetImageOffsetAdjustment();
        if (offset.x != 0 || offset.y != 0) out << " offset=" << offset.x << "," << offset.y;
    }
    if (b.GetDrawInnerBevelOutline()) out << " inner";
    if (!b.GetDrawOuterBevelOutline()) out << " noouter";
    if (b.GetInsetUndrawnSpace()) out << " inset";
    return out.str();
}

class ButtonAdapters : public ButtonTest {
protected:
    ButtonAdapters() { AddPicture("pic", 3, 2); }

    /// The button of identifier 'b' built alone in a dialog.
    ui::UI_Button& Build(const std::string& button) {
        View("layout l { view dialog() { " + button + "; } }");
        ui::UI_Button* b = Control("b");
        EXPECT_NE(b, nullptr) << button;
        return *b;
    }
};

TEST_F(ButtonAdapters, ParametersConfigureTheControl) {
    const struct {
        const char* button;
        const char* expected;
    } cases[] = {
        {"button(identifier: 'b', name: 'OK')", "text text=OK"},
        {"button(identifier: 'b', name: '&Save', default: true, cancel: true, alt: 'Tip', tab_weight: 3, "
         "wants_focus: false)",
         "text text=Save mnemonic=S default cancel nofocus tip=Tip tab=3"},
        {"button(identifier: 'b', name: 'A', menu_item: true, show_border: false, bold: true, font_size: 15, "
         "theme_font_size: @small)",
         "text text=A menu border=never style=Bold size=15 id=1"},
        // "show_border" true keeps a text button's own border; a bold false is no style.
        {"button(identifier: 'b', name: 'A', show_border: true, bold: false)", "text text=A"},
        // The picture kind is also the dialog's OK button; its border follows both values.
        {"button(identifier: 'b', image: 'pic', default: true, cancel: true, show_border: true, "
         "button_inner_bevel: true, button_outer_bevel: false, inset_undrawn_space: true)",
         "picture default cancel ok border=always inner noouter inset"},
        {"button(identifier: 'b', image: 'pic', show_border: false, menu_item: true)",
         "picture menu border=never"},
        {"button(identifier: 'b', image: 'pic')", "picture"},
        {"button(identifier: 'b', picture_text_both: true, name: 'Go', text_alignment: @left, default: true)",
         "picture_text text=Go default align=0 offset=-4,0"},
        {"button(identifier: 'b', picture_text_both: true, name: 'Go', text_alignment: @right)",
         "picture_text text=Go align=2"},
        {"button(identifier: 'b', picture_text_both: true, name: 'Go', text_alignment: @middle, cancel: "
         "true)",
         "picture_text text=Go cancel align=1"},
        // The link button takes no menu flag, tab weight or text settings.
        {"link_button(identifier: 'b', name: '&Help', default: true, cancel: true, menu_item: true, "
         "tab_weight: 2, bold: true, alt: 'More')",
         "hot_text text=Help mnemonic=H default cancel tip=More"},
        // With "items" the button starts as the first element: its name and its tooltip.
        {"button(identifier: 'b', name: 'Own', alt: 'own', action: @go, items: [{name: 'First', alt: 'one'}, "
         "{name: 'Second', modifiers: @opt}, {name: 'Third'}])",
         "text text=First tip=one"},
        // An empty "items" is no items.
        {"button(identifier: 'b', name: 'Own', items: [])", "text text=Own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ui::UI_Button& b = Build(c.button);
        EXPECT_EQ(Describe(b, Dialog()), c.expected);
    }
}

TEST_F(ButtonAdapters, DefaultButtonsProposeTheInitialFocus) {
    UI_KivViewHolder& view = View("layout l { view dialog() { button(identifier: 'a', name: 'A'); "
                                  "button(identifier: 'b', name: 'B', default: true); } }");
    EXPECT_EQ(view.GetFocusedNode().get(), Control("b"));
    UI_KivViewHolder& chosen =
        View("layout l { view dialog() { button(identifier: 'b', name: 'B', default: true); "
             "link_button(identifier: 'c', name: 'C', set_default_focus: true); } }");
    EXPECT_EQ(chosen.GetFocusedNode().get(), Control("c"));
}

TEST_F(ButtonAdapters, ModifierVariantsOfTheItems) {
    ui::UI_Button& b = Build("button(identifier: 'b', items: [{name: 'A', alt: 'a tip'}, "
                             "{name: 'B', alt: 'b tip', modifiers: @opt}, {name: 'C', modifier_set: @cmd}, "
                             "{name: 'D', modifiers: [@shift, @cmd]}])");
    struct Case {
        unsigned char flags;
        const char* text;
    } cases[] = {
        {0x00, "A"},
        {0x10, "B"},
        // "modifier_set" alone names no keys for the toolkit: nothing is registered for it.
        {0x04, "A"},
        {0x06, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        EXPECT_EQ(qircore::UTF16to8(b.GetTextForModifiers(ui::ModifierFlags(c.flags))), c.text);
    }
    manager->SetCurrentModKeys(ui::ModifierFlags(0x10));
    EXPECT_EQ(qircore::UTF16to8(b.UI_GetToolTip()), "b tip");
    manager->SetCurrentModKeys(ui::ModifierFlags(0));
    EXPECT_EQ(qircore::UTF16to8(b.UI_GetToolTip()), "a tip");
}

TEST_F(ButtonAdapters, MeasuredSizes) {
    const struct {
        const char* button;
        float width, height;
    } cases[] = {
        // Fixed metrics: 6 pixels a character, lines 12 high; a text button pads 20 across and 8 down.
        {"button(identifier: 'b', name: 'OK')", 68, 20}, // eight zero digits
        {"button(identifier: 'b', name: 'OK', min_characters: 2)", 32, 20},
        {"button(identifier: 'b', name: 'OK', min_characters: -5)", 32, 20},
        {"button(identifier: 'b', name: 'Much longer name')", 116, 20},
        {"button(identifier: 'b', name: 'OK', show_border: false)", 68, 16},
        {"button(identifier: 'b', name: 'OK', commit_button: true)", 92, 26},
        {"button(identifier: 'b', name: 'OK', width: 100, height: 30)", 100, 30},
        // Every state's name counts.
        {"button(identifier: 'b', items: [{name: 'A'}, {name: 'Twelve chars', modifiers: @opt}])", 92, 20},
        // A link pads 2 each way; no zero digits.
        {"link_button(identifier: 'b', name: 'Link')", 26, 14},
        {"link_button(identifier: 'b', items: [{name: 'A'}, {name: 'Longer', modifiers: @opt}])", 38, 14},
        // The picture and 8 pixels.
        {"button(identifier: 'b', image: 'pic')", 11, 10},
        {"button(identifier: 'b', image: 'pic', width: 30)", 30, 10},
        // Picture, spacing 4 and text, padded 12 across and 8 down.
        {"button(identifier: 'b', picture_text_both: true, image: 'pic', name: 'Go')", 31, 20},
        {"button(identifier: 'b', picture_text_both: true, name: 'Go')", 24, 20},
        {"button(identifier: 'b', picture_text_both: true, name: 'Go', commit_button: true)", 92, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const ui::RectT<float> r = Build(c.button).UI_GetLocalRectF(true);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

TEST_F(ButtonAdapters, TheLabelStandsLeftOfTheControl) {
    ui::UI_Button& b = Build("button(identifier: 'b', name: 'OK', label: 'Pick:')");
    const ui::RectT<float> r = b.UI_GetLocalRectF(true);
    EXPECT_EQ(r.width, 68);
    // The label column: five characters and the dialog theme's label spacing, 3.
    EXPECT_EQ(r.x, 33);
    const ui::UI_Node* label = b.UI_GetParentNode()->GetChildren().front().get();
    EXPECT_EQ(qircore::UTF16to8(dynamic_cast<const ui::UI_StaticText&>(*label).GetValue()), "Pick:");
    EXPECT_EQ(label->UI_GetLocalRectF(true).x, 0);
}

TEST_F(ButtonAdapters, ANameBoundToACellFollowsIt) {
    auto sheet = Sheet("sheet s { interface: title: 'First'; }");
    View("layout l { view dialog() { button(identifier: 'b', name: @title, action: @go, min_characters: 2); "
         "} }",
         sheet);
    ui::UI_Button* b = Control("b");
    EXPECT_EQ(qircore::UTF16to8(b->GetText()), "First");
    EXPECT_EQ(b->UI_GetLocalRectF(true).width, 50);
    sheet->set_input_cell(name_t("title"), any_regular_t(tolvu::string_t("&Renamed")));
    sheet->recalculate();
    EXPECT_EQ(qircore::UTF16to8(b->GetText()), "Renamed");
    EXPECT_EQ(b->GetMnemonic(), u'R');
    // The view was laid out again for the longer name.
    EXPECT_EQ(b->UI_GetLocalRectF(true).width, 62);
    // A key event shows the state of the keys held; the state has no name of its own, so the
    // button keeps the cell's name.
    PressKey(ui::kKeyTab);
    EXPECT_EQ(qircore::UTF16to8(b->GetText()), "Renamed");
}

TEST_F(ButtonAdapters, PicturesFollowTheStateOfTheModifierKeys) {
    AddPicture("opt", 5, 4);
    ui::UI_Button& b =
        Build("button(identifier: 'b', items: [{image: 'pic'}, {image: 'opt', modifiers: @opt}], alt: 'x')");
    // The control asks its supplier with the held keys it registered a picture for.
    auto width_for = [&](unsigned char flags) {
        manager->SetCurrentModKeys(ui::ModifierFlags(flags));
        const auto* image = b.GetImage();
        return image ? image->GetWidth() : 0;
    };
    EXPECT_EQ(width_for(0x00), 3);
    EXPECT_EQ(width_for(0x10), 5);
    // Keys no state uses: the first state's picture.
    EXPECT_EQ(width_for(0x02), 3);
    manager->SetCurrentModKeys(ui::ModifierFlags(0));
}

} // namespace
} // namespace button_test
