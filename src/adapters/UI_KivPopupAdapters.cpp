/*
 * Connects two popup buttons to a model: a picture list whose rows stand for values, and a button
 * that opens a nested view and shows an image chosen by the model. In the list, the row number
 * joins the popup to item_values_m: Changed goes from row to value, display from value to row. In
 * the other adapter display refills the image set, and the control asks for its picture when it is
 * redrawn. Measuring has to come before placing, as it works out the label's column.
 */
#include "adapters/UI_KivPopupAdapters.hpp"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "adapters/AdapterSupport.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/assemblage.hpp"
#include "qircore/File.hpp"
#include "qircore/Guid.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::controls::UI_PicturePopupListBox;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// Both adapters measure their button's recommended size, rounded up, with the button's baselines.
template <typename Control>
void MeasureButton(UI_KivNodeAdapterBase& adapter, Control& control, tolvu::extents_t& extents) {
    // The lengths are set before the baselines, since CalculateBaselines adds the label's column
    // to them. A recommended width of 80.2 becomes 81.
    qirui::ui::RectT<float> r = control.CalculateRecommendedSize();
    adapter.ApplySpacing(r);
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
    adapter.CalculateBaselines(extents, r, control.GetFontSize());
}

// And both stand right of their label's column.
qirui::ui::RectT<float> BesideLabel(UI_KivNodeAdapterBase& adapter, const tolvu::place_data_t& place) {
    // PlaceLabel moves the label and returns its column. With a position of 12, a length of 200
    // and a column of 60, the button starts at 72 and is 140 wide; without a label it takes the
    // full length.
    const long w = adapter.PlaceLabel(place);
    return {static_cast<float>(w + std::max(place.horizontal.position, 0)),
            static_cast<float>(std::max(place.vertical.position, 0)),
            static_cast<float>(place.horizontal.length - w), static_cast<float>(place.vertical.length)};
}

} // namespace

// UI_KivPicturePopupListboxAdapter -------------------------------------------------------------

UI_KivPicturePopupListboxAdapter::UI_KivPicturePopupListboxAdapter(name_t, const dictionary_t& parameters,
                                                                   const WidgetNode& parent,
                                                                   const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    tolvu::array_t items;
    tolvu::get_value(parameters, name_t("items"), items);
    control_m =
        ChooseControl<UI_PicturePopupListBox>(name_t("picturepopup_listbox"), parameters, parent, token, [] {
            return boost::intrusive_ptr<UI_PicturePopupListBox>(new UI_PicturePopupListBox(0, 4));
        });
    // The lookup holds a pointer to this adapter, which is why the destructor takes it away again.
    control_m->SetImageLookup(
        [this](const qircore::UString& image) { return GetImage(qircore::UTF16to8(image)); });
    control_m->SetDisplayBorderAlways(true);
    control_m->SetDrawDivider(true);
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->CreatePopupWindow();
    for (const any_regular_t& element : items) {
        const dictionary_t& item = element.cast<dictionary_t>();
        any_regular_t value;
        tolvu::get_value(item, name_t("value"), value);
        // Pushed for an item without a value too, so that item_values_m has one entry for each
        // AddItem call and the row number fits both.
        item_values_m.push_back(value);
        std::string text, image;
        qircore::UString row_text;
        if (tolvu::get_value(item, name_t("name"), text)) {
            row_text = UTF8ToUTF16String(text);
            LocalizeString(row_text);
        }
        tolvu::get_value(item, name_t("image"), image);
        control_m->AddItem(row_text, UTF8ToUTF16String(image));
    }
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    // Set before the change handler is attached, so the first selection does not reach Changed.
    control_m->SetValue(0);
    control_m->NotifyWhenChanged(MakeChangeHandler([this](auto* message) { Changed(message); }));
    control_m->UI_Show(true);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    if (label_text_m.empty()) label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    ApplyScaleMatrix(control_m);
}

UI_KivPicturePopupListboxAdapter::~UI_KivPicturePopupListboxAdapter() {
    // The control is reference counted and may outlive the adapter, so the callback into the
    // adapter has to go.
    control_m->SetImageLookup({});
}

void UI_KivPicturePopupListboxAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const qirui::ui::UI_Popup& popup = controls::CheckedNodeCast<qirui::ui::UI_Popup>(message->GetNode());
    const std::int32_t row = popup.GetValue();
    // A row that the popup cannot name (no text and no picture) is none.
    if (row < 0 || static_cast<std::size_t>(row) >= item_values_m.size()) return;
    // Stored before the setter is called: when the model then sends the same value back, display
    // finds it equal and leaves the popup as it is.
    current_value_m = item_values_m[static_cast<std::size_t>(row)];
    if (setter_m) setter_m(current_value_m);
}

void UI_KivPicturePopupListboxAdapter::display(const any_regular_t& value) {
    if (value == current_value_m) return;
    current_value_m = value;
    // Row 0 stands when no item has the value, and among equal values the first row wins: with the
    // values a, b, b the value b selects row 1.
    std::int32_t row = 0;
    for (std::size_t i = 0; i != item_values_m.size(); ++i)
        if (item_values_m[i] == value) {
            row = static_cast<std::int32_t>(i);
            break;
        }
    control_m->SetValue(row);
}

void UI_KivPicturePopupListboxAdapter::measure(tolvu::extents_t& extents) {
    MeasureButton(*this, *control_m, extents);
}

void UI_KivPicturePopupListboxAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(BesideLabel(*this, place));
}

