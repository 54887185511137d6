/*
 * Shows a two-valued cell as a toggle button and turns clicks back into one of the two values.
 * last_value_m is the shared state: display sets it from the cell, Changed sets it from a click,
 * and UpdateText derives the button's text from it. The constructor chooses between a text button
 * and a picture button by has_image_m, and later methods branch on the same flag. A spring-loaded
 * button cannot tell its own state, so for it last_value_m alone decides what the next click
 * means.
 */
#include "adapters/standard/UI_KivToggleButtonAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_ToggleButtons.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Button;
using qirui::ui::UI_PictureButton;
using qirui::ui::UI_TextButton;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// A localized text parameter: its value must be a string (bad_cast otherwise).
void ReadLocalizedText(const dictionary_t& parameters, name_t key, qircore::UString& out) {
    // A missing key leaves the caller's default in place, here the widget's name.
    if (parameters.count(key)) out = LocalizedText(tolvu::get_value(parameters, key).cast<std::string>());
}

} // namespace

UI_KivToggleButtonAdapter::UI_KivToggleButtonAdapter(name_t, const dictionary_t& parameters,
                                                     const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true), on_text_m(name_m), off_text_m(name_m) {
    tolvu::get_value(parameters, keys::value_on, value_on_m);
    tolvu::get_value(parameters, keys::value_off, value_off_m);
    const bool toolbox_style = get_value_or(parameters, keys::toolbox_style, false);
    // The toggle starts off, so the first UpdateText shows the off text, and a first display of
    // value_off changes nothing.
    last_value_m = value_off_m;
    ReadLocalizedText(parameters, keys::on_text, on_text_m);
    ReadLocalizedText(parameters, keys::off_text, off_text_m);
    tolvu::get_value(parameters, keys::spring_loaded, spring_loaded_m);

    bool show_border = true;
    const bool has_show_border = tolvu::get_value(parameters, keys::show_border, show_border);
    if (!has_image_m) {
        control_m = ChooseControl<UI_TextButton>(names::text_button, parameters, parent, token, [] {
            return boost::intrusive_ptr<UI_TextButton>(new UI_TextButton());
        });
        // UpdateText needs control_m, spring_loaded_m, both texts and last_value_m, so it can run
        // only from here on.
        control_m->SetSpringLoaded(spring_loaded_m);
        UpdateText();
        // On a text button, "show_border" has an effect only when it is given as false; the
        // picture button below also acts on true.
        if (has_show_border && !show_border) control_m->SetDisplayBorderNever(true);
    } else {
        // The tool-box item is made directly and does not go through ChooseControl. This style is
        // looked at only when there is an image.
        if (toolbox_style)
            control_m = new qirui::ui::UI_ToolBoxItemT<short>();
        else
            control_m = ChooseControl<UI_PictureButton>(names::picture_button, parameters, parent, token, [] {
                return boost::intrusive_ptr<UI_PictureButton>(new UI_PictureButton());
            });
        control_m->SetSpringLoaded(spring_loaded_m);
        // The control asks for its picture through this function, which captures this. It is kept
        // as a member so that the destructor can empty it.
        picture_supplier_m.reset(
            new qirui::ui::UI_PictureSupplyFunction([this](qirui::ui::UI_PictureSupplyMessage* message) {
                UI_KivNodeAdapterBase::GetImage(message);
            }));
        control_m->SetImageSupplyFunction(picture_supplier_m);
        if (has_show_border) {
            if (show_border)
                control_m->SetDisplayBorderAlways(true);
            else
                control_m->SetDisplayBorderNever(true);
        }
    }

    bool flag = false;
    // Each flag is passed on only when the parameter is present, so an absent one leaves the
    // control's own setting. That is why one variable can serve all three.
    if (tolvu::get_value(parameters, keys::button_inner_bevel, flag))
        control_m->SetDrawInnerBevelOutline(flag);
    if (tolvu::get_value(parameters, keys::button_outer_bevel, flag))
        control_m->SetDrawOuterBevelOutline(flag);
    if (tolvu::get_value(parameters, keys::inset_undrawn_space, flag)) control_m->SetInsetUndrawnSpace(flag);

    control_m->SetWantsKeyboardFocus(wants_focus_m);
    change_handler_m = MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { Changed(m); });
    control_m->NotifyWhenChanged(change_handler_m);
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    RegisterControl(control_m, parent, token);
}

