#pragma once

// UI_KivPresetAdapter: the adapter of the Kiv view "preset". It shows a row of a label, a popup of
// the presets (the Custom entry, the additional, default and user presets, and, without the
// management button, the management commands) and optionally a small button that opens a menu of
// the commands. Picking a preset sets the dialog's cells to its values in one step; when the
// dialog's values match no preset the popup shows the Custom entry, which remembers the values
// the user left it with.
//
// The preset list and its files are the PresetModel's, the commands PresetCommands'; the adapter
// shows the model in its controls and runs the commands the user picks. Its binding (the preset
// creator's) hands it the functions that read and set the dialog's values.

#include <cstdint>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "presets/PresetCommands.hpp"
#include "presets/PresetModel.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Composite.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_StaticText.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"

namespace qirmirtkiv {

class UI_KivPresetAdapter : public UI_KivNodeAdapterBase {
public:
    /// Sets the dialog's cells from a dictionary of cell values.
    using value_setter_t = boost::function<void(const tolvu::any_regular_t&)>;

    /// Makes the controls from the view's parameters (see ReadPresetSettings) and registers the
    /// row under the widget's identifier. The lists stay empty until RebuildPresetList.
    UI_KivPresetAdapter(const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    ~UI_KivPresetAdapter() override;

    // What the binding hands over ------------------------------------------------------------

    void SetValueSetter(value_setter_t setter) { value_setter_m = std::move(setter); }
    /// {"value": the dialog's current values}. Without it nothing is remembered for the Custom
    /// entry, and saving and exporting are disabled.
    void SetCurrentValuesFunction(current_values_function_t values);
    /// Receives the load-old command's request.
    void SetActionHandler(action_handler_t handler) {
        commands_m.GetContext().action_handler = std::move(handler);
    }

    // The view and the layout item ------------------------------------------------------------

    /// Reads the default presets while there are none and the user's file, and fills the popup;
    /// the selection stays where it was when it still names an entry, else it is the Custom entry.
    void RebuildPresetList();
    /// Shows the preset whose values the dialog's values `current` hold (the one with the most
    /// cells, of those with as many the later one), else the Custom entry. Nothing while the
    /// adapter itself sets cells.
    void display(const tolvu::dictionary_t& current);
    /// The additional presets (categories) from the view's cell: checked as read presets are, and
    /// the list rebuilt when they differ from the ones held.
    void SetAdditionalPresets(const tolvu::array_t& presets);
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// The management button's picture: the toolkit's "SP_Flyout_SM_N" for the light icon type,
    /// "SP_Flyout_SM_N_D" else; none when the toolkit has no such image.
    void GetImage(qirui::ui::UI_PictureSupplyMessage* message) override;

    /// The row: the control registered for the widget.
    const boost::intrusive_ptr<qirui::ui::UI_Composite>& GetControl() const noexcept { return composite_m; }

private:
    void OnPresetPopupChanged();
    void OnManagementButton();
    void RunPresetCommand(std::int32_t command);
    /// The popup's items made from the model's entries, and the command items.
    void FillPopup();
    /// Selects `index` in the model and the popup without acting on the popup's notice.
    void SelectIndex(std::int32_t index);
    void UpdateDeleteItem();
    void RememberCustomValues();
    void RestoreCustomValues();
    /// Calls the value setter with `values`, ignoring the displays it causes.
    void ApplyValues(const tolvu::dictionary_t& values);

    PresetModel model_m;
    PresetCommands commands_m;
    value_setter_t value_setter_m;
    boost::intrusive_ptr<qirui::ui::UI_Composite> composite_m;
    boost::intrusive_ptr<qirui::ui::UI_Popup> popup_m;
    boost::intrusive_ptr<qirui::ui::UI_PictureButton> menu_button_m;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> label_m;
    std::int32_t label_width_m = 0;
    std::int32_t popup_width_m = 100;
    bool commands_in_popup_m = true;
    std::int32_t first_command_m = -1; ///< the popup index of the first command item; -1 without
    bool busy_m = false;               ///< the adapter sets cells: displays are ignored
    bool updating_m = false;           ///< the adapter selects an item: the popup's notices are ignored
    tolvu::dictionary_t custom_values_m;
    installed_handlers_t handlers_m;
    boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> picture_m;
};

} // namespace qirmirtkiv
