/*
 * Ties a control showing two colours to cells of the model. Cell values travel to the control
 * through the Display methods; swap and defaults clicks travel back through WriteColors and the
 * cells' setters, after which the views refresh the control. A click on a swatch itself writes no
 * cell but hands an action and a value to the host's callback. The constructor makes all these
 * connections, and layout_m stays null until its end.
 */
#include "adapters/graphic/UI_ColorSwatchPairAdapter.hpp"

#include <string>

#include "adapters/ParameterKeys.hpp"
#include "adapters/RegularImage.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_ColorSwatchPair;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using message_t = qirui::ui::MessageT<qirui::ui::UI_Node>;

namespace {

UI_ColorSwatchPair::ColorP MakeColor(const any_regular_t& value) {
    return UI_ColorSwatchPair::ColorP(new RegularColor(value));
}

// The value a colour of the control holds, when it is one of ours.
const any_regular_t* HeldValue(const UI_ColorSwatchPair::ColorP& color) {
    // A null colour gives null too, since dynamic_cast passes null through. The result points at
    // the colour's own value, not a copy, so the caller must hold the colour while using it.
    const auto* regular = dynamic_cast<const RegularColor*>(color.get());
    return regular ? &regular->GetValue() : nullptr;
}

} // namespace

UI_ColorSwatchPairAdapter::UI_ColorSwatchPairAdapter(name_t name, const dictionary_t& parameters,
                                                     const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_ColorSwatchPair>(new UI_ColorSwatchPair()); }),
      action_callback_m(token.action_handler) {
    UI_ColorSwatchPair& control = *control_m;
    SetLocalizedToolTip();
    HookUpHover();

    tolvu::sheet_t& model = *token.model_sheet;
    assemblage_t& assemblage = view_holder_m->GetAssemblage();
    // Each cell key, when present, must name a cell (bad_cast for a literal).
    name_t cell;
    // On success the lambda leaves the cell's name in the shared `cell`, which the next successful
    // call overwrites; each attach must therefore directly follow its own test.
    auto given = [&parameters, &cell](name_t key) {
        if (!parameters.count(key)) return false;
        cell = tolvu::get_value(parameters, key).cast<name_t>();
        return true;
    };
    // The three functions show the cell's value, receive the setter that writes it back, and
    // follow its enabled state.
    if (given(keys::bind_first))
        attach_function_view_and_controller<any_regular_t>(
            assemblage, model, cell, [this](const any_regular_t& v) { DisplayFirst(v); },
            [this](const tolvu::cell_setter_t& setter) { MonitorFirst(setter); },
            [this](bool enabled) { EnableFirst(enabled); });
    if (given(keys::bind_second))
        attach_function_view_and_controller<any_regular_t>(
            assemblage, model, cell, [this](const any_regular_t& v) { DisplaySecond(v); },
            [this](const tolvu::cell_setter_t& setter) { MonitorSecond(setter); },
            [this](bool enabled) { EnableSecond(enabled); });
    // This and the small mode are one-way views: the control shows the cell but gets no setter to
    // change it.
    if (given(keys::bind_invert_defaults))
        attach_function_view<bool>(assemblage, model, cell,
                                   [this](bool invert) { control_m->SetInvertDefaults(invert); });
    if (given(keys::bind_small_mode))
        attach_function_view<bool>(assemblage, model, cell, [this](bool small) { DisplaySmallMode(small); });

    // Pairing each key with a member function lets one loop serve four tooltips; a missing key
    // leaves the control's own text.
    for (const auto& [key, set] :
         {std::pair{keys::alt_first, &UI_ColorSwatchPair::SetFirstTooltip},
          std::pair{keys::alt_second, &UI_ColorSwatchPair::SetSecondTooltip},
          std::pair{keys::alt_swap, &UI_ColorSwatchPair::SetSwapButtonTooltip},
          std::pair{keys::alt_defaults, &UI_ColorSwatchPair::SetDefaultsButtonTooltip}}) {
        std::string text;
        if (!tolvu::get_value(parameters, key, text)) continue;
        // From UTF-8, so that a tooltip in any script survives.
        (control.*set)(LocalizedText(text));
    }
    // Without a default given here the control keeps its built-in one, which HeldValue does not
    // recognise, so a defaults click then leaves that cell alone.
    if (any_regular_t color; tolvu::get_value(parameters, keys::default_first, color))
        control.SetDefaultFirstValue(MakeColor(color));
    if (any_regular_t color; tolvu::get_value(parameters, keys::default_second, color))
        control.SetDefaultSecondValue(MakeColor(color));
    tolvu::get_value(parameters, keys::action_first, first_action_m);
    tolvu::get_value(parameters, keys::value_first, first_value_m);
    tolvu::get_value(parameters, keys::action_second, second_action_m);
    tolvu::get_value(parameters, keys::value_second, second_value_m);

    JoinView(parent, token, false);
    control.NotifyFirstSwatchClick(ChangeHandler([this](message_t* m) { HandleFirstSwatchClick(m); }));
    control.NotifySecondSwatchClick(ChangeHandler([this](message_t* m) { HandleSecondSwatchClick(m); }));
    control.NotifySwapButtonClick(ChangeHandler([this](message_t* m) { HandleSwapClick(m); }));
    control.NotifyDefaultsButtonClick(ChangeHandler([this](message_t* m) { HandleDefaultsClick(m); }));
    control.UI_Show(true);
    // Set last, because a non-null layout_m is what lets DisplaySmallMode evaluate the layout.
    layout_m = &view_holder_m->GetKivEngine();
}

