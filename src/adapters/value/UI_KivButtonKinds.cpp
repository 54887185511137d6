/*
 * Creates and configures the four kinds of button control and gives each its way of measuring
 * itself and showing a state. The base constructor has read the states by the time a kind makes
 * its control, so the rest of the constructor can use both. Text kinds put a state's name into the
 * control, while picture kinds put its images into image_set_m, from which the supplier draws. The
 * two framed text kinds share the base's measuring; the picture and hot text kinds do their own.
 * Settings, handlers and pictures are attached before RegisterControl hands the control to the
 * parent.
 */
#include "adapters/value/UI_KivButtonKinds.hpp"

#include <algorithm>
#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Dialog.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::PointT;
using qirui::ui::RectT;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The most zero digits a text button measures for: a script's count beyond it changes nothing visible.
constexpr std::int32_t kMostMinCharacters = 1024;

// What the toolkit shows while the modifier keys of an element of "items" are held. Only "modifiers"
// names the keys here. An element that names none (also one with "modifier_set" alone) registers
// nothing: a variant for no keys would replace what the button shows for its current state, so that
// a later element's name stood on a button whose click runs the first state.
void InsertModifiedVariants(qirui::ui::UI_Button& button, const dictionary_t& parameters, bool names,
                            bool tooltips, bool pictures) {
    tolvu::array_t items;
    if (!tolvu::get_value(parameters, keys::items, items)) return;
    for (const any_regular_t& element : items) {
        const dictionary_t& item = element.cast<dictionary_t>();
        // Stays at none when the key is absent, which makes the flags 0 and skips the element
        // below.
        tolvu::modifiers_t modifiers = tolvu::modifiers_none;
        if (auto found = item.find(keys::modifiers); found != item.end())
            modifiers = read_modifiers(found->second);
        const qirui::ui::ModifierFlags flags = ConvertModifierFlags(modifiers);
        if (flags.Get() == 0) continue;
        std::string name;
        std::string alt;
        tolvu::get_value(item, keys::name, name);
        tolvu::get_value(item, keys::alt, alt);
        if (names) button.InsertModifiedName(flags, LocalizedText(name));
        if (tooltips) button.InsertModifiedToolTip(flags, LocalizedText(alt));
        // Only the keys are registered, not an image: the supplier later picks the picture from
        // the modifier keys in the toolkit's message.
        if (pictures) button.InsertModifiedPicture(flags);
    }
}

// The text settings of the text and picture-text kinds: theme size, custom size, bold face.
template <typename Control>
void ApplyTextSettings(Control& control, const dictionary_t& parameters, std::int32_t themeFontSize) {
    // Only the ids 0 to 2 are passed on; any other number leaves the control's own size. A
    // "font_size" is applied after it.
    if (themeFontSize >= 0 && themeFontSize <= 2) control.SetFontSizeId(themeFontSize);
    double size = 0;
    if (tolvu::get_value(parameters, keys::font_size, size))
        control.SetCustomFontSize(static_cast<float>(size));
    bool bold = false;
    // A false "bold" does the same as a missing one and leaves the style name alone.
    if (tolvu::get_value(parameters, keys::bold, bold) && bold) control.SetFontStyleName(u"Bold");
}

// "show_border" false hides the border of the text kinds; true keeps their toolkit default.
void ApplyHiddenBorder(qirui::ui::UI_Button& button, const dictionary_t& parameters) {
    bool show = true;
    if (tolvu::get_value(parameters, keys::show_border, show) && !show) button.SetDisplayBorderNever(true);
}

// "text_alignment": "left" 0, "center" 1, "right" 2, any other name 1.
std::int32_t ReadImageAndTextAlignment(const dictionary_t& parameters, bool& left) {
    name_t alignment;
    left = false;
    // Returns -1 for a missing key, so that the caller can leave the control's alignment alone.
    // "right" gives 2 with `left` false, and an unlisted name such as "middle" gives 1.
    if (!tolvu::get_value(parameters, keys::text_alignment, alignment)) return -1;
    left = alignment == names::left;
    return left ? 0 : alignment == names::right ? 2 : 1;
}

