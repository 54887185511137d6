/*
 * Configures a mode switcher from the parameters and carries its value, items, preferred width,
 * collapsed state and width shortage to cells. For most keys the constructor tries a literal first
 * and binds a cell only when there is none. Cell values reach the control through small view
 * functions, several of which skip a value the control already has; changes in the control come
 * back through the Handle methods, which send only when a setter was given. The font is settled
 * before the size is computed, because the size is derived from it.
 */
#include "adapters/graphic/UI_KivModeSwitcherAdapter.hpp"

#include <algorithm>
#include <cmath>

#include "pennet/Supplier.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_ModeSwitcher;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using message_t = qirui::ui::MessageT<qirui::ui::UI_Node>;

namespace {

// The parameter as a literal of T for `literal`; false when it holds none.
template <typename T, typename F> bool ApplyLiteral(const dictionary_t& parameters, name_t key, F literal) {
    // A value of another type counts as absent, so a cell name under a bool key returns false and
    // the caller goes on to the binding.
    T value{};
    if (!tolvu::get_value(parameters, key, value)) return false;
    literal(value);
    return true;
}

} // namespace

UI_KivModeSwitcherAdapter::UI_KivModeSwitcherAdapter(name_t name, const dictionary_t& parameters,
                                                     const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token, [&parameters] {
          // Read inside the maker because it is a constructor argument; a control supplied by the
          // host is not made here and does not get it.
          bool userResize = true;
          tolvu::get_value(parameters, keys::user_resize, userResize);
          return boost::intrusive_ptr<UI_ModeSwitcher>(new UI_ModeSwitcher(userResize));
      }) {
    UI_ModeSwitcher& control = *control_m;
    tolvu::sheet_t& model = *token.model_sheet;
    tolvu::sheet_t& layout = *token.layout_sheet;
    // Four keys bind only cells of the layout sheet that it holds as input and monitorable cells.
    auto layout_cell = [&](name_t key) {
        // A missing key, or a value that is not a name, gives the empty name, and the caller then
        // skips the binding.
        const name_t cell = tolvu::get_value_or(parameters, key, name_t());
        return !cell.empty() && SheetHasCell(layout, cell);
    };

    SetNodeIdentifier();
    SetLocalizedToolTip(0);
    for (const auto& [key, set] : {std::pair{keys::alt_resize, &UI_ModeSwitcher::SetResizeToolTip},
                                   std::pair{keys::alt_flyout, &UI_ModeSwitcher::SetFlyoutToolTip}}) {
        // Fresh in each round, so a missing second key cannot inherit the first key's text.
        std::string text;
        tolvu::get_value(parameters, key, text);
        (control.*set)(LocalizedText(text), 0);
    }
    control.SetActionHandler(token.action_handler);
    JoinView(parent, token, true);

    if (!ApplyLiteral<bool>(parameters, keys::use_uppercase, [&](bool on) { control.SetUseUppercase(on); }) &&
        layout_cell(keys::use_uppercase))
        BindView<bool>(parameters, keys::use_uppercase, layout, [this](bool on) {
            if (on != control_m->GetUseUppercase()) control_m->SetUseUppercase(on);
        });
    ApplyLiteral<std::string>(parameters, keys::contextual_insert_header_name, [&](const std::string& text) {
        control.SetContextualInsertHeaderName(UTF8ToUTF16String(text));
    });
    // Any other id leaves the control's font size alone. An explicit font size is applied after
    // this one.
    if (theme_font_size_m >= 0 && theme_font_size_m <= 2) control.SetFontSizeId(theme_font_size_m);
    ApplyLiteral<double>(parameters, keys::font_size,
                         [&](double size) { control.SetFontSize(static_cast<float>(size)); });

    // At least 14, with the fraction dropped: a font height of 17.6 gives 17, one of 9 gives 14.
    size_m.height = tolvu::double_to_int32(std::max(control.GetFontHeight(), 14.0f));
    tolvu::get_value(parameters, keys::characters, characters_m);
    // The item height is the least width. With an item height of 20, characters measuring 90.7
    // give 90, while characters measuring 12 give 20.
    size_m.width = tolvu::double_to_int32(control.GetItemHeight());
    if (characters_m != 0)
        size_m.width = std::max(tolvu::double_to_int32(MeasureCharacters(characters_m)), size_m.width);
    control.UI_SetLocalRectF({0, 0, static_cast<float>(size_m.width), static_cast<float>(size_m.height)});

    if (!ApplyLiteral<double>(
            parameters, keys::user_preferred_width,
            [&](double width) { control.SetUserPreferredWidth(static_cast<float>(width)); }) &&
        layout_cell(keys::user_preferred_width))
        BindViewAndController<float>(
            parameters, keys::user_preferred_width, layout,
            [this](float width) {
                // A width sent by HandleInteractiveChange returns through the cell; when it equals
                // the control's, it is not set again.
                if (width != control_m->GetUserPreferredWidth()) control_m->SetUserPreferredWidth(width);
            },
            [this](const tolvu::typed_setter_t<float>& setter) { preferred_width_setter_m = setter; });
    // A controller without a view: the shortage is only reported, and the cell's own value does
    // not reach the control.
    if (layout_cell(keys::bind_user_preferred_width_shortage))
        BindController<float>(
            parameters, keys::bind_user_preferred_width_shortage, layout,
            [this](const tolvu::typed_setter_t<float>& setter) { width_shortage_setter_m = setter; });
    control.NotifyWhenChangedInteractively(
        ChangeHandler([this](message_t* m) { HandleInteractiveChange(m); }));

    // Literal items leave items_setter_m empty, so a later reordering is not sent to a cell.
    if (!ApplyLiteral<array_t>(parameters, keys::items,
                               [&](const array_t& items) { control.SetItems(items); }))
        BindViewAndController<array_t>(
            parameters, keys::items, model, [this](const array_t& items) { control_m->SetItems(items); },
            [this](const tolvu::typed_setter_t<array_t>& setter) { items_setter_m = setter; });
    // Installed after the literal or bound items are set up, so a notice raised by setting them
    // here does not reach HandleValueChanged.
    control.NotifyWhenChanged(ChangeHandler([this](message_t* m) { HandleValueChanged(m); }));
    control.AddItemsReorderedHandler(ChangeHandler([this](message_t* m) { HandleItemsReordered(m); }));

    if (!ApplyLiteral<array_t>(parameters, keys::actions, [&](const array_t& a) { control.SetActions(a); }))
        BindView<array_t>(parameters, keys::actions, model,
                          [this](const array_t& a) { control_m->SetActions(a); });
    if (!ApplyLiteral<array_t>(parameters, keys::contextual_actions,
                               [&](const array_t& a) { control.SetContextualActions(a); }))
        BindView<array_t>(parameters, keys::contextual_actions, model,
                          [this](const array_t& a) { control_m->SetContextualActions(a); });
    if (!ApplyLiteral<bool>(parameters, keys::collapsed, [&](bool on) { control.SetCollapsed(on); }) &&
        layout_cell(keys::collapsed))
        BindViewAndController<bool>(
            parameters, keys::collapsed, layout,
            [this](bool on) {
                // A collapse made in the control goes out through HandleCollapsedChanged and comes
                // back already equal, which ends the round trip.
                if (on != control_m->IsCollapsed()) control_m->SetCollapsed(on);
            },
            [this](const tolvu::typed_setter_t<bool>& setter) { collapsed_setter_m = setter; });
    control.AddCollapsedChangedHandler(ChangeHandler([this](message_t* m) { HandleCollapsedChanged(m); }));
    control.AddWidthShortageChangedHandler(
        ChangeHandler([this](message_t* m) { HandleWidthShortageChanged(m); }));
    control.UI_Show(true);
}

