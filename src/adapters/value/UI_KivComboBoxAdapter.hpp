#pragma once

// The combo box adapter: a text field with a drop-down list of choices, for a cell that holds a
// string. Its control is the toolkit's editable popup (type 1), placed with the widget's label in a
// row of its own (a UI_Composite, the node added to the parent). Choosing an entry sends the item's
// "value" (its "name" when the value is empty), typing sends the typed text, and a cell value
// selects the first item whose name or value it equals; any other text is shown as free text. The
// list comes from "items": an array of {name, value} dictionaries, or a cell of the model sheet
// whose array refills it whenever it changes.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_Composite.hpp"
#include "qirui/UI_Popup.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// One choice of a combo box.
struct ComboBoxItem {
    std::string name;  ///< the text shown in the list, before localization; compared with cell values
    std::string value; ///< what choosing it writes to the cell (the name when empty); compared too
};

/// The items of an "items" array, in order. An element that is no dictionary, or whose "name" or
/// "value" is missing or no string, raises bad_cast.
std::vector<ComboBoxItem> ReadComboBoxItems(const tolvu::array_t& items);

class UI_KivComboBoxAdapter : public UI_KivNodeAdapterBase {
public:
    /// Builds the row, its popup (the host's node when it is a UI_Popup) and the label, and fills
    /// the list. "items" given as an array that breaks the item rules raises bad_cast; a name binds
    /// the list to that cell of the model sheet (the sheet's monitor error for a cell it lacks).
    UI_KivComboBoxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                          const FactoryToken& token);
    ~UI_KivComboBoxAdapter() override;

    /// A text other than the current one becomes current and selects the first item whose name,
    /// or else whose value, equals it (byte-wise, names as written in the script); without one the
    /// field shows the text as free text.
    void display(const std::string& text);
    void monitor(const tolvu::typed_setter_t<std::string>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// The user chose an item or typed: the chosen item's value (its name when the value is empty),
    /// else the field's text, becomes the current text and is sent when it changed. A node that is
    /// no popup raises the toolkit's type-conversion error.
    void OnControlChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    /// Replaces the choices when every element of `items` is a good item: the popup's entries are
    /// made anew and the current text is shown again (selecting its item in the new list, or as
    /// free text; an empty text is not shown again). An element that breaks the item rules raises
    /// bad_cast and leaves the choices, the entries and the current text as they were.
    void SetItems(const tolvu::array_t& items);

    const boost::intrusive_ptr<qirui::ui::UI_Popup>& GetControl() const noexcept { return control_m; }
    const boost::intrusive_ptr<qirui::ui::UI_Composite>& GetComposite() const noexcept { return composite_m; }
    const std::vector<ComboBoxItem>& GetItems() const noexcept { return items_m; }
    const std::string& GetCurrentText() const noexcept { return current_text_m; }

private:
    void AddItemsToControl();

    std::string current_text_m;
    tolvu::typed_setter_t<std::string> setter_m;
    std::vector<ComboBoxItem> items_m;
    boost::intrusive_ptr<qirui::ui::UI_Popup> control_m;
    boost::intrusive_ptr<qirui::ui::UI_Composite> composite_m;
    bool notify_interactive_m = true;
    /// False once the adapter is gone: the popup may outlive it (the view's registry holds it), and
    /// the handler it was given then does nothing.
    std::shared_ptr<bool> alive_m = std::make_shared<bool>(true);
};

} // namespace qirmirtkiv
