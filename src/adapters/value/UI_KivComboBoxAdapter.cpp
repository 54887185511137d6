/*
 * Runs an editable drop-down that stays in step with a string cell, in both directions. The
 * constructor configures the popup, fills the list, then hooks up the change handler and adds a
 * row with label and popup to the parent. User input passes through OnControlChanged to the
 * setter, while cell values come in through display. Both compare with current_text_m, so a text
 * that is already current is neither sent nor shown again. List positions in items_m serve as the
 * popup's values, so the two must be refilled together, as SetItems does.
 */
#include "adapters/value/UI_KivComboBoxAdapter.hpp"

#include <cmath>
#include <utility>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/WidgetParameterReaders.hpp"
#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"
#include "adapters/value/PopupWidths.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Composite;
using qirui::ui::UI_Popup;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::get_value;
using tolvu::name_t;

// Builds a separate vector, so a bad_cast part way through the array leaves the caller's own list
// untouched.
std::vector<ComboBoxItem> ReadComboBoxItems(const array_t& items) {
    std::vector<ComboBoxItem> read;
    read.reserve(items.size());
    for (const any_regular_t& element : items) {
        const dictionary_t& item = element.cast<dictionary_t>();
        // A missing key yields an empty any_regular_t, whose cast to string then raises bad_cast
        // just as a wrong type does.
        read.push_back({tolvu::get_value_or(item, keys::name, any_regular_t()).cast<std::string>(),
                        tolvu::get_value_or(item, keys::value, any_regular_t()).cast<std::string>()});
    }
    return read;
}

UI_KivComboBoxAdapter::UI_KivComboBoxAdapter(name_t name, const dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    composite_m = new UI_Composite(tolvu::layout_attributes_placement_t::place_row);
    preferred_width_m = 60;
    preferred_height_m = 21;
    bool client_supplied = true;
    // The flag stays true unless the fallback below runs, so it tells later whether the popup came
    // from the host.
    control_m = ChooseControl<UI_Popup>(name, parameters, parent, token, [&client_supplied] {
        client_supplied = false;
        return boost::intrusive_ptr<UI_Popup>(new UI_Popup(1, false));
    });

    get_value(parameters, keys::notify_interactive, notify_interactive_m);
    bool border = true;
    if (get_value(parameters, keys::show_border, border) && !border) control_m->SetDisplayBorderNever(true);
    std::uint32_t characters = 0;
    if (get_value(parameters, keys::max_characters, characters)) control_m->SetMaximumCharacters(characters);
    // Both widths are counted in the popup's font as it is before the text settings below.
    const float font_size = control_m->GetFontSize();
    std::int32_t count = 0;
    if (get_value(parameters, keys::popup_maximum_width_chars, count) && count != 0)
        control_m->SetPopupMaximumWidth(static_cast<float>(PopupCharactersToPixels(*this, count, font_size)));
    count = 0;
    // A count of zero, like a missing key, keeps the default width of 60. This has to precede the
    // rectangle below, which is built from preferred_width_m.
    if (get_value(parameters, keys::popup_minimum_width_chars, count) && count != 0)
        preferred_width_m = ClampToInt32(PopupCharactersToPixels(*this, count, font_size));
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->SetSuppressFocusDrawing(!wants_focus_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));

    control_m->SetTextTruncation(ReadTextTruncation(parameters, qirui::pennet::kTextTruncationPathEllipsis));
    control_m->SetTextAlignment(ReadTextAlignmentName(parameters));
    if (theme_font_size_m >= 0 && theme_font_size_m <= 2) control_m->SetFontSizeId(theme_font_size_m);
    double custom_size = 0;
    // An explicit font size is applied after the theme's size id, and widths already computed
    // above do not change with it.
    if (get_value(parameters, keys::font_size, custom_size))
        control_m->SetCustomFontSize(static_cast<float>(custom_size));
    bool custom_menu = true;
    get_value(parameters, keys::useCustomMenu, custom_menu);
    control_m->SetShouldUseCustomDrawnMenu(custom_menu);
    const bool no_separator = false;
    control_m->SetIconMenuParameter(6, &no_separator);
    ApplyToolTip(control_m);
    HookUpHover(control_m);

    const any_regular_t items = tolvu::get_value_or(parameters, keys::items, any_regular_t());
    if (items.holds<array_t>()) {
        items_m = ReadComboBoxItems(items.cast<array_t>());
        AddItemsToControl();
    } else if (items.holds<name_t>()) {
        // The list follows the model sheet's cell; its first value fills it now.
        attach_function_view<array_t>(token.holder->GetAssemblage(), *token.model_sheet, items.cast<name_t>(),
                                      [this, alive = alive_m](const array_t& list) {
                                          if (*alive) SetItems(list);
                                      });
    }
    // The popup made here starts on entry 0, a host's popup on no entry. This runs before the
    // handler is attached, and current_text_m is not set from it.
    control_m->SetValue(client_supplied ? -1 : 0);

    // The lambda holds its own share of the flag, so the flag can still be read after the adapter
    // is destroyed, and `this` is touched only while it is true.
    auto handler =
        MakeChangeHandler([this, alive = alive_m](qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
            if (*alive) OnControlChanged(message);
        });
    if (notify_interactive_m)
        control_m->NotifyWhenChangedInteractively(handler);
    else
        control_m->NotifyWhenChanged(handler);
    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);

    CreateNameLabel(parent, token, control_m);
    if (text_label_m)
        controls::AddToComposite(*composite_m, text_label_m.get(), UI_Composite::kPartAlignStart);
    controls::AddToComposite(*composite_m, control_m.get(), UI_Composite::kPartAlignFill);
    AddToParent(parent, composite_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(composite_m);
    composite_m->UI_Show(true);
}

