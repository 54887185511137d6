/*
 * Reads the parameters common to the widget adapters and ties name, label and hover value to sheet
 * cells. The constructor borrows services from the view holder, then either stores literal values
 * or attaches small views and a controller that point back to this adapter and are released by the
 * holder's assemblage. Later cell changes arrive through SetDynamicName and SetDynamicLabel, and a
 * name that alters a label's width may have the view laid out again. Derived adapters create the
 * control themselves and use the helpers here to add, register and focus it.
 */
#include "adapters/UI_KivNodeAdapterBase.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <boost/ref.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ImageSet.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/ScaleMatrix.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Guid.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/Localizer.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Node.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Node;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// Supplies a unique key for an adapter whose script gives no identifier or an empty one, since
// RegisterNode files the control under it.
qircore::UString new_identifier() {
    return qircore::Guid::CreateUnique().AsString();
}

} // namespace

UI_KivNodeAdapterBase::UI_KivNodeAdapterBase(const dictionary_t& parameters, const FactoryToken& token,
                                             bool fitImageSize)
    : identifier_m(new_identifier()), fit_image_size_m(fitImageSize) {
    UI_KivViewHolder& holder = *token.holder;
    // This may be null; FindDrawSupplier then falls back to the node manager's default. The
    // pointers taken here are borrowed from the holder and the token.
    draw_supplier_m = holder.GetDrawSupplier();
    view_holder_m = &holder;
    resource_folder_m = &holder.GetResourceFolder();
    image_cache_m = &holder.GetImageCache();
    resource_provider_m = token.resource_provider;
    resource_manager_m = token.resource_manager;

    // The name: a cell name binds it, any other value must be a string.
    if (auto found = parameters.find(keys::name); found != parameters.end()) {
        name_t cell;
        // No label exists yet, so a literal name is only localized and stored. The qualified call
        // names the version that would run anyway, as overrides in derived classes are out of
        // reach during base construction.
        if (found->second.cast(cell))
            BindNameOrLabel(token, cell, false);
        else
            UI_KivNodeAdapterBase::SetDynamicName(found->second);
    }

    name_t resize;
    // ShouldRelayout reads these codes: 0 lays out on every change it is asked about, 1 on none, 2
    // only when the text grows. An unknown word gives 2, the same as leaving the parameter out.
    if (get_value(parameters, keys::dialog_resize, resize))
        dialog_resize_m = resize == names::always ? 0 : resize == names::never ? 1 : 2;

    name_t theme;
    // The theme is stored in the holder, so it applies to the whole view and not just to this
    // widget; GetLayoutTheme reads it back from there.
    if (get_value(parameters, keys::layout_theme, theme)) holder.SetLayoutTheme(theme);
    get_value(parameters, keys::spacing, spacing_override_m);

    if (auto found = parameters.find(keys::value_hover); found != parameters.end()) {
        value_hover_m = found->second;
        // The cell's name is fixed, and only the value written to it comes from the parameter. A
        // hover cell in the layout sheet takes precedence over one in the model sheet.
        tolvu::sheet_t& sheet = SheetHasCell(*holder.GetLayoutSheet(), names::hover)
                                    ? *holder.GetLayoutSheet()
                                    : *token.model_sheet;
        auto* controller = new tolvu::poly<tolvu::controller>(hover_controller_t{this});
        // Ownership passes to the assemblage before attaching, so the controller is still released
        // if attaching raises.
        holder.GetAssemblage().push_back([controller] { delete controller; });
        attach_controller_to_cell(holder.GetAssemblage(), sheet, names::hover, *controller);
    }

    std::string text;
    if (get_value(parameters, keys::alt, text)) alt_m = UTF8ToUTF16String(text);
    if (get_value(parameters, keys::identifier, text)) {
        identifier_m = UTF8ToUTF16String(text);
        if (identifier_m.empty()) identifier_m = new_identifier();
    }
    get_value(parameters, keys::wants_focus, wants_focus_m);
    get_value(parameters, keys::set_default_focus, set_default_focus_m);
    get_value(parameters, keys::commit_button, commit_button_m);
    get_value(parameters, keys::is_image_label, is_image_label_m);

    // The label: a cell name binds it, any other value must be a string (kept unlocalized).
    if (auto found = parameters.find(keys::label); found != parameters.end()) {
        name_t cell;
        if (found->second.cast(cell))
            BindNameOrLabel(token, cell, true);
        else
            label_text_m = UTF8ToUTF16String(found->second.cast<std::string>());
    }

    has_image_m = ReadImageSet(parameters, image_set_m);
    // Without an image set the parameter is ignored and the constructor argument stands.
    if (has_image_m) get_value(parameters, keys::fit_image_size, fit_image_size_m);

    double scale = 1;
    if (get_value(parameters, keys::scale, scale)) {
        const auto s = static_cast<float>(scale);
        ScaleMatrixScale(scale_matrix_m, s, s, 0, 0);
    }
    // Zero or negative sizes are ignored and leave the field at 0. The variable is shared, but a
    // width cannot leak into the height, because the second test needs its own successful read.
    double size = 0;
    if (get_value(parameters, keys::width, size) && tolvu::double_to_int32(size) > 0)
        width_m = tolvu::double_to_int32(size);
    if (get_value(parameters, keys::height, size) && tolvu::double_to_int32(size) > 0)
        height_m = tolvu::double_to_int32(size);

    // An unrecognized word leaves theme_font_size_m at its initial -1.
    name_t font_size;
    if (get_value(parameters, keys::theme_font_size, font_size)) {
        if (font_size == names::small) theme_font_size_m = 1;
        if (font_size == names::large) theme_font_size_m = 0;
        if (font_size == names::title) theme_font_size_m = 2;
    }
    double weight = 0;
    if (get_value(parameters, keys::tab_weight, weight)) tab_weight_m = tolvu::double_to_uint32(weight);
}

