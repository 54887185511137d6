/*
 * Builds a popup menu from parameters, or from a plain list of names, and links its rows to cell
 * values and actions. The parameter constructor reads the settings, makes the control, takes the
 * items and then listens for changes. A row number is also an index into mItems: OnPopupChanged
 * uses it to find the value to send or the action to run, and display searches mItems for the row
 * to select. mLastValue holds the value last shown or sent, so an echo of it changes nothing. The
 * shared mAlive flag stops callbacks after destruction.
 */
#include "adapters/value/UI_KivPopupAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <boost/make_shared.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/value/PopupWidths.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_PopupKinds.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_PicturePopup;
using qirui::ui::UI_Popup;
using qirui::ui::UI_PopupItem;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivPopupAdapter::UI_KivPopupAdapter(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                       const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true), mActionCallback(token.action_handler),
      mModelSheet(token.model_sheet), mLayoutSheet(token.layout_sheet),
      mRootBehavior(&token.holder->GetRootBehavior()) {
    // The first of several widths: MakeControl replaces it with 11 for a button or 20 for a
    // picture, and "popup_minimum_width_chars" may replace it again, so the rectangle is set only
    // after both have run.
    if (preferred_width_m == 0) preferred_width_m = 60;
    if (preferred_height_m == 0) preferred_height_m = 21;
    bool searchable = false;
    tolvu::get_value(parameters, keys::is_searchable, searchable);
    tolvu::get_value(parameters, keys::button_view, mButtonView);
    tolvu::get_value(parameters, keys::dynamic_layout, mDynamicLayout);
    // Either key can turn searching on, but a false "searchable" does not undo a true
    // "is_searchable".
    bool also_searchable = false;
    if (tolvu::get_value(parameters, keys::searchable, also_searchable) && also_searchable) searchable = true;

    MakeControl(name, parameters, parent, token, searchable);
    AddToParent(parent, mPopup, token);
    ReadMenuParameters(parameters);

    mPopup->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    mPopup->SetWantsKeyboardFocus(wants_focus_m);
    mPopup->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(mPopup);
    HookUpHover(mPopup);

    std::string custom;
    if (tolvu::get_value(parameters, keys::custom_item_name, custom)) mCustomItemName = custom;
    tolvu::get_value(parameters, keys::include_custom_item, mIncludeCustomItem);
    TakeItems(parameters, token);
    WatchDisabledItems(parameters, token);

    mPopup->NotifyWhenChanged(
        MakeChangeHandler([this, alive = mAlive](qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
            if (*alive) OnPopupChanged(message);
        }));

    // The token's manager comes first; the node manager is asked only when there is none, and the
    // result may still be null.
    const qirui::ui::ResourceManager* resources = token.resource_manager;
    if (!resources)
        if (qirui::ui::UI_NodeManager* manager = qirui::ui::UI_NodeManager::Get(true))
            resources = manager->GetResourceManager();
    mPopup->BindResourceManager(resources, &token.holder->GetImageCache());
    if (set_default_focus_m) ProposeFocus(mPopup, token);

    CreateNameLabel(parent, token, mPopup);
    RegisterNode(mPopup, token);
    // ReadMenuParameters may have changed the button's width through "popup_minimum_width_chars",
    // so 11 is put back here, before the minimum width is set.
    if (mButtonView) {
        preferred_width_m = 11;
        mPopup->UI_SetLocalRectF({0, 0, 11, static_cast<float>(preferred_height_m)});
    }
    mPopup->SetPopupMinimumWidth(static_cast<float>(preferred_width_m));
    ApplyScaleMatrix(mPopup);
    mPopup->UI_Show(true);
}

