#pragma once

// The display text adapter (Kiv view "display_text"): a name and a read-only value side by side in
// the library's display text control, the value a literal or a cell's text. Every new value lays
// the view out again, so that a longer text gets its room.

#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_DisplayText.hpp"
#include "pennet/Types.hpp"

namespace qirmirtkiv {

/// "text_truncation" (a name, default "end_ellipsis"): "none" 0, "end" 1, "end_ellipsis" 2,
/// "path_ellipsis" 3; any other name `otherName` (2 unless a view says otherwise).
qirui::pennet::TextTruncation
ReadTextTruncation(const tolvu::dictionary_t& parameters,
                   qirui::pennet::TextTruncation otherName = qirui::pennet::kTextTruncationEndEllipsis);

class UI_KivDisplayTextAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "characters", "text_truncation" and "value": a name binds the value to that cell (on
    /// the layout sheet when it has the cell, else on the model sheet) and shows it at once; a
    /// string is shown; another type raises std::runtime_error. The name column shows the label
    /// text, else the name.
    UI_KivDisplayTextAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivDisplayTextAdapter() override;

    /// Shows the text with its first "^r" turned into a line feed, localized, then lays the view out
    /// again (not during construction). A text equal to the last one shown changes nothing.
    void display(const std::string& value);
    void measure(tolvu::extents_t& extents) { control_m->measure(extents); }
    void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& place) {
        control_m->measure_vertical(extents, place);
    }
    void place(const tolvu::place_data_t& place) { control_m->place(place); }
    /// Shows the new name in the name column; re-lays the view out always ("always") or when it has
    /// more characters than the old one ("if_new_name_larger").
    void SetDynamicName(const tolvu::any_regular_t& value) override;

    const boost::intrusive_ptr<controls::UI_DisplayText>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<controls::UI_DisplayText> control_m;
    // Whether a new text lays the view out again: not before construction ends.
    bool constructed_m = false;
    std::string last_value_m;
    bool has_value_m = false;
};

} // namespace qirmirtkiv
