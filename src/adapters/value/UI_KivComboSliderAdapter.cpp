/*
 * Turns a parameter dictionary into a working combo slider and passes the user's values to a
 * setter. The constructor makes the combo, reads its ranges, texts, digits, unit and suffix, then
 * connects the change handlers. From then on control_m serves the slider and layout calls and
 * combo_m the number edit, both obtained from the same combo. User changes go through
 * OnComboSliderChanged, which compares them with last_value_m. In layout, measure must come before
 * place, because it computes the suffix baseline that place subtracts, and both count the same
 * suffix column.
 */
#include "adapters/value/UI_KivComboSliderAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UnitHandlerRegistry.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::RectT;
using qirui::ui::UI_ComboSliderT;
using qirui::ui::UI_Node;
using qirui::ui::UI_StaticText;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

using slider_combo_t = qirui::ui::UI_ComboBaseSliderT<qirui::ui::UI_Slider, qirui::ui::UI_UnitNumberEdit>;

std::int32_t CeilToInt(float width) {
    return static_cast<std::int32_t>(std::ceil(width));
}

} // namespace

std::int32_t UI_KivComboSliderAdapter::ReadSliderType(const dictionary_t& parameters) {
    const std::int32_t type = ReadInteger32(parameters, keys::slider_type, 0);
    // Only these two combos exist; another type would leave the view without a control.
    if (type != 0 && type != 1)
        throw std::invalid_argument(
            "combo_slider: \"slider_type\" is 0 (a slider) or 1 (a colour ramp), not " +
            std::to_string(type));
    return type;
}

// The check runs while the arguments of the private constructor are evaluated, so a wrong type
// throws before the base class is built.
UI_KivComboSliderAdapter::UI_KivComboSliderAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivComboSliderAdapter(ReadSliderType(parameters), name, parameters, parent, token) {}

// The two combos are separate template instantiations, so the type number has to become a
// compile-time T. combo_m is a plain pointer and holds no reference; it may be used only while the
// control itself is kept alive.
template <int T>
void UI_KivComboSliderAdapter::MakeCombo(name_t name, const dictionary_t& parameters,
                                         const WidgetNode& parent, const FactoryToken& token,
                                         std::int32_t direction) {
    const boost::intrusive_ptr<UI_ComboSliderT<T>> combo =
        ChooseControl<UI_ComboSliderT<T>>(name, parameters, parent, token, [direction] {
            return boost::intrusive_ptr<UI_ComboSliderT<T>>(new UI_ComboSliderT<T>(direction));
        });
    combo_m = combo.get();
    control_m = combo_m->GetSliderControl();
}

