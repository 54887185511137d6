#pragma once

// The hot text adapter ("inline_edit_text"): a text cell shown as clickable text, or with
// "supports_inline_editing" as a hot text the user edits in place. The "label" parameter is shown
// inside the hot text; the "name" becomes the label beside it.

#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_HotText.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivHotTextAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivHotTextAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    ~UI_KivHotTextAdapter() override;

    /// Shows a text; the text last shown changes nothing.
    void display(const std::string& value);
    void monitor(const tolvu::typed_setter_t<std::string>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// Widens the preferred width (never narrows it) to the text label, "characters" letters x
    /// and 5 pixels.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_HotText>& GetControl() const noexcept { return control_m; }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    std::string last_text_m;
    tolvu::typed_setter_t<std::string> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_HotText> control_m;
    std::int32_t characters_m = 10;
    bool supports_inline_editing_m = false;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
