#pragma once

// The adapter of the Kiv view "tool_stack": the library's tool stack, one palette button for a
// stack of sub-tools. Its cell holds the current tool's name as a string: the stack shows itself
// on while that is its selected sub-tool, and a sub-tool the user picks writes its name. Choices
// also reach the view's action callback.

#include <string>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_ToolStack.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivToolStackAdapter : public UI_KivGraphicAdapter<controls::UI_ToolStack> {
public:
    /// "items" (an array of sub-tool items; another value gives none) builds the sub-tools. The
    /// button is 24 x 23 whatever "width" and "height" say, draws like a button, takes the view's
    /// image cache and action callback, and is registered under the identifier; hover, matrix, the
    /// focus wish and "set_default_focus" apply.
    UI_KivToolStackAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivToolStackAdapter() override;

    /// A name other than the last one is the host's current tool (UI_ToolStack::Update).
    void display(const std::string& tool);
    void monitor(const tolvu::typed_setter_t<std::string>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The control's rectangle: its right and bottom edges, truncated.
    void measure(tolvu::extents_t& extents);

    /// Sends the selected sub-tool's name when it differs from the last one shown.
    void HandleToolChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

private:
    std::string tool_name_m;
    tolvu::typed_setter_t<std::string> setter_m;
};

} // namespace qirmirtkiv
