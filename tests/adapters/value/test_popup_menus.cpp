// Popups in views built from Kiv text: the menu made from "items", a popup and its cell kept in
// step both ways, action entries reaching the host or a cell, entries that follow cells of their
// own, "disabled_items", and a menu rebuilt from an "items" cell.

#include <string>
#include <vector>

#include "button_test_support.hpp"
#include "qirui/UI_Popup.hpp"

namespace button_test {
namespace {

// Only "popup" goes to the default factory, so the popups under test are the real ones. Every
// other widget of the layout, such as the dialog, still comes from the test factory.
WidgetNode popup_factory(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token) {
    if (name == name_t("popup")) return DefaultWidgetFactory(name, parameters, parent, token);
    return test_factory(name, parameters, parent, token);
}

// The cells have separate jobs. "unit" and "c" are bound to popups, "target" is only written to,
// "list" and "off" feed "items" and "disabled_items", and "result" is a computed value for an
// entry to send. The invariant holds while a is above 0, so setting a to -1 is how a test makes
// the entries bound to it fail.
const char* const kModel = R"(sheet s {
    interface: unit: @pixels; a: 1; c: 10; target: 0;
        list: [{name: "Small", value: 1}, {name: "Large", value: 2}];
        off: [];
    output: result <== {unit: unit, a: a, c: c};
    invariant: positive <== a > 0;
})";

// Each test joins one popup to the model sheet and works it from both ends: Choose() acts as the
// user and Set() as a change in the sheet.
class PopupMenus : public ButtonTest {
protected:
    PopupMenus() { UseWidgetFactory(&popup_factory); }

    /// A view of one dialog holding `popup` (Kiv text of its parameters) over the model sheet.
    ui::UI_Popup& Popup(const std::string& parameters) {
        // The identifier is fixed so that the control can be found again once the view is built.
        // The comma is added only when parameters follow, which keeps the layout text valid for an
        // empty string.
        View("layout l { view dialog() { popup(identifier: 'p'" +
                 (parameters.empty() ? "" : ", " + parameters) + "); } }",
             model);
        return *Control<ui::UI_Popup>("p");
    }
    /// The user opens the popup and chooses the entry with that text.
    void Choose(ui::UI_Popup& popup, const char16_t* text) {
        // The choice is left with the simulator before the click that opens the menu and uses it
        // up.
        user.ChooseMenuItem(qircore::UString(text));
        user.Click(&popup);
    }
    void Set(const char* cell, const char* value) {
        // Setting the cell is not enough: the popup hears of the new value during recalculate().
        // An error raised while the popup takes the value comes out of this call, and the tests of
        // bad lists rely on that.
        model->set_input_cell(name_t(cell), evaluate_serialization(tolvu::string_t(value)));
        model->recalculate();
    }
    // Reads the sheet and not the popup, so a test sees what really arrived in the cell.
    any_regular_t Cell(const char* cell) { return model->lookup_variable(name_t(cell)); }
    static any_regular_t Value(const char* text) { return evaluate_serialization(tolvu::string_t(text)); }

    /// The entries as "text" ("-" for a separator), with "(off)" for a disabled one.
    static std::vector<std::string> Entries(const ui::UI_Popup& popup) {
        // The parts always come in the order text, icon, colour, "(off)". The colour stands for
        // its alpha only, cut to three characters: 0.5 prints as "0.500000" and becomes "0.5".
        std::vector<std::string> out;
        for (const ui::UI_PopupItem& item : popup.GetItems()) {
            std::string text = item.IsSeparator() ? "-" : qircore::UTF16to8(item.text);
            if (!item.icon.empty()) text += " icon " + qircore::UTF16to8(item.icon);
            if (item.hasColor) text += " colour " + std::to_string(item.color.alpha).substr(0, 3);
            if (!item.enabled) text += " (off)";
            out.push_back(text);
        }
        return out;
    }

    // A member initializer, so the sheet exists before the constructor body runs and before a test
    // can build a view over it.
    std::shared_ptr<tolvu::sheet_t> model = Sheet(kModel);
    ui::UserSimulator user;
};

using Lines = std::vector<std::string>;