// Serves MakePopupForUnits: the names go straight into the control, mItems is not filled and no
// change handler is connected. The base class gets an empty dictionary, so the size of 60 by 21 is
// fixed here, and the first name is selected.
UI_KivPopupAdapter::UI_KivPopupAdapter(const std::vector<std::string>& itemNames, const WidgetNode& parent,
                                       const FactoryToken& token)
    : UI_KivNodeAdapterBase(dictionary_t(), token, true), mActionCallback(token.action_handler),
      mModelSheet(token.model_sheet), mLayoutSheet(token.layout_sheet), mCustomItemName(),
      mRootBehavior(&token.holder->GetRootBehavior()) {
    preferred_width_m = 60;
    preferred_height_m = 21;
    mPopup = new UI_Popup(0, false);
    mPopup->UI_SetLocalRectF({0, 0, 60, 21});
    mPopup->SetWantsKeyboardFocus(wants_focus_m);
    mPopup->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    for (const std::string& name : itemNames) {
        qircore::UString text = UTF8ToUTF16String(name);
        LocalizeString(text);
        mPopup->AddItem(text);
    }
    mPopup->SetValue(0);
    mPopup->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(mPopup, token);
    AddToParent(parent, mPopup, token);
    RegisterNode(mPopup, token);
}

UI_KivPopupAdapter::~UI_KivPopupAdapter() {
    *mAlive = false;
    // Comes after the flag is cleared, so a callback that runs while the connections end does
    // nothing.
    EndItemConnections();
}

void UI_KivPopupAdapter::MakeControl(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token, bool searchable) {
    bool border = false;
    const bool has_border = tolvu::get_value(parameters, keys::show_border, border);
    if (mButtonView) {
        // A popup button is always the library's own; the host is not asked.
        preferred_width_m = 11;
        boost::intrusive_ptr<qirui::ui::UI_PopupButton> button(new qirui::ui::UI_PopupButton());
        button->SetDrawStyle(2);
        mPopup = button;
    } else if (!has_image_m) {
        const std::int32_t type = searchable ? 2 : 0;
        // The lambda runs only when the host has no popup to offer, so "popup_type", "title" and
        // the search type do not affect a host's control.
        mPopup =
            ChooseControl<UI_Popup>(name, parameters, parent, token, [&]() -> boost::intrusive_ptr<UI_Popup> {
                std::string kind;
                tolvu::get_value(parameters, keys::popup_type, kind);
                if (kind == "touch_popup") return new qirui::ui::UI_TouchPopup();
                if (kind == "touch_menu") {
                    std::string title;
                    tolvu::get_value(parameters, keys::title, title);
                    qircore::UString text = UTF8ToUTF16String(title);
                    LocalizeString(text);
                    return new qirui::ui::UI_TouchMenu(text);
                }
                return new UI_Popup(type, false);
            });
        // Only an explicit false has an effect here; a plain popup given true stays as it was
        // made.
        if (has_border && !border) {
            mPopup->SetDisplayBorderNever(true);
            mPopup->SetDrawDivider(false);
        }
        bool select_on_key = false;
        if (tolvu::get_value(parameters, keys::select_on_key, select_on_key))
            mPopup->SetSelectOnKey(select_on_key);
    } else {
        preferred_width_m = 20;
        boost::intrusive_ptr<UI_PicturePopup> picture =
            ChooseControl<UI_PicturePopup>(names::picture_popup, parameters, parent, token, [] {
                return boost::intrusive_ptr<UI_PicturePopup>(new UI_PicturePopup());
            });
        picture->SetImageSupplyFunction([this, alive = mAlive](qirui::ui::UI_PictureSupplyMessage* message) {
            if (*alive) UI_KivNodeAdapterBase::GetImage(message);
        });
        bool arrow = false;
        tolvu::get_value(parameters, keys::show_popup_arrow, arrow);
        picture->SetDrawPopupArrow(arrow);
        if (has_border) {
            // The two switches are set as opposites, so neither is left over from an earlier
            // state: true means always and not never, false the reverse. Without the key both stay
            // untouched.
            picture->SetDisplayBorderAlways(border);
            picture->SetDisplayBorderNever(!border);
            picture->SetDrawDivider(border);
        }
        mPopup = picture;
    }
}

