// The generated save dialog: its texts byte for byte, texts with quotes and line breaks joined in
// as literal content, the checkbox cells' names, the name check and what OK decides; the texts
// parse with the library's parsers and run under a scripted user.

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "preset_dialog_support.hpp"
#include "presets/SavePresetDialog.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;

// The pieces of the generated texts, as the save dialog's format gives them.
std::string expected_sheet(const std::string& checkbox_lines, const std::string& schema,
                           const std::string& result_cells) {
    // The arguments are spliced in without separators, so a caller must supply them: each checkbox
    // line ends in its own semicolon and newline, the schema is a bare expression that gets its
    // semicolon here, and the result cells start with a comma because they continue the list after
    // error_state.
    return std::string("sheet save_preset\n{\nconstant:\n   name_invalid_schema: '") +
           "Preset must include at least one value!" + "';\ninterface:\n   preset__name__ : '" + "My Preset" +
           "';\n   error_state : false <== error_message != '';\n   error_message : '' <== "
           "(valid_schema==false)? "
           "name_invalid_schema : valid_preset_name(preset__name__);\n" +
           checkbox_lines + "logic:\n" + "valid_schema <== " + schema + ";\n" +
           "invariant:\n\tinvariant1 <== error_state == false;\n" +
           "\noutput: result <== { preset__name__ : preset__name__, error_state: error_state \n" +
           result_cells + " };\n" + "}\n";
}

// The first column's text is followed by a closing brace and a second column() opening, so the
// split between the two arguments is where the layout breaks into columns. An empty second
// argument still leaves an empty second column in the text.
std::string expected_layout(const std::string& first_column, const std::string& second_column) {
    return std::string("layout save_preset\n{\n    view dialog(name: '") + "Save Preset" +
           "', placement: place_row)\n    {\n        column()\n        {\n            edit_text(name: "
           "'Name:', "
           "bind: @preset__name__, horizontal: align_fill);\n            group(name: '" +
           "Include in Preset" +
           "', placement: place_row)\n            {\n               column()\n               {\n" +
           first_column + "\n}\ncolumn()\n{\n" + second_column +
           "               }\n            }\n            static_text(name: '" +
           "Values not included in the saved preset will default to their last used value." +
           "', characters: 20, horizontal: align_fill);\n  panel(bind: @error_state) "
           "{\n\t\t\t\tdisplay_text(alt: '" +
           "Error message" + "',\n\t\t\t\t\t\t\t name: '" + "Error" +
           ": ',\n\t\t\t\t\t\t\t horizontal: @align_fill,\n\t\t\t\t\t\t\t value: @error_message); }\n        "
           "}\n        "
           "column(vertical: align_fill, child_horizontal: align_fill)\n        {\n            button(name: "
           "'" +
           "OK" + "',                   action: @ok, bind: @result, default: true, alt: '" +
           "Save a preset with the selected settings" + "');\n            button(name: '" + "Cancel" +
           "',                   action: @cancel, cancel: true, alt: '" + "Do not save a preset" +
           "');\n        }\n    }\n}\n";
}

// The empty dictionary overrides no text, so these are the defaults that the two expected_
// functions spell out.
const PresetTexts default_texts(dictionary_t(), &localize);

// Gives the nested braces a type to convert to; a plain auto variable could not deduce one from
// them.
std::vector<include_item_t> items_of(std::initializer_list<include_item_t> items) {
    return items;
}