// UI_KivPopupWindowAdapter ---------------------------------------------------------------------

UI_KivPopupWindowAdapter::UI_KivPopupWindowAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    control_m = ChooseControl<controls::UI_PopupWindow>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<controls::UI_PopupWindow>(new controls::UI_PopupWindow(0, 4));
    });
    // Answers from image_set_m, which display fills. The lambda holds this adapter, so the
    // destructor replaces it with an empty function.
    control_m->SetImageSupplyFunction(
        [this](qirui::ui::UI_PictureSupplyMessage* message) { UI_KivNodeAdapterBase::GetImage(message); });
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    control_m->SetDrawPopupArrow(true);
    bool flag = false;
    if (tolvu::get_value(parameters, name_t("show_border"), flag)) {
        if (flag) {
            control_m->SetDisplayBorderAlways(true);
            control_m->SetDrawDivider(true);
        } else {
            control_m->SetDisplayBorderNever(true);
            control_m->SetDrawDivider(false);
            control_m->SetDrawPopupArrow(true);
        }
    }
    // Read after show_border, so that an explicit choice overrides the arrow set above.
    if (tolvu::get_value(parameters, name_t("show_popup_indicator"), flag))
        control_m->SetDrawPopupArrow(flag);
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->SetContent(MakeContent(parameters, token));
    control_m->UI_Show(true);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    if (label_text_m.empty()) label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    ApplyScaleMatrix(control_m);
}

UI_KivPopupWindowAdapter::~UI_KivPopupWindowAdapter() {
    control_m->SetImageSupplyFunction(qirui::ui::UI_PictureSupplyFunction());
}

boost::intrusive_ptr<qirui::ui::UI_Node> UI_KivPopupWindowAdapter::MakeContent(const dictionary_t& parameters,
                                                                               const FactoryToken& token) {
    UI_KivManager& manager = UI_KivManager::Instance();
    // A fresh identifier for each call lets two popups use the same source without sharing a view;
    // the release action below needs it again.
    const qircore::UString identifier = qircore::Guid::CreateUnique().AsString();
    std::string source;
    tolvu::get_value(parameters, name_t("kiv_source"), source);
    std::unique_ptr<std::istream> stream;
    if (!source.empty()) {
        if (!resource_provider_m) {
            // A literal script parameter: resolved under the resource folder as resource names are.
            if (const std::unique_ptr<qircore::filesupport::File> file = ResolveResourceFile(source, false))
                stream = std::make_unique<std::ifstream>(file->NativePath(), std::ios::binary);
        } else {
            const tolvu::vector<unsigned char> bytes = resource_provider_m(name_t(source.c_str()));
            stream = std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
        }
    }
    // A file that cannot be resolved or opened leaves the stream null or failed, and the
    // placeholder below is used. An empty answer from the provider still counts as good and goes
    // on to CreateView.
    if (stream && stream->good()) {
        UI_Kiv::ParserParams params;
        params.model_sheet = token.model_sheet;
        params.layout_sheet = token.layout_sheet;
        // Its errors name the script the parameter named.
        params.script_name = source;
        const UI_KivViewHolder* nested =
            manager.CreateView(identifier, *stream, params, draw_supplier_m, token.action_handler,
                               token.resource_provider, token.resource_manager, token.resource_directory, {},
                               {}, nullptr, nullptr, qirui::ui::Theme::GetDefaultThemeName());
        UI_QIRKivRoot* root = nested->GetQIRKivRoot();
        // The nested view goes with the outer one: released first, then its root deleted.
        assemblage_t& assemblage = token.holder->GetAssemblage();
        // The identifier and the root are captured by value, because these actions run after this
        // function has returned.
        assemblage.push_back([identifier] { UI_KivManager::Instance().ReleaseKivResources(identifier); });
        assemblage.push_back([root] { delete root; });
        // A nested view without a root, or a root without a node, falls through to the
        // placeholder; the actions above stay registered.
        if (root) {
            root->RunModal();
            if (boost::intrusive_ptr<qirui::ui::UI_Node> content = root->GetRootNode()) return content;
        }
    }
    // SetContent thus gets a node here too, an empty one of 40 by 40.
    boost::intrusive_ptr<qirui::ui::UI_Node> empty(new qirui::ui::UI_SubView());
    empty->UI_SetLocalRectF({0, 0, 40, 40});
    return empty;
}

void UI_KivPopupWindowAdapter::display(const any_regular_t& value) {
    image_set_m.clear();
    dictionary_t set;
    // A dictionary is a whole set of images by state; a name or a string is one image, stored
    // under "normal".
    if (value.cast(set)) {
        image_set_m = set;
    } else {
        std::string normal;
        name_t name;
        if (value.cast(name))
            normal = name.c_str();
        else
            normal = value.cast<std::string>();
        image_set_m[name_t("normal")] = any_regular_t(tolvu::string_t(normal.c_str()));
    }
    // The names now come from the value passed in, so GetImage refuses those that
    // IsConfinedResourceName does not accept.
    image_set_confined_m = true;
    // Run once the set is filled, since it works on the entries present; the invalidate follows so
    // that the redraw asks with the finished set.
    CompleteImageSet(image_set_m);
    control_m->UI_Invalidate();
}

void UI_KivPopupWindowAdapter::measure(tolvu::extents_t& extents) {
    MeasureButton(*this, *control_m, extents);
}

void UI_KivPopupWindowAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(BesideLabel(*this, place));
}

} // namespace qirmirtkiv
