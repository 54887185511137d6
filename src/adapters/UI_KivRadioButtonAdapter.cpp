/*
 * Binds radio buttons and radio groups to a described layout and a model value. A button's
 * constructor builds either a text or an image control, wires its change messages and looks for an
 * enclosing group. Model values come in through display() and user choices go out through
 * Changed(); both record last_value_m, which lets display() drop a value that is already current.
 * measure() reports the size a control asks for and place() applies the rectangle it was given.
 * The group adapter carries no value and only contributes a border, frames and a size.
 */
#include "adapters/UI_KivRadioButtonAdapter.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/UI_KivCheckboxAdapter.hpp"
#include "hosting/FactoryToken.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_ImageRadioButton;
using qirui::ui::UI_RadioButton;
using qirui::ui::UI_RadioGroup;
using tolvu::any_regular_t;
using tolvu::name_t;

namespace {

// An absent key leaves out untouched, so callers must set their default before the call.
template <typename T> void read(const tolvu::dictionary_t& parameters, const char* key, T& out) {
    if (auto found = parameters.find(name_t(key)); found != parameters.end()) found->second.cast(out);
}

} // namespace

UI_KivRadioButtonAdapter::UI_KivRadioButtonAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    std::string state;
    read(parameters, "state", state);
    // The value this button stands for in its group. It is compared with the model's value in
    // display() and sent to the model when the user checks the button.
    if (auto found = parameters.find(name_t("value")); found != parameters.end()) own_value_m = found->second;

    if (!has_image_m) {
        control_m = ChooseControl<UI_RadioButton>(name, parameters, parent, token, [&] {
            return boost::intrusive_ptr<UI_RadioButton>(
                new UI_RadioButton(name_m, state == "checked" ? qirui::ui::kRadioValueChecked
                                                              : qirui::ui::kRadioValueUnchecked));
        });
        // The processed string goes back into name_m, so that the text shown and the fallback text
        // in measure() are the same.
        name_m = control_m->UI_ProcessStringAndSetMnemonic(name_m);
        control_m->SetText(name_m);
    } else {
        auto image =
            ChooseControl<UI_ImageRadioButton>(name_t("image_radio_button"), parameters, parent, token, [] {
                return boost::intrusive_ptr<UI_ImageRadioButton>(new UI_ImageRadioButton());
            });
        bool button_style = false;
        read(parameters, "button_style", button_style);
        // An image button isn't sized from text, so its preferred size is fixed here: 40 x 20 when
        // drawn like a button, otherwise 18 x 18.
        preferred_width_m = button_style ? 40 : 18;
        preferred_height_m = button_style ? 20 : 18;
        // The lambda holds a plain this, as the change handler below does, so the adapter must
        // outlive any call the control makes through it.
        image->SetImageSupplyFunction([this](qirui::ui::UI_PictureSupplyMessage* message) {
            UI_KivNodeAdapterBase::GetImage(message);
        });
        image->SetDrawsLikeAButton(button_style);
        image->SetFitImageSize(fit_image_size_m);
        control_m = image;
    }
    // measure() starts from this rectangle. For an image button its width and height are the ones
    // reported, so the preferred size has to be set before the first measurement.
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    if (IsTextIDValid(static_cast<std::size_t>(theme_font_size_m)))
        control_m->SetFontSizeId(theme_font_size_m);
    // An explicit font_size is applied after the theme's size and so has the last word.
    double font_size = 0;
    if (auto found = parameters.find(name_t("font_size"));
        found != parameters.end() && found->second.cast(font_size))
        control_m->SetCustomFontSize(static_cast<float>(font_size));
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->NotifyWhenChanged(MakeChangeHandler([this](auto*) { Changed(); }));
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    RegisterControl(control_m, parent, token);

    // A radio button inside another control of a radio group joins that group too.
    qirui::ui::UI_Node* up = control_m->UI_GetParentNode();
    // The walk starts at the grandparent, so a group that is the direct parent gets no call from
    // here. It stops at the first group found, which means that with nested groups the button
    // joins the innermost one above its parent.
    for (up = up ? up->UI_GetParentNode() : nullptr; up; up = up->UI_GetParentNode()) {
        if (auto* group = dynamic_cast<UI_RadioGroup*>(up)) {
            group->AssociateRadioButton(control_m);
            break;
        }
    }
}

