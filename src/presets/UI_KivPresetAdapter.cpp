/*
 * Shows a preset model in a row of controls and turns the user's picks into changed dialog values
 * or commands. Values flow in through display, which selects the matching entry, and out through
 * ApplyValues, which calls the setter handed over by the binding. Two flags break the loops this
 * would cause: busy_m makes display ignore changes the adapter itself applies, and updating_m
 * makes the popup's handler ignore selections the adapter itself makes. Popup indices equal model
 * indices for the entries, with index 0 being the Custom entry; any command items follow from
 * first_command_m on.
 */
#include "presets/UI_KivPresetAdapter.hpp"

#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/PresetList.hpp"
#include "presets/PresetTexts.hpp"
#include "qirui/OS_Menu.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "values/scope_exit.hpp"

namespace qirmirtkiv {

namespace {

using qirui::ui::RectT;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;

// The base's name is the widget's: it names the user's file and the default presets' resource.
preset_settings_t settings_for(const dictionary_t& parameters, const qircore::UString& widget_name) {
    preset_settings_t settings = ReadPresetSettings(parameters);
    settings.widget_name = widget_name;
    return settings;
}

bool localize(qircore::UString& text) {
    return LocalizeString(text);
}

// The row's height and the gap after the label, before the first layout places the parts.
constexpr float kRowHeight = 20;
constexpr float kLabelGap = 10;

} // namespace

// The initialisation order matters: the base sets name_m before settings_for reads it, and model_m
// has to be declared before commands_m, which is built on it.
UI_KivPresetAdapter::UI_KivPresetAdapter(const dictionary_t& parameters, const WidgetNode& parent,
                                         const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true),
      model_m(settings_for(parameters, name_m), &localize, token.resource_provider), commands_m(model_m) {
    using qirui::ui::UI_Composite;
    if (width_m == 0) width_m = 50;
    if (height_m == 0) height_m = 50;
    const preset_settings_t& settings = model_m.GetSettings();
    // The commands have one home: the popup, or the menu of the management button.
    commands_in_popup_m = !settings.management_menu_button;

    composite_m = new UI_Composite(2);
    popup_m = new qirui::ui::UI_Popup(0, false);
    label_m = new qirui::ui::UI_StaticText();
    AddToParent(parent, composite_m, token);
    composite_m->AddPart(label_m.get());
    composite_m->AddPart(popup_m.get());

    // Without a maximum the popup keeps its default width of 100. Otherwise 30 pixels are added to
    // the text width and the fraction is dropped: 140.5 becomes 170.
    if (settings.popup_maximum_width_chars != 0) {
        const float size =
            popup_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId());
        popup_width_m = static_cast<std::int32_t>(
            ConvertCharWidthToPixelWidth(settings.popup_maximum_width_chars, size) + 30);
    }
    popup_m->SetWantsKeyboardFocus(wants_focus_m);
    label_m->SetValue(model_m.GetTexts().GetLocalizedText(preset_texts::preset_popup_name));
    // Measured after the text is set, and rounded up so that a fraction of a pixel does not cut
    // the label.
    label_width_m = static_cast<std::int32_t>(std::ceil(label_m->GetTextWidth()));

    const auto label_width = static_cast<float>(label_width_m);
    const auto popup_width = static_cast<float>(popup_width_m);
    // The extra 26 is a gap of 10 and the button's 16. With a label of 40 and a popup of 100 the
    // row is 150 wide, or 176 with the button, which then starts at 160.
    composite_m->UI_SetLocalRectF(
        {0, 0, popup_width + kLabelGap + label_width + (commands_in_popup_m ? 0.0f : 26.0f), kRowHeight});
    label_m->UI_SetLocalRectF({0, 0, label_width, kRowHeight});
    popup_m->UI_SetLocalRectF({label_width + kLabelGap, 0, popup_width, kRowHeight});

    ApplyToolTip(composite_m);
    popup_m->UI_SetToolTip(model_m.GetTexts().GetLocalizedText(preset_texts::preset_popup_alt_text), 400);
    HookUpHover(popup_m);
    const qirui::ui::UI_MessageHandler changed =
        MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>*) { OnPresetPopupChanged(); });
    handlers_m.messages.push_back(changed);
    popup_m->NotifyWhenChanged(changed);
    popup_m->UI_Show(true);
    label_m->UI_Show(true);

    if (settings.management_menu_button) {
        menu_button_m = new qirui::ui::UI_PictureButton();
        composite_m->AddPart(menu_button_m.get());
        menu_button_m->SetWantsKeyboardFocus(wants_focus_m);
        menu_button_m->UI_SetLocalRectF({popup_width + label_width + 20, 3, 16, 14});
        menu_button_m->SetDisplayBorderNever(true);
        picture_m = boost::make_shared<qirui::ui::UI_PictureSupplyFunction>(
            [this](qirui::ui::UI_PictureSupplyMessage* message) { GetImage(message); });
        menu_button_m->SetImageSupplyFunction(picture_m);
        const qirui::ui::UI_MessageHandler pressed =
            MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>*) { OnManagementButton(); });
        handlers_m.messages.push_back(pressed);
        menu_button_m->NotifyWhenChanged(pressed);
        menu_button_m->UI_Show(true);
    }

    composite_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(composite_m, token);
    RegisterNode(composite_m, token);
    ApplyScaleMatrix(composite_m);

    preset_command_context_t& context = commands_m.GetContext();
    context.supplier = draw_supplier_m;
    context.parent = token.holder->GetTopLevelParent();
    // Lets a command that changes the presets refresh the popup. The binding adds the current
    // values and the action handler to this same context later.
    context.presets_changed = [this] { FillPopup(); };
}

