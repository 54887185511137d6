#pragma once

// The adapters of a picture button with a drop-down in front of a cell:
// - UI_KivPicturePopupListboxAdapter shows a picture popup list box, a drop-down list of rows
//   with a picture and a text; choosing a row sends its value, a new cell value selects its row.
//   The "popup" view makes it when the first of its items has an image.
// - UI_KivPopupWindowAdapter, of the Kiv view "popup_window", shows a popup window button whose
//   popup holds a whole nested Kiv view read from "kiv_source"; its cell's value is the button's
//   image set, and it never writes to its cell.

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_PicturePopupListBox.hpp"
#include "controls/UI_PopupWindow.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivPicturePopupListboxAdapter : public UI_KivNodeAdapterBase {
public:
    /// One row per element of "items" (an array; another value gives none): each must be a
    /// dictionary (bad_cast otherwise; the rows before it stay) with "value" (empty when absent),
    /// "name" (a string, localized; else no text) and "image" (a string, the picture's name; else
    /// none). The host's client node factory is asked with the name "picturepopup_listbox".
    UI_KivPicturePopupListboxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                     const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPicturePopupListboxAdapter() override;

    /// A value other than the one last shown or sent selects the first row that carries it, or row 0.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::controls::UI_PicturePopupListBox>& GetControl() const noexcept {
        return control_m;
    }
    const std::vector<tolvu::any_regular_t>& GetItemValues() const noexcept { return item_values_m; }

private:
    /// Every change message sends the value of the popup's row, also one sent before. A message of
    /// a node that is no popup raises the invalid-type-conversion error (reported) and sends nothing.
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    tolvu::any_regular_t current_value_m;
    tolvu::cell_setter_t setter_m;
    std::vector<tolvu::any_regular_t> item_values_m;
    boost::intrusive_ptr<qirui::controls::UI_PicturePopupListBox> control_m;
};

class UI_KivPopupWindowAdapter : public UI_KivNodeAdapterBase {
public:
    /*
        "show_border" (true: border always and a divider; false: border never, no divider, the arrow),
        "show_popup_indicator" (whether the arrow is drawn, after the border's choice) and
        "kiv_source" (the name of the Kiv script shown in the popup: read through the host's resource
        provider when there is one, else from the file of that name in the resource folder, resolved
        as the adapter base resolves resource names). The nested view is built over the same sheets
        and lives until the outer view's clean-ups release it and then delete its root. Without a
        source, or one that cannot be read, the popup shows an empty 40 x 40 sub-view. Errors of the
        nested view's parse pass.
    */
    UI_KivPopupWindowAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPopupWindowAdapter() override;

    /// The button's image set: a dictionary as it is, a string or a name (its text) as the "normal"
    /// picture (bad_cast for another value, with the set already emptied); completed, and its names
    /// looked up confined to the resource folder, since they come from a cell.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t&) {}
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_PopupWindow>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_Node> MakeContent(const tolvu::dictionary_t& parameters,
                                                         const FactoryToken& token);

    tolvu::any_regular_t spare_m;
    boost::intrusive_ptr<controls::UI_PopupWindow> control_m;
};

} // namespace qirmirtkiv
