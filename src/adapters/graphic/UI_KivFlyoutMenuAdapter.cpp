/*
 * Sets up the flyout menu button once, in the constructor; after that the control works with the
 * action callback, sheets and behaviour it was given. The disabled items and the items both pass
 * through ReadArrayParameter, which applies a literal array on the spot or attaches a view that
 * calls the same function with the named cell's values. With an image, the picture is fetched
 * through a function that captures this adapter, so the destructor takes it back.
 */
#include "adapters/graphic/UI_KivFlyoutMenuAdapter.hpp"

#include "qirui/UI_Messages.hpp"

namespace qirmirtkiv {

using controls::UI_FlyoutMenu;
using tolvu::any_regular_t;
using tolvu::array_t;

UI_KivFlyoutMenuAdapter::UI_KivFlyoutMenuAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_FlyoutMenu>(new UI_FlyoutMenu()); }) {
    SetLocalizedToolTip();
    HookUpHover();
    control_m->SetActionHandler(token.action_handler);
    control_m->SetSheet(token.model_sheet);
    control_m->SetSecondSheet(token.layout_sheet);
    control_m->SetBehavior(&token.holder->GetRootBehavior());
    if (has_image_m) {
        control_m->SetImageSupplyFunction([this](qirui::ui::UI_PictureSupplyMessage* message) {
            UI_KivNodeAdapterBase::GetImage(message);
        });
        // The size is the far corner of the rectangle, so its offset counts: a picture of 16 x 10
        // at (2, 3) gives 18 x 13.
        const qirui::ui::RectT<std::int32_t> picture = control_m->GetImageRect();
        size_m = {picture.x + picture.width, picture.y + picture.height};
    } else {
        size_m = {17, 11};
    }
    ReadArrayParameter(parameters, keys::disabled_items, token,
                       [this](const array_t& values) { control_m->SetDisabledItems(values); });
    ReadArrayParameter(parameters, keys::items, token,
                       [this](const array_t& items) { control_m->SetMenuItems(items); });
    JoinView(parent, token, false);
    control_m->UI_Show(true);
}

UI_KivFlyoutMenuAdapter::~UI_KivFlyoutMenuAdapter() {
    // The picture function refers to this adapter; the control may outlive it.
    if (has_image_m) control_m->SetImageSupplyFunction(qirui::ui::UI_PictureSupplyFunction());
}

template <typename F>
void UI_KivFlyoutMenuAdapter::ReadArrayParameter(const tolvu::dictionary_t& parameters, tolvu::name_t key,
                                                 const FactoryToken& token, F apply) {
    any_regular_t value;
    if (!tolvu::get_value(parameters, key, value)) return;
    array_t literal;
    if (value.cast(literal)) {
        apply(literal);
        return;
    }
    // A value that is neither an array nor a name ends here, and apply is not called.
    tolvu::name_t cell;
    if (!value.cast(cell)) return;
    // The model sheet first, unlike the standard binding.
    tolvu::sheet_t* sheet = nullptr;
    if (token.model_sheet->has_monitorable_cell(cell))
        sheet = token.model_sheet.get();
    else if (SheetHasCell(*token.layout_sheet, cell))
        sheet = token.layout_sheet.get();
    // With the cell in neither sheet the pointer is still null and nothing is bound.
    if (sheet) attach_function_view<array_t>(token.holder->GetAssemblage(), *sheet, cell, std::move(apply));
}

} // namespace qirmirtkiv
