// The combo box adapter over the editable popup: what its parameters set, what a displayed text
// selects or shows, what a choice or typing sends, how a new item list keeps the text, how a bad
// list leaves everything as it was, and how the row measures and places.

#include <string>
#include <vector>

#include "adapters/value/UI_KivComboBoxAdapter.hpp"
#include "choice_test_support.hpp"
#include "hosting/CellAttachment.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/type_info.hpp"

namespace adapter_test {
namespace {

using Texts = std::vector<std::string>;

// Entry indices run from 0 to 3 in this order. The odd records are there on purpose: "Medium" has
// an empty value, the third name is localizable, and the fourth item's name equals the first
// item's value, so tests can tell which item a lookup finds first.
constexpr const char* kItems = "[{name: 'Small', value: 's'}, {name: 'Medium', value: ''}, "
                               "{name: '$$$/test/Combo/Large=Large', value: 'l'}, {name: 's', value: 'dup'}]";

// Drives a combo box from both ends: display() and Set() push text and item lists in as a bound
// cell would, while the simulated user chooses and types, and what the adapter then passes out is
// collected in one shared record. The adapter's own text, the popup's entries and that record are
// compared after each step.
class ComboBoxAdapter : public AdapterTest {
protected:
    // The "sizes" cell repeats the first two records of kItems; tests with "items: @sizes" fill
    // their popup from it and replace the list through Set().
    ComboBoxAdapter()
        : AdapterTest(
              "sheet s { interface: sizes: [{name: 'Small', value: 's'}, {name: 'Medium', value: ''}]; "
              "text: 'x'; }") {}

    // The setter is attached only after construction, so nothing done while the adapter is made
    // can show up in the record. A test that calls Make directly gets neither setter nor layout
    // and has to call Lay itself before it clicks.
    UI_KivComboBoxAdapter* Combo(const std::string& text) {
        UI_KivComboBoxAdapter* adapter = Make<UI_KivComboBoxAdapter>(Parameters(text), "combobox");
        adapter->monitor(sent.setter());
        Lay(*adapter, 10, 10);
        return adapter;
    }
    /// Opens the menu by its arrow and chooses the entry of that text.
    void Choose(UI_KivComboBoxAdapter& adapter, const qircore::UString& entry) {
        // The choice has to be lined up before the click, because the click opens the menu that
        // takes it.
        user.ChooseMenuItem(entry);
        // Aim for the middle of the arrow; the rest of the face is an edit field, where a click
        // would not open the menu.
        const ui::RectT<float> arrow = adapter.GetControl()->GetArrowRect();
        user.ClickAt(adapter.GetControl().get(), {arrow.x + arrow.width / 2, arrow.y + arrow.height / 2});
    }
    /// Selects the field's text and types over it.
    void Type(UI_KivComboBoxAdapter& adapter, const std::string& text) {
        // With everything selected, the first typed character replaces the old text. A following
        // bare TypeText continues where this one stopped, which the typing test uses to finish a
        // word.
        adapter.GetControl()->EditSelectAll();
        user.TypeText(text);
    }
    // Writes the cell and updates the model in one go, so an adapter attached to the cell has
    // reacted when this returns. An exception raised by that adapter comes out here.
    void Set(const char* cell, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(cell), value);
    }