UI_KivToggleButtonAdapter::~UI_KivToggleButtonAdapter() {
    // Both functions capture this. They are emptied rather than merely released, because the
    // control may still hold them.
    if (change_handler_m) change_handler_m->clear();
    if (picture_supplier_m) picture_supplier_m->clear();
}

void UI_KivToggleButtonAdapter::UpdateText() {
    // The off text belongs to value_off alone; a different value selects the on text. Only a
    // spring-loaded button has its text processed for a mnemonic.
    qircore::UString text = last_value_m == value_off_m ? off_text_m : on_text_m;
    if (spring_loaded_m) text = control_m->UI_ProcessStringAndSetMnemonic(text);
    if (auto* button = dynamic_cast<UI_TextButton*>(control_m.get())) button->SetText(text);
}

void UI_KivToggleButtonAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    UI_Button& button = controls::CheckedNodeCast<UI_Button>(message->GetNode());
    // An ordinary toggle has already changed its state, so it is read from the button. A
    // spring-loaded one is flipped from the stored value: value_off becomes value_on, and anything
    // else becomes value_off.
    if (!spring_loaded_m)
        last_value_m = button.GetValue() == qirui::ui::kButtonValueOn ? value_on_m : value_off_m;
    else
        last_value_m = last_value_m == value_off_m ? value_on_m : value_off_m;
    if (!has_image_m) UpdateText();
    // last_value_m is already updated here, so when the cell hands the same value back, display
    // returns at once.
    if (setter_m) setter_m(last_value_m);
}

void UI_KivToggleButtonAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    if (!has_image_m) UpdateText();
    // A third value leaves the button off: with value_on 1 and value_off 0, the value 2 turns it
    // off.
    if (!spring_loaded_m)
        control_m->SetValue(last_value_m == value_on_m ? qirui::ui::kButtonValueOn
                                                       : qirui::ui::kButtonValueOff);
}

void UI_KivToggleButtonAdapter::measure(tolvu::extents_t& extents) {
    const float text_size = qirui::ui::UI_ControlView::DefaultTextSize();
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    float font_size = 0;
    if (!has_image_m) {
        const qirui::ui::PointT<float> a =
            UI_TextButton::UI_GetRecommendedSize(&DrawSupplier(), off_text_m, text_size, qircore::UString());
        const qirui::ui::PointT<float> b =
            UI_TextButton::UI_GetRecommendedSize(&DrawSupplier(), on_text_m, text_size, qircore::UString());
        // Both texts are measured so that the button keeps its size when the state changes. The
        // wider one supplies the height as well, and on equal widths the on text is used.
        qirui::ui::PointT<float> s = a.x > b.x ? a : b;
        if (commit_button_m) {
            s.x = std::max(s.x, 92.0f);
            s.y = std::max(s.y, 26.0f);
        }
        r.width = s.x;
        r.height = s.y;
        ApplySpacing(r);
        // Applied after the spacing and only to enlarge: a commit text of 60 by 20 first grows to
        // 92 by 26, and a "width" of 120 then raises a smaller spaced width to 120.
        if (static_cast<float>(width_m) > r.width) r.width = static_cast<float>(width_m);
        if (static_cast<float>(height_m) > r.height) r.height = static_cast<float>(height_m);
        auto* text = dynamic_cast<qirui::ui::UI_TextControlBase*>(control_m.get());
        font_size = text ? text->GetFontSize() : text_size;
    } else {
        const qirui::ui::RectT<std::int32_t> image = control_m->GetImageRect();
        // Sized from the picture and not from the control's rectangle: 24 by 24 gives 32 by 32
        // before spacing. "width" and "height" are not used here.
        r = {static_cast<float>(image.x), static_cast<float>(image.y),
             std::ceil(static_cast<float>(image.width) + 8), std::ceil(static_cast<float>(image.height) + 8)};
        ApplySpacing(r);
        font_size =
            control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId());
    }
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, r, font_size);
}

void UI_KivToggleButtonAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(PlaceBesideLabel(place, positions_t::as_given));
}

} // namespace qirmirtkiv
