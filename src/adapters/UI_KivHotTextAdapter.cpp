/*
 * Shows a string as hot text, optionally editable in place, and sends a string back when the
 * control reports a change. The constructor picks the control's class, connects Changed and places
 * an optional label beside it. The last text shown or edited is kept in last_text_m, which display
 * uses to skip repeats and Changed uses as the value to send. Layout calls measure for the size,
 * then place, which leaves room for the label.
 */
#include "adapters/UI_KivHotTextAdapter.hpp"

#include <algorithm>

#include "adapters/AdapterSupport.hpp"
#include "adapters/EditSupport.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/UI_ControlParts.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::UI_HotText;
using qirui::ui::UI_HotTextEdit;
using qirui::ui::UI_Node;
using tolvu::name_t;

UI_KivHotTextAdapter::UI_KivHotTextAdapter(name_t, const tolvu::dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    characters_m = ReadInteger32(parameters, name_t("characters"), 10);
    tolvu::get_value(parameters, name_t("supports_inline_editing"), supports_inline_editing_m);
    // The choice of class matters later: Changed recognises an editable control by its type, not
    // by the flag.
    control_m = supports_inline_editing_m ? boost::intrusive_ptr<UI_HotText>(new UI_HotTextEdit())
                                          : boost::intrusive_ptr<UI_HotText>(new UI_HotText());
    // The control must exist by now, because the default size is looked up through its skin set.
    TakeDefaultSize(preferred_width_m, preferred_height_m, DefaultSkinSize<UI_HotText>(*control_m));
    LocalizeString(label_text_m);
    control_m->SetTextLabel(label_text_m);
    PrepareField(control_m);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { Changed(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChanged(changed);
    control_m->UI_Show(true);
    // The member is used twice: the text it held is already inside the control, and from here on
    // it holds the name, which becomes the separate label.
    label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    AddToParent(parent, control_m, token);
    RegisterNode(control_m, token);
    ApplyScaleMatrix(control_m);
}

UI_KivHotTextAdapter::~UI_KivHotTextAdapter() = default;

void UI_KivHotTextAdapter::display(const std::string& value) {
    if (value == last_text_m) return;
    // Stored before the control is set, so a change reported during SetText would already find the
    // new text here.
    last_text_m = value;
    control_m->SetText(qircore::UTF8to16(value), true);
}

void UI_KivHotTextAdapter::Changed(MessageT<UI_Node>* message) {
    const UI_HotText& hot = controls::CheckedNodeCast<UI_HotText>(message->GetNode());
    // The control's text is the text shown last, unless the user edited it in place: then the edit
    // is what the cell receives.
    if (dynamic_cast<const UI_HotTextEdit*>(&hot)) last_text_m = qircore::UTF16to8(hot.GetText());
    // A control without in-place editing sends the string from the last display, unconverted.
    if (setter_m) setter_m(last_text_m);
}

void UI_KivHotTextAdapter::measure(tolvu::extents_t& extents) {
    const qircore::UString style = control_m->GetFontStyle();
    const auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), style.empty() ? nullptr : &style,
                                              control_m->GetFontSize());
    // Room for `characters_m` letters "x"; zero or a negative count reserves none.
    const double text =
        characters_m > 0 ? static_cast<double>(font->MeasureTextWidth(u"x")) * characters_m : 0.0;
    const qircore::UString& label = control_m->GetTextLabel();
    const double label_width = label.empty() ? 0.0 : font->MeasureTextWidth(label);
    // With an "x" of 6, 10 characters and a label of 30, this is 30 + 60 + 5 = 95. The result is
    // stored as the new preferred width, so a later measure can widen it but not narrow it.
    preferred_width_m =
        qirui::ui::UI_CeilLength(std::max(label_width + text + 5.0, static_cast<double>(preferred_width_m)));
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    r.width = static_cast<float>(preferred_width_m);
    r.height = static_cast<float>(preferred_height_m);
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, r, control_m->GetFontSize());
}

void UI_KivHotTextAdapter::place(const tolvu::place_data_t& place) {
    const long w = PlaceLabel(place);
    // The label's width is taken from the left: position 20, length 100 and a label of 30 put the
    // control at 50 with width 70. Negative positions count as 0.
    control_m->UI_SetLocalRectF({static_cast<float>(w + std::max(0, place.horizontal.position)),
                                 static_cast<float>(std::max(0, place.vertical.position)),
                                 static_cast<float>(place.horizontal.length - w),
                                 static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
