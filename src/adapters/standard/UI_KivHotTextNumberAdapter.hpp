#pragma once

// The hot-text number adapter ("inline_edit_number"): a number cell shown as a number the user
// drags or edits in place, with its range from a cell; an empty cell value shows no number. The
// "label" parameter is shown inside the control; the "name" becomes the label beside it.

#include <limits>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_HotText.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivHotTextNumberAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivHotTextNumberAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivHotTextNumberAdapter() override;

    /// A number other than the last one shown or sent is shown; empty_t shows no number (the
    /// control holds its minimum). Any other type raises std::logic_error "edit number must be
    /// bound to either a number or an empty_t".
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// The range view of "min_max_filter": the dictionary's "min_value" and "max_value" numbers
    /// become the limits; both present with min_value > max_value raises std::logic_error
    /// "UI_HotTextNumber: max_value must be greater than min_value." after both are applied.
    /// Another value than a dictionary raises bad_cast.
    void SetRange(const tolvu::any_regular_t& range);

    const boost::intrusive_ptr<qirui::ui::UI_HotTextNumber>& GetControl() const noexcept { return control_m; }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<qirui::ui::UI_HotTextNumber> control_m;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
