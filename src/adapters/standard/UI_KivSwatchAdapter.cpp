/*
 * Keeps a colour well and a cell's value in step in both directions. A value from the cell enters
 * through display, which turns it into a colour for the control; a colour picked by the user
 * enters through Changed, which writes it into the kept value and passes that to the setter. Both
 * directions share value_m, and each stores the new value there before acting on it, so a value
 * that comes straight back is recognised as equal and stops. Until monitor has supplied a setter,
 * picks are not sent.
 */
#include "adapters/standard/UI_KivSwatchAdapter.hpp"

#include <algorithm>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/RegularImage.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Swatch;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// display reads the components under these keys and Changed writes them under the same ones, so
// what is sent can be shown again.
const name_t key_r("r", tolvu::static_name);
const name_t key_g("g", tolvu::static_name);
const name_t key_b("b", tolvu::static_name);
const name_t border_normal("border_normal", tolvu::static_name);
const name_t border_highlighted("border_highlighted", tolvu::static_name);

} // namespace

UI_KivSwatchAdapter::UI_KivSwatchAdapter(name_t name, const dictionary_t& parameters,
                                         const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // The defaults are set before the lookups because a lookup that finds nothing leaves its
    // variable alone. They also replace whatever the base constructor stored, so the swatch takes
    // the keyboard focus only when "wants_focus" asks for it.
    preferred_width_m = 21;
    preferred_height_m = 21;
    wants_focus_m = false;
    double number = 0;
    if (tolvu::get_value(parameters, keys::width, number)) preferred_width_m = tolvu::double_to_int32(number);
    if (tolvu::get_value(parameters, keys::height, number))
        preferred_height_m = tolvu::double_to_int32(number);
    bool padding = false;
    tolvu::get_value(parameters, keys::use_padding, padding);
    tolvu::get_value(parameters, keys::color_managed, color_managed_m);
    tolvu::get_value(parameters, keys::action, action_m);
    tolvu::get_value(parameters, keys::value, value_m);
    tolvu::get_value(parameters, keys::wants_focus, wants_focus_m);

    control_m = ChooseControl<UI_Swatch>(name, parameters, parent, token,
                                         [] { return boost::intrusive_ptr<UI_Swatch>(new UI_Swatch()); });
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    const auto border = parameters.find(keys::border);
    control_m->SetDisplayBorder(border != parameters.end());
    control_m->SetDisplayInset(padding);
    control_m->SetSwatchCursor(17);
    if (border != parameters.end()) {
        // A border that is no name raises here, before the control is added to the parent or
        // registered with the holder.
        const name_t state = border->second.cast<name_t>();
        if (state == border_normal) {
            control_m->SetBorderState(qirui::ui::kSwatchBorderNormal);
        } else if (state == border_highlighted) {
            control_m->SetBorderState(qirui::ui::kSwatchBorderHighlighted);
        } else {
            // Any other name is taken as a cell to follow: with a border of "state", the frame is
            // highlighted while the cell "state" holds border_highlighted and normal for any other
            // value. The function holds a plain pointer and so adds no reference to the control.
            attach_function_view<any_regular_t>(token.holder->GetAssemblage(), *token.model_sheet, state,
                                                [control = control_m.get()](const any_regular_t& value) {
                                                    control->SetBorderState(
                                                        any_regular_t(border_highlighted) == value
                                                            ? qirui::ui::kSwatchBorderHighlighted
                                                            : qirui::ui::kSwatchBorderNormal);
                                                });
        }
    }
    control_m->NotifyWhenChanged(MakeChangeHandler([this](auto*) { Changed(); }));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    // A swatch without a label is labelled with its name. The test for empty text comes after
    // localization, so a text that is empty by then makes no label.
    if (label_text_m.empty()) label_text_m = name_m;
    LocalizeString(label_text_m);
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->UI_Show(true);
    ApplyScaleMatrix(control_m);
}

UI_KivSwatchAdapter::~UI_KivSwatchAdapter() = default;

void UI_KivSwatchAdapter::Changed() {
    // Without a setter nothing is touched, so value_m still holds the last value shown or sent.
    if (!setter_m) return;
    // The colour is converted to the destination profile first, so the three numbers sent belong
    // to that profile. A control without a colour sends 0 for each of them; the alpha is not sent.
    const qirui::pennet::ColorRGBA color =
        control_m->GetValue() ? control_m->GetValue()->Convert(qirui::pennet::ColorDestinationProfile())
                              : qirui::pennet::ColorRGBA{0, 0, 0, 0};
    // Starting from a copy of the kept dictionary preserves its other entries: {r: 0, g: 0, b: 1,
    // note: 5} becomes {r: 1, g: 0, b: 0, note: 5} when the user picks pure red.
    dictionary_t colour;
    value_m.cast(colour); // none kept yet: a new dictionary takes the colour
    colour[key_r] = any_regular_t(static_cast<double>(color.red));
    colour[key_g] = any_regular_t(static_cast<double>(color.green));
    colour[key_b] = any_regular_t(static_cast<double>(color.blue));
    value_m = any_regular_t(colour);
    setter_m(value_m);
}

void UI_KivSwatchAdapter::display(const any_regular_t& value) {
    if (value == value_m) return;
    // Stored before the conversion below, which can raise; the same value shown again then returns
    // at the test above and does not raise a second time.
    value_m = value;
    boost::intrusive_ptr<qirui::pennet::AbstractColor> color;
    if (color_managed_m) {
        color = new RegularColor(value);
    } else {
        const dictionary_t& rgb = value.cast<dictionary_t>();
        const auto component = [&](const name_t& key) {
            return static_cast<float>(tolvu::get_value(rgb, key).cast<double>());
        };
        // Plain colours are made opaque: the alpha is fixed at 1, whatever else the dictionary
        // holds.
        color = new qirui::pennet::UnManagedRGBA({component(key_r), component(key_g), component(key_b), 1});
    }
    control_m->SetValue(color);
}

void UI_KivSwatchAdapter::measure(tolvu::extents_t& extents) {
    extents.horizontal.length = preferred_width_m;
    extents.vertical.length = preferred_height_m;
    // The baselines are worked out for the untransformed box at the origin, 21 by 21 by default,
    // with the theme's default text size.
    CalculateBaselines(
        extents, {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)},
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

void UI_KivSwatchAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
