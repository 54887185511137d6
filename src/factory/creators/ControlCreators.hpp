#pragma once

// The creators of the list, bar, colour, dial and popup-window views, and of the picture popup
// list box that the "popup" view chooses when its first item has an image. All but the swatch
// follow the standard procedure: plain defaults, a leaf of the layout, "reverse" read; the progress
// bar binds only a view to "bind", the others the standard "bind", "bind_view" and
// "bind_controller".

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// "list".
QMK_EXPORT WidgetNode CreateListBoxWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                          const FactoryToken&);
/// "progress_bar": a view of the cell named by "bind".
QMK_EXPORT WidgetNode CreateProgressBarWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
/// "qir_scroll_bar" and "spin_button".
QMK_EXPORT WidgetNode CreateScrollBarWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                            const FactoryToken&);
/// "color_ramp".
QMK_EXPORT WidgetNode CreateColorRampWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                            const FactoryToken&);
/// "angle_altitude_picker".
QMK_EXPORT WidgetNode CreateAngleAltitudePickerWidget(tolvu::name_t, const tolvu::dictionary_t&,
                                                      const WidgetNode&, const FactoryToken&);
/// "swatch": when the parameters have "bind" (whatever its value), the swatch is enabled exactly
/// while the invariant state of the model sheet's cell of that name (the empty name for a value
/// that is no name) holds; a name the model sheet does not hold raises the sheet's "Attempt to
/// monitor nonexistent cell: " error. Then the standard binding.
QMK_EXPORT WidgetNode CreateSwatchWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                         const FactoryToken&);
/// "popup_window".
QMK_EXPORT WidgetNode CreatePopupWindowWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                              const FactoryToken&);
/// The picture popup list box of a "popup" whose first item has an image: the popup creator's choice
/// for such items, with the popup's procedure (plain defaults, a leaf, the standard binding).
QMK_EXPORT WidgetNode CreatePicturePopupListboxWidget(tolvu::name_t, const tolvu::dictionary_t&,
                                                      const WidgetNode&, const FactoryToken&);

/// "sequence_list": the sequence list adapter with the plain defaults, no container, then the four
/// bindings in the order "bind_view", "bind_controller", "bind_list_controller", "bind_list_view",
/// each on the sheet FactoryToken::FindSheet gives for its cell (a key that is absent or holds no
/// name binds nothing).
QMK_EXPORT WidgetNode CreateSequenceListWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
