/*
 * Shows a line or paragraph of static text in a described layout and keeps its size in step with
 * text that changes at run time. Layout takes two passes: measure() settles the width and whether
 * the text wraps, then measure_vertical() works out the height for the width actually granted, and
 * place() applies the result. name_m holds the current text for all of them, and an empty name_m
 * makes both measuring passes leave the extents alone. SetDynamicName() swaps the text and,
 * depending on dialog_resize_m, asks for a new layout.
 */
#include "adapters/UI_KivStaticTextAdapter.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::RectT;
using qirui::ui::UI_StaticText;
using tolvu::any_regular_t;
using tolvu::get_value;
using tolvu::name_t;

namespace {

// The control's text: its value, or the adapter's name while the value is empty.
const qircore::UString& shown_text(const UI_StaticText& control, const qircore::UString& name) {
    return control.GetValue().empty() ? name : control.GetValue();
}

} // namespace

UI_KivStaticTextAdapter::UI_KivStaticTextAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    double characters = 0;
    // A nonzero count makes measure() choose wrapped text with a width based on this number
    // instead of on the text.
    if (get_value(parameters, name_t("characters"), characters))
        characters_m = tolvu::double_to_int32(characters);
    bool use_shadow = false;
    get_value(parameters, name_t("use_shadow"), use_shadow);
    get_value(parameters, name_t("display_disable"), display_disable_m);
    bool bold = false;
    get_value(parameters, name_t("bold"), bold);
    get_value(parameters, name_t("adjust_baseline_for_single_line_text"),
              adjust_baseline_for_single_line_text_m);

    control_m = ChooseControl<UI_StaticText>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_StaticText>(new UI_StaticText());
    });
    // name_m takes the processed string, since later measuring and the comparison in
    // SetDynamicName() work on the text as shown.
    name_m = control_m->UI_ProcessStringAndSetMnemonic(name_m);
    control_m->SetValue(name_m);
    control_m->SetAlignment(ReadTextAlignment(parameters));
    control_m->SetTextHasShadow(use_shadow);
    if (IsTextIDValid(static_cast<std::size_t>(theme_font_size_m)))
        control_m->SetFontSizeId(static_cast<qirui::ui::TextSizeID>(theme_font_size_m));
    double font_size = 0;
    // Comes after the theme's size id so that an explicit size is the last one applied.
    if (get_value(parameters, name_t("font_size"), font_size))
        control_m->SetCustomFontSize(tolvu::double_to_float(font_size));
    if (bold) control_m->SetFontStyleName(u"Bold");
    control_m->UI_SetEnabled(!display_disable_m);
    RegisterControl(control_m, parent, token);
}

UI_KivStaticTextAdapter::~UI_KivStaticTextAdapter() = default;

// Compares the localized text with name_m, so repeating the current text costs no layout. While
// there is no control, the text is only stored.
void UI_KivStaticTextAdapter::SetDynamicName(const any_regular_t& value) {
    qircore::UString text = UTF8ToUTF16String(value.cast<std::string>());
    LocalizeString(text);
    if (text == name_m) return;
    if (!control_m) {
        name_m = text;
        return;
    }
    auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, control_m->GetFontSize());
    // Decides whether the view is laid out again: 0 does so for every changed text, 2 only when
    // the new text needs more room than the control has, and other values never do.
    bool due = dialog_resize_m == 0;
    if (dialog_resize_m == 2) {
        // The room the new text needs, against the room the control has now.
        const RectT<float> current = control_m->UI_GetLocalRectF(false);
        double width = 0;
        double height = 0;
        if (control_m->GetIsMultiline()) {
            // Wrapped text is measured at the present width, cut to a whole number, so the width
            // can't exceed the current one and only the height can trigger a new layout.
            width = std::trunc(current.width);
            height = std::trunc(font->MeasureWrappedTextHeight(text, static_cast<float>(width))) + 1;
        } else {
            // Cutting off the fraction and adding 1 leaves slack: text 80.3 wide needs 81, so a
            // control 80.9 wide is too narrow and due becomes true.
            width = std::trunc(font->MeasureTextWidth(text)) + 1;
            height = std::ceil(font->GetAscent() + font->GetDescent());
        }
        due = width > current.width || height > current.height;
    }
    // Both the name and the control must hold the new text before the view is evaluated again,
    // because measuring reads them.
    name_m = text;
    control_m->SetValue(text);
    if (due) ReEvaluateKivView();
}

void UI_KivStaticTextAdapter::measure(tolvu::extents_t& extents) {
    if (name_m.empty()) return;
    RectT<float> r = control_m->UI_GetLocalRectF(false);
    const qircore::UString style = control_m->GetFontStyleName();
    auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), style.empty() ? nullptr : &style,
                                        control_m->GetFontSize());
    double width = 0;
    if (characters_m != 0) {
        control_m->SetIsMultiline(true);
        // Two zeros are counted per character, so characters 20 measures 40 zeros. Widening to 64
        // bits before doubling keeps a large count from overflowing.
        width = qirui::ui::UI_MeasureZeros(*font, 2 * std::int64_t{characters_m});
    } else {
        control_m->SetIsMultiline(false);
        width = font->MeasureTextWidth(shown_text(*control_m, name_m));
    }
    // The result is larger than the measured width even for whole numbers: 80.0 and 80.3 both give
    // 81.
    r.width = static_cast<float>(std::trunc(width) + 1);
    CalculateBaselines(extents, r, control_m->GetFontSize());
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    // This is still the control's current height; measure_vertical() replaces it once the width is
    // known.
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
}

void UI_KivStaticTextAdapter::measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& place) {
    if (name_m.empty()) return;
    const auto width = static_cast<float>(place.horizontal.length);
    auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, control_m->GetFontSize());
    const double line_height = static_cast<double>(font->GetAscent()) + font->GetDescent();
    if (control_m->GetIsMultiline()) {
        const qircore::UString& text = shown_text(*control_m, name_m);
        const std::int32_t single = qirui::ui::UI_CeilLength(font->MeasureTextWidth(text));
        const std::int32_t line = qirui::ui::UI_CeilLength(line_height + 1);
        const std::int32_t wrapped = qirui::ui::UI_CeilLength(font->MeasureWrappedTextHeight(text, width));
        // With the adjust flag set, text strictly narrower than the granted width gets the height
        // of one line. Text 60 wide in 100 with a line height of 12 gives 13; at exactly 100 wide
        // it takes the wrapped height.
        extents.vertical.length =
            adjust_baseline_for_single_line_text_m && single < place.horizontal.length ? line : wrapped;
    } else {
        // One unit more than the rounded line height, so a height of 12 gives 13, the same as the
        // one-line case above.
        extents.vertical.length = qirui::ui::UI_AddLengths(qirui::ui::UI_CeilLength(line_height), 1);
    }
    CalculateBaselines(extents, {0, 0, width, static_cast<float>(extents.vertical.length)},
                       control_m->GetFontSize());
}

void UI_KivStaticTextAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