    // Take() hands over what was sent since the previous Take() and empties the record. All
    // adapters made by Combo() in a test write to this one record, so leftovers must be taken
    // before another adapter is checked.
    sent_t<std::string> sent;
    ui::UserSimulator user{manager.get()};
};

TEST_F(ComboBoxAdapter, TheRowHoldsTheLabelAndTheEditablePopup) {
    UI_KivComboBoxAdapter* adapter = Combo("{name: 'Si&ze:', items: " + std::string(kItems) + "}");
    const ui::UI_Popup& popup = *adapter->GetControl();
    EXPECT_TRUE(popup.IsEditable());
    EXPECT_EQ(popup.GetPopupType(), 1);
    EXPECT_FALSE(popup.GetConstructorFlag());
    EXPECT_EQ(adapter->GetComposite()->GetPlacement(), 2u) << "a row";
    ASSERT_TRUE(adapter->GetTextLabel());
    EXPECT_EQ(adapter->GetTextLabel()->GetValue(), u"Size:");
    EXPECT_EQ(adapter->GetName(), u"Size:") << "the name without its mnemonic marker";
    EXPECT_EQ(adapter->GetTextLabel()->UI_GetParentNode(), adapter->GetComposite().get());
    EXPECT_EQ(popup.UI_GetParentNode(), adapter->GetComposite().get());
    EXPECT_EQ(adapter->GetComposite()->GetPartAlignment(&popup), ui::UI_Composite::kPartAlignFill);
    EXPECT_EQ(adapter->GetComposite()->UI_GetParentNode(), top.get());
    EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), adapter->GetControl())
        << "the popup is the registered control, not the row";
    EXPECT_EQ(popup.UI_GetNodeID(), qircore::UTF16to8(adapter->GetIdentifier()));
    EXPECT_TRUE(popup.GetShouldUseCustomDrawnMenu());
    EXPECT_EQ(popup.GetIconMenuParameters().includeVerticalSeparator, false);
    EXPECT_TRUE(popup.GetWantsKeyboardFocus());
    EXPECT_FALSE(popup.GetSuppressFocusDrawing());
    // The entries are the localized names; the first is chosen.
    ASSERT_EQ(popup.GetItemCount(), 4u);
    EXPECT_EQ(popup.GetItemText(2), u"Large");
    EXPECT_EQ(popup.GetValue(), 0);
    EXPECT_EQ(popup.GetValueString(), u"Small");
    // The popup already shows its first entry while the adapter's own text is still empty. The two
    // agree only after the first text that differs from the empty one is displayed or chosen.
    EXPECT_EQ(adapter->GetCurrentText(), "") << "nothing was shown or sent yet";
}