// Clears the flag shared with the change handler and the list callback, which both test it before
// using the adapter.
UI_KivComboBoxAdapter::~UI_KivComboBoxAdapter() {
    *alive_m = false;
}

// Entries go in by the order of items_m, so that popup index i means items_m[i]. Nothing is
// removed here, so SetItems empties the popup first. Only the displayed copy of the name is
// localized.
void UI_KivComboBoxAdapter::AddItemsToControl() {
    for (const ComboBoxItem& item : items_m) {
        qircore::UString text = UTF8ToUTF16String(item.name);
        LocalizeString(text);
        control_m->AddItem(text);
    }
}

void UI_KivComboBoxAdapter::OnControlChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const std::string old = current_text_m;
    controls::CheckedNodeCast<UI_Popup>(message->GetNode());
    const std::int32_t index = control_m->GetValue();
    // Any index outside the list means free text. With items {Low, 1} and {High, empty}, index 0
    // gives "1", index 1 gives "High", and -1 takes the typed text.
    if (index >= 0 && static_cast<std::size_t>(index) < items_m.size()) {
        const ComboBoxItem& item = items_m[static_cast<std::size_t>(index)];
        current_text_m = item.value.empty() ? item.name : item.value;
    } else {
        const std::string typed = qircore::UTF16to8(control_m->GetValueString());
        // Cuts at the first NUL character. Without one, find returns npos and substr keeps the
        // whole string.
        current_text_m = typed.substr(0, typed.find('\0'));
    }
    // The current text is updated even when no setter has been given yet.
    if (!setter_m || current_text_m == old) return;
    // A copy: sending recalculates the sheets, which may refill the list.
    const tolvu::typed_setter_t<std::string> setter = setter_m;
    // The argument is a copy as well, because a refill through SetItems clears current_text_m
    // while the setter may still be running.
    setter(std::string(current_text_m));
}

void UI_KivComboBoxAdapter::display(const std::string& text) {
    if (text == current_text_m) return;
    current_text_m = text;
    // List order decides before name or value does: with {A, B} followed by {B, C}, the text "B"
    // selects entry 0 through its value.
    for (std::size_t i = 0; i != items_m.size(); ++i) {
        if (items_m[i].name == text || items_m[i].value == text) {
            control_m->SetValue(static_cast<std::int32_t>(i));
            return;
        }
    }
    control_m->SetValueString(UTF8ToUTF16String(text), true);
}

void UI_KivComboBoxAdapter::SetItems(const array_t& items) {
    // Reading comes first because it can throw, and no member or popup entry has been changed by
    // then.
    std::vector<ComboBoxItem> read = ReadComboBoxItems(items);
    const std::string kept = current_text_m;
    items_m = std::move(read);
    // Without this, display would find the kept text already current and return before selecting
    // it in the new list.
    current_text_m.clear();
    control_m->DeleteAllItems();
    AddItemsToControl();
    display(kept);
}

// The width comes from the popup's entries, the preferred width and the popup's maximum. Spacing
// is applied before rounding up, so a width of 83.2 becomes 84 and nothing is cut off.
void UI_KivComboBoxAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    const float font_size = control_m->GetFontSize();
    qirui::ui::PointT<float> size = control_m->UI_GetRecommendedSize(
        &DrawSupplier(), control_m->GetItems(), font_size, static_cast<float>(preferred_width_m),
        control_m->GetPopupMaximumWidth(), r.height, control_m->GetIconColumnWidth(),
        control_m->GetContentOffset(), control_m->GetShouldUseCustomDrawnMenu(), true);
    size.x = LimitToPopupMaximumWidth(*this, size.x, control_m->GetPopupMaximumWidth(),
                                      qirui::ui::UI_ControlView::DefaultTextSize());
    r.width = size.x;
    r.height = size.y;
    ApplySpacing(r);
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
    CalculateBaselines(extents, r, font_size);
}

// The row takes the given position, and label and popup are placed relative to it, hence the
// zeroed origin. With a row 200 wide and PlaceLabel returning 40, the popup starts at 40 and is
// 160 wide.
void UI_KivComboBoxAdapter::place(const tolvu::place_data_t& place) {
    composite_m->place(place);
    tolvu::place_data_t own = place;
    own.horizontal.position = 0;
    own.vertical.position = 0;
    const long label = PlaceLabel(own);
    control_m->UI_SetLocalRectF({static_cast<float>(label), 0,
                                 static_cast<float>(place.horizontal.length - label),
                                 static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
