#pragma once

// The angle-picker adapter of the Kiv view "angle_picker": the toolkit's dial with its optional
// number field, showing a numeric cell as an angle. The user's value reaches the cell when a change
// is finished (the end of a drag, a key step, a committed field), never while a drag goes on.

#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_AnglePicker.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// True for the messages of a finished change: a number-field message of change type 0 (entered)
/// or 2 (a step), or failing that an interactive message of the finish stage (2).
bool IsFinishedAngleChange(const qirui::ui::MessageT<qirui::ui::UI_Node>& message);

class UI_KivAnglePickerAdapter : public UI_KivNodeAdapterBase {
public:
    /// Makes the picker (the host's node when it is a UI_AnglePicker), 36 by 36, showing 0:
    /// "show_editbox" true shows its number field, "value_range" (a dictionary, or a cell of such
    /// dictionaries) its range, "counter_clockwise" (default true) its direction and "origin"
    /// (default 0) where 0 points. A "value_range" cell that the sheets lack raises the sheet's
    /// monitor error.
    UI_KivAnglePickerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivAnglePickerAdapter() override;

    /// A value other than the last one shown or sent is shown.
    void display(double value);
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The picker as a square of its smaller side, widened by the picker for its field.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// Every interactive change of the picker: a finished one sends the picker's value when it
    /// differs from the last. A node that is no angle picker raises the toolkit's type-conversion
    /// error.
    void OnAnglePickerChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// A dictionary with numbers under "min_value" and "max_value" becomes the picker's range;
    /// without both nothing changes. Another type raises bad_cast.
    void ApplyValueRange(const tolvu::any_regular_t& range);

    const boost::intrusive_ptr<qirui::ui::UI_AnglePicker>& GetControl() const noexcept { return control_m; }

private:
    double last_value_m = 0;
    tolvu::typed_setter_t<double> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_AnglePicker> control_m;
    /// False once the adapter is gone: the picker may outlive it, and its handler then does nothing.
    std::shared_ptr<bool> alive_m = std::make_shared<bool>(true);
};

} // namespace qirmirtkiv
