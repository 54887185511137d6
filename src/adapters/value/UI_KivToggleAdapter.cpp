/*
 * Builds a two-mode toggle from a parameter dictionary and lays it out beside its label. The
 * constructor makes an empty toggle, hangs it in the parent and the holder, then adds the mode
 * texts and picks the starting mode. Layout runs through measure, which sizes the texts, and
 * place, which sets the toggle's rectangle. The constructor and measure share the two text
 * pointers, where null means that the mode has no text.
 */
#include "adapters/value/UI_KivToggleAdapter.hpp"

#include <string>
#include <vector>

#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_StaticText;
using qirui::ui::UI_Toggle;
using tolvu::dictionary_t;
using tolvu::get_value;
using tolvu::name_t;

namespace {

// The text of one mode: the string under `key`, localized, or null without the key.
boost::intrusive_ptr<UI_StaticText> mode_label(const dictionary_t& parameters, name_t key) {
    // Null stands for an absent key only: an empty string under the key still yields a label,
    // which then counts as a text of its mode.
    const auto found = parameters.find(key);
    if (found == parameters.end()) return nullptr;
    qircore::UString text = UTF8ToUTF16String(found->second.cast<std::string>());
    LocalizeString(text);
    boost::intrusive_ptr<UI_StaticText> label(new UI_StaticText());
    label->SetValue(text);
    return label;
}

} // namespace

UI_KivToggleAdapter::UI_KivToggleAdapter(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                                         const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true),
      control_m(new UI_Toggle(std::vector<boost::intrusive_ptr<qirui::ui::UI_Node>>(),
                              qirui::ui::kToggleModeFirst, true)) {
    CreateLabel(parent, token, name_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->UI_Show(true);

    bool on = false, off = false;
    get_value(parameters, keys::value_on, on);
    get_value(parameters, keys::value_off, off);
    // Each text is added under its own mode constant, so a lone "off_text" still belongs to the
    // second mode and does not slide into the first.
    on_label_m = mode_label(parameters, keys::on_text);
    if (on_label_m) control_m->AddView(on_label_m, qirui::ui::kToggleModeFirst);
    off_label_m = mode_label(parameters, keys::off_text);
    if (off_label_m) control_m->AddView(off_label_m, qirui::ui::kToggleModeSecond);
    control_m->SetValue(!on && off ? qirui::ui::kToggleModeSecond : qirui::ui::kToggleModeFirst);
}

UI_KivToggleAdapter::~UI_KivToggleAdapter() = default;

void UI_KivToggleAdapter::SizeLabel(UI_StaticText& label) const {
    const float width = MeasureStringWidth(label.GetValue(), qirui::ui::GetFontName(0),
                                           label.GetFontStyleName(), label.GetFontSize());
    // The label keeps its position and only its size is replaced: at (3, 4), with a text 40 wide
    // and font size 12, the rectangle becomes {3, 4, 40, 12}.
    const qirui::ui::RectT<float> r = label.UI_GetLocalRectF(true);
    label.UI_SetLocalRectF({r.x, r.y, width, label.GetFontSize()});
}

void UI_KivToggleAdapter::measure(tolvu::extents_t& extents) {
    // A toggle may lack either text: only the texts it has are sized.
    if (on_label_m) SizeLabel(*on_label_m);
    if (off_label_m) SizeLabel(*off_label_m);
    // Asked only after the texts are sized, because the smallest width follows from the widest
    // text; asked earlier, it would rest on the texts' previous sizes.
    extents.horizontal.length = tolvu::double_to_int32(control_m->UI_GetMinRecommendedSize().x);
    extents.vertical.length = 28;
    // The widget's label is placed by its column and baseline, which the extents then carry.
    if (text_label_m)
        CalculateBaselines(extents, {0, 0, static_cast<float>(extents.horizontal.length), 28},
                           qirui::ui::GetFontSize(0));
}

void UI_KivToggleAdapter::place(const tolvu::place_data_t& place) {
    // The label goes first because its column shifts the toggle: at position 10 with a column of
    // 60, the toggle starts at x = 70.
    const long label = PlaceLabel(place);
    control_m->UI_SetLocalRectF(
        {static_cast<float>(place.horizontal.position + label), static_cast<float>(place.vertical.position),
         static_cast<float>(place.horizontal.length), static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