UI_KivPresetAdapter::~UI_KivPresetAdapter() {
    // The function captures this and is shared with the button, which may still hold it once the
    // adapter is gone, so its target is dropped here.
    if (picture_m) picture_m->clear();
}

void UI_KivPresetAdapter::SetCurrentValuesFunction(current_values_function_t values) {
    commands_m.GetContext().current_values = std::move(values);
}

// The list ----------------------------------------------------------------------------------------

void UI_KivPresetAdapter::RebuildPresetList() {
    model_m.Rebuild();
    FillPopup();
}

void UI_KivPresetAdapter::SetAdditionalPresets(const array_t& presets) {
    // The check works on a copy: the caller's array stays as it was, and if the check throws, the
    // model still has its old list.
    array_t checked = presets;
    CheckPresetList(checked);
    if (model_m.SetAdditionalPresets(checked)) FillPopup();
}

void UI_KivPresetAdapter::FillPopup() {
    // The earlier value is restored, not false, because these guards nest: SelectIndex, called at
    // the end, must leave the flag set until this function is done too.
    const bool was = updating_m;
    updating_m = true;
    const tolvu::scope_exit done([this, was]() noexcept { updating_m = was; });
    popup_m->RemoveAllItems();
    const PresetTexts& texts = model_m.GetTexts();
    qircore::UString last;
    // Entries are appended first and in the model's order, so that an index means the same in the
    // popup and the model.
    for (const any_regular_t& entry : model_m.GetEntries()) {
        last = texts.Localize(tolvu::get_value(entry.cast<dictionary_t>(), keys::name).cast<std::string>());
        popup_m->AppendItem(last);
    }
    first_command_m = -1;
    if (commands_in_popup_m) {
        // A blank item separates presets from commands. It is left out when there are no entries
        // or the last one has an empty text.
        if (!last.empty()) popup_m->AppendItem(qircore::UString());
        // Taken after the blank item: with 4 entries the blank is item 4 and the first command is
        // item 5.
        first_command_m = static_cast<std::int32_t>(popup_m->GetItemCount());
        for (const preset_command_item_t& item : commands_m.GetCommandItems())
            popup_m->EnableItem(popup_m->AppendItem(item.text), item.enabled);
    }
    // Without tracking there are no remembered values to go back to, so the Custom entry can be
    // shown but not picked.
    if (!model_m.GetSettings().track_custom_state) popup_m->EnableItem(0, false);
    std::int32_t selected = model_m.GetSelectedIndex();
    // A negative index, or one past the popup's last item, falls back to the Custom entry.
    if (selected < 0 || static_cast<std::size_t>(selected) >= popup_m->GetItemCount()) selected = 0;
    SelectIndex(selected);
}

void UI_KivPresetAdapter::SelectIndex(std::int32_t index) {
    const bool was = updating_m;
    updating_m = true;
    const tolvu::scope_exit done([this, was]() noexcept { updating_m = was; });
    model_m.SetSelectedIndex(index);
    popup_m->SetValue(index);
    // Comes last, because it asks the model, which has to know the new index by then.
    UpdateDeleteItem();
}

void UI_KivPresetAdapter::UpdateDeleteItem() {
    // The delete command has to stay the third command item, as it is addressed by position: item
    // 7 when the commands start at 5. The menu needs no such update, since it is built anew at
    // each opening.
    if (first_command_m >= 0) popup_m->EnableItem(first_command_m + 2, !model_m.IsDeleteDisabled());
}

// The dialog's values -----------------------------------------------------------------------------

void UI_KivPresetAdapter::display(const dictionary_t& current) {
    if (busy_m) return;
    // The list is read on the first display if nobody has called RebuildPresetList before.
    if (model_m.GetCategories().empty()) RebuildPresetList();
    SelectIndex(model_m.SelectMatchingPreset(current));
}

void UI_KivPresetAdapter::ApplyValues(const dictionary_t& values) {
    if (!value_setter_m) return;
    const bool was = busy_m;
    busy_m = true;
    const tolvu::scope_exit done([this, was]() noexcept { busy_m = was; });
    // The setter runs from a copy, so it stays intact if the call leads to value_setter_m being
    // replaced.
    const value_setter_t setter = value_setter_m;
    setter(any_regular_t(values));
}

