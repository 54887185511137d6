/*
 * Creates the dialog that hosts a view and keeps its content node in step with the layout. The
 * constructor obtains the dialog, gives the holder a root when it has none yet, and then registers
 * the content node under the identifier. place later sizes that node, fits the dialog to it and
 * positions the dialog once.
 */
#include "adapters/standard/UI_KivDialogAdapter.hpp"

#include <algorithm>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_QIRKivRoot.hpp"

namespace qirmirtkiv {

using tolvu::name_t;

UI_KivDialogAdapter::UI_KivDialogAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                         const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    UI_KivViewHolder& holder = *token.holder;
    bool grow = false;
    tolvu::get_value(parameters, keys::grow, grow);
    const qircore::UString title = name_m;
    // The creation function borrows locals by reference, so it must run during this call and not
    // be kept.
    dialog_m = ChooseControl<UI_KivDialog>(name, parameters, parent, token, [&] {
        const qirui::ui::PointT<float> size{100, 100};
        const qirui::ui::PointT<float> minimum{100, 50};
        if (HWND window = holder.GetPlatformWindow())
            return boost::intrusive_ptr<UI_KivDialog>(new UI_KivDialog(
                holder.GetDrawSupplier(), title, size, minimum, grow, window, true, false, true, true, {}));
        return boost::intrusive_ptr<UI_KivDialog>(new UI_KivDialog(holder.GetDrawSupplier(), title, size,
                                                                   minimum, grow, holder.GetTopLevelParent(),
                                                                   true, false, true, true, {}));
    });
    dialog_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    dialog_m->SetResizeChildren(grow);
    if (!holder.GetQIRKivRoot()) {
        // The root is the maker's to delete: the modal runner, or the host that parsed the view.
        holder.SetQIRKivRoot(new DialogQIRKivRoot(dialog_m.get(), "dialog", token));
    }
    // Has to follow the block above: a first dialog gets the root just made, a later one shares
    // the root the holder already has.
    dialog_m->SetQIRKivRoot(holder.GetQIRKivRoot());
    holder.SetRootNode(dialog_m);
    holder.InsertControl(identifier_m, dialog_m->GetContentNode());
}

UI_KivDialogAdapter::~UI_KivDialogAdapter() {
    // This runs before dialog_m is released, so the content node is still reachable, and the
    // children go even if something else still holds the dialog.
    if (dialog_m) dialog_m->GetContentNode()->DeleteChildren();
}

void UI_KivDialogAdapter::measure(tolvu::extents_t& extents) {
    extents.horizontal.length = 100;
    extents.vertical.length = 50;
}

void UI_KivDialogAdapter::place(const tolvu::place_data_t& place) {
    // Applies the same minimum that measure reports, in case the layout assigns less: 80 by 200
    // becomes 100 by 200.
    const std::int32_t width = std::max<std::int32_t>(place.horizontal.length, 100);
    const std::int32_t height = std::max<std::int32_t>(place.vertical.length, 50);
    const qirui::ui::RectT<float> content{static_cast<float>(place.horizontal.position),
                                          static_cast<float>(place.vertical.position),
                                          static_cast<float>(width), static_cast<float>(height)};
    dialog_m->GetContentNode()->UI_SetLocalRectF(content);
    if (dialog_m->UI_GetLocalRectF(false) != content) {
        dialog_m->SetContentSize(static_cast<float>(width), static_cast<float>(height));
        // Later resizes skip this, so they change the dialog's size without calling Position
        // again.
        if (!positioned_m) {
            dialog_m->Position();
            positioned_m = true;
        }
    }
}

} // namespace qirmirtkiv