// Each row changes the defaults of the first. Ten characters give 10 x 12 + 30 = 150 and five give
// 5 x 12 + 30 = 90, while a minimum of zero counts as none. A value of the wrong kind is ignored,
// not raised: a string where a name is expected, 0 for a boolean, or text for a number. An unknown
// name keeps the default too, so @middle means nothing for alignment but is a truncation mode.
TEST_F(ComboBoxAdapter, TheParametersSetThePopup) {
    const struct {
        const char* parameters;
        float width;         // the popup's width as made (60, or the minimum width in characters)
        float maximum;       // its maximum width (0: none)
        std::uint32_t limit; // its maximum characters
        bool borderNever, suppressFocus, customMenu;
        int alignment, truncation;
    } cases[] = {
        {"{}", 60, 0, 0, false, false, true, 0, 2},
        // 12 pixels a character ("00" is one character's width) and 30 for the arrow and insets.
        {"{popup_minimum_width_chars: 10}", 150, 0, 0, false, false, true, 0, 2},
        {"{popup_minimum_width_chars: 0}", 60, 0, 0, false, false, true, 0, 2},
        {"{popup_maximum_width_chars: 5}", 60, 90, 0, false, false, true, 0, 2},
        {"{max_characters: 8}", 60, 0, 8, false, false, true, 0, 2},
        {"{show_border: false}", 60, 0, 0, true, false, true, 0, 2},
        {"{show_border: true}", 60, 0, 0, false, false, true, 0, 2},
        {"{wants_focus: false}", 60, 0, 0, false, true, true, 0, 2},
        {"{useCustomMenu: false}", 60, 0, 0, false, false, false, 0, 2},
        {"{text_alignment: @right}", 60, 0, 0, false, false, true, 2, 2},
        {"{text_alignment: @center}", 60, 0, 0, false, false, true, 1, 2},
        {"{text_alignment: 'right'}", 60, 0, 0, false, false, true, 0, 2},
        {"{text_alignment: @middle}", 60, 0, 0, false, false, true, 0, 2},
        {"{text_truncation: @none}", 60, 0, 0, false, false, true, 0, 0},
        {"{text_truncation: @end}", 60, 0, 0, false, false, true, 0, 1},
        {"{text_truncation: 'none'}", 60, 0, 0, false, false, true, 0, 2},
        {"{text_truncation: @middle}", 60, 0, 0, false, false, true, 0, 3},
        {"{show_border: 0, useCustomMenu: 'no', max_characters: 'eight'}", 60, 0, 0, false, false, true, 0,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        const ui::UI_Popup& popup = *Make<UI_KivComboBoxAdapter>(Parameters(c.parameters))->GetControl();
        // No layout has run, so this is the size given at construction. A maximum width does not
        // touch it: five characters leave it at 60 and only set the limit of 90.
        EXPECT_EQ(popup.UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, c.width, 21}));
        EXPECT_EQ(popup.GetPopupMaximumWidth(), c.maximum);
        EXPECT_EQ(popup.GetMaximumCharacters(), c.limit);
        // The sense is inverted: "show_border: false" turns this flag on, and true leaves it off
        // like the default.
        EXPECT_EQ(popup.ShouldDisplayBorderNever(), c.borderNever);
        EXPECT_EQ(popup.GetSuppressFocusDrawing(), c.suppressFocus);
        // One parameter drives both focus settings, so they must be opposites in every row.
        EXPECT_EQ(popup.GetWantsKeyboardFocus(), !c.suppressFocus);
        EXPECT_EQ(popup.GetShouldUseCustomDrawnMenu(), c.customMenu);
        EXPECT_EQ(popup.GetTextAlignment(), c.alignment);
        EXPECT_EQ(popup.GetTextTruncation(), c.truncation);
    }
    const ui::UI_Popup& sized =
        *Make<UI_KivComboBoxAdapter>(Parameters("{font_size: 15, theme_font_size: @small}"))->GetControl();
    EXPECT_EQ(sized.GetFontSize(), 15) << "the custom size wins over the size identifier";
    // The identifier is still stored on the popup although the custom size overrides it.
    EXPECT_EQ(sized.GetFontSizeId(), 1);
}

// Items are tried one after the other, each by name and by value; "s" therefore stops at item 0,
// whose value it is, and never gets to item 3, whose name it is. The rows share one adapter and
// depend on their order: the empty text selects "Medium" only because "Huge" was displayed before
// it. On a new adapter it would equal the starting text and be ignored.
TEST_F(ComboBoxAdapter, ADisplayedTextSelectsByNameOrValueElseShowsFreeText) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: " + std::string(kItems) + "}");
    const ui::UI_Popup& popup = *adapter->GetControl();
    const struct {
        const char* text;
        std::int32_t selected;
        const char16_t* shown;
    } cases[] = {
        {"Medium", 1, u"Medium"},                    // a name
        {"s", 0, u"Small"},                          // the first item's value before the fourth item's name
        {"dup", 3, u"s"},                            // a value
        {"l", 2, u"Large"},                          // the value of a localizable name
        {"Large", -2, u"Large"},                     // its translation is no name as written: free text
        {"$$$/test/Combo/Large=Large", 2, u"Large"}, // the name as written is
        {"Huge", -1, u"Huge"},                       // free text
        {"", 1, u"Medium"},                          // an empty value equals the empty text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        adapter->display(c.text);
        // The adapter keeps the text as it was displayed, not the entry it led to: "l" shows
        // "Large" but stays "l".
        EXPECT_EQ(adapter->GetCurrentText(), c.text);
        // -2 is this table's mark for an index that is not checked. The free text "Large" reads
        // the same as the translated entry, so only the shown text is compared.
        if (c.selected != -2) {
            EXPECT_EQ(popup.GetValue(), c.selected);
        }
        EXPECT_EQ(popup.GetValueString(), c.shown);
    }
    EXPECT_TRUE(sent.Take().empty()) << "a display sends nothing";

    // Two items with one value: the first is selected.
    UI_KivComboBoxAdapter* twins = Combo("{items: [{name: 'A', value: 'v'}, {name: 'B', value: 'v'}]}");
    twins->display("v");
    EXPECT_EQ(twins->GetControl()->GetValue(), 0);
}

