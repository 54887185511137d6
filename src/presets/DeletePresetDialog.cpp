/*
 * Writes the delete dialog's layout as text and turns its result back into a position. The cell
 * preset__name__ links the two: the popup stores an item's index there and DeletePresetChoice
 * reads it. The caller must therefore apply the answer to the same item array the layout was built
 * from.
 */
#include "presets/DeletePresetDialog.hpp"

#include "adapters/ParameterKeys.hpp"
#include "presets/GeneratedScriptText.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

// The cell starts at 0, the popup value of the first item.
const char* const kDeletePresetSheet = "sheet delete_preset\n{\ninterface:\n   preset__name__ : 0;output:\n"
                                       "   result <== { preset__name__ : preset__name__ };}\n";

std::string BuildDeletePresetLayout(const PresetTexts& texts, const tolvu::array_t& items) {
    using namespace preset_texts;
    std::string s = "layout delete_preset\n{\n    view dialog(name: ";
    AppendLiteral(s, texts.GetPresetText(delete_dialog_name));
    s += ", placement: place_row)\n    {\n        column()\n        {\n            static_text(name: ";
    AppendLiteral(s, texts.GetPresetText(delete_dialog_message));
    s += ", characters: 10, horizontal: align_fill);\n            popup(name: ";
    AppendLiteral(s, texts.GetPresetText(delete_preset_popup_name));
    s += ", bind: @preset__name__, horizontal: align_fill, include_custom_item: false,  items: [\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string name;
        tolvu::get_value(items[i].cast<tolvu::dictionary_t>(), keys::name, name);
        s += "{ name: ";
        AppendLiteral(s, name);
        // The value is the index and not the name, so two presets with equal names remain distinct
        // choices.
        s += ", value: " + std::to_string(i) + "}";
        if (i + 1 < items.size()) s += ",";
        s += "\n";
    }
    s += "                  ]);\n        }\n";
    // Only the popup's column has been closed so far; this call also closes the dialog view and
    // the layout opened at the top.
    AppendDialogButtons(s, texts.GetPresetText(subdialog_ok_button_name),
                        ",                    action: @ok, default: true, alt: ",
                        texts.GetPresetText(delete_subdialog_ok_button_alt_text),
                        texts.GetPresetText(subdialog_cancel_button_name),
                        texts.GetPresetText(delete_subdialog_cancel_button_alt_text));
    return s;
}

std::int32_t DeletePresetChoice(const tolvu::dictionary_t& result) {
    // The range is checked before the conversion because casting a double outside the int32 range
    // is undefined. Thus 2.9 gives 2 and -0.5 gives 0, while -1, 2147483648 and NaN give -1.
    const double position = tolvu::get_value(result, keys::preset_name).cast<double>();
    // Only the popup's own values are positions; anything else chooses nothing.
    return position > -1 && position < 2147483648.0 ? static_cast<std::int32_t>(position) : -1;
}

} // namespace qirmirtkiv