// Letters stand for digits 0 to 25 with the least significant digit first: 26 is 0 + 1 * 26 and
// gives "ab", 51 is 25 + 1 * 26 and gives "zb". The last row is the largest 32-bit number, which
// needs seven letters.
TEST(SavePresetDialog, CheckboxCellsAreNumbersInBase26) {
    struct Case {
        std::uint32_t number;
        const char* name;
    } cases[] = {{0, "a"},   {1, "b"},   {25, "z"},    {26, "ab"},
                 {27, "bb"}, {51, "zb"}, {676, "aab"}, {4294967295u, "vxlrmxn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SaveCheckboxCellName(c.number), c.name);
    }
    // The counter is shared with whatever ran earlier in the process, so the checks are relative
    // to the number drawn here and hold in whichever order the tests run.
    const std::uint32_t first = NextSaveCheckboxNumber();
    EXPECT_EQ(NextSaveCheckboxNumber(), first + 1);
    // Reading draws one number per item from the same counter. The check above already used first
    // + 1, so the two items get first + 2 and first + 3.
    const std::vector<include_item_t> read = ReadIncludeItems(array_of("[[@a, 'A'], [@b, 'B']]"));
    EXPECT_EQ(read[0].checkbox_cell, SaveCheckboxCellName(first + 2));
    EXPECT_EQ(read[1].checkbox_cell, SaveCheckboxCellName(first + 3));
}

// Only entries of exactly two elements become items. Of the five entries here, those with one,
// zero and three elements are skipped without an error, which leaves the first and the third.
TEST(SavePresetDialog, IncludeItems) {
    const std::vector<include_item_t> items =
        ReadIncludeItems(array_of("[[@width, 'Width'], [@a], [[@height, @depth], 'Height and depth'], [], "
                                  "[@x, 'X', 3]]"));
    // Stops the test on a wrong size, since the checks below index into the vector.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].cells, (std::vector<name_t>{name_t("width")}));
    EXPECT_EQ(items[0].label, "Width");
    // An array of names makes one item, so a single checkbox stands for both cells.
    EXPECT_EQ(items[1].cells, (std::vector<name_t>{name_t("height"), name_t("depth")}));
    EXPECT_TRUE(HasIncludeItems(array_of("[[@a], [@b, 'B']]")));
    // Entries that reading would skip do not count, so a non-empty array can still have no include
    // items.
    EXPECT_FALSE(HasIncludeItems(array_of("[[@a], []]")));
    EXPECT_FALSE(HasIncludeItems(array_t()));

    struct Case {
        const char* bind;
        const char* message;
    } errors[] = {
        {"[[@a, 'A'], 5]", "Preset: expected an array_t for the item in the preset"},
        {"[['a', 'A']]", "Preset: Expected either a name or an array of names in item"},
        {"[[5, 'A']]", "Preset: Expected either a name or an array of names in item"},
    };
    // The first row puts a valid item before the bad one: a later bad entry still fails the whole
    // read.
    for (const Case& c : errors) {
        SCOPED_TRACE(c.bind);
        try {
            ReadIncludeItems(array_of(c.bind));
            // Reached only when the read returns normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // A label that is not a string, or a non-name inside the array of names, surfaces as the
    // library's cast error and not as one of the messages above.
    EXPECT_THROW(ReadIncludeItems(array_of("[[@a, 5]]")), tolvu::bad_cast);
    EXPECT_THROW(ReadIncludeItems(array_of("[[[@a, 5], 'A']]")), tolvu::bad_cast);
}

TEST(SavePresetDialog, TheTextsForOneIncludeItem) {
    // The cell name is given by hand, so the expected texts do not depend on the shared counter.
    const auto items = items_of({{{name_t("width")}, "Width", "b"}});
    // With one item the schema is the checkbox cell alone, with no || operator.
    EXPECT_EQ(BuildSavePresetSheet(default_texts, items), expected_sheet("b : true;\n", "b", ", width : b"));
    EXPECT_EQ(BuildSavePresetLayout(default_texts, items),
              expected_layout("checkbox(name: \"Width\", bind: @b);\n", ""));
}

TEST(SavePresetDialog, TheTextsForThreeIncludeItems) {
    // The second item has two cells, so its checkbox c must appear twice in the result, once for
    // height and once for depth, but only once in the schema.
    const auto items = items_of({{{name_t("width")}, "Width", "b"},
                                 {{name_t("height"), name_t("depth")}, "Size", "c"},
                                 {{name_t("unit")}, "Unit", "d"}});
    EXPECT_EQ(BuildSavePresetSheet(default_texts, items),
              expected_sheet("b : true;\nc : true;\nd : true;\n", "b || c || d",
                             ", width : b, height : c, depth : c, unit : d"));
    // Two checkboxes in the first column, one in the second.
    EXPECT_EQ(BuildSavePresetLayout(default_texts, items),
              expected_layout("checkbox(name: \"Width\", bind: @b);\ncheckbox(name: \"Size\", bind: @c);\n",
                              "checkbox(name: \"Unit\", bind: @d);\n"));
}

TEST(SavePresetDialog, JoinedTextsAreLiteralContent) {
    dictionary_t set;
    set[name_t("add_dialog_name")] = any_regular_t(std::string("Sauver l'effet"));
    set[name_t("error_invalid_schema")] = any_regular_t(std::string("Don't \\ \"quote\""));
    const PresetTexts texts(set, &localize);
    const auto items = items_of({{{name_t("width")}, "Say \"it's\"\nnow", "b"}});
    const std::string sheet = BuildSavePresetSheet(texts, items);
    const std::string layout = BuildSavePresetLayout(texts, items);
    // An apostrophe would end the single-quoted literal. The text closes the literal, adds the
    // apostrophe as a double-quoted piece and reopens it, so Don't becomes 'Don'"'"'t'. The
    // backslash and the double quotes go in unchanged.
    EXPECT_NE(sheet.find("name_invalid_schema: 'Don'\"'\"'t \\ \"quote\"';"), std::string::npos) << sheet;
    EXPECT_NE(layout.find("view dialog(name: 'Sauver l'\"'\"'effet', placement"), std::string::npos)
        << layout;
    // Labels stand in double quotes, so here the roles swap: each double quote becomes a
    // single-quoted piece, while the apostrophe and the raw line break stay as they are.
    EXPECT_NE(layout.find("checkbox(name: \"Say \"'\"'\"it's\"'\"'\"\nnow\", bind: @b);"), std::string::npos)
        << layout;

    // The sheet parses, and its constant holds the text as given.
    tolvu::sheet_t parsed;
    std::istringstream in(sheet);
    tolvu::parse_mirt_script(in, tolvu::line_position_t("save", 0), tolvu::make_mirt_callback_suite(parsed));
    // Checks the round trip: the parser must join the adjacent pieces back into the exact text
    // that was put in the dictionary.
    EXPECT_EQ(parsed.lookup_variable(name_t("name_invalid_schema")).cast<std::string>(),
              "Don't \\ \"quote\"");
}

TEST(SavePresetDialog, ThePresetNameCheck) {
    const PresetTexts texts(dictionary_t(), &localize);
    const std::vector<std::string> defaults = {"Soft", "Hard"};
    const std::string invalid =
        "Preset name cannot contain the following characters:\n /  \\  ?  %  *  :  |  \"  "
        "<  >  . ";
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"My Preset", ""},
        {"a/b", invalid},
        {"end.", invalid},
        {"50%", invalid},
        {"Custom", "Preset name is invalid!"},
        {"custom", ""},
        {"", "Preset name is empty!"},
        {"Soft", "Preset name already exists in default presets!"},
        {"Soft ", ""},
    };
    // Matching is exact: "custom" passes although "Custom" is refused, and "Soft " with its
    // trailing blank does not collide with the default "Soft".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckPresetName(c.name, texts, defaults), c.message);
    }
}