UI_KivComboSliderAdapter::UI_KivComboSliderAdapter(std::int32_t type, name_t name,
                                                   const dictionary_t& parameters, const WidgetNode& parent,
                                                   const FactoryToken& token)
    // The colour ramp takes the slider's default length: its own is not set.
    : UI_KivSliderAdapter(parameters, token, type == 0 ? 150.0f : 100.0f), slider_type_m(type) {
    const std::int32_t direction = ReadSliderDirection(parameters);
    if (type == 0)
        MakeCombo<0>(name, parameters, parent, token, direction);
    else
        MakeCombo<1>(name, parameters, parent, token, direction);
    ApplyParameters(parameters, token);
    // Starts from what the control shows after ApplyParameters, so a change message that carries
    // this same value is not sent to the cell.
    last_value_m = control_m->GetValue();
    bool show_editbox = true;
    tolvu::get_value(parameters, keys::show_editbox, show_editbox);
    if (show_editbox) combo_m->ShowNumberEdit();
    // May copy the slider's extent as it stands at this moment, so anything that sets the extent
    // has to run earlier.
    ReadRanges(parameters, token);

    AddToParent(parent, control_m, token);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    control_m->UI_Show(true);
    token.holder->InsertControl(identifier_m, control_m);

    const std::pair<name_t, void (combo_interface_t::*)(const qircore::UString&)> mini_labels[] = {
        {keys::left_mini_label, &combo_interface_t::SetLeftMiniLabel},
        {keys::right_mini_label, &combo_interface_t::SetRightMiniLabel},
        {keys::center_mini_label, &combo_interface_t::SetCenterMiniLabel},
    };
    for (const auto& [key, set] : mini_labels) {
        std::string text;
        // Passed as written: the combo localizes nothing.
        if (tolvu::get_value(parameters, key, text) && !text.empty())
            (combo_m->*set)(UTF8ToUTF16String(text));
    }
    const std::int32_t digits = ReadInteger32(parameters, keys::digits, 0);
    combo_m->SetEditDigits(digits);
    combo_m->SetEditDecimalPlaces(ReadInteger32(parameters, keys::decimal_places, 6));
    const std::uint16_t flags = qirui::ui::kNumberFormatDropTrailingZeros;
    combo_m->SetEditFlags(flags);
    // One step in the number edit moves the value as far as one line step of the slider.
    combo_m->SetEditIncrement(control_m->GetLineSize());
    ReadUnit(parameters, token);
    bool show_units = true;
    if (tolvu::get_value(parameters, keys::show_units, show_units)) combo_m->SetShowUnits(show_units);

    const qircore::UString suffix =
        LocalizedText(tolvu::get_value_or(parameters, keys::suffix, std::string()));
    if (!suffix.empty()) {
        suffix_text_m = suffix;
        CreateSuffixLabel(parent, token, parameters, suffix);
    }
    // Kept even when there is no suffix label, because measure hands this text to the slider
    // combo.
    suffix_width_text_m = LocalizedText(tolvu::get_value_or(parameters, keys::suffix_width, std::string()));

    bool bind_final = false;
    tolvu::get_value(parameters, keys::bind_final, bind_final);
    report_every_change_m = !bind_final;
    const auto changed =
        MakeChangeHandler([this](MessageT<UI_Node>* message) { OnComboSliderChanged(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    // The combo keeps its copy of the function: it reaches the adapter only while the adapter lives.
    const auto enabled_changed =
        boost::make_shared<boost::function<void()>>([this] { UpdateLabelsEnabled(); });
    handlers_m.functions.push_back(enabled_changed);
    // The inner test is there because calling an empty boost::function throws bad_function_call;
    // once the stored function has been cleared, the combo's callback does nothing.
    combo_m->NotifyWhenEnabledChanged([enabled_changed] {
        if (*enabled_changed) (*enabled_changed)();
    });
    HookUpSliderLabel(parent, token);
}

UI_KivComboSliderAdapter::~UI_KivComboSliderAdapter() = default;

// The two flags record only that a key is present, whatever its value holds. A name binds a cell
// whose values reach ApplyValueRange as they are delivered, while a dictionary is applied once,
// right here. A value of another type sets no range but still counts as given.
void UI_KivComboSliderAdapter::ReadRanges(const dictionary_t& parameters, const FactoryToken& token) {
    has_range_filter_m = parameters.count(keys::min_max_filter) != 0;
    const auto found = parameters.find(keys::value_range);
    has_value_range_m = found != parameters.end();
    if (has_value_range_m) {
        if (found->second.holds<name_t>())
            bind_function_view_by_parameter<any_regular_t>(
                parameters, token, keys::value_range,
                [this](const any_regular_t& range) { ApplyValueRange(range); });
        else if (found->second.holds<dictionary_t>())
            ApplyValueRange(found->second);
    }
    // One range given: the other part takes it; both or neither: each keeps its own.
    if (!has_range_filter_m && has_value_range_m) {
        // An edit range of 0 to 200 gives the slider a page size of 200 and an extent from 0 to
        // 200.
        double low = 0;
        double high = 0;
        combo_m->GetEditRange(low, high);
        // An edit range still at its default (a "value_range" without both bounds) spans more than
        // a double holds: a track mapped onto it would show no number.
        if (std::isfinite(high - low)) {
            control_m->SetPageSize(high - low);
            control_m->SetExtent({low, high});
        }
    } else if (has_range_filter_m && !has_value_range_m) {
        const std::pair<double, double> extent = control_m->GetExtent();
        combo_m->SetEditRange(extent.first, extent.second);
    }
}

// A unit given as a name is a cell to watch, and its values are applied through UnitCellChanged.
// Otherwise the value must be a string and is applied once; the cast raises bad_cast for another
// type.
void UI_KivComboSliderAdapter::ReadUnit(const dictionary_t& parameters, const FactoryToken& token) {
    const auto found = parameters.find(keys::unit);
    if (found == parameters.end()) return;
    name_t cell;
    if (found->second.cast(cell)) {
        attach_function_view<any_regular_t>(token.holder->GetAssemblage(), *token.model_sheet, cell,
                                            [this](const any_regular_t& value) { UnitCellChanged(value); });
        return;
    }
    ApplyUnit(found->second.cast<std::string>());
}

void UI_KivComboSliderAdapter::ApplyValueRange(const any_regular_t& value) {
    const dictionary_t range = value.cast<dictionary_t>();
    double low = 0;
    double high = 0;
    if (tolvu::get_value(range, keys::min_value, low) && tolvu::get_value(range, keys::max_value, high))
        combo_m->SetEditRange(low, high);
}

void UI_KivComboSliderAdapter::ApplyUnit(const std::string& unit) {
    if (!combo_m) return;
    combo_m->SetEditUnit(
        qirui::ui::UnitHandlerRegistry::Get().GetNativeUnitFromString(UTF8ToUTF16String(unit)));
}

void UI_KivComboSliderAdapter::UnitCellChanged(const any_regular_t& value) {
    ApplyUnit(value.cast<std::string>());
}

bool UI_KivComboSliderAdapter::CreateSuffixLabel(const WidgetNode& parent, const FactoryToken& token,
                                                 const dictionary_t& parameters,
                                                 const qircore::UString& text) {
    if (text.empty()) return false;
    suffix_label_m = new UI_StaticText();
    AddToParent(parent, suffix_label_m, token);
    // The sample text is put into the label only to be measured, and the real text replaces it
    // further down. The column then has the sample's width, whatever the length of the real text.
    // Without a sample suffix_width_m stays 0, which tells SuffixColumnWidth to measure the suffix
    // itself.
    std::string sample;
    if (tolvu::get_value(parameters, keys::suffix_width, sample)) {
        qircore::UString localized = UTF8ToUTF16String(sample);
        LocalizeString(localized);
        suffix_label_m->SetValue(localized);
        suffix_width_m = std::ceil(suffix_label_m->GetTextWidth());
    } else {
        suffix_label_m->SetValue(text);
    }
    // The label holds the sample or the suffix at this point, so the width follows whichever was
    // set. At least 10 is used: a text 4.5 wide gives 5 and then 10, one 37.2 wide gives 38.
    const std::int32_t width = CeilToInt(suffix_label_m->GetTextWidth());
    suffix_label_m->UI_SetLocalRectF({0, 0, static_cast<float>(std::max(width, 10)), 14});
    suffix_label_m->SetFontSizeId(text_size_id_m);
    suffix_label_m->SetValue(text);
    suffix_label_m->UI_Show(true);
    suffix_label_m->UI_SetNodeID(qircore::UTF16to8(identifier_m) + "_suffix");
    has_suffix_label_m = true;
    return true;
}

void UI_KivComboSliderAdapter::UpdateLabelsEnabled() {
    const bool enabled = control_m->UI_IsEnabled();
    if (text_label_m) text_label_m->UI_SetEnabled(enabled);
    if (suffix_label_m) suffix_label_m->UI_SetEnabled(enabled);
}

std::int32_t UI_KivComboSliderAdapter::SuffixColumnWidth() const {
    if (!has_suffix_label_m) return 0;
    const std::int32_t width = suffix_width_m != 0 ? static_cast<std::int32_t>(suffix_width_m)
                                                   : CeilToInt(suffix_label_m->GetTextWidth());
    // The extra 1 is the gap between combo and suffix, which place takes off again: a suffix 41.2
    // wide makes a label of 42 and a column of 43.
    return width + 1;
}

void UI_KivComboSliderAdapter::OnComboSliderChanged(MessageT<UI_Node>* message) {
    if (!setter_m) return;
    UI_Node* node = message->GetNode();
    const auto* slider = dynamic_cast<UI_ComboSliderT<0>*>(node);
    const double value =
        slider ? slider->GetValue() : controls::CheckedNodeCast<UI_ComboSliderT<1>>(node).GetValue();
    // In this handler last_value_m changes only when a value is sent, so unfinished steps under
    // "bind_final" do not hide the final one. Dragging from 2 through 3 to 5 skips 3 and sends 5
    // at the finish; dragging back to 2 sends nothing.
    if (value == last_value_m) return;
    if (!report_every_change_m) {
        const auto* number =
            dynamic_cast<const qirui::ui::UI_InteractiveNumberEditControlChangedMessage*>(message);
        const auto* step = dynamic_cast<const qirui::ui::UI_InteractiveControlChangedMessage*>(message);
        const bool entered = number && (number->GetChangeType() == qirui::ui::kNumberEditChangeEntered ||
                                        number->GetChangeType() == qirui::ui::kNumberEditChangeStep);
        const bool finished = step && step->GetChangeMessage() == qirui::ui::kInteractiveChangeFinish;
        if (!entered && !finished) return;
    }
    // Recorded before the call, so that a message arriving during the setter with the same value
    // stops at the comparison above.
    last_value_m = value;
    setter_m(value);
}

void UI_KivComboSliderAdapter::CompleteExtents(tolvu::extents_t& extents, const RectT<float>& rect,
                                               float fontSize) {
    CalculateBaselines(extents, rect, fontSize);
    if (!has_suffix_label_m) return;
    if (HasLabel()) {
        suffix_baseline_m = label_baseline_m;
    } else {
        // Without a label there is no baseline to borrow, so it is computed from the suffix's own
        // font size and rectangle and rounded up.
        auto font =
            DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, suffix_label_m->GetFontSize());
        suffix_baseline_m = static_cast<std::int32_t>(
            std::ceil(qirui::ui::GetFontBaseline(*font, suffix_label_m->UI_GetLocalRectF(false))));
    }
    extents.horizontal.length += SuffixColumnWidth();
}

void UI_KivComboSliderAdapter::measure(tolvu::extents_t& extents) {
    if (default_rect_m.width > 0 && default_rect_m.height > 0) control_m->UI_SetLocalRectF(default_rect_m);
    // slider_type_m was fixed together with the combo's type, so for 0 the object is a slider
    // combo and the static cast holds.
    if (slider_type_m == 0)
        static_cast<slider_combo_t&>(*control_m).MeasureSize(extents, suffix_width_text_m);
    else
        control_m->measure(extents);
    float font_size = combo_m->GetEditFontSize();
    if (font_size == 0) font_size = qirui::ui::UI_ControlView::DefaultTextSize();
    RectT<float> rect = control_m->UI_GetLocalRectF(false);
    // The baselines are worked out over the taller of the current and the measured height: 21
    // against a measured 24 gives 24.
    if (static_cast<float>(extents.vertical.length) > rect.height)
        rect.height = static_cast<float>(extents.vertical.length);
    CompleteExtents(extents, rect, font_size);
    if (!HasLabel()) extents.horizontal.guide_set.push_back(static_cast<std::int32_t>(rect.x));
}

void UI_KivComboSliderAdapter::place(const tolvu::place_data_t& place) {
    tolvu::place_data_t combo = place;
    // With a position of 10, a length of 300, a label of 60 and a suffix column of 43, the combo
    // starts at 70 and is 197 long, ending at 267.
    const long label = PlaceLabel(place);
    combo.horizontal.position += static_cast<std::int32_t>(label);
    combo.horizontal.length -= static_cast<std::int32_t>(label);
    combo.horizontal.length -= SuffixColumnWidth();
    control_m->place(combo);
    if (!has_suffix_label_m) return;
    tolvu::place_data_t suffix = place;
    // Right-aligned by its bare width: in the same example 42 wide at 10 + 300 - 42 = 268, one
    // pixel after the combo.
    const std::int32_t width = SuffixColumnWidth() - 1;
    suffix.horizontal.length = width;
    suffix.horizontal.position = place.horizontal.position + place.horizontal.length - width;
    // The first vertical guide is the common text baseline. At position 5 with a guide of 15 and a
    // suffix baseline of 11, the label goes to 9; an empty guide set counts as 0.
    const std::int32_t guide = place.vertical.guide_set.empty() ? 0 : place.vertical.guide_set[0];
    suffix.vertical.position = place.vertical.position + guide - suffix_baseline_m;
    suffix_label_m->place(suffix);
}

} // namespace qirmirtkiv
