/*
 * Embeds a view as one node of the toolkit's tree and lets the layout size it. The constructor
 * picks or makes the node, gives the holder a root when it has none yet, and only then adds the
 * node to its parent and registers it. After that, measure reports the size wanted and place takes
 * the rectangle granted. The node draws its own frame and decides which draw supplier is used.
 */
#include "adapters/standard/UI_KivSubViewAdapter.hpp"

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/Resources.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "pennet/Surface.hpp"
#include "qircore/Dir.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

using tolvu::name_t;

UI_KivSubView::UI_KivSubView(const qirui::pennet::SupplierInterface* supplier) : supplier_m(supplier) {}

UI_KivSubView::~UI_KivSubView() = default;

void UI_KivSubView::UI_Draw(qirui::pennet::Pennet* drawing) const {
    DrawBackground(drawing);
    if (drawing && GetShowBorder()) {
        // A one pixel line is centred on its path, so the inset keeps it on whole pixels and
        // inside the node: at width 10 the path runs from 0.5 to 9.5 and the line covers 0 to 10.
        const qirui::ui::RectT<float> r = UI_GetLocalRectF(false);
        drawing->GetSurface().StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1.0f, r.height - 1.0f},
                                         GetThemeColor(232), 1.0f);
    }
    UI_SubView::UI_Draw(drawing);
}

const qirui::pennet::SupplierInterface* UI_KivSubView::UI_GetDrawSupplier() const {
    // A null supplier is valid and leaves the choice to the base class. The pointer is not owned,
    // so a supplier that is given has to outlive its use by the node.
    return supplier_m ? supplier_m : UI_SubView::UI_GetDrawSupplier();
}

UI_KivSubViewAdapter::UI_KivSubViewAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    UI_KivViewHolder& holder = *token.holder;
    node_m = ChooseControl<UI_KivSubView>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_KivSubView>(new UI_KivSubView(draw_supplier_m));
    });
    // The tens only give the node a starting rectangle. measure reports width_m and height_m
    // instead, and place replaces the rectangle.
    double width = 10;
    double height = 10;
    bool show_border = true;
    if (auto f = parameters.find(keys::width); f != parameters.end()) f->second.cast(width);
    if (auto f = parameters.find(keys::height); f != parameters.end()) f->second.cast(height);
    if (auto f = parameters.find(keys::show_border); f != parameters.end()) f->second.cast(show_border);
    node_m->UI_SetLocalRectF({0, 0, static_cast<float>(tolvu::double_to_int32(width)),
                              static_cast<float>(tolvu::double_to_int32(height))});
    node_m->SetShowBorder(show_border);
    node_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    node_m->SetWantsKeyboardFocus(wants_focus_m);
    node_m->UI_Show(true);
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    // A further sub view in the same holder finds the root set and skips this block, so it changes
    // neither the root's minimum size nor its own theme. The theme is set only when its name is
    // filled and the lookup finds it; otherwise the node keeps the one it has.
    if (!holder.GetQIRKivRoot()) {
        auto* root = new SubViewQIRKivRoot(node_m.get(), "subview", token);
        const qircore::ImmutableString theme = holder.GetRootThemeName();
        if (!theme.IsNull() && !theme.empty() && qirui::ui::Theme::GetTheme(theme, true))
            node_m->SetThemeName(theme, false);
        root->SetMinWidth(width_m);
        root->SetMinHeight(height_m);
        holder.SetQIRKivRoot(root);
    }
    AddToParent(parent, node_m, token);
    holder.InsertControl(identifier_m, node_m);
    ApplyScaleMatrix(node_m);
    CommonInit(parameters, parent, token);
}

UI_KivSubViewAdapter::~UI_KivSubViewAdapter() = default;

boost::intrusive_ptr<qirui::ui::UI_Node> UI_KivSubViewAdapter::GetControlAsNode() {
    return node_m;
}

void UI_KivSubViewAdapter::measure(tolvu::extents_t& extents) {
    extents.horizontal.length = width_m;
    extents.vertical.length = height_m;
}

void UI_KivSubViewAdapter::place(const tolvu::place_data_t& place) {
    node_m->UI_SetLocalRectF(
        {static_cast<float>(place.horizontal.position), static_cast<float>(place.vertical.position),
         static_cast<float>(place.horizontal.length), static_cast<float>(place.vertical.length)});
}

void ProvisionResourceFrom(tolvu::vector<unsigned char>& result, const std::string& name,
                           const boost::function<tolvu::vector<unsigned char>(name_t)>& provider,
                           const qircore::filesupport::Dir* folder) {
    // The lookup takes the folder by reference, so a null pointer becomes a default-made Dir.
    result = folder ? ProvisionResource(name, provider, *folder)
                    : ProvisionResource(name, provider, qircore::filesupport::Dir());
}

} // namespace qirmirtkiv