UI_KivNodeAdapterBase::~UI_KivNodeAdapterBase() = default;

// Unlike the hover value, names and labels are looked up in the model sheet only. The deleter is
// pushed before attaching, so a missing cell that raises does not leak the view.
void UI_KivNodeAdapterBase::BindNameOrLabel(const FactoryToken& token, name_t cell, bool label) {
    tolvu::poly<tolvu::view>* view = label ? new tolvu::poly<tolvu::view>(label_view_t{this})
                                           : new tolvu::poly<tolvu::view>(name_view_t{this});
    assemblage_t& assemblage = token.holder->GetAssemblage();
    assemblage.push_back([view] { delete view; });
    attach_view_to_cell(assemblage, *token.model_sheet, cell, *view);
}

// Expects name_m to hold the new name already, and compares character counts where SetDynamicName
// compares measured widths.
void UI_KivNodeAdapterBase::RelayoutForNewName(std::size_t oldLength) {
    if (NameChangeNeedsLayout(dialog_resize_m, oldLength, name_m.size())) ReEvaluateKivView();
}

void UI_KivNodeAdapterBase::SetDynamicName(const any_regular_t& value) {
    qircore::UString text = UTF8ToUTF16String(value.cast<std::string>());
    LocalizeString(text);
    // The comparison uses the localized text, so a repeated value costs neither a label update nor
    // a layout.
    if (text == name_m) return;
    name_m = text;
    if (!text_label_m || !label_updater_m) return;
    label_text_m = name_m;
    const qircore::UString style = text_label_m->GetFontStyleName();
    // The cast drops the fraction and the 1 makes up for it: 57.6 becomes 58. Against a label 57
    // wide, that counts as growth.
    const long new_width =
        static_cast<long>(MeasureStringWidth(label_text_m, qirui::ui::UI_StaticText::GetDefaultFontName(),
                                             style, text_label_m->GetFontSize())) +
        1;
    label_updater_m(label_text_m);
    const long old_width = static_cast<long>(text_label_m->UI_GetLocalRectF(false).width);
    if (ShouldRelayout(new_width, old_width)) ReEvaluateKivView();
}

// This cannot be done in the base constructor, where the virtual GetControlAsNode would resolve to
// the null version below. Adapters that do not override it get no theme name.
void UI_KivNodeAdapterBase::CommonInit(const dictionary_t& parameters, const WidgetNode&,
                                       const FactoryToken&) {
    boost::intrusive_ptr<UI_Node> node = GetControlAsNode();
    std::string theme;
    if (node && get_value(parameters, keys::theme_name, theme))
        node->SetThemeName(qircore::ImmutableString::CreateDynamic(theme), false);
}

