#pragma once

/*
    The adapter of the Kiv view "preview": the library's preview pane, in which the host shows pixels
    it renders. The "bind_view" cell's value goes, unconverted, to the image pane, which asks the
    colour management (and so the host) for pixels. The "bind_controller" cell receives, at every
    interactive change of the pane, the state dictionary, in this order:

        "height", "delta_x", "delta_y", "dragging", "width", "zoom"   the pane's view state
        "identifier"          the image pane's identifier (a string), under which it takes blits
        "blit_callback_void"  the address of UI_PreviewPreview::BlitCallback, which the host calls
                              with the identifier and a blit dictionary ("left", "top", "width",
                              "height", "buffer")
        "modifier_set"        the modifier keys of the last pan or zoom
        "__toggle__"          a flag of the process, inverted after every report of any preview, so
                              that every report differs from the one before
*/

#include <memory>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_Preview.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivPreviewAdapter : public UI_KivGraphicAdapter<controls::UI_Preview> {
public:
    /// "width" and "height" (numbers, truncated; 0 when absent) give the control's first rectangle;
    /// "color_managed" false leaves the pane alone whatever the view cell shows. Tooltip, hover and
    /// matrix apply; registered under the identifier.
    UI_KivPreviewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    ~UI_KivPreviewAdapter() override;

    void display(const tolvu::any_regular_t& value);
    /// Keeps the setter and starts reporting the pane's changes to it.
    void monitor(const tolvu::cell_setter_t& setter);
    void enable(bool) {}
    /// The control's own measure.
    void measure(tolvu::extents_t& extents) { control_m->measure(extents); }

    /// Sends the state dictionary; a change reported while a report is being delivered is dropped.
    void PreviewChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    /// The state dictionary of the pane, with the next "__toggle__", which it inverts.
    tolvu::dictionary_t MakeStateDictionary() const;

private:
    tolvu::cell_setter_t setter_m;
    std::shared_ptr<bool> reporting_m = std::make_shared<bool>(false); ///< a report is being delivered
    bool color_managed_m = true;
};

} // namespace qirmirtkiv