// display() compares the new text with the adapter's own text, not with what the popup shows. An
// echo from the bound cell thus cannot disturb the field.
TEST_F(ComboBoxAdapter, AnEqualTextLeavesThePopupAlone) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: " + std::string(kItems) + "}");
    ui::UI_Popup& popup = *adapter->GetControl();
    // The first display of the empty text changes nothing: the first item stays chosen.
    adapter->display("");
    // The empty text would select "Medium" by its empty value if a lookup took place, so index 0
    // proves that none did.
    EXPECT_EQ(popup.GetValue(), 0);
    EXPECT_EQ(popup.GetValueString(), u"Small");
    adapter->display("Huge");
    // Changes the popup behind the adapter's back; its own text remains "Huge", so a second
    // display that got through would overwrite "Other" and be noticed.
    popup.SetValueString(u"Other", false);
    adapter->display("Huge");
    EXPECT_EQ(popup.GetValueString(), u"Other") << "the same text again does not reach the popup";
}

// The menu entry's index picks the record, and the record's value is sent, or its name as written
// when the value is empty. The result is compared with the adapter's current text first, which is
// why the second "Large" sends nothing.
TEST_F(ComboBoxAdapter, AChoiceSendsTheItemsValueOrItsName) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: " + std::string(kItems) + "}");
    adapter->display("Huge"); // what a bound cell shows first
    const struct {
        const char16_t* entry;
        Texts sent;
    } cases[] = {
        {u"Medium", {"Medium"}},                 // an empty value sends the name
        {u"Large", {"l"}},       {u"Large", {}}, // the text shown already
        {u"Small", {"s"}},       {u"s", {"dup"}},
    };
    // The order of the rows matters, since each choice is measured against the text left by the
    // one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.entry));
        Choose(*adapter, c.entry);
        EXPECT_EQ(sent.Take(), c.sent);
    }
    // The echo of a choice leaves the popup alone, and a later display of the sent name selects
    // the same item.
    Choose(*adapter, u"Medium");
    // The last row left the text at "dup", so choosing "Medium" is a change again and is sent.
    EXPECT_EQ(sent.Take(), Texts{"Medium"});
    adapter->GetControl()->SetValueString(u"Untouched", false);
    adapter->display("Medium");
    EXPECT_EQ(adapter->GetControl()->GetValueString(), u"Untouched");
    // Moves the text away from "Medium" first; otherwise the next display would be dropped as
    // equal and the lookup by name would not run.
    adapter->display("s");
    adapter->display("Medium");
    EXPECT_EQ(adapter->GetControl()->GetValue(), 1);
}

