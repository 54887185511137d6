#pragma once

// Readers of the widget parameters whose values have a small vocabulary or a structure: text
// alignments and edit flags, modifier-key sets, the touch set of a bound controller, and the states
// of a multi-state button.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "qirui/UI_Types.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/modifiers.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// "textAlignment" (a string): "left" 0, "center" 1, "right" 2; else 0.
int ReadTextAlignment(const tolvu::dictionary_t& parameters);
/// "text_alignment" (a name, default "left"): "left" 0, "center" 1, "right" 2; else 0.
int ReadTextAlignmentName(const tolvu::dictionary_t& parameters);
/// The flags "multiLine" 1, "horizontal_scroll" 2, "vertical_scroll" 4, "allowTab" 8,
/// "dont_advance_on_tab" 16.
std::uint32_t ReadTextEditFlags(const tolvu::dictionary_t& parameters);

/// The value of one of the script's modifier names ("shift" 3, "option"/"opt" 12, "control"/"ctl"
/// 48, "command"/"cmd" 128, "ctlcmd" 176, "optcmd" 140, "optctl" 60, "optctlcmd" 188); case
/// matters. Another name raises std::invalid_argument "unknown modifier: " and the name.
tolvu::modifiers_t modifier_from_name(tolvu::name_t name);
/// A name, or the OR over an array of names (0 for an empty array); another type raises bad_cast.
tolvu::modifiers_t read_modifiers(const tolvu::any_regular_t& value);
/// The toolkit's modifier flags of a modifier set: command 4, shift 2, option 16, control 1, bit 6 8.
qirui::ui::ModifierFlags ConvertModifierFlags(tolvu::modifiers_t modifiers);
/// The modifier set of the toolkit's modifier flags: control 1 gives 48, shift 2 gives 3, command 4
/// gives 128, 8 gives 64, option 16 gives 12; other flags add nothing.
tolvu::modifiers_t ModifiersFromFlags(qirui::ui::ModifierFlags flags);

/// The names of the array under "touch", in order, duplicates kept; empty when the key is absent or
/// holds no array. An element that is no name raises bad_cast.
std::vector<tolvu::name_t> read_touch_set(const tolvu::dictionary_t& parameters);

/// One state of a multi-state button or of a menu entry: what the button shows and what a press does
/// while the state's modifier keys are held.
struct ButtonState {
    /// What a press runs, with the state's value and its contributing values.
    using callback_t = boost::function<void(const tolvu::any_regular_t&, const tolvu::dictionary_t&)>;

    std::string name;              ///< "name": the text shown in this state (UTF-8)
    tolvu::dictionary_t image_set; ///< "image": the pictures by state name ("normal", "rollover", ...)
    std::string alt;               ///< "alt": the tooltip of this state (UTF-8)
    tolvu::modifiers_t modifier_mask = tolvu::modifiers_none; ///< "modifiers" or "modifier_set"
    callback_t callback;              ///< set by the button's creator; never read from parameters
    tolvu::name_t action;             ///< "action": the action name sent to the host
    tolvu::name_t bind;               ///< "bind": the cell whose value the state carries
    tolvu::name_t bind_output;        ///< "bind_output": the cell a press writes the value into
    tolvu::any_regular_t value;       ///< "value": what a press sends or writes
    tolvu::dictionary_t contributing; ///< the values contributing to "bind"; never read from parameters
};

using button_states_t = std::vector<ButtonState>;

/// A copy of `defaults` with the keys present in `item` replaced: "name" and "alt" (strings), "image"
/// (ReadImageSet), "bind", "bind_output" and "action" (names), "value" (any value); a value of another
/// type keeps the default. The modifier mask is the default's ORed with read_modifiers of
/// "modifiers", or of "modifier_set" when "modifiers" is absent (its errors pass). The callback and the
/// contributing values always come from `defaults`.
ButtonState ReadButtonState(const tolvu::dictionary_t& item, const ButtonState& defaults);

/// The first state; an empty list raises std::runtime_error "No default state specified for button".
button_states_t::const_iterator FindDefaultButtonState(const button_states_t& states);
button_states_t::iterator FindDefaultButtonState(button_states_t& states);

/// The first state whose modifier mask holds every bit of (held AND mask), or the end; with no such bit
/// the first state.
button_states_t::const_iterator FindButtonStateForModifiers(const button_states_t& states,
                                                            tolvu::modifiers_t held, tolvu::modifiers_t mask);
button_states_t::iterator FindButtonStateForModifiers(button_states_t& states, tolvu::modifiers_t held,
                                                      tolvu::modifiers_t mask);

} // namespace qirmirtkiv
