#pragma once

// The text crawl adapter (Kiv view "qir_text_crawl"): a text that moves slowly upwards through the
// toolkit's text crawl, as closing credits do.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_TextCrawl.hpp"

namespace qirmirtkiv {

class UI_KivTextCrawlAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "text" (not localized) and the floats "font_size", "lineSpacing", "crawlRatePPS",
    /// "fadeInOutDist", "initialOffset", "pauseBeforeStart", "pauseBeforeRestart" (0 by default),
    /// each given to its setter. The control starts with the widget's "width" and "height" (0 when
    /// not given).
    UI_KivTextCrawlAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivTextCrawlAdapter() override;

    /// The control's current size, with the text baseline of its font size.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_TextCrawl>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_TextCrawl> control_m;
};

} // namespace qirmirtkiv