TEST_F(PopupMenus, TheMenuIsTheCustomEntryASeparatorAndTheItems) {
    // The table also fixes the finer rules. An entry named "-" becomes a separator and loses its
    // icon. An icon of none, as a name or as a string, means no icon, and one that is a number is
    // ignored. A colour needs r, g and b as numbers, or the entry has no colour; a missing alpha
    // counts as 1. If "items" is missing or is no array, the menu stays empty, without even the
    // custom entry.
    const struct {
        const char* parameters;
        Lines entries;
    } cases[] = {
        {"items: [{name: 'One'}, {name: 'Two'}]", {"Custom (off)", "-", "One", "Two"}},
        {"items: [{name: 'One'}, {name: 'Two'}], include_custom_item: false", {"One", "Two"}},
        {"items: [{name: 'One'}], custom_item_name: '$$$/test/Other=Other'", {"Other (off)", "-", "One"}},
        {"items: [{name: '-', value: 1, icon: 'x'}, {name: '$$$/test/Big=Big'}], include_custom_item: false",
         {"-", "Big"}},
        {"items: [{name: 'A', icon: @none}, {name: 'B', icon: 'none'}, {name: 'C', icon: @brush}, "
         "{name: 'D', icon: 'pen'}, {name: 'E', icon: 3}], include_custom_item: false",
         {"A", "B", "C icon brush", "D icon pen", "E"}},
        {"items: [{name: 'R', color: {r: 1, g: 0}}, {name: 'G', color: {r: 0, g: 1, b: 0}}, "
         "{name: 'H', color: {r: 0, g: 1, b: 0, a: 0.5}}, {name: 'I', color: {r: 0, g: '1', b: 0}}], "
         "include_custom_item: false",
         {"R", "G colour 1.0", "H colour 0.5", "I"}},
        {"items: @list", {"Custom (off)", "-", "Small", "Large"}},
        {"items: 'none'", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(Entries(Popup(c.parameters)), c.entries);
    }
}

// The view's error carries the cast's text, located in the script.
TEST_F(PopupMenus, AnItemThatIsNoDictionaryOrHasNoTextNameFailsTheView) {
    // In order: an element that is no dictionary, a missing name, a name that is not a string, and
    // a cell holding a number in place of an array.
    const struct {
        const char* items;
        const char* error;
    } cases[] = {
        {"[1]", "bad_cast: double -> closed_hash_map"},
        {"[{value: 1}]", "bad_cast: empty_t"},
        {"[{name: @n}]", "bad_cast: name_t"},
        {"@a", "bad_cast: double -> vector"}, // an items cell that holds no array
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        try {
            Popup(std::string("items: ") + c.items);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // rfind() with position 0 only tests whether the message starts with the text. What
            // follows it, the place in the script, is left out of the comparison.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

TEST_F(PopupMenus, ThePopupAndItsCellStayInStep) {
    // Entries: Custom 0, its separator 1, Pixels 2, Percent 3 and Ratio 4. The cell starts as
    // @pixels, hence the 2 below.
    ui::UI_Popup& popup = Popup("bind: @unit, items: [{name: 'Pixels', value: @pixels}, "
                                "{name: 'Percent', value: @percent}, {name: 'Ratio', value: 0.5}]");
    EXPECT_EQ(popup.GetValue(), 2) << "the cell's value at once";

    // The user's choice -> the value sent to the cell.
    const struct {
        const char16_t* choice;
        const char* cell;
    } choices[] = {
        {u"Percent", "@percent"}, {u"Ratio", "0.5"}, {u"Pixels", "@pixels"}, {u"Custom", "@pixels"}};
    // The order of the cases matters for the last one: Custom is disabled, so choosing it must
    // leave the @pixels that the choice before it wrote.
    for (const auto& c : choices) {
        SCOPED_TRACE(qircore::UTF16to8(c.choice));
        Choose(popup, c.choice);
        EXPECT_EQ(Cell("unit"), Value(c.cell));
    }

    // The cell's value -> the entry shown.
    const struct {
        const char* value;
        std::int32_t selected;
    } shown[] = {{"@percent", 3}, {"0.5", 4}, {"@inches", 0}, {"'percent'", 0}, {"@pixels", 2}};
    // Neither @inches nor the string 'percent' equals the value of an entry, so both show the
    // custom entry at 0. The string has the right letters but is not the name @percent.
    for (const auto& s : shown) {
        SCOPED_TRACE(s.value);
        Set("unit", s.value);
        EXPECT_EQ(popup.GetValue(), s.selected);
    }
    // Entries with a plain value write to the cell only. The host's action handler was never
    // called.
    EXPECT_TRUE(actions.empty());
}

TEST_F(PopupMenus, ActionEntriesReachTheHostOrACell) {
    ui::UI_Popup& popup = Popup("bind: @unit, items: [{name: 'Pixels', value: @pixels}, "
                                "{name: 'Reset', action: @reset_all, value: 3}, "
                                "{name: 'Apply', action: @apply, bind: @result}, "
                                "{name: 'Write', bind_output: @target, value: 9}, "
                                "{name: 'Nothing', action: @none}]");
    Choose(popup, u"Reset");
    EXPECT_EQ(actions, (Lines{"reset_all 3"}));
    Choose(popup, u"Nothing");
    // For an action, @none is a name like any other and is reported as such. The entry has no
    // value, which is written out as "empty".
    EXPECT_EQ(actions, (Lines{"reset_all 3", "none empty"}));

    // Both lists are emptied so that the checks below can read the next action at index 0.
    actions.clear();
    values.clear();
    Choose(popup, u"Apply");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(actions[0].substr(0, 6), "apply ");
    // An entry with both an action and a "bind" sends a dictionary instead of a bare value: the
    // cell's value, the values that contributed to it, and the state of the layout.
    const dictionary_t& payload = values[0].cast<dictionary_t>();
    EXPECT_EQ(payload.size(), 3u);
    EXPECT_EQ(payload.find(name_t("value"))->second, model->lookup_variable(name_t("result")));
    EXPECT_TRUE(payload.find(name_t("contributing"))->second.holds<dictionary_t>());
    EXPECT_TRUE(payload.find(name_t("layout_state"))->second.holds<dictionary_t>());

    actions.clear();
    Choose(popup, u"Write");
    EXPECT_EQ(Cell("target"), Value("9"));
    EXPECT_TRUE(actions.empty()) << "bind_output tells the host nothing";
    EXPECT_EQ(Cell("unit"), Value("@pixels")) << "an action entry never sets the popup's own cell";
}

TEST_F(PopupMenus, ABoundEntryFollowsItsCellAndIsOffWhileItsInvariantsFail) {
    ui::UI_Popup& popup = Popup("items: [{name: 'Apply', action: @apply, bind: @a}, "
                                "{name: 'Unbound', action: @apply, bind: @no_such_cell, value: 4}], "
                                "include_custom_item: false");
    // Chosen once while a is 1 and again after it became 5. The two payloads differ, so the value
    // sent is the cell's current one and not the one from when the menu was built.
    Choose(popup, u"Apply");
    Set("a", "5");
    Choose(popup, u"Apply");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].cast<dictionary_t>().find(name_t("value"))->second, any_regular_t(1.0));
    EXPECT_EQ(values[1].cast<dictionary_t>().find(name_t("value"))->second, any_regular_t(5.0));
    // Breaks the invariant a > 0. The entry bound to a goes off, while the one bound to an unknown
    // cell has no invariant to follow and stays on. Setting a to 2 below turns the first one on
    // again.
    Set("a", "-1");
    EXPECT_EQ(Entries(popup), (Lines{"Apply (off)", "Unbound"}));
    Choose(popup, u"Apply");
    EXPECT_EQ(values.size(), 2u) << "a disabled entry cannot be chosen";
    Set("a", "2");
    EXPECT_EQ(Entries(popup), (Lines{"Apply", "Unbound"}));

    // A "bind" the sheet cannot monitor leaves the entry's value and contributing values empty.
    Choose(popup, u"Unbound");
    ASSERT_EQ(values.size(), 3u);
    const dictionary_t& payload = values[2].cast<dictionary_t>();
    EXPECT_EQ(payload.find(name_t("value"))->second, any_regular_t());
}

TEST_F(PopupMenus, DisabledItemsDisableTheFirstValueEntryOfEachValue) {
    // Two entries share the value 1, and the action entry carries it too. Only the first of the
    // plain ones may be matched.
    ui::UI_Popup& popup = Popup("items: [{name: 'One', value: 1}, {name: 'Also one', value: 1}, "
                                "{name: 'Two', value: 2}, {name: 'Act', action: @go, value: 1}], "
                                "disabled_items: @off");
    EXPECT_EQ(Entries(popup), (Lines{"Custom (off)", "-", "One", "Also one", "Two", "Act"}));
    // The repeated 1 finds the same entry again and does not move on to "Also one".
    Set("off", "[1, 1]");
    EXPECT_EQ(Entries(popup), (Lines{"Custom (off)", "-", "One (off)", "Also one", "Two", "Act"}));
    Set("off", "5");
    EXPECT_EQ(Entries(popup), (Lines{"Custom (off)", "-", "One (off)", "Also one", "Two", "Act"}))
        << "a value that is no array changes nothing";
    // Each array replaces the one before it: One comes back on because 1 is no longer listed. The
    // string '1' matches no entry, as the values here are numbers.
    Set("off", "[2, '1']");
    EXPECT_EQ(Entries(popup), (Lines{"Custom (off)", "-", "One", "Also one", "Two (off)", "Act"}));
}

TEST_F(PopupMenus, AnItemsCellRebuildsTheMenuAndKeepsTheShownValue) {
    ui::UI_Popup& popup = Popup("bind: @c, items: @list, include_custom_item: false");
    // The cell starts at 10, which no entry holds, so the popup first needs a value it can show.
    Set("c", "2");
    EXPECT_EQ(popup.GetValueString(), u"Large");
    // The value 2 is kept under another text and is now at index 1, as it was before. The new text
    // in the entries shows that the menu really was rebuilt.
    Set("list", "[{name: 'Tiny', value: 0}, {name: 'Large again', value: 2}, {name: 'Huge', value: 3}]");
    EXPECT_EQ(Entries(popup), (Lines{"Tiny", "Large again", "Huge"}));
    EXPECT_EQ(popup.GetValue(), 1) << "the shown value is looked up in the new list";
    Choose(popup, u"Huge");
    EXPECT_EQ(Cell("c"), Value("3"));
    // The cell still holds 3, but no entry has that value now. Without a custom entry to fall back
    // on, nothing is selected and the custom text is shown.
    Set("list", "[{name: 'Tiny', value: 0}]");
    EXPECT_EQ(popup.GetValue(), -1);
    EXPECT_EQ(popup.GetValueString(), u"Custom");
}

TEST_F(PopupMenus, IconNamesFromACellStayInsideTheResources) {
    // A name that climbs with ".." or starts at the root loses its icon, but the entry itself
    // stays in the menu. A relative path below the resources is kept as given.
    Set("list", "[{name: 'Up', icon: '../../etc/picture'}, {name: 'Abs', icon: '/tmp/picture'}, "
                "{name: 'Ok', icon: 'icons/picture'}]");
    EXPECT_EQ(Entries(Popup("items: @list, include_custom_item: false")),
              (Lines{"Up", "Abs", "Ok icon icons/picture"}));
    // The same kind of name written directly in the layout's "items" is passed on unchanged, so
    // the rule depends on where the list comes from.
    EXPECT_EQ(Entries(Popup("items: [{name: 'Up', icon: '../picture'}], include_custom_item: false")),
              (Lines{"Up icon ../picture"}))
        << "the script's own names are the author's";
}

TEST_F(PopupMenus, ARebuildEndsTheOldListsCellConnections) {
    // Set before the view is built, so the first menu already has one entry following a and one
    // following c.
    Set("list", "[{name: 'Follows a', action: @go, bind: @a}, {name: 'Follows c', action: @go, bind: @c}]");
    ui::UI_Popup& popup = Popup("items: @list, include_custom_item: false");
    Set("list", "[{name: 'Plain', action: @go, value: 7}]");
    // The old list's entries 0 and 1 followed a and c; entry 1 is gone and entry 0 is another entry.
    EXPECT_NO_THROW(Set("c", "11"));
    EXPECT_NO_THROW(Set("a", "3"));
    // The entry must send its own 7. A connection left over from the old entry 0 would have given
    // it the 3 that was just set in a.
    Choose(popup, u"Plain");
    EXPECT_EQ(actions, (Lines{"go 7"})) << "the old list's cell no longer reaches the new entry";
    Set("a", "-1");
    EXPECT_EQ(Entries(popup), (Lines{"Plain"})) << "nor does its invariant state";
}

TEST_F(PopupMenus, ABadElementLeavesThePreviousListInPlace) {
    ui::UI_Popup& popup = Popup("bind: @c, items: @list");
    // The bad element comes second on purpose. Had the menu been changed while the list was being
    // read, "Fine" would already be in it.
    EXPECT_THROW(Set("list", "[{name: 'Fine', value: 5}, 7]"), tolvu::bad_cast);
    EXPECT_THROW(Set("list", "[{name: 'Fine', value: 5}, {value: 6}]"), tolvu::bad_cast);
    EXPECT_EQ(Entries(popup), (Lines{"Custom (off)", "-", "Small", "Large"}));
    // Records and entries still agree: the third entry sends the third item's value.
    Choose(popup, u"Large");
    // "Large" sends 2 as before. If the failed lists had replaced the stored values but not the
    // entries, another value or none would arrive in the cell.
    EXPECT_EQ(Cell("c"), Value("2"));
}

TEST_F(PopupMenus, TheHostMayEndTheViewFromAnEntrysAction) {
    ui::UI_Popup& popup = Popup("items: [{name: 'Close', action: @close}]");
    // Holds a reference of its own, since the view's release would otherwise be free to destroy
    // the control that is clicked again below.
    boost::intrusive_ptr<ui::UI_Popup> kept(&popup);
    std::unique_ptr<UI_QIRKivRoot> root;
    // Runs inside the click, while the popup is still delivering the choice. The adapter must
    // therefore not depend on its view once the action has been reported.
    on_action = [&](name_t) {
        // The root has to be fetched before the release, which ends the view holder it is read
        // from. The pointer outside the lambda keeps the root until the test is over.
        root.reset(UI_KivManager::Instance().GetViewHolder(views.back())->GetQIRKivRoot());
        UI_KivManager::Instance().ReleaseKivResources(views.back());
    };
    Choose(*kept, u"Close");
    EXPECT_EQ(actions, (Lines{"close empty"}));
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    Choose(*kept, u"Close");
    EXPECT_EQ(actions.size(), 1u) << "the control outlives its view: a later choice reaches nothing";
}

} // namespace
} // namespace button_test
