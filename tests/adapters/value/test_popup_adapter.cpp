// The popup adapter over its control: which control the parameters make and how they set it up,
// what a displayed value selects, what a choice sends, how the popup measures and places, and the
// number edits' unit popup.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "adapters/UnitPopup.hpp"
#include "adapters/adapter_test_support.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "pennet/CairoSurface.hpp"
#include "qircore/Error.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_PopupKinds.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

/// Parameters from tpx_cel text ("{items: [{name: 'A', value: 1}]}").
dictionary_t Parameters(const std::string& text) {
    // The cast is the check on the text: one that evaluates to something other than a dictionary
    // throws here, before an adapter is made.
    return qirmirtkiv::evaluate_serialization(tolvu::string_t(text.c_str())).cast<dictionary_t>();
}

// Same evaluator as above, without the cast, so the text decides the type: "1" gives a number,
// "'1'" a string and "@a" a name. The selection tests rely on these three staying different.
any_regular_t Value(const char* text) {
    return qirmirtkiv::evaluate_serialization(tolvu::string_t(text));
}

// The tests make adapters straight from parameter text, without a layout or a sheet. They stand in
// for the cell by calling display() for a value coming in and monitor() for a value going out.
class PopupAdapter : public AdapterTest {
protected:
    UI_KivPopupAdapter* Popup(const std::string& text) {
        return Make<UI_KivPopupAdapter>(Parameters(text), "popup");
    }

    /// Makes `name` a toolkit image resource of `side` x `side` pixels.
    void AddPicture(const std::string& name, int side) {
        // The process id keeps test programs running side by side from sharing the file. Calls
        // within one process reuse the name, which works because each call removes the file before
        // it returns.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("popup_adapter_" + std::to_string(::getpid()) + ".png");
        // The surface is written out unpainted. The popups only need the picture's size, so its
        // pixels do not matter.
        qirui::pennet::CairoSurface surface(side, side);
        surface.WriteToPNG(file.string());
        // Binary mode and stream buffer iterators keep every byte of the PNG. Formatted extraction
        // would skip the bytes that look like white space.
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::filesystem::remove(file);
        // Registers the bytes under the name that an "image" parameter then uses. A test has to do
        // this before it makes the adapter that names the picture.
        manager->GetResourceManager()->SetResource(qircore::UTF8to16(name), u"png", std::move(bytes));
    }

    std::vector<std::string> heard; // what the action handler heard: "<action> <value>"
};

// The first cast that fits decides, so a class derived from another one in this list must be asked
// for before its base. Controls that fit none of them are told apart by the number from
// GetPopupType().
std::string KindOf(const ui::UI_Popup& popup) {
    if (dynamic_cast<const ui::UI_PopupButton*>(&popup)) return "popup button";
    if (dynamic_cast<const ui::UI_TouchPopup*>(&popup)) return "touch popup";
    // The title is part of the answer, so one expected string checks both the class and the title
    // that was passed on.
    if (auto* menu = dynamic_cast<const ui::UI_TouchMenu*>(&popup))
        return "touch menu " + qircore::UTF16to8(menu->GetTitle());
    if (dynamic_cast<const ui::UI_PicturePopup*>(&popup)) return "picture popup";
    return "popup type " + std::to_string(popup.GetPopupType());
}

