#pragma once

// The adapter of the Kiv view "color_ramp": a toolkit colour-ramp slider whose number is the bound
// value; its range can come from "format" or from a cell, and its gradient from a cell whose value
// the host's colour management draws.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_ColorRamp.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivColorRampAdapter : public UI_KivNodeAdapterBase {
public:
    /// The range a "format" gives.
    struct range_t {
        double first = 0;
        double last = 0;
        std::uint64_t interval_count = 0;
    };

    /// "minLength" (100), "thickness" (5), "orientation" (the name vertical makes a vertical
    /// ramp), "format" (a dictionary, bad_cast otherwise: "first", "last" and "interval_count",
    /// a number, bad_cast otherwise; without it last - first, which must not be negative: the
    /// numeric conversion's negative-overflow error), "min_max_filter" (a cell for the range view),
    /// "thumb_color" and "ramp" (a cell whose value becomes the gradient, a RegularImage).
    UI_KivColorRampAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivColorRampAdapter() override;

    /// A value other than the one last shown or sent becomes the control's value.
    void display(double value);
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->UI_SetEnabled(enabled); }
    /// The range view: a dictionary (bad_cast otherwise) whose "min_value" and "max_value" are both
    /// numbers sets the page size and the extent; anything less changes nothing.
    void SetRange(const tolvu::dictionary_t& range);
    /// Along the ramp the minimum length, across it the thickness plus 8; no baselines.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_ColorRamp>& GetControl() const noexcept { return control_m; }
    const range_t& GetRange() const noexcept { return range_m; }

private:
    /// An interactive change sends the control's value when it differs from the last one.
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    boost::intrusive_ptr<qirui::ui::UI_ColorRamp> control_m;
    double value_m = 0;
    tolvu::typed_setter_t<double> setter_m;
    range_t range_m;
    double thickness_m = 5;
    double min_length_m = 100;
};

} // namespace qirmirtkiv