UI_ColorSwatchPairAdapter::~UI_ColorSwatchPairAdapter() = default;

void UI_ColorSwatchPairAdapter::DisplayFirst(const any_regular_t& value) {
    control_m->SetFirstValue(MakeColor(value));
}

void UI_ColorSwatchPairAdapter::DisplaySecond(const any_regular_t& value) {
    control_m->SetSecondValue(MakeColor(value));
}

// The mode can change the recommended size that measure reports, so a finished view has to be laid
// out again.
void UI_ColorSwatchPairAdapter::DisplaySmallMode(bool small) {
    control_m->SetSmallMode(small);
    // While the view is being built its first layout is still to come.
    if (layout_m) layout_m->evaluate(0, 0, 0);
}

void UI_ColorSwatchPairAdapter::HandleFirstSwatchClick(message_t*) {
    // Only the callback is tested: without "action_first" a click still calls it, with
    // first_action_m as it stands.
    if (action_callback_m) action_callback_m(first_action_m, first_value_m);
}

void UI_ColorSwatchPairAdapter::HandleSecondSwatchClick(message_t*) {
    if (action_callback_m) action_callback_m(second_action_m, second_value_m);
}

void UI_ColorSwatchPairAdapter::HandleSwapClick(message_t*) {
    // Both colours are taken before the first cell changes, which changes the control's first.
    const UI_ColorSwatchPair::ColorP first = control_m->GetFirstValue();
    // With A and B shown, the cells receive B and A. Were the second colour read after the first
    // write, the control could already have changed; the local pointers also keep both colours
    // alive while the views replace them.
    const UI_ColorSwatchPair::ColorP second = control_m->GetSecondValue();
    WriteColors(second, first);
}

// The defaults go to the cells, not straight to the control, so model and display stay in step.
void UI_ColorSwatchPairAdapter::HandleDefaultsClick(message_t*) {
    const UI_ColorSwatchPair::ColorP first = control_m->GetDefaultFirstValue();
    const UI_ColorSwatchPair::ColorP second = control_m->GetDefaultSecondValue();
    WriteColors(first, second);
}

// Each half stands alone: if only the first colour has a setter, a swap writes the second colour
// into the first cell and changes nothing else.
void UI_ColorSwatchPairAdapter::WriteColors(const UI_ColorSwatchPair::ColorP& first,
                                            const UI_ColorSwatchPair::ColorP& second) {
    // A colour that is not one of ours (the control's built-in defaults) holds no value to write.
    if (const any_regular_t* value = HeldValue(first); value && first_setter_m) first_setter_m(*value);
    if (const any_regular_t* value = HeldValue(second); value && second_setter_m) second_setter_m(*value);
}

// Only the two lengths are written; the rest of `extents` stays as the caller gave it. The size is
// asked for on every call, so it follows the current mode.
void UI_ColorSwatchPairAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::PointT<float> size = control_m->UI_GetRecommendedSize(nullptr);
    extents.horizontal.length = tolvu::double_to_int32(size.x);
    extents.vertical.length = tolvu::double_to_int32(size.y);
}

} // namespace qirmirtkiv
