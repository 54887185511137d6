/*
 * Builds a bar of text and picture buttons and keeps the pressed button and a cell's value in
 * step. Items are first read into plain entries, then turned into buttons, while items_m records
 * the value behind each index. A press looks up the index and sends the value; a value from the
 * cell looks up the index and presses the button. Both directions compare with last_value_m, which
 * stops a value from being sent or shown twice. The functions given to the bar share a flag with
 * the adapter, so they can tell when it is gone.
 */
#include "adapters/value/UI_KivButtonBarAdapter.hpp"

#include <optional>
#include <string>
#include <utility>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Button;
using qirui::ui::UI_ButtonBar;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::get_value;
using tolvu::name_t;

namespace {

// One element of "items" as read, before its button is made.
struct bar_entry_t {
    ImageSet images;       // a picture button's pictures
    bool picture = false;  // the item has an image
    qircore::UString text; // a text button's localized name
    any_regular_t value;
    std::optional<qircore::UString> alt; // the localized tooltip
};

// The entries that make buttons, in order; an item with neither an image nor a name makes none.
std::vector<bar_entry_t> read_bar_entries(const array_t& items) {
    std::vector<bar_entry_t> entries;
    for (const any_regular_t& element : items) {
        // A wrong element throws here, while only local entries exist and the bar is still
        // untouched.
        const dictionary_t item = element.cast<dictionary_t>();
        bar_entry_t entry;
        entry.picture = ReadImageSet(item, entry.images);
        get_value(item, keys::value, entry.value);
        if (!entry.picture) {
            if (const auto found = item.find(keys::name); found != item.end())
                entry.text = UTF8ToUTF16String(found->second.cast<std::string>());
            // The test for empty follows the localization, so a name whose translation is empty
            // makes no button either.
            LocalizeString(entry.text);
            if (entry.text.empty()) continue;
        }
        std::string alt;
        // Left unset when the item has no "alt", so that such a button gets no tooltip call at
        // all.
        if (get_value(item, keys::alt, alt)) {
            entry.alt = UTF8ToUTF16String(alt);
            LocalizeString(*entry.alt);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

UI_KivButtonBarAdapter::UI_KivButtonBarAdapter(name_t, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    bool vertical = false;
    get_value(parameters, keys::is_vertical, vertical);
    // The direction is part of the control's type, so it is fixed here and cannot change later: 1
    // makes a column, 0 a row.
    if (vertical)
        control_m = new qirui::ui::UI_ButtonBarT<1>();
    else
        control_m = new qirui::ui::UI_ButtonBarT<0>();
    CreateLabel(parent, token, name_m);

    // These four are on unless a parameter turns them off.
    bool inner = true, outer = true, gradient = true, separators = true;
    get_value(parameters, keys::button_inner_bevel, inner);
    get_value(parameters, keys::button_outer_bevel, outer);
    get_value(parameters, keys::button_inner_gradient, gradient);
    get_value(parameters, keys::hasSeparators, separators);
    control_m->SetButtonInnerBevel(inner);
    control_m->SetButtonOuterBevel(outer);
    control_m->SetButtonInnerGradient(gradient);
    control_m->SetHasSeparators(separators);
    double width_margin = 0, height_margin = 0;
    get_value(parameters, keys::width_margin, width_margin);
    get_value(parameters, keys::height_margin, height_margin);
    control_m->SetWidthMargin(static_cast<float>(width_margin));
    control_m->SetHeightMargin(static_cast<float>(height_margin));

    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->UI_Show(true);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    // The lambda holds its own share of the flag, so reading it stays valid after the adapter's
    // destruction. The flag must be tested before `this` is used.
    control_m->NotifyWhenChanged(
        MakeChangeHandler([this, alive = alive_m](qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
            if (*alive) OnControlChanged(message);
        }));
    CreateNameLabel(parent, token, control_m);

    // Comes last because populating needs the finished control. Without items, or with items that
    // are neither an array nor a name, the bar stays empty.
    const auto items = parameters.find(keys::items);
    if (items == parameters.end()) return;
    if (items->second.holds<array_t>()) {
        PopulateItems(items->second.cast<array_t>());
    } else if (items->second.holds<name_t>()) {
        // The buttons follow the model sheet's cell; its first value makes them now.
        attach_function_view<array_t>(token.holder->GetAssemblage(), *token.model_sheet,
                                      items->second.cast<name_t>(),
                                      [this, alive = alive_m](const array_t& list) {
                                          if (!*alive) return;
                                          // Must precede PopulateItems, which copies this flag
                                          // into the picture functions it creates.
                                          items_from_cell_m = true;
                                          PopulateItems(list);
                                      });
    }
}

UI_KivButtonBarAdapter::~UI_KivButtonBarAdapter() {
    *alive_m = false;
}

// Runs at construction for an array and on each change for a cell. Everything is read before
// anything is removed, so a throwing element cannot leave a half-built bar.
void UI_KivButtonBarAdapter::PopulateItems(const array_t& items) {
    const std::vector<bar_entry_t> entries = read_bar_entries(items);
    // The earlier buttons and their records go first, so that no index is doubled.
    control_m->RemoveAllButtons();
    items_m.clear();
    bar_height_m = 0;
    bar_width_m = 0;
    double index = 0;
    for (const bar_entry_t& entry : entries) {
        // The record and the index advance together, even if the bar gives back no button. Of
        // three items where the second has neither image nor name, the first gets 0 and the third
        // gets 1.
        items_m.push_back({entry.value, index});
        UI_Button* made = nullptr;
        if (entry.picture) {
            // The image set is copied into the function because the entries are local, while the
            // bar asks for pictures later.
            made = control_m->AddImageButton(
                [this, alive = alive_m, images = entry.images,
                 confined = items_from_cell_m](qirui::ui::UI_PictureSupplyMessage* message) {
                    if (*alive) SupplyItemPicture(images, confined, message);
                },
                index);
        } else {
            made = control_m->AddTextButton(entry.text, index);
        }
        index += 1;
        if (!made) continue;
        const boost::intrusive_ptr<UI_Button> button(made);
        if (entry.alt) button->UI_SetToolTip(*entry.alt, 400);
        HookUpHover(button);
        ApplyScaleMatrix(button);
    }
    // Measured only now because the bar's size depends on all of its buttons. measure and place
    // work from these two numbers.
    bar_height_m = tolvu::double_to_int32(control_m->GetButtonbarHeight());
    bar_width_m = tolvu::double_to_int32(control_m->GetButtonbarWidth());
    control_m->UI_SetLocalRectF({0, 0, static_cast<float>(bar_width_m), static_cast<float>(bar_height_m)});
    // Needed here because display ignores a value equal to the last one, so the new buttons would
    // otherwise show none pressed.
    if (has_value_m) ShowValue(last_value_m);
}

void UI_KivButtonBarAdapter::OnControlChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const UI_ButtonBar& bar = controls::CheckedNodeCast<UI_ButtonBar>(message->GetNode());
    const double index = bar.GetValue();
    for (const ButtonBarItem& item : items_m) {
        // Exact comparison of doubles works because the indexes are whole numbers counted up from
        // 0 by 1.
        if (item.index != index) continue;
        // The bar tells of every press, the pressed button's too.
        if (item.value == last_value_m) return;
        // Stored before sending: if the cell answers with the same value during the call, display
        // finds it equal and returns at once.
        last_value_m = item.value;
        has_value_m = true;
        // Without a setter the press is still remembered, so a later population shows it again.
        if (!setter_m) return;
        // Copies: sending recalculates the sheets, which may repopulate the bar.
        const any_regular_t value = item.value;
        const tolvu::typed_setter_t<any_regular_t> setter = setter_m;
        setter(value);
        return;
    }
    // Reached when no record has the bar's index. The last value is left as it was.
    control_m->SetValueUnknown();
}

void UI_KivButtonBarAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    has_value_m = true;
    ShowValue(value);
}

// The first match wins, so for items with values A, B, A the value A presses index 0. Neither the
// last value nor the setter is touched here, which lets PopulateItems use it for a value already
// stored.
void UI_KivButtonBarAdapter::ShowValue(const any_regular_t& value) {
    for (const ButtonBarItem& item : items_m) {
        if (item.value == value) {
            control_m->SetValue(item.index);
            return;
        }
    }
    control_m->SetValueUnknown();
}

void UI_KivButtonBarAdapter::SupplyItemPicture(const ImageSet& images, bool confined,
                                               qirui::ui::UI_PictureSupplyMessage* message) {
    std::string name;
    SelectStateImageName(images, message->GetStateFlags(), qirui::ui::GetIconType(), name);
    // An empty name means that no picture fits the state, and the button is then given none.
    message->SetImage(name.empty() ? nullptr : GetImage(name, confined));
}

void UI_KivButtonBarAdapter::measure(tolvu::extents_t& extents) {
    extents.horizontal.length = bar_width_m;
    extents.vertical.length = bar_height_m;
    // Uses the label's font size when there is a label, so that the baselines follow its text.
    const float font_size = text_label_m ? text_label_m->GetFontSize() : qirui::ui::GetFontSize(0);
    CalculateBaselines(extents, control_m->UI_GetLocalRectF(false), font_size);
}

// The amount PlaceLabel returns moves the bar to the right: position 10 with a label column of 60
// puts it at 70. The width is the measured one, not the placed one, so the buttons are not
// stretched sideways.
void UI_KivButtonBarAdapter::place(const tolvu::place_data_t& place) {
    const long label = PlaceLabel(place);
    control_m->UI_SetLocalRectF({static_cast<float>(place.horizontal.position + label),
                                 static_cast<float>(place.vertical.position), static_cast<float>(bar_width_m),
                                 static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