// Each case makes a fresh adapter and checks the control's class and widths. The cases also fix
// which parameter wins: either spelling of the search flag is enough even when the other is false,
// "popup_type: 'touch_popup'" goes before "searchable", an unknown "popup_type" falls back to the
// plain popup, and a popup button ignores the minimum width in characters.
TEST_F(PopupAdapter, TheParametersChooseTheControl) {
    // 16 pixels make the picture popup 20 wide in the table below, 4 more than the picture itself.
    AddPicture("swatch", 16);
    const struct {
        const char* parameters;
        const char* kind;
        float width;        // the control's width
        float minimumWidth; // the width its menu is at least
    } cases[] = {
        {"{}", "popup type 0", 60, 60},
        {"{is_searchable: true}", "popup type 2", 60, 60},
        {"{searchable: true}", "popup type 2", 60, 60},
        {"{searchable: false, is_searchable: true}", "popup type 2", 60, 60},
        {"{popup_type: 'touch_popup', searchable: true}", "touch popup", 60, 60},
        {"{popup_type: 'touch_menu', title: '$$$/test/Title=Tools'}", "touch menu Tools", 60, 60},
        {"{popup_type: 'other'}", "popup type 0", 60, 60},
        {"{button_view: true}", "popup button", 11, 11},
        // 10 characters of 12 pixels ("00" is one character's width) and 30 for the menu.
        {"{popup_minimum_width_chars: 10}", "popup type 0", 150, 150},
        {"{button_view: true, popup_minimum_width_chars: 10}", "popup button", 11, 11},
        {"{image: 'swatch'}", "picture popup", 20, 20},
        {"{width: 90}", "popup type 0", 60, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        UI_KivPopupAdapter* adapter = Popup(c.parameters);
        const ui::UI_Popup& popup = *adapter->GetControl();
        EXPECT_EQ(KindOf(popup), c.kind);
        EXPECT_EQ(popup.UI_GetLocalRectF(false).width, c.width);
        // The height is the same for every kind, the picture popup included. Only measure() later
        // asks for another height.
        EXPECT_EQ(popup.UI_GetLocalRectF(false).height, 21);
        EXPECT_EQ(popup.GetPopupMinimumWidth(), c.minimumWidth);
        EXPECT_EQ(popup.GetItemCount(), 0u) << "no items: not even the custom entry";
        EXPECT_TRUE(popup.GetShouldUseCustomDrawnMenu());
        EXPECT_EQ(popup.GetIconMenuParameters().includeVerticalSeparator, false);
        // The holder must return the very same control for the adapter's identifier. The
        // comparison is of pointers, so an equal-looking second control would fail.
        EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
        EXPECT_EQ(popup.UI_GetParentNode(), top.get());
        EXPECT_TRUE(popup.UI_IsShown());
    }
    // The cast is to a reference, so a control of another class throws and fails the test instead
    // of giving a null pointer to read through.
    EXPECT_EQ(dynamic_cast<ui::UI_PopupButton&>(*Popup("{button_view: true}")->GetControl()).GetDrawStyle(),
              2);
}

TEST_F(PopupAdapter, TheHostsNodeIsTakenOnlyWhenItIsAPopup) {
    // This pointer owns the node on offer. The factory below returns it raw, so it has to stay set
    // while an adapter is being made.
    boost::intrusive_ptr<ui::UI_Node> offered;
    // The lambda captures by reference, so assigning "offered" later changes what the next Popup()
    // call is given without installing the factory again.
    token->client_node_factory = [&](const name_t&, const dictionary_t&, const WidgetNode&,
                                     const FactoryToken&) { return offered.get(); };
    // A node, but not a popup: the adapter must drop it and make its own standard control.
    offered = new ui::UI_SubView();
    EXPECT_EQ(KindOf(*Popup("{}")->GetControl()), "popup type 0");
    offered = new ui::UI_TouchPopup();
    // Pointer identity shows that the host's own node became the control, and not a new touch
    // popup of the same kind.
    EXPECT_EQ(Popup("{}")->GetControl().get(), offered.get());
    // The touch popup is still on offer here, and the previous line has just shown that it would
    // be accepted.
    EXPECT_NE(Popup("{button_view: true}")->GetControl().get(), offered.get())
        << "a popup button is never asked";
}

TEST_F(PopupAdapter, ParametersThatSetUpTheControl) {
    UI_KivPopupAdapter* plain =
        Popup("{show_border: false, select_on_key: true, allow_mouse_scroll: true, "
              "popup_max_height: 70000, always_notify: true, popup_maximum_width_chars: 5}");
    const ui::UI_Popup& p = *plain->GetControl();
    EXPECT_TRUE(p.ShouldDisplayBorderNever());
    // The one "show_border: false" turns off both the border and the divider.
    EXPECT_FALSE(p.GetDrawDivider());
    EXPECT_TRUE(p.GetSelectOnKey());
    EXPECT_TRUE(p.GetAllowMouseScroll());
    // 70000 does not fit 16 bits, so 4464 is read back.
    EXPECT_EQ(p.GetMaxMenuHeight(), 70000 - 65536) << "truncated to 16 bits";
    EXPECT_TRUE(p.GetAlwaysNotify());
    // The same formula as for the minimum width: 5 characters of 12 pixels and 30 for the menu, 90
    // in all.
    EXPECT_EQ(p.GetPopupMaximumWidth(), 5 * 12 + 30);

    const ui::UI_Popup& shown = *Popup("{show_border: true, alt: '$$$/test/Tip=Pick one'}")->GetControl();
    EXPECT_FALSE(shown.ShouldDisplayBorderNever()) << "a text popup's border changes only for false";
    EXPECT_TRUE(shown.GetDrawDivider());
    // Of a "$$$/key=text" string only the part after the equals sign is shown. The tool tip goes
    // through the same step as titles and item names.
    EXPECT_EQ(shown.UI_GetToolTip(), u"Pick one");

    const ui::UI_IconMenuParameters& icons =
        Popup("{iconpopup_selection_column_width: 20.7, iconpopup_icon_column_width: 16, "
              "iconpopup_item_height: 24, "
              "iconpopup_font_size: 11, iconpopup_selection_icon_name: 'tick', "
              "iconpopup_selection_icon_dark_name: 'tick_dark', iconpopup_include_vertical_separator: true}")
            ->GetControl()
            ->GetIconMenuParameters();
    // 20.7 comes back as 20: the fraction is cut off, not rounded to 21.
    EXPECT_EQ(icons.selectionColumnWidth, 20);
    EXPECT_EQ(icons.iconColumnWidth, 16);
    EXPECT_EQ(icons.itemHeight, 24);
    EXPECT_EQ(icons.fontSize, 11);
    EXPECT_EQ(icons.selectionIconName, qircore::UString(u"tick"));
    EXPECT_EQ(icons.selectionIconDarkName, qircore::UString(u"tick_dark"));
    EXPECT_EQ(icons.includeVerticalSeparator, true);

    // Of the menu's parameters only the icon menu's must have their type.
    EXPECT_NO_THROW(Popup("{popup_max_height: 'tall', show_border: 3}"));
    EXPECT_THROW(Popup("{iconpopup_item_height: 'tall'}"), tolvu::bad_cast);
    EXPECT_THROW(Popup("{iconpopup_selection_icon_name: 3}"), tolvu::bad_cast);
}

// Here "show_border" has three outcomes. Left out, neither border flag is set; true sets "always";
// false sets "never" and also drops the divider. A text popup differs in that true leaves its
// border as it was.
TEST_F(PopupAdapter, APicturePopupsBorderFollowsShowBorder) {
    AddPicture("swatch", 16);
    const struct {
        const char* parameters;
        bool always, never, divider;
    } cases[] = {
        {"{image: 'swatch'}", false, false, true}, // the toolkit's defaults
        {"{image: 'swatch', show_border: true}", true, false, true},
        {"{image: 'swatch', show_border: false}", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        const ui::UI_Popup& p = *Popup(c.parameters)->GetControl();
        EXPECT_EQ(p.ShouldDisplayBorderAlways(), c.always);
        EXPECT_EQ(p.ShouldDisplayBorderNever(), c.never);
        EXPECT_EQ(p.GetDrawDivider(), c.divider);
    }
}

// What a displayed value selects. The entries are Custom (when included) and its separator, then a
// separator "-" given the value 1, Text ("1"), Named (@a), Empty (no value) and One (1).
TEST_F(PopupAdapter, ADisplayedValueSelectsTheEntryOfItsTypeAndValue) {
    // With the custom entry the indices are Custom 0, its separator 1, "-" 2, Text 3, Named 4,
    // Empty 5 and One 6. Without it they all move down by two, so "-" is 0 and One is 4. That is
    // why the value 1 expects 6 in the first case and 4 in the first case without the custom
    // entry.
    const std::string items = "items: [{name: '-', value: 1}, {name: 'Text', value: '1'}, "
                              "{name: 'Named', value: @a}, {name: 'Empty'}, {name: 'One', value: 1}]";
    // A "selected" of -1 means that no entry is chosen. The control then still shows the custom
    // text, although no entry of that name is in the menu.
    const struct {
        bool custom;
        const char* value;
        std::int32_t selected;
        const char16_t* shown;
    } cases[] = {
        {true, "1", 6, u"One"}, // the separator's value is not read
        {true, "'1'", 3, u"Text"},
        {true, "@a", 4, u"Named"},
        {true, "'a'", 0, u"Custom"}, // a string against a name: no match
        {true, "2", 0, u"Custom"},
        {true, "empty", 0, u"Custom"}, // the custom entry holds the empty value
        {false, "1", 4, u"One"},
        {false, "@a", 2, u"Named"},
        {false, "2", -1, u"Custom"},
        // Without the custom entry an empty value takes the first entry without a value; the
        // separators hold the empty value too, but never stand for it.
        {false, "empty", 3, u"Empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.custom ? "with" : "without") + " custom: " + c.value);
        UI_KivPopupAdapter* adapter =
            Popup("{" + items + ", include_custom_item: " + (c.custom ? "true" : "false") + "}");
        adapter->display(Value("3")); // some other value first, so that an empty one differs
        // The word "empty" is a marker of this table and is never evaluated. It stands for a
        // default-constructed value, the one a cell without content holds.
        adapter->display(std::string(c.value) == "empty" ? any_regular_t() : Value(c.value));
        EXPECT_EQ(adapter->GetControl()->GetValue(), c.selected);
        EXPECT_EQ(adapter->GetControl()->GetValueString(), c.shown);
    }

    // No entry without a value: an empty value shows the custom text, not the separator.
    UI_KivPopupAdapter* adapter =
        Popup("{items: [{name: '-'}, {name: 'One', value: 1}], include_custom_item: false}");
    // Selects entry 1 first, so the -1 expected below proves that the selection was cleared and
    // not merely never made.
    adapter->display(Value("1"));
    adapter->display(any_regular_t());
    EXPECT_EQ(adapter->GetControl()->GetValue(), -1);
    EXPECT_EQ(adapter->GetControl()->GetValueString(), u"Custom");
}

TEST_F(PopupAdapter, AValueEqualToTheLastShownOrSentLeavesTheControlAlone) {
    // The indices used below are Custom 0, its separator 1, One 2 and Two 3.
    UI_KivPopupAdapter* adapter = Popup("{items: [{name: 'One', value: 1}, {name: 'Two', value: 2}]}");
    std::vector<any_regular_t> sent;
    adapter->monitor([&](const any_regular_t& v) { sent.push_back(v); });
    ui::UI_Popup& popup = *adapter->GetControl();
    adapter->display(Value("1"));
    EXPECT_EQ(popup.GetValue(), 2);
    // SetValue() on the control does not pass through the adapter, which still remembers 1 as the
    // last value shown. Index 3 makes any later touch visible, because showing 1 again would move
    // it back to 2.
    popup.SetValue(3); // moved behind the adapter's back
    adapter->display(Value("1"));
    EXPECT_EQ(popup.GetValue(), 3) << "the same value again does not touch the control";
    adapter->display(Value("'1'"));
    // The string '1' differs from the number 1, so the adapter acts on it. No entry holds that
    // string, which leads to the custom entry at 0.
    EXPECT_EQ(popup.GetValue(), 0) << "a value of another type is another value";

    // The echo of a choice: the cell sends back what the popup sent.
    ui::UserSimulator user;
    // The simulator is told the choice first and clicks second. The click opens the menu, and the
    // choice has to be waiting by then.
    user.ChooseMenuItem(u"Two");
    user.Click(&popup);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Value("2"));
    // Moves the control away from Two again. Had the echo been displayed, the index would have
    // gone back to 3.
    popup.SetValue(2);
    adapter->display(Value("2"));
    EXPECT_EQ(popup.GetValue(), 2) << "the echo of the value sent changes nothing";
}

TEST_F(PopupAdapter, WhatAChoiceSends) {
    // Joins action and value into one string, so the entry Go is expected as "go 7".
    token->action_handler = [this](name_t action, const any_regular_t& value) {
        heard.push_back(std::string(action.c_str()) + " " + serialize_regular(value).c_str());
    };
    // Entries: Custom 0, its separator 1, One 2, the "-" separator 3 and Go 4.
    UI_KivPopupAdapter* adapter =
        Popup("{items: [{name: 'One', value: 1}, {name: '-'}, {name: 'Go', value: 7, action: @go}]}");
    ui::UI_Popup& popup = *adapter->GetControl();
    ui::UserSimulator user;
    // The simulator counts menu items from one and the popup counts from zero, hence the + 1:
    // choose(2) picks the third item, and GetValue() then gives 2.
    auto choose = [&](std::int32_t index) {
        user.ChooseMenuItem(index + 1);
        user.Click(&popup);
    };
    // Nothing has called monitor() yet, so there is no receiver for the value. The control must
    // move all the same, and nothing may fail.
    choose(2);
    EXPECT_EQ(popup.GetValue(), 2) << "a choice before the binding changes only the control";

    std::vector<std::string> sent;
    // From here on a choice has two ways out. A plain entry sends its value to this monitor, and
    // an entry with an action goes to the action handler instead. No case fills both lists.
    adapter->monitor([&](const any_regular_t& v) { sent.push_back(serialize_regular(v).c_str()); });
    const struct {
        std::int32_t index;
        std::vector<std::string> sent;
        std::vector<std::string> heard;
    } cases[] = {
        {2, {"1"}, {}},    {2, {"1"}, {}}, // the entry shown is sent again
        {4, {}, {"go 7"}}, {0, {}, {}},    // the custom entry is disabled: no choice
        {3, {}, {}},                       // a separator cannot be chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Both lists start empty for each case. Otherwise the second choice of entry 2 would pass
        // or fail on what the first one left behind.
        sent.clear();
        heard.clear();
        choose(c.index);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(PopupAdapter, AChangeFromAnotherNodeOrOutOfRangeIsRefusedOrIgnored) {
    UI_KivPopupAdapter* adapter = Popup("{items: [{name: 'One', value: 1}]}");
    int sent = 0;
    adapter->monitor([&](const any_regular_t&) { ++sent; });
    boost::intrusive_ptr<ui::UI_Node> other = new ui::UI_SubView();
    // The messages are built by hand and passed straight to the adapter's handler, since a click
    // on the popup could not produce one whose source is another node.
    ui::UI_ControlChangedMessage foreign(other.get());
    // A try block instead of EXPECT_THROW, because the text of the error is checked as well as its
    // type.
    try {
        adapter->OnPopupChanged(&foreign);
        ADD_FAILURE() << "no error";
    } catch (const qircore::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid type conversion.");
    }
    ui::UI_ControlChangedMessage own(adapter->GetControl().get());
    // With -1 no entry is chosen, so there is no item whose value could be sent. The handler must
    // return quietly here, where the foreign node above raised an error.
    adapter->GetControl()->SetValue(-1);
    adapter->OnPopupChanged(&own);
    // The count covers both messages: neither the refused nor the ignored one reached the monitor.
    EXPECT_EQ(sent, 0);
}

TEST_F(PopupAdapter, MeasureFitsTheEntriesAndPlaceSetsTheRectangle) {
    AddPicture("swatch", 16);
    // The fixed-metrics font: 6 pixels a character, lines 12 high, so a popup needs its widest
    // text, 3 pixels each side and the 16-pixel arrow, and at least the 21 pixels it was made with.
    const std::string entries = "items: [{name: 'Bicubic'}, {name: 'Nearest Neighbor'}]";
    // "Nearest Neighbor" has 16 characters, so 16 * 6 + 6 + 16 = 118. "Something else" counts
    // although its entry is left out: 14 characters give 106. A colour on any entry adds 15
    // pixels. "Custom" alone needs 58 and is raised to the 60 of the control. With
    // "dynamic_layout" only the text being shown counts: 118 for the value 2, 64 for the value 1,
    // and 60 while nothing has been displayed. A picture popup takes the picture plus 6 each way,
    // and 4 more in width, or 20 with the arrow.
    const struct {
        std::string parameters;
        const char* shown; // displayed first, as a value of the entries ("" for none)
        std::int32_t width, height;
    } cases[] = {
        {"{" + entries + "}", "", 16 * 6 + 6 + 16, 21},
        {"{" + entries + ", include_custom_item: false}", "", 16 * 6 + 6 + 16, 21},
        {"{items: [{name: 'A'}], include_custom_item: false, custom_item_name: 'Something else'}", "",
         14 * 6 + 6 + 16, 21},
        {"{items: [{name: 'A'}, {name: 'B', color: {r: 1, g: 0, b: 0}}]}", "", 6 * 6 + 6 + 16 + 15, 21},
        {"{items: [{name: 'A'}]}", "", 60, 21}, // never narrower than the control
        {"{" + entries + ", dynamic_layout: true, include_custom_item: false}", "", 60, 21},
        {"{items: [{name: 'Bicubic', value: 1}, {name: 'Nearest Neighbor', value: 2}], dynamic_layout: true}",
         "2", 16 * 6 + 6 + 16, 21},
        {"{items: [{name: 'Bicubic', value: 1}, {name: 'Nearest Neighbor', value: 2}], dynamic_layout: true}",
         "1", 7 * 6 + 6 + 16, 21},
        {"{button_view: true, " + entries + "}", "", 11, 21},
        {"{image: 'swatch'}", "", 16 + 6 + 4, 16 + 6},
        {"{image: 'swatch', show_popup_arrow: true}", "", 16 + 6 + 20, 16 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters + " showing " + c.shown);
        UI_KivPopupAdapter* adapter = Popup(c.parameters);
        // Has to come before measure(), since a dynamic popup is measured from the text it shows
        // at that moment.
        if (*c.shown) adapter->display(Value(c.shown));
        tolvu::extents_t extents;
        adapter->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        EXPECT_EQ(extents.vertical.guide_set.size(), 1u) << "the text's baseline";
    }

    // A "name" gives the popup a label in front of it. Measuring then also reports a horizontal
    // guide, which the cases above do not look at.
    UI_KivPopupAdapter* labelled = Popup("{name: 'Resample:', " + entries + "}");
    ASSERT_TRUE(labelled->GetTextLabel());
    EXPECT_EQ(labelled->GetTextLabel()->GetValue(), u"Resample:");
    tolvu::extents_t extents;
    labelled->measure(extents);
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    // The guide is the width set aside for the label. The layout may line up several such guides,
    // so place() takes the column from its argument, as the lines below do.
    const std::int32_t column = extents.horizontal.guide_set[0];
    EXPECT_EQ(extents.horizontal.length, 16 * 6 + 6 + 16 + column) << "the control after the label column";

    // Filled in by hand as a layout would do it: position, length, and the guides that measure()
    // reported. The horizontal guide carries the label column and the vertical one the baseline.
    tolvu::place_data_t place;
    place.horizontal.position = 5;
    place.horizontal.length = 200;
    place.vertical.position = 7;
    place.vertical.length = 21;
    place.horizontal.guide_set.push_back(column);
    place.vertical.guide_set.push_back(extents.vertical.guide_set[0]);
    labelled->place(place);
    const ui::RectT<float> r = labelled->GetControl()->UI_GetLocalRectF(true);
    // The 200 pixels are shared out: the label column comes off the left and the control takes the
    // rest. The vertical position and length pass through unchanged.
    EXPECT_EQ(r.x, 5 + column);
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.width, 200 - column);
    EXPECT_EQ(r.height, 21);
}

TEST_F(PopupAdapter, TheLabelTakesTheNameAndFollowsTheControl) {
    UI_KivPopupAdapter* adapter = Popup("{name: '&Mode', items: [{name: 'A'}]}");
    ASSERT_TRUE(adapter->GetTextLabel());
    EXPECT_EQ(adapter->GetTextLabel()->GetValue(), u"Mode");
    // The "&" is taken out of the text and marks the letter after it, here the M at index 0.
    EXPECT_EQ(adapter->GetTextLabel()->GetMnemonicForDisplay(), 0);
    // The state is changed on the control directly and not through the adapter, so the label must
    // be following the control itself.
    adapter->GetControl()->UI_SetEnabled(false);
    EXPECT_FALSE(adapter->GetTextLabel()->UI_IsEnabled()) << "the label takes the control's state";
    adapter->GetControl()->UI_SetEnabled(true);
    EXPECT_TRUE(adapter->GetTextLabel()->UI_IsEnabled());
    // The other route: the adapter's own enable() has to reach the control.
    adapter->enable(false);
    EXPECT_TRUE(adapter->GetControl()->IsDisabled());
}

// The number edits' unit popup: a standard popup listing the units' names, the first chosen.
struct unit_t {
    // A type declared here with nothing but a name is enough, which shows that the constructor
    // asks no more of a unit than this member.
    std::string name;
};

TEST_F(PopupAdapter, TheUnitPopupListsTheUnitsAndChoosesTheFirst) {
    // Built without Popup(), because this constructor takes a list of units in place of
    // parameters.
    auto* adapter = new UI_KivPopupAdapter(
        std::vector<unit_t>{{"Pixels"}, {"$$$/test/Percent=Percent"}, {"Inches"}}, parent, *token);
    holder->InsertAdapter(adapter);
    const ui::UI_Popup& popup = *adapter->GetControl();
    EXPECT_EQ(KindOf(popup), "popup type 0");
    ASSERT_EQ(popup.GetItemCount(), 3u);
    EXPECT_EQ(popup.GetItemText(1), u"Percent");
    // There is no custom entry in this menu, so index 0 is the first unit itself.
    EXPECT_EQ(popup.GetValue(), 0);
    EXPECT_EQ(popup.UI_GetLocalRectF(false).width, 60);
    EXPECT_EQ(popup.UI_GetParentNode(), top.get());
    EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl());
    EXPECT_TRUE(adapter->GetItems().empty()) << "its owner reads the control";

    // The same through the maker the number edits call.
    unit_popup_t made = MakePopupForUnits({"Points", "Picas"}, parent, *token);
    ASSERT_TRUE(made.adapter);
    ASSERT_TRUE(made.control);
    // The holder takes over the adapter, and made.adapter is empty from here on. The control and
    // the measure function are still used below, so neither may go through that pointer.
    holder->InsertAdapter(made.adapter.release());
    EXPECT_EQ(made.control->GetItemCount(), 2u);
    EXPECT_EQ(made.control->GetValue(), 0);
    tolvu::extents_t extents;
    made.measure(extents);
    // "Points" needs 6 * 6 + 6 + 16 = 58 pixels, which is raised to the 60 the control was made
    // with.
    EXPECT_EQ(extents.horizontal.length, 60) << "measured from its entries, without a custom text";
}

} // namespace
} // namespace adapter_test
