/*
 * Builds the brush tip control and carries its angle and roundness between cells and control. Cell
 * values arrive in display and DisplayRoundness, and what the user drags leaves through
 * HandleShapeChanged. All three compare with the stored copies angle_m and roundness_m, so a value
 * just sent does not go round again. The constructor settles the size, gives the control the same
 * starting values as those copies, and only then binds the roundness.
 */
#include "adapters/graphic/UI_KivBrushShapeAdapter.hpp"

#include <stdexcept>
#include <string>

#include "adapters/ParameterKeys.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_BrushShape;
using tolvu::dictionary_t;

UI_KivBrushShapeAdapter::UI_KivBrushShapeAdapter(tolvu::name_t name, const dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_BrushShape>(new UI_BrushShape()); }) {
    std::int32_t diameter = 11;
    tolvu::get_value(parameters, keys::diameter, diameter);
    // The measuring text has a character per unit of the diameter: a negative one can make none, and
    // a huge one is no brush but a text to shape for minutes.
    if (diameter < 0 || diameter > kMaximumDiameter)
        throw std::length_error("qirmirtkiv: the brush shape's \"diameter\" is from 0 to " +
                                std::to_string(kMaximumDiameter) + " characters, not " +
                                std::to_string(diameter));
    // The side is the width of a run of zeros in the interface font, so it follows that font: a
    // diameter of 3 measures "000".
    const auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, qirui::ui::GetFontSize(0));
    const std::int32_t side = tolvu::double_to_int32(
        font->MeasureTextWidth(std::u16string(static_cast<std::size_t>(diameter), u'0')));
    size_m = {side, side};
    // The square is only the default. This has to come before the rectangle below is made from
    // size_m, or a given width or height would not reach it.
    ReadSize(parameters);

    UI_BrushShape& control = *control_m;
    control.UI_SetLocalRectF({0, 0, static_cast<float>(size_m.width), static_cast<float>(size_m.height)});
    control.SetWantsKeyboardFocus(wants_focus_m);
    // These match the initial angle_m and roundness_m. The displays skip a value equal to the
    // stored one, so with another start here a cell holding 0 or 100 would not reach the control.
    control.SetAngle(0.0);
    control.SetRoundness(100.0);
    control.Init();
    SetNodeIdentifier();
    control.UI_Show(true);
    SetLocalizedToolTip();
    HookUpHover();
    if (bool border = true; tolvu::get_value(parameters, keys::show_border, border))
        control.SetShowBorder(border);

    // The roundness is bound whatever the parameters say: a view without its cell is not built.
    attach_function_view_and_controller<double>(
        view_holder_m->GetAssemblage(), *token.model_sheet,
        tolvu::get_value_or(parameters, keys::bind_roundness, tolvu::name_t()),
        [this](double roundness) { DisplayRoundness(roundness); },
        [this](const tolvu::typed_setter_t<double>& setter) { MonitorRoundness(setter); },
        [this](bool enabled) { EnableRoundness(enabled); });

    JoinView(parent, token, false);
    control.NotifyWhenChangedInteractively(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandleShapeChanged(m); }));
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyControlMatrix();
}

UI_KivBrushShapeAdapter::~UI_KivBrushShapeAdapter() = default;

void UI_KivBrushShapeAdapter::display(double angle) {
    if (angle == angle_m) return;
    angle_m = angle;
    control_m->SetAngle(angle);
}

void UI_KivBrushShapeAdapter::DisplayRoundness(double roundness) {
    if (roundness == roundness_m) return;
    roundness_m = roundness;
    control_m->SetRoundness(roundness);
}

void UI_KivBrushShapeAdapter::enable(bool enabled) {
    angle_enabled_m = enabled;
    UpdateEnabled();
}

void UI_KivBrushShapeAdapter::EnableRoundness(bool enabled) {
    roundness_enabled_m = enabled;
    UpdateEnabled();
}

// One control serves both controllers: with the angle disabled and the roundness enabled it stays
// enabled. Both flags start false.
void UI_KivBrushShapeAdapter::UpdateEnabled() {
    control_m->UI_SetEnabled(angle_enabled_m || roundness_enabled_m);
}

void UI_KivBrushShapeAdapter::HandleShapeChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    // The cast only checks the sender; the values are read from control_m.
    CheckedDynamicCast<UI_BrushShape>(message->GetNode());
    // Stored before it is sent, so the display that the recalculation brings back finds it equal.
    if (angle_setter_m && control_m->GetAngle() != angle_m) {
        // A drag from 0 to 30 stores 30 and sends it; display(30) then returns at its comparison.
        angle_m = control_m->GetAngle();
        angle_setter_m(angle_m);
    }
    if (roundness_setter_m && control_m->GetRoundness() != roundness_m) {
        roundness_m = control_m->GetRoundness();
        roundness_setter_m(roundness_m);
    }
}

} // namespace qirmirtkiv