TEST_F(ComboBoxAdapter, TypingSendsTheTextWhileTheUserTypesOrWhenTheEditEnds) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: " + std::string(kItems) + "}");
    adapter->display("Start");
    Type(*adapter, "Hi");
    EXPECT_EQ(sent.Take(), (Texts{"H", "Hi"})) << "every change while the user types";
    // The commit offers "Hi" once more, which equals the text sent last and is dropped.
    user.PressKey(ui::kKeyReturn);
    EXPECT_TRUE(sent.Take().empty()) << "the commit of an unchanged text";
    // A typed text that is an entry's text chooses that entry: its value is sent.
    Type(*adapter, "Smal");
    // Discards the partial texts, leaving only the effect of the final letter to be checked.
    sent.Take();
    user.TypeText("l");
    // Completing "Small" sends the value of entry 0, not the five typed letters, so typing an
    // entry and choosing it have the same result.
    EXPECT_EQ(sent.Take(), Texts{"s"});
    user.PressKey(ui::kKeyEscape);
    // The bound cell has followed the typing to "s" by now, so putting "Hi" back in the field
    // alone would leave the two apart; the old text must be sent as well.
    EXPECT_EQ(sent.Take(), Texts{"Hi"}) << "Escape puts back the text the typing started from";

    UI_KivComboBoxAdapter* quiet = Combo("{notify_interactive: false, items: " + std::string(kItems) + "}");
    quiet->display("Start");
    Type(*quiet, "Hello");
    EXPECT_TRUE(sent.Take().empty());
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent.Take(), Texts{"Hello"}) << "only the finished change";
    // A choice from the menu is a finished change, so it is sent even with interactive
    // notification off.
    Choose(*quiet, u"Large");
    EXPECT_EQ(sent.Take(), Texts{"l"});
}

// An adapter without a monitor still has to record the choice, so that its text and the popup
// agree when something is displayed later.
TEST_F(ComboBoxAdapter, WithoutASetterAChangeOnlyTakesTheText) {
    UI_KivComboBoxAdapter* adapter =
        Make<UI_KivComboBoxAdapter>(Parameters(std::string("{items: ") + kItems + "}"));
    Lay(*adapter);
    Choose(*adapter, u"Large");
    EXPECT_EQ(adapter->GetCurrentText(), "l");
}

TEST_F(ComboBoxAdapter, ANodeThatIsNoPopupRaisesTheToolkitsError) {
    UI_KivComboBoxAdapter* adapter = Combo("{}");
    // The message carries the view's top node, which is no popup. The handler converts the
    // message's node, so a foreign node ends in an exception instead of being read as a popup.
    ui::UI_ControlChangedMessage message(top.get());
    ExpectInvalidTypeConversion([&] { adapter->OnControlChanged(&message); });
}

// A literal that is missing or is not a list counts as no items. This differs from a cell: there a
// value that is not a list raises bad_cast.
TEST_F(ComboBoxAdapter, ItemsThatAreNoneGiveAnEmptyListAndFreeText) {
    for (const char* items : {"{}", "{items: 3}", "{items: 'Small'}"}) {
        SCOPED_TRACE(items);
        UI_KivComboBoxAdapter* adapter = Combo(items);
        EXPECT_EQ(adapter->GetControl()->GetItemCount(), 0u);
        adapter->display("Small");
        // With no entries no text can match, so even "Small" ends at index -1 and is shown as
        // typed.
        EXPECT_EQ(adapter->GetControl()->GetValue(), -1);
        EXPECT_EQ(adapter->GetControl()->GetValueString(), u"Small");
    }
}