boost::intrusive_ptr<UI_Node> UI_KivNodeAdapterBase::GetControlAsNode() {
    return nullptr;
}

void UI_KivNodeAdapterBase::SetDynamicLabel(const any_regular_t& value) {
    UpdateLabel(UTF8ToUTF16String(value.cast<std::string>()));
}

void UI_KivNodeAdapterBase::AddToParent(const WidgetNode& parent, boost::intrusive_ptr<UI_Node> node,
                                        const FactoryToken& token) {
    token.holder->AddToParent(parent, std::move(node));
}

const qirui::pennet::SupplierInterface* UI_KivNodeAdapterBase::FindDrawSupplier() const noexcept {
    if (draw_supplier_m) return draw_supplier_m;
    if (const qirui::ui::UI_NodeManager* manager = qirui::ui::UI_NodeManager::Get(true))
        return manager->GetDefaultDrawSupplier();
    return nullptr;
}

// Lets measuring code use the result without a null test; a caller that can do without a supplier
// should ask FindDrawSupplier.
const qirui::pennet::SupplierInterface& UI_KivNodeAdapterBase::DrawSupplier() const {
    if (const qirui::pennet::SupplierInterface* supplier = FindDrawSupplier()) return *supplier;
    throw std::logic_error("qirmirtkiv: No drawing supplier to measure the view with: the view was made "
                           "without one and the toolkit has no node manager to lend its default.");
}

void UI_KivNodeAdapterBase::ReEvaluateKivView() {
    // While the view is being built its builder lays it out once at the end.
    if (!view_holder_m->IsBuilding()) view_holder_m->GetKivEngine().evaluate(0, 0, 0);
}

// With code 2, going from 57 to 58 lays the view out again, while going from 58 to 57 keeps the
// wider layout.
bool UI_KivNodeAdapterBase::ShouldRelayout(long newWidth, long oldWidth) const {
    if (dialog_resize_m == 0) return true;
    return dialog_resize_m == 2 && newWidth > oldWidth;
}

// The holder's key and the node ID come from the same identifier, one in UTF-16 and the other in
// UTF-8, so identifier_m must be final before this call.
void UI_KivNodeAdapterBase::RegisterNode(const boost::intrusive_ptr<UI_Node>& node,
                                         const FactoryToken& token) {
    token.holder->InsertControl(identifier_m, node);
    node->UI_SetNodeID(qircore::UTF16to8(identifier_m));
}

void UI_KivNodeAdapterBase::ProposeFocus(const boost::intrusive_ptr<UI_Node>& node,
                                         const FactoryToken& token) {
    token.holder->SetFocusedNode(node);
}

// The setter is called without a test, so MonitorHover must have supplied one first. The
// constructor attaches the controller that passes it on whenever value_hover is given.
void UI_KivNodeAdapterBase::SetHover(qirui::ui::UI_HoverMessage* message) {
    if (message->IsAction(5))
        hover_setter_m(any_regular_t(tolvu::string_t("")));
    else
        hover_setter_m(value_hover_m);
}

// The handler keeps a raw pointer to this adapter, so it may run only while the adapter lives.
qirui::ui::UI_HoverHandler UI_KivNodeAdapterBase::MakeHoverHandler() {
    return qirui::ui::UI_HoverHandler(
        new qirui::ui::UI_HoverFunction([this](qirui::ui::UI_HoverMessage* message) { SetHover(message); }));
}

void UI_KivNodeAdapterBase::OnLabelClick(qirui::ui::MessageT<UI_Node>*) {
    // Null until CreateLabelWithMnemonic has paired the label with a control.
    if (labelled_control_m) labelled_control_m->UI_GainKeyboardFocus(3);
}

void UI_KivNodeAdapterBase::WidgetStateChanged() {
    // The casts give both branches one type, since the two label classes differ. Either label may
    // be absent, hence the null test that follows.
    UI_Node* label = is_image_label_m ? static_cast<UI_Node*>(image_label_m.get())
                                      : static_cast<UI_Node*>(text_label_m.get());
    if (label && labelled_control_m) label->UI_SetEnabled(labelled_control_m->UI_IsEnabled());
}

} // namespace qirmirtkiv
