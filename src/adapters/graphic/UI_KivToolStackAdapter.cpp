/*
 * Keeps a tool stack button and a cell holding a tool name in step. The constructor sets the
 * control up completely, then display forwards each new name to it and HandleToolChanged sends the
 * user's choice to the setter. Both compare with tool_name_m, which display alone writes, so it
 * stands for what the cell last showed and not for what the user last picked.
 */
#include "adapters/graphic/UI_KivToolStackAdapter.hpp"

#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_ToolStack;

UI_KivToolStackAdapter::UI_KivToolStackAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_ToolStack>(new UI_ToolStack()); }) {
    control_m->SetImageResourceCache(&token.holder->GetImageCache());
    tolvu::array_t items;
    tolvu::get_value(parameters, keys::items, items);
    control_m->SetMenuItems(items);
    control_m->UpdateToolTip();
    HookUpHover();
    control_m->SetActionHandler(token.action_handler);
    control_m->SetDrawsLikeAButton(true);
    control_m->UI_SetLocalRectF({0, 0, 24, 23});
    SetNodeIdentifier();
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->NotifyWhenChanged(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandleToolChanged(m); }));
    control_m->UI_Show(true);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    JoinView(parent, token, true);
    ApplyControlMatrix();
}

UI_KivToolStackAdapter::~UI_KivToolStackAdapter() = default;

void UI_KivToolStackAdapter::display(const std::string& tool) {
    if (tool == tool_name_m) return;
    // Stored before Update, so that a change message raised during Update with this tool selected
    // compares equal in HandleToolChanged and is not echoed to the cell.
    tool_name_m = tool;
    control_m->Update(tool);
}

void UI_KivToolStackAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    extents.horizontal.length = tolvu::double_to_int32(r.x + r.width);
    extents.vertical.length = tolvu::double_to_int32(r.y + r.height);
}

void UI_KivToolStackAdapter::HandleToolChanged(qirui::ui::MessageT<qirui::ui::UI_Node>*) {
    // A stack without sub-tools has no selected one to name.
    if (!setter_m || control_m->GetSubToolSize() == 0) return;
    // The count check has to come first, as the selected tool is dereferenced here. The name is
    // converted because tool_name_m and the cell hold UTF-8; comparing happens after that.
    const std::string tool = qircore::UTF16to8(control_m->GetSelectedTool()->GetName());
    if (tool != tool_name_m) setter_m(tool);
}

} // namespace qirmirtkiv