void UI_KivPopupAdapter::ReadMenuParameters(const dictionary_t& parameters) {
    // Both variables are reused from key to key; each is read only after get_value has returned
    // true, so an earlier value is not carried over.
    bool flag = false;
    double number = 0;
    if (tolvu::get_value(parameters, keys::allow_mouse_scroll, flag)) mPopup->SetAllowMouseScroll(flag);
    if (tolvu::get_value(parameters, keys::popup_max_height, number))
        mPopup->SetMaxMenuHeight(tolvu::convert_double<std::int16_t>(number));
    mPopup->SetShouldUseCustomDrawnMenu(true);
    // The separator is off by default. SetIconMenuParameter takes an address, so the value needs a
    // variable, and "iconpopup_include_vertical_separator" further down overrides it.
    const bool no_separator = false;
    mPopup->SetIconMenuParameter(6, &no_separator);
    if (tolvu::get_value(parameters, keys::always_notify, flag)) mPopup->SetAlwaysNotify(flag);

    const float font_size = mPopup->GetFontSize();
    if (tolvu::get_value(parameters, keys::popup_maximum_width_chars, number) &&
        tolvu::double_to_int32(number) != 0)
        mPopup->SetPopupMaximumWidth(
            static_cast<float>(PopupCharactersToPixels(*this, tolvu::double_to_int32(number), font_size)));
    // Changes preferred_width_m and not the control: the constructor passes it on later as the
    // rectangle's width and the popup's minimum width, and measure uses it again.
    if (tolvu::get_value(parameters, keys::popup_minimum_width_chars, number) &&
        tolvu::double_to_int32(number) != 0)
        preferred_width_m =
            ClampToInt32(PopupCharactersToPixels(*this, tolvu::double_to_int32(number), font_size));

    // These must have their type when present: a wrong one raises bad_cast.
    auto number_parameter = [&](name_t key, std::int32_t parameter) {
        auto found = parameters.find(key);
        if (found == parameters.end()) return;
        // The setter gets addresses of three different types, so the variable has to match the
        // parameter number: a 32-bit integer for 0 to 3, text for 4 and 5, a bool for 6.
        const std::int32_t value = tolvu::double_to_int32(found->second.cast<double>());
        mPopup->SetIconMenuParameter(parameter, &value);
    };
    auto name_parameter = [&](name_t key, std::int32_t parameter) {
        auto found = parameters.find(key);
        if (found == parameters.end()) return;
        const qircore::UString value = UTF8ToUTF16String(found->second.cast<std::string>());
        mPopup->SetIconMenuParameter(parameter, &value);
    };
    number_parameter(keys::iconpopup_selection_column_width, 0);
    number_parameter(keys::iconpopup_icon_column_width, 1);
    number_parameter(keys::iconpopup_item_height, 2);
    if (auto found = parameters.find(keys::iconpopup_include_vertical_separator); found != parameters.end()) {
        const bool value = found->second.cast<bool>();
        mPopup->SetIconMenuParameter(6, &value);
    }
    name_parameter(keys::iconpopup_selection_icon_name, 4);
    name_parameter(keys::iconpopup_selection_icon_dark_name, 5);
    number_parameter(keys::iconpopup_font_size, 3);
}

void UI_KivPopupAdapter::OnPopupChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    UI_Popup& popup = controls::CheckedNodeCast<UI_Popup>(message->GetNode());
    const std::int32_t index = popup.GetValue();
    // A value of -1 means no row, as when display shows the custom name; together with the upper
    // bound this keeps the index inside mItems.
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size()) return;
    const PopupMenuItem& item = mItems[index];
    // Copies: sending recalculates the sheets, which may rebuild the menu.
    if (item.kind == ValueItem) {
        if (!mSetter) return;
        const any_regular_t value = item.value;
        // Kept as sent, so the cell's echo of it leaves the control alone.
        mLastValue = value;
        const tolvu::cell_setter_t setter = mSetter;
        setter(value);
        return;
    }
    // Rows of another kind run their action instead of sending a value, and mLastValue stays as it
    // was. A row without a handler does nothing.
    if (!item.action_handler) return;
    const PopupMenuItem::handler_t handler = item.action_handler;
    const any_regular_t current = item.current;
    const dictionary_t contributing = item.contributing;
    handler(current, contributing);
}

