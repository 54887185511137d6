/*
 * Writes a dialog as script text and interprets the answer it gives. ReadIncludeItems turns the
 * "bind" array into items with fresh checkbox cells, and the same vector has to go to both
 * BuildSavePresetSheet and BuildSavePresetLayout, because the layout binds to cells that the sheet
 * declares under those names. Reading the array a second time would give other names.
 * CheckPresetName judges a name without touching the dialog, and DecideSaveAction reads the name
 * and the error state back from the sheet's result record. The only state kept between calls is
 * the counter behind the cell names.
 */
#include "presets/SavePresetDialog.hpp"

#include <atomic>
#include <stdexcept>

#include "adapters/ParameterKeys.hpp"
#include "presets/GeneratedScriptText.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// The label goes into double quotes, so a label 5" is written as "5"'"'"", three adjacent literals
// that the script joins again.
void append_checkbox(std::string& out, const include_item_t& item) {
    out += "checkbox(name: ";
    AppendLiteral(out, item.label, '"');
    out += ", bind: @" + item.checkbox_cell + ");\n";
}

} // namespace

std::string SaveCheckboxCellName(std::uint32_t number) {
    std::string name;
    do {
        // The lowest digit comes first: 27 gives 'b' and leaves 1, which gives another 'b'. The
        // loop tests at its end so that 0 still yields "a" and not an empty name.
        name.push_back(static_cast<char>('a' + number % 26));
        number /= 26;
    } while (number != 0);
    return name;
}

std::uint32_t NextSaveCheckboxNumber() {
    // Atomic, so that calls from several threads get different numbers. The first call returns 1,
    // which makes "b" the first cell name.
    static std::atomic<std::uint32_t> counter{0};
    return ++counter;
}

bool HasIncludeItems(const array_t& bind) {
    for (const any_regular_t& element : bind)
        if (element.holds<array_t>() && element.cast<array_t>().size() == 2) return true;
    return false;
}

std::vector<include_item_t> ReadIncludeItems(const array_t& bind) {
    std::vector<include_item_t> items;
    for (const any_regular_t& element : bind) {
        if (!element.holds<array_t>())
            throw std::runtime_error("Preset: expected an array_t for the item in the preset");
        const array_t& pair = element.cast<array_t>();
        // Skipped before a number is drawn, so passed-over elements use up no cell name.
        if (pair.size() != 2) continue;
        include_item_t item;
        if (pair[0].holds<name_t>()) {
            item.cells.push_back(pair[0].cast<name_t>());
        } else if (pair[0].holds<array_t>()) {
            // All cells of the array share one checkbox and are saved or left out together.
            for (const any_regular_t& cell : pair[0].cast<array_t>())
                item.cells.push_back(cell.cast<name_t>());
        } else {
            throw std::runtime_error("Preset: Expected either a name or an array of names in item");
        }
        item.label = pair[1].cast<std::string>();
        item.checkbox_cell = SaveCheckboxCellName(NextSaveCheckboxNumber());
        items.push_back(std::move(item));
    }
    return items;
}

std::string BuildSavePresetSheet(const PresetTexts& texts, const std::vector<include_item_t>& items) {
    using namespace preset_texts;
    // The sheet text has three parts that depend on each other: cells the user edits, the logic
    // over the checkboxes, and the result record. An unticked set of checkboxes takes precedence
    // over a bad name in error_message; valid_preset_name is asked only when valid_schema holds.
    std::string s = "sheet save_preset\n{\nconstant:\n   name_invalid_schema: ";
    AppendLiteral(s, texts.GetPresetText(error_invalid_schema));
    s += ";\ninterface:\n   preset__name__ : ";
    AppendLiteral(s, texts.GetPresetText(add_subdialog_default_preset_name));
    s += ";\n   error_state : false <== error_message != '';\n"
         "   error_message : '' <== (valid_schema==false)? name_invalid_schema : "
         "valid_preset_name(preset__name__);\n";
    // Each checkbox starts ticked, so everything is included until the user deselects it.
    for (const include_item_t& item : items) s += item.checkbox_cell + " : true;\n";
    s += "logic:\nvalid_schema <== ";
    // The items are joined as "b || c || d", so one ticked box is enough. The expression needs at
    // least one item, which is the condition HasIncludeItems tests.
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? " || " : "") + items[i].checkbox_cell;
    s += ";\ninvariant:\n\tinvariant1 <== error_state == false;\n";
    s += "\noutput: result <== { preset__name__ : preset__name__, error_state: error_state \n";
    // Each cell is paired with its item's checkbox: cells x and y under checkbox b add ", x : b, y
    // : b", so the result tells per cell whether to save it. The leading comma relies on the two
    // fixed members written before.
    for (const include_item_t& item : items)
        for (const name_t& cell : item.cells)
            s += ", " + std::string(cell.c_str()) + " : " + item.checkbox_cell;
    s += " };\n}\n";
    return s;
}

