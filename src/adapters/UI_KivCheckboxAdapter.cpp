/*
 * Shows a cell's value as a check box, drawn either by the plain control or by one with pictures.
 * The constructor reads the values that stand for on and off, makes the control and connects it to
 * Changed, which translates the control's state into a value for the setter. In the other
 * direction, display translates a value into a state. Both keep last_value_m up to date, so a
 * value already known is not applied twice. The measure method sizes the box to its current text.
 */
#include "adapters/UI_KivCheckboxAdapter.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Checkbox;
using qirui::ui::UI_ImageCheckbox;
using tolvu::any_regular_t;
using tolvu::name_t;

// Mode 0 asks for a layout at each change, mode 2 only when the name grows: from 5 to 8 characters
// it does, from 8 to 5 it does not. With other modes the layout stays.
bool NameChangeNeedsLayout(std::int32_t dialogResize, std::size_t oldLength, std::size_t newLength) {
    return dialogResize == 0 || (dialogResize == 2 && newLength > oldLength);
}

UI_KivCheckboxAdapter::UI_KivCheckboxAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    std::string state;
    // A missing key leaves the member as it was.
    auto read = [&](const char* key, any_regular_t& out) {
        if (auto found = parameters.find(name_t(key)); found != parameters.end()) out = found->second;
    };
    if (auto found = parameters.find(name_t("state")); found != parameters.end()) found->second.cast(state);
    read("value_on", value_on_m);
    read("value_off", value_off_m);
    if (auto found = parameters.find(name_t("tri_state")); found != parameters.end())
        found->second.cast(tri_state_m);

    // A width from the parameters is kept, but the height is fixed at 15; with a picture, both are
    // replaced further down.
    if (preferred_width_m == 0) preferred_width_m = 15;
    preferred_height_m = 15;
    if (!has_image_m) {
        control_m = ChooseControl<UI_Checkbox>(name, parameters, parent, token, [] {
            return boost::intrusive_ptr<UI_Checkbox>(new UI_Checkbox());
        });
    } else {
        // The control is chosen under the fixed name "image_checkbox", not under the widget's own
        // name.
        auto image = ChooseControl<UI_ImageCheckbox>(name_t("image_checkbox"), parameters, parent, token, [] {
            return boost::intrusive_ptr<UI_ImageCheckbox>(new UI_ImageCheckbox());
        });
        bool button_style = false;
        if (auto found = parameters.find(name_t("button_style")); found != parameters.end())
            found->second.cast(button_style);
        preferred_width_m = button_style ? 40 : 18;
        preferred_height_m = button_style ? 20 : 18;
        // The function captures this adapter, so the control must not ask for pictures after the
        // adapter is gone.
        image->SetImageSupplyFunction([this](qirui::ui::UI_PictureSupplyMessage* message) {
            UI_KivNodeAdapterBase::GetImage(message);
        });
        image->SetDrawsLikeAButton(button_style);
        image->SetFitImageSize(fit_image_size_m);
        control_m = image;
    }
    control_m->SetTriState(tri_state_m);
    // The name is replaced by the processed text before it is shown, so the control and the
    // fallback in measure use the same string.
    name_m = control_m->UI_ProcessStringAndSetMnemonic(name_m);
    // Only "checked" starts the box checked; another or a missing "state" leaves it unchecked. The
    // handler is connected later, so this first value does not reach the setter through it.
    control_m->SetValue(state == "checked" ? qirui::ui::kCheckboxValueChecked
                                           : qirui::ui::kCheckboxValueUnchecked);
    control_m->SetText(name_m);
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    if (IsTextIDValid(static_cast<std::size_t>(theme_font_size_m)))
        control_m->SetFontSizeId(theme_font_size_m);
    double font_size = 0;
    if (auto found = parameters.find(name_t("font_size"));
        found != parameters.end() && found->second.cast(font_size))
        control_m->SetCustomFontSize(static_cast<float>(font_size));
    control_m->NotifyWhenChanged(MakeChangeHandler([this](auto*) { Changed(); }));
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    RegisterControl(control_m, parent, token);
}

UI_KivCheckboxAdapter::~UI_KivCheckboxAdapter() = default;

void UI_KivCheckboxAdapter::Changed() {
    // An unknown state is tested first, because the control's value says nothing then; the cell
    // receives an empty value.
    if (!control_m->IsValueKnown())
        last_value_m = any_regular_t();
    else if (control_m->GetValue() == qirui::ui::kCheckboxValueChecked)
        last_value_m = value_on_m;
    else if (control_m->GetValue() == qirui::ui::kCheckboxValueMixed)
        last_value_m = mixed_value_m;
    else
        last_value_m = value_off_m;
    // last_value_m is stored before this call, so when the model answers with the same value,
    // display returns at once.
    if (setter_m) setter_m(last_value_m);
}

void UI_KivCheckboxAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    // The on value is compared first and wins if both values are equal. A value that matches
    // neither shows as mixed with "tri_state", otherwise as unknown.
    if (value == value_on_m)
        control_m->SetValue(qirui::ui::kCheckboxValueChecked);
    else if (value == value_off_m)
        control_m->SetValue(qirui::ui::kCheckboxValueUnchecked);
    else if (tri_state_m)
        control_m->SetValue(qirui::ui::kCheckboxValueMixed);
    else
        control_m->SetValueUnknown();
}

void UI_KivCheckboxAdapter::SetDynamicName(const any_regular_t& value) {
    ShowDynamicName(value, control_m.get());
}

void UI_KivCheckboxAdapter::measure(tolvu::extents_t& extents) {
    qircore::UString text = control_m->GetText();
    // Falls back on the name from the set-up while the control has no text.
    if (text.empty()) text = name_m;
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    if (!has_image_m && !text.empty()) {
        auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, control_m->GetFontSize());
        const float w = font->MeasureTextWidth(text);
        // Check box, text and a gap of 4: a check of 13 and a text of 50.2 need 67.2, which is
        // rounded up to 68, while a preferred width of 80 would be kept. A picture check box skips
        // this and keeps its present width.
        const float needed = UI_Checkbox::GetDefaultCheckSize() + w + 4.0f;
        r.width = static_cast<float>(preferred_width_m) > needed ? static_cast<float>(preferred_width_m)
                                                                 : std::ceil(needed);
    }
    ApplySpacing(r);
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(r.width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(r.height));
    // The baselines come from the control's own rectangle, not from the one ApplySpacing has
    // changed.
    CalculateBaselines(extents, control_m->UI_GetLocalRectF(false), control_m->GetFontSize());
    // Without a separate label, the control's left edge is offered as the horizontal guide.
    if (!has_label_m)
        extents.horizontal.guide_set.push_back(
            static_cast<std::int32_t>(control_m->UI_GetLocalRectF(false).x));
}

void UI_KivCheckboxAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