// The text a text kind shows for a state: its localized name with the mnemonic taken out, or the
// adapter's current name when the state has none (a name bound to a cell lives only there).
qircore::UString StateText(qirui::ui::UI_ControlView& control, const ButtonState& state,
                           const qircore::UString& adapterName) {
    // The adapter's name is returned as it stands, because it went through localization and
    // mnemonic handling when it was set.
    if (state.name.empty()) return adapterName;
    return control.UI_ProcessStringAndSetMnemonic(LocalizedText(state.name));
}

// Rounds up, so a text 80.2 wide gets 81 and is not clipped.
void FinishExtents(tolvu::extents_t& extents, float width, float height) {
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(height));
}

} // namespace

// UI_KivTextButtonAdapter ----------------------------------------------------------------------------

UI_KivTextButtonAdapter::UI_KivTextButtonAdapter(name_t kind, const dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivButtonAdapter(kind, parameters, parent, token) {
    // Done here and not in the base because a base constructor cannot reach the derived GetButton.
    // Everything below needs control_m.
    control_m = ChooseControl<qirui::ui::UI_TextButton>(kind, parameters, parent, token, [] {
        return boost::intrusive_ptr<qirui::ui::UI_TextButton>(new qirui::ui::UI_TextButton());
    });
    // For a menu item the click is told when the mouse button is released.
    control_m->SetNotificationOnMouseUp(menu_item_m);
    // Names and tooltips only, since this control has no picture.
    InsertModifiedVariants(*control_m, parameters, true, true, false);
    ApplyTextSettings(*control_m, parameters, theme_font_size_m);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    ApplyHiddenBorder(*control_m, parameters);
    double characters = 0;
    // The clamp keeps the count usable as a string length: -3 becomes 0, where a negative number
    // cast to size_t would be enormous, and 5000 becomes 1024.
    if (tolvu::get_value(parameters, keys::min_characters, characters))
        min_characters_m = std::clamp(tolvu::double_to_int32(characters), 0, kMostMinCharacters);

    // A text button may also become the cancel button of a dialog view container, not just of a
    // dialog.
    RegisterCancelButton(token, true);
    if (is_default_m) {
        control_m->SetDefaultAppearance(true);
        // The holder is told of the default button here, whereas the picture kind goes to the
        // dialog directly.
        token.holder->SetFocusedNodeDefault(control_m, true);
    }
    ShowAdapterName(*control_m);
    control_m->NotifyWhenChanged(MakeClickHandler());
    RegisterControl(control_m, parent, token);
    // A weight of 0 means none was given, and the toolkit's tab order stays.
    if (tab_weight_m != 0) control_m->UI_SetTabOrderWeight(static_cast<std::int32_t>(tab_weight_m));
}

UI_KivTextButtonAdapter::~UI_KivTextButtonAdapter() = default;

// Takes a new name from a cell after the base has stored it in name_m. The mnemonic is taken out
// before the comparison because the control's text has none either; comparing the raw name could
// report a change on every call.
void UI_KivTextButtonAdapter::SetDynamicName(const any_regular_t& value) {
    UI_KivNodeAdapterBase::SetDynamicName(value);
    // Before the control exists, storing the name is enough, as ShowAdapterName shows it later.
    if (!control_m) return;
    name_m = control_m->UI_ProcessStringAndSetMnemonic(name_m);
    if (control_m->GetText() == name_m) return;
    control_m->SetText(name_m);
    // The width follows from the text, so a changed name needs a new layout. The return above
    // spares that work when the text is the same.
    ReEvaluateKivView();
}

// Measures the text now shown, then lets the base widen the result for the names of all states, so
// the button need not grow when a modifier key is pressed.
void UI_KivTextButtonAdapter::measure(tolvu::extents_t& extents) {
    using qirui::ui::UI_TextButton;
    qircore::UString text = control_m->GetText();
    if (text.empty()) text = name_m;
    LocalizeString(text);
    const float size = control_m->GetFontSize();
    const qircore::UString style = control_m->GetFontStyleName();
    // The least width is that of a row of zeros in the button's own font: a count of 3 measures
    // "000". Its height is not used.
    const PointT<float> zeros = UI_TextButton::UI_GetRecommendedSize(
        &DrawSupplier(), qircore::UString(static_cast<std::size_t>(min_characters_m), u'0'), size, style);
    const PointT<float> own = UI_TextButton::UI_GetRecommendedSize(&DrawSupplier(), text, size, style);
    MeasureLabelledButton(
        extents, *control_m, {std::max(zeros.x, own.x), own.y}, size, [&](const qircore::UString& name) {
            return UI_TextButton::UI_GetRecommendedSize(&DrawSupplier(), name, size, style).x;
        });
}

void UI_KivTextButtonAdapter::ShowState(const ButtonState& state) {
    // A state without a name shows name_m, so a name that came from a cell is not replaced by an
    // empty text.
    control_m->SetText(StateText(*control_m, state, name_m));
    ShowStateToolTip(state);
    control_m->UI_Invalidate();
}

// UI_KivPictureButtonAdapter -------------------------------------------------------------------------

UI_KivPictureButtonAdapter::UI_KivPictureButtonAdapter(name_t kind, const dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token)
    : UI_KivButtonAdapter(kind, parameters, parent, token) {
    control_m = ChooseControl<qirui::ui::UI_PictureButton>(kind, parameters, parent, token, [] {
        return boost::intrusive_ptr<qirui::ui::UI_PictureButton>(new qirui::ui::UI_PictureButton());
    });
    control_m->SetNotificationOnMouseUp(menu_item_m);
    // Three cases: true always draws the border, false never does, and a missing key leaves the
    // toolkit's default. That is why the call's result is tested and not just the value.
    bool show = false;
    if (tolvu::get_value(parameters, keys::show_border, show)) {
        if (show)
            control_m->SetDisplayBorderAlways(true);
        else
            control_m->SetDisplayBorderNever(true);
    }
    // Reaches the control through GetButton, so it has to follow the creation above.
    ApplyBevelStyle(parameters);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    // No names here, as the button shows no text.
    InsertModifiedVariants(*control_m, parameters, false, true, true);
    control_m->NotifyWhenChanged(MakeClickHandler());

    // Only a dialog can take this button as its cancel button; the container fallback is switched
    // off.
    RegisterCancelButton(token, false);
    if (is_default_m) {
        control_m->SetDefaultAppearance(true);
        // Outside a dialog the button merely looks like the default one, and Return reaches it
        // through handle_key.
        if (qirui::ui::UI_Dialog* dialog = FindDialog(token)) dialog->SetOkButton(control_m.get());
    }
    // The first state's images and the supplier have to be in place before the image rectangle is
    // asked for, because the picture comes from them.
    image_set_m = states_m.front().image_set;
    control_m->SetImageSupplyFunction(MakePictureSupplier());
    const RectT<std::int32_t> image = control_m->GetImageRect();
    // The image gets 8 units more in each direction unless the preferred size is larger: an image
    // of 16 by 16 gives 24 by 24, and with a preferred width of 40 it gives 40 by 24.
    control_m->UI_SetLocalRectF(
        {static_cast<float>(image.x), static_cast<float>(image.y),
         std::max(static_cast<float>(preferred_width_m), std::ceil(static_cast<float>(image.width) + 8)),
         std::max(static_cast<float>(preferred_height_m), std::ceil(static_cast<float>(image.height) + 8))});
    RegisterControl(control_m, parent, token);
}

UI_KivPictureButtonAdapter::~UI_KivPictureButtonAdapter() = default;

void UI_KivPictureButtonAdapter::GetImage(qirui::ui::UI_PictureSupplyMessage* message) {
    SupplyStatePicture(message);
}

// Takes the size from the control's current rectangle, first set in the constructor from the first
// state's picture. The pictures of other states do not enlarge it.
void UI_KivPictureButtonAdapter::measure(tolvu::extents_t& extents) {
    RectT<float> rect = control_m->UI_GetLocalRectF(false);
    ApplySpacing(rect);
    extents.horizontal.length = static_cast<std::int32_t>(std::max(rect.width, static_cast<float>(width_m)));
    extents.vertical.length = static_cast<std::int32_t>(std::max(rect.height, static_cast<float>(height_m)));
    CalculateBaselines(
        extents, rect,
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

void UI_KivPictureButtonAdapter::ShowState(const ButtonState& state) {
    // The new images must be set before the control is invalidated, so that the redraw finds them.
    image_set_m = state.image_set;
    ShowStateToolTip(state);
    control_m->UI_Invalidate();
}

// UI_KivPictureTextButtonAdapter ---------------------------------------------------------------------

UI_KivPictureTextButtonAdapter::UI_KivPictureTextButtonAdapter(name_t kind, const dictionary_t& parameters,
                                                               const WidgetNode& parent,
                                                               const FactoryToken& token)
    : UI_KivButtonAdapter(kind, parameters, parent, token) {
    control_m = ChooseControl<qirui::ui::UI_PictureTextButton>(kind, parameters, parent, token, [] {
        return boost::intrusive_ptr<qirui::ui::UI_PictureTextButton>(new qirui::ui::UI_PictureTextButton());
    });
    control_m->SetNotificationOnMouseUp(menu_item_m);
    // Pictures are left out of the variants; the supplier set below chooses them by the message's
    // keys.
    InsertModifiedVariants(*control_m, parameters, true, true, false);
    ApplyTextSettings(*control_m, parameters, theme_font_size_m);
    bool left = false;
    // A result of -1 skips the block and keeps the control's alignment. Left alignment alone also
    // moves the image by -4 horizontally.
    if (const std::int32_t alignment = ReadImageAndTextAlignment(parameters, left); alignment >= 0) {
        control_m->SetImageAndTextAlignment(alignment);
        if (left) control_m->SetImageOffsetAdjustment(-4, 0);
    }
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    ApplyHiddenBorder(*control_m, parameters);

    RegisterCancelButton(token, true);
    if (is_default_m) {
        control_m->SetDefaultAppearance(true);
        token.holder->SetFocusedNodeDefault(control_m, true);
    }
    ShowAdapterName(*control_m);
    control_m->NotifyWhenChanged(MakeClickHandler());
    // Gives the supplier a valid starting picture set before the control can ask for one.
    image_set_m = states_m.front().image_set;
    control_m->SetImageSupplyFunction(MakePictureSupplier());
    RegisterControl(control_m, parent, token);
    if (tab_weight_m != 0) control_m->UI_SetTabOrderWeight(static_cast<std::int32_t>(tab_weight_m));
}

UI_KivPictureTextButtonAdapter::~UI_KivPictureTextButtonAdapter() = default;

void UI_KivPictureTextButtonAdapter::GetImage(qirui::ui::UI_PictureSupplyMessage* message) {
    SupplyStatePicture(message);
}

// Like the text kind's measure, but the picture and the spacing count towards the size, and there
// is no least number of characters.
void UI_KivPictureTextButtonAdapter::measure(tolvu::extents_t& extents) {
    using qirui::ui::UI_PictureTextButton;
    qircore::UString text = control_m->GetText();
    if (text.empty()) text = name_m;
    LocalizeString(text);
    const float size = control_m->GetFontSize();
    const qircore::UString style = control_m->GetFontStyleName();
    const qirui::pennet::ImageInterface* image = control_m->GetImage();
    // One image, the control's current one, is used for all texts, so the candidates differ only
    // in their names. The lambda refers to locals and is used only within this call.
    auto recommended = [&](const qircore::UString& t) {
        return UI_PictureTextButton::UI_GetRecommendedSize(&DrawSupplier(), image, t, size,
                                                           UI_PictureTextButton::GetDefaultSpacing(), style);
    };
    MeasureLabelledButton(extents, *control_m, recommended(text), size,
                          [&](const qircore::UString& name) { return recommended(name).x; });
}

// Text and picture change together before the redraw, so the two never belong to different states.
void UI_KivPictureTextButtonAdapter::ShowState(const ButtonState& state) {
    control_m->SetText(StateText(*control_m, state, name_m));
    image_set_m = state.image_set;
    ShowStateToolTip(state);
    control_m->UI_Invalidate();
}

// UI_KivHotTextButtonAdapter -------------------------------------------------------------------------

UI_KivHotTextButtonAdapter::UI_KivHotTextButtonAdapter(name_t kind, const dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token)
    : UI_KivButtonAdapter(kind, parameters, parent, token) {
    // This kind registers no modifier variants, so the text of another state appears only when
    // handle_key calls ShowState.
    control_m = ChooseControl<qirui::ui::UI_HotTextButton>(kind, parameters, parent, token, [] {
        return boost::intrusive_ptr<qirui::ui::UI_HotTextButton>(new qirui::ui::UI_HotTextButton());
    });
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    // As with the picture kind, only a dialog is considered. The default flag changes just the
    // look here; Return works through handle_key and is_default_m.
    RegisterCancelButton(token, false);
    if (is_default_m) control_m->SetDefaultAppearance(true);
    ShowAdapterName(*control_m);
    control_m->NotifyWhenChanged(MakeClickHandler());
    // Names its hooks explicitly, where the other kinds leave that argument to its default.
    RegisterControl(control_m, parent, token, hook_tooltip | hook_hover);
}

UI_KivHotTextButtonAdapter::~UI_KivHotTextButtonAdapter() = default;

// Does not use MeasureLabelledButton, because state names may raise the height as well and neither
// the border deduction nor the commit buttons' least size applies.
void UI_KivHotTextButtonAdapter::measure(tolvu::extents_t& extents) {
    using qirui::ui::UI_HotTextButton;
    qircore::UString text = name_m;
    LocalizeString(text);
    const float size = control_m->GetFontSize();
    const boost::intrusive_ptr<qirui::ui::Theme> theme = control_m->UI_GetCurrentTheme();
    const PointT<float> own = UI_HotTextButton::UI_GetRecommendedSize(&DrawSupplier(), theme, text, size);
    float width = own.x;
    // The control's present height is a lower limit. With an own size of 60 by 15, a control
    // height of 18 and a state name of 72 by 16, the result is 72 by 18 before spacing.
    float height = std::max(own.y, control_m->UI_GetLocalRectF(false).height);
    for (const ButtonState& state : states_m) {
        const qircore::UString name = LocalizedText(state.name);
        // A state without a name shows the adapter's name, which is already measured above.
        if (name.empty()) continue;
        const PointT<float> needed =
            UI_HotTextButton::UI_GetRecommendedSize(&DrawSupplier(), theme, name, size);
        width = std::max(width, needed.x);
        height = std::max(height, needed.y);
    }
    RectT<float> rect = control_m->UI_GetLocalRectF(false);
    rect.width = width;
    rect.height = height;
    // Spacing is applied before width_m and height_m, so these limit the spaced size. The
    // baselines use the spaced rectangle too.
    ApplySpacing(rect);
    FinishExtents(extents, std::max(rect.width, static_cast<float>(width_m)),
                  std::max(rect.height, static_cast<float>(height_m)));
    CalculateBaselines(extents, rect, size);
}

void UI_KivHotTextButtonAdapter::ShowState(const ButtonState& state) {
    control_m->SetText(StateText(*control_m, state, name_m));
    ShowStateToolTip(state);
    control_m->UI_Invalidate();
}

} // namespace qirmirtkiv