std::string BuildSavePresetLayout(const PresetTexts& texts, const std::vector<include_item_t>& items) {
    using namespace preset_texts;
    std::string s = "layout save_preset\n{\n    view dialog(name: ";
    AppendLiteral(s, texts.GetPresetText(add_dialog_name));
    s += ", placement: place_row)\n    {\n        column()\n        {\n"
         "            edit_text(name: 'Name:', bind: @preset__name__, horizontal: align_fill);\n"
         "            group(name: ";
    AppendLiteral(s, texts.GetPresetText(add_dialog_group_name));
    s += ", placement: place_row)\n            {\n               column()\n               {\n";
    // Rounded up, so the left column takes the extra checkbox: 5 items split into 3 and 2, and a
    // single item leaves the right column empty.
    const std::size_t first_column = (items.size() + 1) / 2;
    for (std::size_t i = 0; i < first_column; ++i) append_checkbox(s, items[i]);
    s += "\n}\ncolumn()\n{\n";
    for (std::size_t i = first_column; i < items.size(); ++i) append_checkbox(s, items[i]);
    s += "               }\n            }\n            static_text(name: ";
    AppendLiteral(s, texts.GetPresetText(add_dialog_message));
    s += ", characters: 20, horizontal: align_fill);\n  panel(bind: @error_state) "
         "{\n\t\t\t\tdisplay_text(alt: ";
    AppendLiteral(s, texts.GetPresetText(error_error_alt_text));
    s += ",\n\t\t\t\t\t\t\t name: ";
    AppendLiteral(s, texts.GetPresetText(error_error) + ": ");
    s += ",\n\t\t\t\t\t\t\t horizontal: @align_fill,\n\t\t\t\t\t\t\t value: @error_message); }\n"
         "        }\n";
    AppendDialogButtons(s, texts.GetPresetText(subdialog_ok_button_name),
                        ",                   action: @ok, bind: @result, default: true, alt: ",
                        texts.GetPresetText(add_subdialog_ok_button_alt_text),
                        texts.GetPresetText(subdialog_cancel_button_name),
                        texts.GetPresetText(add_subdialog_cancel_button_alt_text));
    return s;
}

std::string CheckPresetName(const std::string& name, const PresetTexts& texts,
                            const std::vector<std::string>& default_preset_names) {
    using namespace preset_texts;
    // Tested first, so a name with several problems gets the message about characters. Each
    // forbidden character is appended with a space on both sides.
    if (name.find_first_of(kForbiddenPresetNameCharacters) != std::string::npos) {
        std::string message = texts.GetPresetText(error_name_contains_invalid_characters);
        for (const char* c = kForbiddenPresetNameCharacters; *c; ++c) message += std::string(" ") + *c + " ";
        return message;
    }
    // Compared with the text the user sees for the Custom entry, since a preset of that name could
    // not be told apart from it in the list.
    if (name == texts.GetPresetText(custom_preset_name)) return texts.GetPresetText(error_invalid_name);
    if (name.empty()) return texts.GetPresetText(error_empty_name);
    for (const std::string& taken : default_preset_names)
        if (name == taken) return texts.GetPresetText(error_name_from_default_set);
    return {};
}

save_action_t DecideSaveAction(name_t action, const any_regular_t& value, const array_t& entries) {
    // Any action but ok returns the default, which is close, before `value` is looked at.
    if (action != keys::ok) return {};
    const dictionary_t& result =
        tolvu::get_value(value.cast<dictionary_t>(), keys::value).cast<dictionary_t>();
    const std::string name = tolvu::get_value(result, keys::preset_name).cast<std::string>();
    // Stays false when the result has no error_state, so a missing flag counts as no error.
    bool error_state = false;
    tolvu::get_value(result, keys::error_state, error_state);
    if (error_state) return {save_action_t::stay_open, {}};
    for (const any_regular_t& entry : entries) {
        std::string entry_name;
        // Entries that are no dictionary or have no name are skipped. The comparison is exact, so
        // "Draft" and "draft" are different presets.
        if (entry.holds<dictionary_t>() &&
            tolvu::get_value(entry.cast<dictionary_t>(), keys::name, entry_name) && entry_name == name)
            return {save_action_t::confirm_replace, name};
    }
    return {};
}

} // namespace qirmirtkiv