void UI_KivPresetAdapter::RememberCustomValues() {
    const current_values_function_t& values = commands_m.GetContext().current_values;
    // Without "bind" there is nothing to remember.
    if (!values) return;
    // Cleared first, so that a result without "value" leaves nothing remembered instead of stale
    // values.
    custom_values_m.clear();
    tolvu::get_value(values(), keys::value, custom_values_m);
}

void UI_KivPresetAdapter::RestoreCustomValues() {
    // Empty means nothing was remembered; the dialog then keeps its present values.
    if (custom_values_m.empty()) return;
    ApplyValues(custom_values_m);
}

// The user's picks ----------------------------------------------------------------------------------

void UI_KivPresetAdapter::OnPresetPopupChanged() {
    if (updating_m) return;
    const std::int32_t chosen = popup_m->GetValue();
    // The user's pick has changed only the popup so far, so the model still knows the earlier
    // selection.
    const std::int32_t previous = model_m.GetSelectedIndex();
    if (first_command_m >= 0 && chosen >= first_command_m) {
        // A command item is no selection: the popup shows the preset it showed before.
        SelectIndex(previous);
        // The position counts from the first command: item 7 with commands from 5 on is position
        // 2. The selection is put back before the command runs, since the command may refill the
        // popup and make `previous` outdated.
        RunPresetCommand(PresetCommandAt(chosen - first_command_m, model_m.GetSettings().load_old_enabled));
        return;
    }
    if (model_m.GetSettings().track_custom_state) {
        // Going from 0 to 3 remembers the dialog's values, from 3 to 0 restores them, and from 3
        // to 5 does neither. Remembering has to happen before ApplyValues below overwrites those
        // values.
        if (previous == 0 && chosen > 0)
            RememberCustomValues();
        else if (previous != 0 && chosen == 0)
            RestoreCustomValues();
    }
    model_m.SetSelectedIndex(chosen);
    UpdateDeleteItem();
    // The Custom entry applies no values of its own; a restore, if any, is already done.
    if (chosen == 0) return;
    dictionary_t values;
    tolvu::get_value(model_m.GetEntry(chosen), keys::value, values);
    // Displays are ignored during this call, so the popup stays on the picked preset even if
    // another one holds the same values.
    ApplyValues(values);
}

void UI_KivPresetAdapter::OnManagementButton() {
    if (!menu_button_m || menu_button_m->GetValue() != qirui::ui::kButtonValueOff) return;
    const boost::intrusive_ptr<qirui::ui::OS_Menu> menu = qirui::ui::CreateOSMenu();
    for (const preset_command_item_t& item : commands_m.GetCommandItems()) {
        // Each menu item carries its command number, so the chosen result can be run directly,
        // without the lookup by position the popup needs.
        menu->AddItem(item.text, item.command);
        menu->EnableItem(item.command, item.enabled);
    }
    const RectT<float> r = menu_button_m->UI_GetLocalRectF(false);
    // The menu opens at the button's centre: a rectangle at (160, 3) of 16 by 14 gives (168, 10).
    const std::int32_t chosen =
        qirui::ui::UI_DoContextMenu(menu, menu_button_m.get(), {r.x + r.width / 2, r.y + r.height / 2});
    // The button stays disabled while its command runs, however the command ends.
    menu_button_m->UI_SetEnabled(false);
    // The guard holds its own reference to the button, so it can enable it even if the command
    // ends with the adapter destroyed.
    const tolvu::scope_exit enable([button = menu_button_m]() noexcept { button->UI_SetEnabled(true); });
    RunPresetCommand(chosen);
}

void UI_KivPresetAdapter::RunPresetCommand(std::int32_t command) {
    commands_m.RunPresetCommand(command);
}

// Layout and picture --------------------------------------------------------------------------------

void UI_KivPresetAdapter::measure(tolvu::extents_t& extents) {
    composite_m->measure(extents);
}

void UI_KivPresetAdapter::place(const tolvu::place_data_t& place) {
    composite_m->place(place);
}

void UI_KivPresetAdapter::GetImage(qirui::ui::UI_PictureSupplyMessage* message) {
    const std::string name =
        qirui::ui::GetIconType() == qirui::ui::kIconTypeLight ? "SP_Flyout_SM_N" : "SP_Flyout_SM_N_D";
    // Stays null when there is no node manager or the lookup throws, and the message is answered
    // in each of these cases.
    const qirui::pennet::ImageInterface* image = nullptr;
    try {
        if (qirui::ui::UI_NodeManager* manager = qirui::ui::UI_NodeManager::Get(true))
            image = manager->GetImage(draw_supplier_m, name, qirui::pennet::kImageFileTypePNG);
    } catch (const std::exception&) {
        // A toolkit without the picture shows the button without one.
        image = nullptr;
    }
    message->SetImage(image);
}

} // namespace qirmirtkiv
