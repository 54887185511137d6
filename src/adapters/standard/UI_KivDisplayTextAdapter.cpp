/*
 * Shows a name beside a read-only text that is either a literal or follows a cell. The constructor
 * prepares the control, passes the literal to display or attaches the cell to it, then registers
 * the control and fills the name column. display drops repeats, rewrites and localizes the text
 * and, once constructed_m is set, asks for a new layout. SetDynamicName updates the name column,
 * but asks for a layout only when the resize mode calls for it.
 */
#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"

#include <stdexcept>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "layout/kiv.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_DisplayText;
using tolvu::any_regular_t;
using tolvu::get_value;
using tolvu::name_t;

qirui::pennet::TextTruncation ReadTextTruncation(const tolvu::dictionary_t& parameters,
                                                 qirui::pennet::TextTruncation otherName) {
    // A missing key counts as end_ellipsis, so otherName applies only to a name that is present
    // but unknown.
    const name_t truncation = tolvu::get_value_or(parameters, keys::text_truncation, names::end_ellipsis);
    if (truncation == names::none) return qirui::pennet::kTextTruncationNone;
    if (truncation == names::end) return qirui::pennet::kTextTruncationEnd;
    if (truncation == names::end_ellipsis) return qirui::pennet::kTextTruncationEndEllipsis;
    if (truncation == names::path_ellipsis) return qirui::pennet::kTextTruncationPathEllipsis;
    return otherName;
}

UI_KivDisplayTextAdapter::UI_KivDisplayTextAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    double characters_value = 0;
    std::int32_t characters = 0;
    if (get_value(parameters, keys::characters, characters_value))
        characters = tolvu::double_to_int32(characters_value);

    tolvu::layout_attributes_t attributes;
    unsigned long gap = 0;
    GetLayoutThemeAndSpacingValues(attributes, gap, name_t());
    control_m = ChooseControl<UI_DisplayText>(name, parameters, parent, token, [gap] {
        return boost::intrusive_ptr<UI_DisplayText>(new UI_DisplayText(static_cast<std::int32_t>(gap)));
    });
    control_m->SetCharacters(characters);
    control_m->GetValueText()->SetMeasureCharacters(characters);
    control_m->GetValueText()->SetTextTruncation(ReadTextTruncation(parameters));

    if (auto found = parameters.find(keys::value); found != parameters.end()) {
        name_t cell;
        std::string text;
        // The name is tried first and taken as a cell reference. An empty name binds nothing and
        // is not an error.
        if (found->second.cast(cell)) {
            if (!cell.empty()) {
                tolvu::sheet_t& sheet = token.layout_sheet && SheetHasCell(*token.layout_sheet, cell)
                                            ? *token.layout_sheet
                                            : *token.model_sheet;
                attach_function_view<std::string>(token.holder->GetAssemblage(), sheet, cell,
                                                  [this](const std::string& value) { display(value); });
            }
        } else if (found->second.cast(text)) {
            display(text);
        } else {
            throw std::runtime_error("display_text: Expected either a name or a string for value parameter");
        }
    }

    RegisterControl(control_m, parent, token, hook_hover);
    ApplyToolTip(control_m, 0);
    // Set only after the control is registered: the value above already goes through display,
    // which must not ask for a layout while the view is still being built.
    constructed_m = true;

    // Only a label text is localized here; name_m is used as it stands.
    if (!label_text_m.empty())
        LocalizeString(label_text_m);
    else
        label_text_m = name_m;
    if (!label_text_m.empty()) control_m->SetName(label_text_m);
    ApplyScaleMatrix(control_m);
}

UI_KivDisplayTextAdapter::~UI_KivDisplayTextAdapter() = default;

void UI_KivDisplayTextAdapter::display(const std::string& value) {
    // last_value_m starts empty, so without has_value_m a first empty text would pass for a repeat
    // and never reach the control.
    if (has_value_m && value == last_value_m) return;
    last_value_m = value;
    has_value_m = true;
    std::string text = value;
    // Only the first marker is replaced: a^rb^rc becomes a, a line feed, then b^rc. This comes
    // before localizing, so LocalizeString already sees the line feed.
    if (const std::size_t marker = text.find("^r"); marker != std::string::npos)
        text.replace(marker, 2, 1, '\n');
    qircore::UString shown = UTF8ToUTF16String(text);
    LocalizeString(shown);
    control_m->SetValue(shown);
    // A new text may need another width.
    if (constructed_m) ReEvaluateKivView();
}

void UI_KivDisplayTextAdapter::SetDynamicName(const any_regular_t& value) {
    // The base call can overwrite name_m, so the old name is copied first; both the change test
    // and the length comparison need it.
    const qircore::UString old = name_m;
    UI_KivNodeAdapterBase::SetDynamicName(value);
    if (!control_m || name_m == old) return;
    control_m->SetName(name_m);
    label_text_m = name_m;
    if (NameChangeNeedsLayout(dialog_resize_m, old.size(), name_m.size())) ReEvaluateKivView();
}

} // namespace qirmirtkiv
