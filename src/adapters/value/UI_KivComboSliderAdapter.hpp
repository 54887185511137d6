#pragma once

// The adapter of the Kiv view "combo_slider": a toolkit combo slider (a slider, or a colour ramp,
// joined with a unit number edit and small texts along the track) kept in step with a number cell
// both ways, with an optional suffix text right of it. It takes the slider adapter's parameters,
// display, monitor and enable; its values are not rounded to the interval, and with "bind_final"
// only finished changes reach the cell.

#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "adapters/value/UI_KivSliderAdapter.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_ComboSlider.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_Types.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivComboSliderAdapter : public UI_KivSliderAdapter {
public:
    using combo_interface_t = qirui::ui::UI_ComboBaseSliderInterfaceT<qirui::ui::UI_UnitNumberEdit>;

    /// A combo of "slider_type" 0 (a slider, "minLength" 150 by default) or 1 (a colour ramp, 100
    /// by default): the host's client node when it is of that type, else a new one; any other type
    /// raises std::invalid_argument naming it before anything is made or bound.
    UI_KivComboSliderAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivComboSliderAdapter() override;

    /// The combo's size (its default rectangle given first), the label column, the baselines and
    /// the suffix column.
    void measure(tolvu::extents_t& extents);
    /// The combo between the label column and the suffix column; the suffix right-aligned on the
    /// text baseline.
    void place(const tolvu::place_data_t& place);

    /// A user's change of the combo: its value goes to the setter when it differs from the last
    /// one; with "bind_final" only a finished change (a number-edit change of type 0 or 2, or any
    /// step that finishes). Nothing is examined without a setter. A message of another node raises
    /// the core library's invalid-type-conversion error.
    void OnComboSliderChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// A range dictionary (bad_cast for another value) with both "min_value" and "max_value"
    /// becomes the number edit's range; the slider's extent stays.
    void ApplyValueRange(const tolvu::any_regular_t& value);
    /// The number edit's unit by its name in the toolkit's unit registry.
    void ApplyUnit(const std::string& unit);
    /// A unit cell's value, a string (bad_cast otherwise), as ApplyUnit.
    void UnitCellChanged(const tolvu::any_regular_t& value);
    /// Makes the suffix label beside the combo when `text` is not empty; true then.
    bool CreateSuffixLabel(const WidgetNode& parent, const FactoryToken& token,
                           const tolvu::dictionary_t& parameters, const qircore::UString& text);
    /// The text label and the suffix label take the combo's enabled state.
    void UpdateLabelsEnabled();
    /// The baselines over `rect` at `fontSize`, the suffix's baseline and its column.
    void CompleteExtents(tolvu::extents_t& extents, const qirui::ui::RectT<float>& rect, float fontSize);
    /// The suffix column (the "suffix_width" sample's width, else the suffix's) plus 1; 0 without a
    /// suffix label.
    std::int32_t SuffixColumnWidth() const;

    std::int32_t GetSliderType() const noexcept { return slider_type_m; }
    combo_interface_t* GetComboInterface() const noexcept { return combo_m; }
    bool ReportsEveryChange() const noexcept { return report_every_change_m; }
    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetSuffixLabel() const noexcept {
        return suffix_label_m;
    }
    const qircore::UString& GetSuffixText() const noexcept { return suffix_text_m; }
    const qircore::UString& GetSuffixWidthText() const noexcept { return suffix_width_text_m; }
    float GetSuffixWidth() const noexcept { return suffix_width_m; }

    /// "slider_type" (a number truncated to 32 bits; 0 when absent or no number); a type other than
    /// 0 and 1 raises std::invalid_argument naming it.
    static std::int32_t ReadSliderType(const tolvu::dictionary_t& parameters);

private:
    UI_KivComboSliderAdapter(std::int32_t type, tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    /// The combo of type T: the host's when it is one, else a new one of `direction`.
    template <int T>
    void MakeCombo(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                   const FactoryToken& token, std::int32_t direction);
    void ReadRanges(const tolvu::dictionary_t& parameters, const FactoryToken& token);
    void ReadUnit(const tolvu::dictionary_t& parameters, const FactoryToken& token);

    std::int32_t slider_type_m;
    float suffix_width_m = 0;
    bool has_range_filter_m = false;
    bool has_value_range_m = false;
    bool report_every_change_m = true;
    combo_interface_t* combo_m = nullptr;
    qircore::UString suffix_text_m;
    qircore::UString suffix_width_text_m;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> suffix_label_m;
    std::int32_t suffix_baseline_m = 0;
    bool has_suffix_label_m = false;
};

} // namespace qirmirtkiv
