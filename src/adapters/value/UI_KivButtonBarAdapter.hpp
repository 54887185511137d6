#pragma once

// The button-bar adapter of the Kiv view "button_bar": the toolkit's strip of text and picture
// buttons ("is_vertical": a column), one pressed, for a cell that holds the "value" of the chosen
// item. Pressing a button sets the cell to its item's value; a cell value presses the button of
// the first item whose value equals it (type first); a value no item has shows no button pressed.
// The items come from "items": an array, or a cell of the model sheet whose array repopulates the
// bar whenever it changes.

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_ButtonBar.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// One button of the bar: what pressing it sends, and the index it was added to the bar with.
struct ButtonBarItem {
    tolvu::any_regular_t value; ///< the item's "value"; empty when it has none
    double index;               ///< 0 for the first button made, then one more for each
};

class UI_KivButtonBarAdapter : public UI_KivNodeAdapterBase {
public:
    /// Makes the bar with the widget's label and its settings ("button_inner_bevel",
    /// "button_outer_bevel", "button_inner_gradient", "hasSeparators", "width_margin",
    /// "height_margin", "wants_focus") and populates it. "items" given as an array that breaks the
    /// item rules raises bad_cast; a name binds the items to that cell of the model sheet (the
    /// sheet's monitor error for a cell it lacks).
    UI_KivButtonBarAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivButtonBarAdapter() override;

    /// A value other than the last one shown or sent presses the first button whose item's value
    /// has its type and equals it; with none, no button is pressed. Sends nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::typed_setter_t<tolvu::any_regular_t>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->UI_SetEnabled(enabled); }
    /// The bar's own size, with the label's column and the text baseline.
    void measure(tolvu::extents_t& extents);
    /// The bar right of the label column, at its own width and the placed height.
    void place(const tolvu::place_data_t& place);

    /// Makes the buttons of `items` in place of the bar's earlier ones, when every element is a
    /// dictionary whose "name" (when present) is a string: a picture button for an item with an
    /// "image", a text button for one with a non-empty localized "name", none for any other (it
    /// takes no index). A bad element raises bad_cast and leaves the bar as it was. The value last
    /// shown or sent is shown again on the new buttons.
    void PopulateItems(const tolvu::array_t& items);
    /// The user pressed a button: its item's value is sent when it differs from the last one. A node
    /// that is no button bar raises the toolkit's type-conversion error; a bar value that no button
    /// has shows no button pressed and sends nothing.
    void OnControlChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The picture of one picture button in the message's state (SelectStateImageName); names from a
    /// cell's items must stay in the resource folder (`confined`).
    void SupplyItemPicture(const ImageSet& images, bool confined,
                           qirui::ui::UI_PictureSupplyMessage* message);

    const boost::intrusive_ptr<qirui::ui::UI_ButtonBar>& GetControl() const noexcept { return control_m; }
    const std::vector<ButtonBarItem>& GetItems() const noexcept { return items_m; }

private:
    /// Presses the button of the first item whose value equals `value`, or none.
    void ShowValue(const tolvu::any_regular_t& value);

    std::int32_t bar_height_m = 0;
    std::int32_t bar_width_m = 0;
    std::vector<ButtonBarItem> items_m;
    tolvu::any_regular_t last_value_m;
    /// A value was shown or sent: a new population shows it again.
    bool has_value_m = false;
    /// The items came from a cell: their picture names must stay in the resource folder.
    bool items_from_cell_m = false;
    tolvu::typed_setter_t<tolvu::any_regular_t> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_ButtonBar> control_m;
    /// False once the adapter is gone: the bar and its buttons may outlive it, and the functions it
    /// gave them then do nothing.
    std::shared_ptr<bool> alive_m = std::make_shared<bool>(true);
};

} // namespace qirmirtkiv