UI_KivModeSwitcherAdapter::~UI_KivModeSwitcherAdapter() = default;

float UI_KivModeSwitcherAdapter::MeasureCharacters(std::int32_t characters) const {
    const qirui::pennet::SupplierInterface* supplier = FindDrawSupplier();
    // Zero, here or for a missing font, makes the caller fall back to the item height as the
    // width.
    if (!supplier || characters <= 0) return 0;
    const qircore::UString style = control_m->GetFontStyleName();
    auto font = supplier->MakeFont(control_m->GetFontName(), style.empty() ? nullptr : &style,
                                   control_m->GetFontSize());
    if (!font) return 0;
    // Twice the count of zeros, measured as a pair times the count: a huge count makes no huge text.
    return static_cast<float>(
        std::min(static_cast<double>(font->MeasureTextWidth(u"00")) * characters, 2147483647.0));
}

void UI_KivModeSwitcherAdapter::display(const any_regular_t& value) {
    // Returns before last_value_m is touched, so the next real value is still compared with the
    // last real one.
    if (value == any_regular_t(names::ignore_this_value)) return;
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(value);
}

void UI_KivModeSwitcherAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    // Puts the right edge at size_m.width whatever the control's x: with x 4 and a width of 120,
    // the rectangle is 116 wide. The height stays the control's current one.
    r.width = static_cast<float>(size_m.width) - r.x;
    ApplySpacing(r);
    // The lengths are the right and bottom edges after spacing, so the offset is included;
    // rounding up turns 120.2 into 121.
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.x + r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.y + r.height));
    CalculateBaselines(extents, r, qirui::ui::UI_ControlView::DefaultTextSize());
}

void UI_KivModeSwitcherAdapter::HandleValueChanged(message_t* message) {
    CheckedDynamicCast<UI_ModeSwitcher>(message->GetNode());
    // Stored before it is sent: the cell's answer then finds an equal value in display and does
    // not set the control again.
    control_m->GetValue(last_value_m);
    if (value_setter_m) value_setter_m(last_value_m);
}

void UI_KivModeSwitcherAdapter::HandleInteractiveChange(message_t* message) {
    const auto* step = dynamic_cast<qirui::ui::UI_InteractiveControlChangedMessage*>(message);
    // The begin step and messages of other types are dropped; the remaining steps each send the
    // current preferred width.
    if (!step || step->GetChangeMessage() == qirui::ui::kInteractiveChangeBegin) return;
    CheckedDynamicCast<UI_ModeSwitcher>(message->GetNode());
    if (preferred_width_setter_m) preferred_width_setter_m(control_m->GetUserPreferredWidth());
}

void UI_KivModeSwitcherAdapter::HandleItemsReordered(message_t* message) {
    CheckedDynamicCast<UI_ModeSwitcher>(message->GetNode());
    // Sends the whole list in its current order, not the move that was made.
    if (items_setter_m) items_setter_m(control_m->GetItems());
}

void UI_KivModeSwitcherAdapter::HandleCollapsedChanged(message_t*) {
    // The state is read from the control, so the message is not needed or checked.
    if (collapsed_setter_m) collapsed_setter_m(control_m->IsCollapsed());
}

void UI_KivModeSwitcherAdapter::HandleWidthShortageChanged(message_t* message) {
    // Here the message itself is checked, not its node, because the shortage is carried in the
    // message.
    const auto* shortage = CheckedDynamicCast<UI_ModeSwitcher::WidthShortageChangedMessage>(message);
    if (width_shortage_setter_m) width_shortage_setter_m(shortage->mWidthShortage);
}

} // namespace qirmirtkiv
