/*
 * Puts a crawling text control into a Kiv view. The constructor reads the parameters once, hands
 * each one to the control and registers it last. After that, measure and place both work on the
 * control's own rectangle: no size is kept beside it, so what place sets is what the next measure
 * starts from. The class itself declares no display or monitor, so the text is set at construction
 * and not bound to a cell here.
 */
#include "adapters/standard/UI_KivTextCrawlAdapter.hpp"

#include <string>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_TextCrawl;
using tolvu::name_t;

UI_KivTextCrawlAdapter::UI_KivTextCrawlAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    std::string text;
    tolvu::get_value(parameters, keys::text, text);
    // An absent parameter counts as 0.0. The dictionary value is read as a double and narrowed to
    // float for the setters below.
    auto number = [&](name_t key) { return tolvu::double_to_float(get_value_or(parameters, key, 0.0)); };

    control_m = ChooseControl<UI_TextCrawl>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_TextCrawl>(new UI_TextCrawl());
    });
    control_m->SetCrawlText(UTF8ToUTF16String(text));
    control_m->SetFontSize(number(keys::font_size));
    control_m->SetLineSpacing(number(keys::lineSpacing));
    control_m->SetCrawlRate(number(keys::crawlRatePPS));
    control_m->SetFadeInOutDistance(number(keys::fadeInOutDist));
    control_m->SetInitialOffset(number(keys::initialOffset));
    control_m->SetPauseBeforeStart(number(keys::pauseBeforeStart));
    control_m->SetPauseBeforeRestart(number(keys::pauseBeforeRestart));
    // A crawl of no size shows nothing, so it starts with the size the script gives the widget.
    control_m->UI_SetLocalRectF({0, 0, static_cast<float>(width_m), static_cast<float>(height_m)});
    RegisterControl(control_m, parent, token);
}

UI_KivTextCrawlAdapter::~UI_KivTextCrawlAdapter() = default;

void UI_KivTextCrawlAdapter::measure(tolvu::extents_t& extents) {
    // Before the first place this is the size set in the constructor, for example 300 by 80 for a
    // width of 300 and a height of 80.
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, r, control_m->GetFontSize());
}

void UI_KivTextCrawlAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
