/*
 * Translates between a cell's name value and the index of a point in the control's grid. display
 * looks the name up and selects its index; HandlePointChanged, hooked up in the constructor, turns
 * the control's index back into a name for the setter, once monitor has stored one.
 */
#include "adapters/graphic/UI_KivReferencePointAdapter.hpp"

namespace qirmirtkiv {

using controls::UI_ReferencePoint;
using tolvu::any_regular_t;

// The position found is row * 3 + column, so middle_left gives 3 and center 4; display passes a -1
// on to the control.
std::int32_t ReferencePointIndex(const any_regular_t& value) {
    for (std::size_t i = 0; i != ReferencePointNames.size(); ++i)
        if (value == any_regular_t(ReferencePointNames[i])) return static_cast<std::int32_t>(i);
    return -1;
}

UI_KivReferencePointAdapter::UI_KivReferencePointAdapter(tolvu::name_t name,
                                                         const tolvu::dictionary_t& parameters,
                                                         const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token, [this] {
          // Runs while the base is being constructed, so it can read a base member such as alt_m
          // but not setter_m or last_value_m, which do not exist yet.
          return boost::intrusive_ptr<UI_ReferencePoint>(new UI_ReferencePoint(24, 24, alt_m));
      }) {
    size_m = {24, 24};
    HookUpHover();
    SetNodeIdentifier();
    JoinView(parent, token, false);
    control_m->NotifyWhenChanged(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandlePointChanged(m); }));
    control_m->UI_Show(true);
}

UI_KivReferencePointAdapter::~UI_KivReferencePointAdapter() = default;

void UI_KivReferencePointAdapter::display(const any_regular_t& value) {
    // A user's pick is not recorded in last_value_m, so a newly picked name that the cell shows
    // back passes this test and selects the same index again.
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetSelectedIndex(ReferencePointIndex(value));
}

void UI_KivReferencePointAdapter::HandlePointChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    // Called for its check alone; the index is read from control_m.
    CheckedDynamicCast<UI_ReferencePoint>(message->GetNode());
    if (!setter_m) return;
    const std::int32_t index = control_m->GetSelectedIndex();
    // The control may report no point (-1): that names no cell value.
    if (index < 0 || index >= static_cast<std::int32_t>(ReferencePointNames.size())) return;
    setter_m(any_regular_t(ReferencePointNames[static_cast<std::size_t>(index)]));
}

} // namespace qirmirtkiv