// Once there is a list, its records are strict: each needs a name and a value, and both must be
// strings. A missing field is read as empty_t, and a name such as @a is not accepted in place of a
// string.
TEST_F(ComboBoxAdapter, BadItemsRaiseBadCast) {
    const struct {
        const char* items;
        const char* error;
    } cases[] = {
        {"[{name: 'A', value: 'a'}, 3]",
         "bad_cast: double -> closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,"
         "any_regular_t:version_1:tolvu>"},
        {"[{name: 'A'}]", "bad_cast: empty_t:version_1:tolvu -> string_t:version_1:tolvu"},
        {"[{name: @a, value: 'a'}]", "bad_cast: name_t:version_1:tolvu -> string_t:version_1:tolvu"},
        {"[{value: 'a'}]", "bad_cast: empty_t:version_1:tolvu -> string_t:version_1:tolvu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        // A plain try block is used because the message is compared as well as the type; it tells
        // the found type from the wanted one.
        try {
            Make<UI_KivComboBoxAdapter>(Parameters(std::string("{items: ") + c.items + "}"));
            FAIL() << "no error";
        } catch (const tolvu::bad_cast& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(ComboBoxAdapter, ItemsFromACellAreRefilledAndKeepTheShownText) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: @sizes}");
    ui::UI_Popup& popup = *adapter->GetControl();
    ASSERT_EQ(popup.GetItemCount(), 2u) << "filled from the cell at once";
    adapter->display("s");
    EXPECT_EQ(popup.GetValue(), 0);

    // The new list has an item of that value: it is selected there.
    Set("sizes", Value("[{name: 'Tiny', value: 't'}, {name: 'Small', value: 's'}]"));
    ASSERT_EQ(popup.GetItemCount(), 2u);
    EXPECT_EQ(popup.GetItemText(0), u"Tiny");
    EXPECT_EQ(popup.GetValue(), 1);
    EXPECT_EQ(adapter->GetCurrentText(), "s");
    // It has none: the text stays as free text.
    Set("sizes", Value("[{name: 'Huge', value: 'h'}]"));
    EXPECT_EQ(popup.GetValue(), -1);
    // The field now reads "s" instead of "Small", because the name belonged to a record that is
    // gone.
    EXPECT_EQ(popup.GetValueString(), u"s");
    EXPECT_EQ(adapter->GetCurrentText(), "s");
    Choose(*adapter, u"Huge");
    // The single "h" also shows that neither of the two refills sent anything, as nothing was
    // taken before this.
    EXPECT_EQ(sent.Take(), Texts{"h"}) << "a choice maps to the new list";
    EXPECT_TRUE(sent.Take().empty());
}

// A new list must be converted completely before the old one is given up. The first bad list
// starts with a good record, so an adapter that replaced items as it went would leave "Tiny"
// behind.
TEST_F(ComboBoxAdapter, ABadListFromACellLeavesTheListTheEntriesAndTheText) {
    UI_KivComboBoxAdapter* adapter = Combo("{items: @sizes}");
    adapter->display("s");
    for (const char* bad : {"[{name: 'Tiny', value: 't'}, {name: 'Bad', value: 3}]", "'no list'"}) {
        SCOPED_TRACE(bad);
        // The error travels through the cell update to whoever set the cell, while the adapter
        // stays usable.
        EXPECT_THROW(Set("sizes", Value(bad)), tolvu::bad_cast);
        // The adapter's records and the popup's entries are two lists tied together by index. Both
        // are checked, since replacing just one would make a choice send the wrong item.
        ASSERT_EQ(adapter->GetItems().size(), 2u);
        EXPECT_EQ(adapter->GetItems()[0].name, "Small");
        ASSERT_EQ(adapter->GetControl()->GetItemCount(), 2u);
        EXPECT_EQ(adapter->GetControl()->GetItemText(1), u"Medium");
        EXPECT_EQ(adapter->GetCurrentText(), "s");
    }
    // Records and entries still agree: the second entry sends the second item's name.
    Choose(*adapter, u"Medium");
    EXPECT_EQ(sent.Take(), Texts{"Medium"});
}

TEST_F(ComboBoxAdapter, TheHostsNodeIsTakenWhenItIsAPopupAndStartsWithNothingChosen) {
    boost::intrusive_ptr<ui::UI_Node> offered;
    // The factory hands out a bare pointer, and the local variable keeps the node alive. It is
    // captured by reference, so assigning another node changes what the next Combo() is offered.
    token->client_node_factory = [&](const name_t&, const dictionary_t&, const WidgetNode&,
                                     const FactoryToken&) { return offered.get(); };
    offered = new ui::UI_SubView();
    // The offered subview cannot serve as a popup, so the adapter makes its own, which starts at
    // its first entry.
    UI_KivComboBoxAdapter* own = Combo(std::string("{items: ") + kItems + "}");
    EXPECT_TRUE(own->GetControl()->IsEditable());
    EXPECT_EQ(own->GetControl()->GetValue(), 0);
    offered = new ui::UI_Popup(1, false);
    UI_KivComboBoxAdapter* hosts = Combo(std::string("{items: ") + kItems + "}");
    EXPECT_EQ(hosts->GetControl().get(), offered.get());
    // The items are filled in here too, but nothing is selected, unlike index 0 in a popup the
    // adapter made itself.
    EXPECT_EQ(hosts->GetControl()->GetValue(), -1);
}

// "Small" needs 5 x 6 + 6 + 16 = 52 and is raised to 60; "Extra large" needs 11 x 6 + 6 + 16 = 88.
// A minimum of ten characters lifts that to 150, and a maximum of one character cuts it to 12 + 30
// = 42, so the maximum wins even over the usual 60.
TEST_F(ComboBoxAdapter, TheRowMeasuresThePopupAndPlacesItRightOfTheLabel) {
    // Fixed metrics: 6 pixels a character, lines 12 high. The face fits the widest entry (or the
    // value string), the insets (2 x 3) and the arrow (16), at least 60; 21 high.
    const struct {
        const char* parameters;
        std::int32_t width, height;
    } cases[] = {
        {"{items: [{name: 'Small', value: ''}]}", 60, 21},
        {"{items: [{name: 'Extra large', value: ''}]}", 66 + 6 + 16, 21},
        {"{popup_minimum_width_chars: 10, items: [{name: 'Extra large', value: ''}]}", 150, 21},
        {"{popup_maximum_width_chars: 1, items: [{name: 'Extra large', value: ''}]}", 42, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        tolvu::extents_t extents;
        Make<UI_KivComboBoxAdapter>(Parameters(c.parameters))->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        EXPECT_TRUE(extents.horizontal.guide_set.empty()) << "no label column";
        EXPECT_EQ(extents.vertical.guide_set.size(), 1u) << "the baseline";
    }

    UI_KivComboBoxAdapter* labelled = Make<UI_KivComboBoxAdapter>(Parameters("{name: 'Size:'}"));
    tolvu::extents_t extents;
    labelled->measure(extents);
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(extents.horizontal.guide_set[0], 30) << "the label column: 'Size:' is 30 wide";
    EXPECT_EQ(extents.horizontal.length, 30 + 60);
    tolvu::place_data_t place;
    // The row gets 120 pixels starting at 10, and the measured guides are passed back unchanged.
    // The label column takes 30 of them, leaving 120 - 30 = 90 for the popup, which fills the
    // rest.
    place.horizontal = {120, 10, {}, extents.horizontal.guide_set};
    place.vertical = {21, 40, {}, extents.vertical.guide_set};
    labelled->place(place);
    EXPECT_EQ(labelled->GetComposite()->UI_GetLocalRectF(true), (ui::RectT<float>{10, 40, 120, 21}));
    EXPECT_EQ(labelled->GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{30, 0, 90, 21}))
        << "in the row's coordinates, right of the label column";
    EXPECT_EQ(labelled->GetTextLabel()->UI_GetLocalRectF(true).x, 0);
}

TEST_F(ComboBoxAdapter, APopupThatOutlivesItsAdapterCallsNothing) {
    // This reference keeps the popup alive after its adapter; the adapter pointer itself must not
    // be used once the view is released.
    const boost::intrusive_ptr<ui::UI_Popup> kept =
        Combo(std::string("{items: ") + kItems + "}")->GetControl();
    token.reset();
    UI_KivManager::Instance().ReleaseKivResources(u"view");
    // These are the steps of Choose(), written out because that helper needs a living adapter.
    user.ChooseMenuItem(u"Large");
    const ui::RectT<float> arrow = kept->GetArrowRect();
    user.ClickAt(kept.get(), {arrow.x + arrow.width / 2, arrow.y + arrow.height / 2});
    // The popup still works by itself and selects "Large", so the empty record below comes from
    // the cut connection, not from a click that missed.
    EXPECT_EQ(kept->GetValue(), 2);
    EXPECT_TRUE(sent.Take().empty());
}

} // namespace
} // namespace adapter_test
