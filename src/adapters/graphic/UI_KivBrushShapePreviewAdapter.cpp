/*
 * Sets up a stroke preview that only displays: nothing travels from the control back to a cell.
 * The constructor sizes the control, then passes its properties through LiteralOrCell, which
 * either sets one once or ties its setter to a cell of the model sheet. The setters keep no copy
 * of their values, so the control itself holds that state.
 */
#include "adapters/graphic/UI_KivBrushShapePreviewAdapter.hpp"

#include <algorithm>

#include "adapters/ParameterKeys.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_BrushShapePreview;
using tolvu::dictionary_t;

namespace {

// A property that is a literal or a cell: a name binds `set` to that cell of `sheet` (V its type);
// any other value is cast to V (bad_cast for another type) and set once.
template <typename V, typename Adapter, typename Set>
void LiteralOrCell(Adapter& adapter, const dictionary_t& parameters, tolvu::name_t key, tolvu::sheet_t& sheet,
                   Set set) {
    const auto found = parameters.find(key);
    // An absent key leaves the property at the value the control was constructed with.
    if (found == parameters.end()) return;
    // The binding keeps a reference to the adapter and a copy of `set`, so it must not outlive the
    // adapter; it is placed in the adapter's own view holder.
    if (found->second.template holds<tolvu::name_t>())
        attach_function_view<V>(adapter.GetViewHolder().GetAssemblage(), sheet,
                                found->second.template cast<tolvu::name_t>(),
                                [&adapter, set](const V& value) { (adapter.*set)(value); });
    else
        (adapter.*set)(found->second.template cast<V>());
}

} // namespace

UI_KivBrushShapePreviewAdapter::UI_KivBrushShapePreviewAdapter(tolvu::name_t name,
                                                               const dictionary_t& parameters,
                                                               const WidgetNode& parent,
                                                               const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token, [] {
          return boost::intrusive_ptr<UI_BrushShapePreview>(
              new UI_BrushShapePreview(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, false));
      }) {
    // size_m stays at the least size whatever the parameters ask; a larger size goes only to the
    // control's rectangle, which is what measure reads.
    size_m = {static_cast<std::int32_t>(kMinimumWidth), static_cast<std::int32_t>(kMinimumHeight)};
    double width = 0;
    double height = 0;
    bool border = true;
    tolvu::get_value(parameters, keys::width, width);
    tolvu::get_value(parameters, keys::height, height);
    tolvu::get_value(parameters, keys::show_border, border);

    UI_BrushShapePreview& control = *control_m;
    // A missing side is still 0 here, so the minimum wins: a width of 200 and a height of 30 give
    // 200 by 50.
    control.UI_SetLocalRectF({0, 0, static_cast<float>(std::max<double>(kMinimumWidth, width)),
                              static_cast<float>(std::max<double>(kMinimumHeight, height))});
    control.SetWantsKeyboardFocus(false);
    control.SetShowBorder(border);
    SetNodeIdentifier();
    control.UI_Show(true);
    SetLocalizedToolTip();
    HookUpHover();

    using self = UI_KivBrushShapePreviewAdapter;
    tolvu::sheet_t& model = *token.model_sheet;
    LiteralOrCell<double>(*this, parameters, keys::roundness, model, &self::SetRoundness);
    LiteralOrCell<double>(*this, parameters, keys::diameter, model, &self::SetDiameter);
    LiteralOrCell<double>(*this, parameters, keys::diameter_variation, model, &self::SetDiameterVariation);
    LiteralOrCell<double>(*this, parameters, keys::angle_variation, model, &self::SetAngleVariation);
    LiteralOrCell<double>(*this, parameters, keys::roundness_variation, model, &self::SetRoundnessVariation);
    // The type argument is also the type a literal must have: a number raises bad_cast here, as a
    // bool does above.
    LiteralOrCell<bool>(*this, parameters, keys::show_variation, model, &self::SetShowVariation);

    JoinView(parent, token, true);
    ApplyControlMatrix();
}

UI_KivBrushShapePreviewAdapter::~UI_KivBrushShapePreviewAdapter() = default;

} // namespace qirmirtkiv
