#pragma once

// The adapter of the Kiv view "slider": a toolkit slider kept in step with a number cell both
// ways. The user's position is rounded to a multiple of the view's "interval" before it reaches the
// cell; the slider keeps the position it was dragged to. The range comes from a literal
// "min_max_filter" dictionary or follows a cell. The combo slider builds on it.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_Types.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

struct FactoryToken;
struct WidgetNode;

class UI_KivSliderAdapter : public UI_KivNodeAdapterBase {
public:
    /// The host's client node when it is a slider, else a slider of the direction of "orientation"
    /// and "slider_point", set up by ApplyParameters, added to the parent, labelled with "label" (or
    /// "name") and registered under the identifier. Errors of the parameters leave from here (see
    /// ApplyParameters).
    UI_KivSliderAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    ~UI_KivSliderAdapter() override;

    /// A number other than the one last shown or sent goes to the slider as it is (no rounding).
    void display(double value);
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The slider's own size, with the label's column and the text baseline.
    void measure(tolvu::extents_t& extents);
    /// The slider right of the label column, in the placed rectangle (negative positions as 0).
    void place(const tolvu::place_data_t& place);

    /// A user's change: the slider's value rounded to the interval goes to the setter when it
    /// differs from the last value. A message of another node raises the core library's
    /// invalid-type-conversion error.
    void OnSliderChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// A range dictionary (bad_cast for another value) whose "min_value" and "max_value" are both
    /// numbers sets the page size to max - min and the extent; anything less changes nothing.
    void SetMinMaxFilter(const tolvu::any_regular_t& value);
    /// The direction from "orientation" ("vertical", else horizontal) and "slider_point" ("up",
    /// "down", "left", "right", else none): 0 up, 1 down, 2 none along x; 3 left, 4 right, 5 none
    /// along y.
    static std::int32_t ReadSliderDirection(const tolvu::dictionary_t& parameters);
    /// "minLength" (the minimum length when absent) along the axis of "orientation", the toolkit's
    /// thickness of the slider's direction across it.
    qirui::ui::RectT<float> GetDefaultRect(const tolvu::dictionary_t& parameters) const;
    /// Sets the slider up: "value", "interval" (line size, page size 10 x interval, the rounding
    /// step), "min_max_filter", "center_tick", "snap_to_int", "show_ticks", "snap_on_ticks",
    /// "ticks_pos", "segments", the default rectangle, the focus wish, tooltip, hover, node ID and
    /// scale. An empty "ticks_pos" raises std::logic_error; "segments" raise std::logic_error
    /// "segments is a malformed array" when empty, "segments must be an array of arrays" for an
    /// element that is no array and "each segment must be a percent value pair" for one of another
    /// size; a tick or segment entry that is no number raises bad_cast. What came before stays.
    void ApplyParameters(const tolvu::dictionary_t& parameters, const FactoryToken& token);

    /// `value` rounded to the nearest multiple of `interval`, halves away from zero. An interval
    /// that is not a positive finite number rounds nothing, and neither does a multiple too large to
    /// be finite: the value comes back as it is.
    static double RoundToInterval(double value, double interval) noexcept;

    const boost::intrusive_ptr<qirui::ui::UI_Slider>& GetControl() const noexcept { return control_m; }
    double GetLastValue() const noexcept { return last_value_m; }
    double GetInterval() const noexcept { return interval_m; }
    const qirui::ui::RectT<float>& GetDefaultRectangle() const noexcept { return default_rect_m; }
    float GetMinimumLength() const noexcept { return min_length_m; }

protected:
    /// The base part alone: no control yet, the given minimum length.
    UI_KivSliderAdapter(const tolvu::dictionary_t& parameters, const FactoryToken& token,
                        float minimumLength);

    /// The label (the name when "label" gave none) beside the control, with its mnemonic.
    void HookUpSliderLabel(const WidgetNode& parent, const FactoryToken& token);

    double last_value_m = 0;
    tolvu::typed_setter_t<double> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_Slider> control_m;
    double interval_m = 1.0;
    qirui::ui::RectT<float> default_rect_m{};
    float min_length_m = 100;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
