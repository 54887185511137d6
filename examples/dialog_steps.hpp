#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosting/assemblage.hpp"
#include "listview/sequence_messages.hpp"

namespace qirui::ui {
class OS_Dialog;
class UserSimulator;
} // namespace qirui::ui

namespace example_host {

/*
    The dialog host's step language: what a scripted user does in a dialog, written as text and
    run from the dialog's modal loop. Steps are separated by ';', each one of

        click ID          click the control whose identifier is ID
        click ID X,Y      click it at the point X,Y of its own pixels (0,0 its top-left corner): a
                          reference point's cell, a mode switcher's item
        set ID VALUE      set the control as a user would: a checkbox or a toggle button to true or
                          false, a radio button to true, a list to the text of a row, a pin selector
                          to the number of a pin (a click on it), an angle picker to an angle (a
                          drag of its dial there); VALUE is tpx_cel text
        choose ID ITEM    open the popup (or combo box) whose identifier is ID and choose its entry
                          ITEM (its text), or press the button ITEM of a button bar (its text, or
                          its position from 1 for a picture button)
        type ID TEXT      focus the control (a text or number field, a combo box), select its text
                          and type TEXT over it (the rest of the step, spaces included)
        drag ID VALUE     drag the thumb of the slider ID to where it shows the number VALUE, as a
                          user would: the slider snaps the point, the view rounds it to its interval
        drag ID X,Y X2,Y2 press the control at X,Y, move to X2,Y2 and release there: a curve plot's
                          point, a histogram's range
        tab NAME          click the tab titled NAME (in the first tab group that has one)
        key return|escape|tab|space
                          press the key in the dialog
        model VIEW CONTROLLER ELEMENTS
                          give the dialog's list the host's sequence model of ELEMENTS (a tpx_cel
                          array), bound to the layout cells VIEW and CONTROLLER
        file PATH         the next file dialog chooses PATH (from the folder the host runs in); a
                          file dialog with no answer given is cancelled

    An ID of the form LIST/N/ID names the control ID inside row N (from 1) of the list LIST; the
    controls of a window the dialog opened (a popup window's content) are found too. A control made
    of parts (an edit number) is typed into, chosen in and dragged through its number field, its
    first popup and its slider. A step after
    the one that closed the dialog, or one on a disabled control, is an error.
*/

/// One step: its verb, the control's identifier (a tab's whole title, a key's name) and the rest.
struct step_t {
    std::string verb;
    std::string id;
    std::string value;
    std::string text; ///< the step as written, for messages
};

/// The steps of `text`. Throws std::runtime_error for a step that is none of the forms above.
std::vector<step_t> parse_steps(const std::string& text);

/// The host's list model and the bindings that tie it to the dialog's layout sheet (the `model`
/// step); `given` tells whether a step gave one.
struct list_model_t {
    tolvu::sequence_value_model_t model;
    std::unique_ptr<qirmirtkiv::assemblage_t> bindings;
    bool given = false;
};

/// Runs `steps` in order on the shown `dialog` through `user`, pumping the toolkit after each.
/// Throws std::runtime_error for a step that cannot be done (no such control, item, row or tab; a
/// disabled control or one that takes no such step; a value of the wrong kind; a step after the
/// dialog closed).
void run_steps(qirui::ui::UserSimulator& user, qirui::ui::OS_Dialog& dialog, const std::vector<step_t>& steps,
               list_model_t& list);

} // namespace example_host
