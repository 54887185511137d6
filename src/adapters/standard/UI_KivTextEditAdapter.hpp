#pragma once

// The text edit adapter ("edit_text"): a text cell in a text field, a clear-button text field or
// a regex-validated text field, sent back to the cell on every change or only on final ones, with
// the field's match state in a second cell.

#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_RegexText.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// The control flags of "lines", "scrollable", "password" and "readonly": 1 for several lines
/// (5 when scrollable), else 2 when scrollable; password adds 32, read-only 64.
std::uint32_t TextEditControlFlags(std::int32_t lines, bool scrollable, bool password, bool readonly);

class UI_KivTextEditAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivTextEditAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                          const FactoryToken& token);
    ~UI_KivTextEditAdapter() override;

    /// Shows a text; the text last shown or sent changes nothing. A regex field rewrites it, and the
    /// rewritten text counts as shown.
    void display(const std::string& value);
    void monitor(const tolvu::typed_setter_t<std::string>& setter) { setter_m = setter; }
    /// Enables or disables the field and its label.
    void enable(bool enabled);
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_TextEdit>& GetControl() const noexcept { return control_m; }
    /// The field when it is a regex text, else null.
    controls::UI_RegexText* GetRegexControl() const noexcept { return regex_m; }
    bool SendsEveryChange() const noexcept { return send_every_change_m; }

private:
    /// The controller of the "match_state" cell: it only keeps the setter.
    struct match_state_controller_t {
        UI_KivTextEditAdapter* adapter;
        void monitor(const tolvu::cell_setter_t& setter) { adapter->match_state_setter_m = setter; }
        void enable(bool) {}
    };

    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void SetPatternFromCell(const std::string& pattern);

    std::string last_text_m;
    tolvu::typed_setter_t<std::string> setter_m;
    bool in_change_m = false;
    tolvu::cell_setter_t match_state_setter_m;
    boost::intrusive_ptr<qirui::ui::UI_TextEdit> control_m;
    controls::UI_RegexText* regex_m = nullptr;
    std::int32_t last_match_state_m = 0;
    bool send_every_change_m = true;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
