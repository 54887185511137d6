#pragma once

// The adapters of the toolkit's bars: "progress_bar" shows a number as progress within a range that
// a second cell can give; "qir_scroll_bar" and "spin_button" exchange a scroll bar's value, a pair
// of floats, with their cell. Neither has a label.

#include <cstdint>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_ProgressBar.hpp"
#include "qirui/UI_ScrollBar.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// The progress bar: a view only. Without a range (the "min_max_filter" cell) its range is 0 to 0
/// and its total 0.
class UI_KivProgressBarAdapter : public UI_KivNodeAdapterBase {
public:
    /// "width" and "height" (60 and 21 unless given as numbers) are the bar's first size; a
    /// "min_max_filter" cell name binds the range view, which takes the cell's value at once (its
    /// errors pass).
    UI_KivProgressBarAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivProgressBarAdapter() override;

    /// Above the maximum the bar is full (the control's total), at or above the minimum it shows
    /// value - minimum, below it nothing. A progress of -1 or less, or of 2^32 or more, raises the
    /// numeric conversion's overflow error (a std::bad_cast) and leaves the bar as it was.
    void display(double value);
    /// The range view: a dictionary (bad_cast otherwise) whose "min_value" and "max_value" are
    /// both numbers sets the range and the total (the same overflow errors for the difference,
    /// with the new range already kept); anything less changes nothing.
    void SetRange(const tolvu::dictionary_t& range);
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_ProgressBar>& GetControl() const noexcept { return control_m; }
    double GetMinimum() const noexcept { return minimum_m; }
    double GetMaximum() const noexcept { return maximum_m; }

private:
    double minimum_m = 0;
    double maximum_m = 0;
    boost::intrusive_ptr<qirui::ui::UI_ProgressBar> control_m;
};

/// The scroll bar, in both directions.
class UI_KivScrollBarAdapter : public UI_KivNodeAdapterBase {
public:
    using value_type = std::pair<float, float>;

    /// "orientation" ("horizontal" by default, "vertical"; another string makes a bar of neither
    /// direction and no size), "min_value" and "max_value" (the value of a bar it makes),
    /// "minLength" and "minThickness" (the first size; a bar it makes gets the extent (0, minLength -
    /// 1)), "pageSize" (10), "lineSize" (1) and "clickBehavior_page" (exactly the string "true" pages
    /// on a click on the track).
    UI_KivScrollBarAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivScrollBarAdapter() override;

    /// A pair equal to the one last shown or sent changes nothing.
    void display(const value_type& value);
    void monitor(const tolvu::typed_setter_t<value_type>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_ScrollBar>& GetControl() const noexcept { return control_m; }

private:
    /// Sends the control's value on every change message; a message of another node raises the
    /// invalid-type-conversion error (reported by the handler) and sends nothing.
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    value_type current_value_m{0, 0};
    tolvu::typed_setter_t<value_type> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_ScrollBar> control_m;
};

} // namespace qirmirtkiv