void UI_KivPopupAdapter::display(const any_regular_t& value) {
    // The type has to match as well as the value, so equal values of different types are treated
    // as a change.
    if (value.type_info() == mLastValue.type_info() && value == mLastValue) return;
    mLastValue = value;
    for (std::size_t i = 0; i != mItems.size(); ++i) {
        const PopupMenuItem& item = mItems[i];
        // A separator holds the empty value but stands for none: an empty value never selects it.
        if (item.kind == SeparatorItem) continue;
        if (item.value.type_info() == value.type_info() && item.value == value) {
            // The first match wins, so of two rows with equal values the upper one is selected.
            mPopup->SetValue(static_cast<std::int32_t>(i));
            return;
        }
    }
    // No row holds the value. With the custom item included, row 0 stands for it; otherwise no row
    // is selected and the custom name is shown as plain text.
    if (mIncludeCustomItem) {
        mPopup->SetValue(0);
        return;
    }
    qircore::UString text = UTF8ToUTF16String(mCustomItemName);
    LocalizeString(text);
    mPopup->SetValue(-1);
    mPopup->SetValueString(text, false);
}

void UI_KivPopupAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = mPopup->UI_GetLocalRectF(false);
    if (mButtonView) {
        // As the constructor made it: 11 pixels by the control height.
    } else if (auto* picture = has_image_m ? dynamic_cast<UI_PicturePopup*>(mPopup.get()) : nullptr) {
        // An image 16 by 16 gives 42 by 22 with the arrow (16 + 6 + 20) and 26 by 22 without it
        // (16 + 6 + 4).
        const qirui::ui::RectT<std::int32_t> image = picture->GetImageRect();
        r.width = static_cast<float>(image.width + 6 + (picture->ShouldDrawPopupArrow() ? 20 : 4));
        r.height = static_cast<float>(image.height + 6);
    } else {
        std::vector<UI_PopupItem> items;
        // A dynamic layout is sized by the text shown now, so its width follows the selection;
        // otherwise all rows count.
        if (mDynamicLayout) {
            UI_PopupItem shown;
            shown.text = mPopup->GetValueString();
            LocalizeString(shown.text);
            items.push_back(shown);
        } else {
            items = mPopup->GetItems();
        }
        // The custom name is not among the menu's rows in this case, but display may show it, so
        // it has to fit too.
        if (!mIncludeCustomItem) {
            UI_PopupItem custom;
            custom.text = UTF8ToUTF16String(mCustomItemName);
            LocalizeString(custom.text);
            items.push_back(custom);
        }
        qirui::ui::PointT<float> size =
            mPopup->UI_GetRecommendedSize(&DrawSupplier(), items, static_cast<float>(preferred_width_m));
        r.width =
            LimitToPopupMaximumWidth(*this, size.x, mPopup->GetPopupMaximumWidth(), mPopup->GetFontSize());
        // The height can grow but not shrink below that of the rectangle the control already has.
        r.height = std::max(r.height, size.y);
    }
    ApplySpacing(r);
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
    CalculateBaselines(extents, r, mPopup->GetFontSize());
}

void UI_KivPopupAdapter::place(const tolvu::place_data_t& place) {
    mPopup->UI_SetLocalRectF(GetTransformedRect(mPopup, place, false));
}

unit_popup_t MakePopupForUnits(const std::vector<std::string>& names, const WidgetNode& parent,
                               const FactoryToken& token) {
    auto adapter = std::make_unique<UI_KivPopupAdapter>(names, parent, token);
    // The two lambdas hold this plain pointer. Moving the unique_ptr into popup does not move the
    // object, so the pointer stays valid as long as popup.adapter lives; copies of the lambdas
    // must not be called after that.
    UI_KivPopupAdapter* raw = adapter.get();
    unit_popup_t popup;
    popup.control = raw->GetControl();
    popup.measure = [raw](tolvu::extents_t& extents) { raw->measure(extents); };
    popup.place = [raw](const tolvu::place_data_t& place) { raw->place(place); };
    popup.adapter = std::move(adapter);
    return popup;
}

} // namespace qirmirtkiv
