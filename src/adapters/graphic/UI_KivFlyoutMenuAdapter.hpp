#pragma once

// The adapter of the Kiv view "flyout_menu": the library's flyout menu button, which builds a menu
// from its items and reports a chosen item to the view's action callback or writes it into a cell
// of the view's sheets. The creator binds no cell; the items and the disabled items come from
// parameters or cells.

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_FlyoutMenu.hpp"
#include "values/any_regular.hpp"

namespace qirmirtkiv {

class UI_KivFlyoutMenuAdapter : public UI_KivGraphicAdapter<controls::UI_FlyoutMenu> {
public:
    /*
        The control gets the view's action callback, the model sheet, then the layout sheet as its
        second sheet, and the view's root behaviour. With an "image" its picture comes from the
        adapter's images and it measures as the picture's rectangle, else 17 x 11. "items" and
        "disabled_items": an array goes to the control once; a name binds a view of that cell, of
        the model sheet when it has it as a monitorable cell, else of the layout sheet when it has it
        as an input and monitorable cell, else nothing; another value does nothing. Tooltip and hover
        apply; the control joins its parent but is not registered under the identifier.
    */
    UI_KivFlyoutMenuAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivFlyoutMenuAdapter() override;

private:
    /// `apply` with the array under `key`, or from now on with the values of the cell it names.
    template <typename F>
    void ReadArrayParameter(const tolvu::dictionary_t& parameters, tolvu::name_t key,
                            const FactoryToken& token, F apply);
};

} // namespace qirmirtkiv
