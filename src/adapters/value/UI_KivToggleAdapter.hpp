#pragma once

// The toggle adapter of the Kiv view "toggler": the toolkit's two-mode toggle, each mode shown by
// a static text ("on_text" for mode 0, "off_text" for mode 1), starting in the mode that
// "value_on" and "value_off" choose. The toggle's mode is not tied to a cell: bound like every
// standard widget, it only follows the cell's enabled state.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_Toggle.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivToggleAdapter : public UI_KivNodeAdapterBase {
public:
    /// Makes the toggle with the widget's label (its "name") and the texts present. "on_text" or
    /// "off_text" of another type than a string raises bad_cast. Starts in mode 1 only for
    /// "value_off" true without "value_on" true, else in mode 0.
    UI_KivToggleAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    ~UI_KivToggleAdapter() override;

    /// The cell's value changes nothing; the setter is not kept.
    void display(const tolvu::any_regular_t&) {}
    void monitor(const tolvu::typed_setter_t<tolvu::any_regular_t>&) {}
    void enable(bool enabled) { control_m->UI_SetEnabled(enabled); }
    /// Sizes the texts there are to their widths, then reports the toggle's smallest width (the
    /// widest text and the padding) and a height of 28.
    void measure(tolvu::extents_t& extents);
    /// The toggle right of the label column, as wide as the whole placed width.
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_Toggle>& GetControl() const noexcept { return control_m; }

private:
    /// The label of one mode as wide as its text in the interface font, as high as its font size.
    void SizeLabel(qirui::ui::UI_StaticText& label) const;

    boost::intrusive_ptr<qirui::ui::UI_Toggle> control_m;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> on_label_m;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> off_label_m;
};

} // namespace qirmirtkiv