TEST(SavePresetDialog, WhatOkDecides) {
    const array_t entries = array_of("[{name: 'Custom'}, {name: ''}, {name: 'Mine', value: {x: 1}}]");
    struct Case {
        const char* action;
        const char* value;
        save_action_t::kind_t kind;
    } cases[] = {
        {"cancel", "{}", save_action_t::close},
        {"other", "5", save_action_t::close},
        {"ok", "{value: {preset__name__: 'New', error_state: false}}", save_action_t::close},
        {"ok", "{value: {preset__name__: 'New'}}", save_action_t::close},
        {"ok", "{value: {preset__name__: 'New', error_state: true}}", save_action_t::stay_open},
        {"ok", "{value: {preset__name__: 'Mine', error_state: true}}", save_action_t::stay_open},
        {"ok", "{value: {preset__name__: 'Mine', error_state: false}}", save_action_t::confirm_replace},
    };
    // The value matters only for ok: the "other" row passes a plain number and still closes. A
    // missing error_state counts as no error. A set error_state wins over a name already in the
    // entries, so "Mine" asks for replacement only in the last row, where error_state is false.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.value);
        const save_action_t decision = DecideSaveAction(name_t(c.action), value_of(c.value), entries);
        EXPECT_EQ(decision.kind, c.kind);
        // The name is compared only for a replacement; the other rows make no claim about it.
        if (c.kind == save_action_t::confirm_replace) EXPECT_EQ(decision.name, "Mine");
    }
    // Unlike error_state, the preset name is required: leaving it out throws, and a value that is
    // not a string fails the cast.
    EXPECT_THROW(DecideSaveAction(name_t("ok"), value_of("{value: {}}"), entries), std::out_of_range);
    EXPECT_THROW(DecideSaveAction(name_t("ok"), value_of("{value: {preset__name__: 5}}"), entries),
                 tolvu::bad_cast);
}

} // namespace
} // namespace presets_test