UI_KivRadioButtonAdapter::~UI_KivRadioButtonAdapter() = default;

void UI_KivRadioButtonAdapter::Changed() {
    // Only the button the user checked writes its value; buttons unchecked by the group send nothing.
    if (control_m->GetValue() != qirui::ui::kRadioValueChecked) return;
    // Recorded before the setter runs, so if the model answers by displaying the same value,
    // display() returns at once.
    last_value_m = own_value_m;
    if (setter_m) setter_m(last_value_m);
}

// Checks the button exactly when the model's value equals its own. With own_value_m 2 and
// last_value_m 1, display(2) checks it and a following display(3) unchecks it; a second display(3)
// does nothing.
void UI_KivRadioButtonAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(last_value_m == own_value_m ? qirui::ui::kRadioValueChecked
                                                    : qirui::ui::kRadioValueUnchecked);
}

void UI_KivRadioButtonAdapter::SetDynamicName(const any_regular_t& value) {
    ShowDynamicName(value, control_m.get());
}

void UI_KivRadioButtonAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    qircore::UString text = control_m->GetText();
    if (text.empty()) text = name_m;
    const qirui::ui::PointT<float> s = UI_RadioButton::UI_GetRecommendedSize(
        &DrawSupplier(), text, qirui::ui::UI_ControlView::DefaultTextSize());
    // The recommended text size replaces the rectangle's size for text buttons only; image buttons
    // keep the size of their current rectangle.
    if (!has_image_m) {
        r.width = s.x;
        r.height = s.y;
    }
    ApplySpacing(r);
    // Rounded up so that a fraction never cuts the control short: a width of 41.2 asks for 42.
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(r.width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(r.height));
    CalculateBaselines(extents, r, control_m->GetFontSize());
    // Without a separate label the button offers its own left edge as a horizontal guide.
    if (!has_label_m) extents.horizontal.guide_set.push_back(static_cast<std::int32_t>(r.x));
}

void UI_KivRadioButtonAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

UI_KivRadioGroupAdapter::UI_KivRadioGroupAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    bool show_border = false;
    read(parameters, "show_border", show_border);
    double frame = 0;
    // Resets frame on each call, because a missing key would otherwise pass on the number read for
    // the key before it.
    auto read_frame = [&](const char* key, std::int32_t& out) {
        frame = 0;
        read(parameters, key, frame);
        out = tolvu::double_to_int32(frame);
    };
    read_frame("topFrame", top_frame_m);
    read_frame("bottomFrame", bottom_frame_m);
    read_frame("leftFrame", left_frame_m);
    read_frame("rightFrame", right_frame_m);
    control_m = ChooseControl<UI_RadioGroup>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_RadioGroup>(new UI_RadioGroup(show_border));
    });
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    RegisterControl(control_m, parent, token);
}

UI_KivRadioGroupAdapter::~UI_KivRadioGroupAdapter() = default;

void UI_KivRadioGroupAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    // A frame of zero means not given and leaves the extents as they came in. With topFrame 12 and
    // no leftFrame, vertical.frame.first becomes 12 and horizontal.frame.first keeps its value.
    if (left_frame_m) extents.horizontal.frame.first = left_frame_m;
    if (right_frame_m) extents.horizontal.frame.second = right_frame_m;
    if (top_frame_m) extents.vertical.frame.first = top_frame_m;
    if (bottom_frame_m) extents.vertical.frame.second = bottom_frame_m;
    ApplySpacing(r);
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(r.width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(r.height));
}

void UI_KivRadioGroupAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
