#pragma once

// The static text adapter (Kiv view "static_text"): the widget's name shown by a toolkit static
// text. With "characters" the text is as wide as that many characters and wraps downwards, so the
// adapter measures twice: its width first, then its height for the width the layout gave it.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_StaticText.hpp"

namespace qirmirtkiv {

class UI_KivStaticTextAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "characters", "use_shadow", "display_disable", "bold", "font_size", "textAlignment"
    /// and "adjust_baseline_for_single_line_text"; shows the name (its mnemonic marker processed).
    UI_KivStaticTextAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivStaticTextAdapter() override;

    /// Width: of 2 x characters zero digits (multi-line) or of the text (single-line), truncated,
    /// plus 1; height: the control's current one. Nothing for an empty name.
    void measure(tolvu::extents_t& extents);
    /// Height for the placed width: a multi-line text its wrapped height (one line plus 1 when it
    /// fits on one line and adjust_baseline_for_single_line_text is set), a single-line text one
    /// line rounded up plus 1. Nothing for an empty name.
    void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& place);
    void place(const tolvu::place_data_t& place);
    /// Shows the new localized name; re-lays the view out as "dialog_resize" says ("if_new_name_larger":
    /// when the text needs more room than the control has).
    void SetDynamicName(const tolvu::any_regular_t& value) override;

    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_StaticText> control_m;
    bool display_disable_m = false;
    std::int32_t characters_m = 0;
    bool adjust_baseline_for_single_line_text_m = true;
};

} // namespace qirmirtkiv
