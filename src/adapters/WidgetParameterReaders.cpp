/*
 * Turns the loosely typed values of a widget's parameter dictionary into the masks, flags, indexes
 * and records that widgets work with. Modifier names become bit masks, which ReadButtonState
 * stores in a button's states and FindButtonStateForModifiers later matches against the keys held.
 * Two converters carry such masks to and from the toolkit's own flags. The functions keep no
 * changing state, so they can be called in any order.
 */
#include "adapters/WidgetParameterReaders.hpp"

#include <stdexcept>
#include <string>

#include "adapters/ImageSet.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::modifiers_t;
using tolvu::name_t;

// Compound names are the OR of their parts: "ctlcmd" is 48 | 128 = 176 and "optctlcmd" is 12 | 48
// | 128 = 188. A new entry must keep to this, because the masks are compared bit by bit.
modifiers_t modifier_from_name(name_t name) {
    static const struct {
        name_t name;
        std::uint32_t value;
    } table[] = {
        {name_t("option", tolvu::static_name), 12},     {name_t("command", tolvu::static_name), 128},
        {name_t("control", tolvu::static_name), 48},    {name_t("shift", tolvu::static_name), 3},
        {name_t("cmd", tolvu::static_name), 128},       {name_t("ctl", tolvu::static_name), 48},
        {name_t("ctlcmd", tolvu::static_name), 176},    {name_t("opt", tolvu::static_name), 12},
        {name_t("optcmd", tolvu::static_name), 140},    {name_t("optctl", tolvu::static_name), 60},
        {name_t("optctlcmd", tolvu::static_name), 188},
    };
    for (const auto& entry : table)
        if (entry.name == name) return static_cast<modifiers_t>(entry.value);
    throw std::invalid_argument(std::string("unknown modifier: ") + name.c_str());
}

modifiers_t read_modifiers(const tolvu::any_regular_t& value) {
    name_t single;
    // The cast that reports failure comes first, so a lone name needs no array; the array cast
    // below raises for other types. ["shift", "cmd"] gives 3 | 128 = 131.
    if (value.cast(single)) return modifier_from_name(single);
    std::uint32_t result = 0;
    for (const tolvu::any_regular_t& element : value.cast<tolvu::array_t>())
        result |= modifier_from_name(element.cast<name_t>());
    return static_cast<modifiers_t>(result);
}

// Either bit of a pair is enough to set its flag, so 1, 2 and 3 all give flag 2.
// ModifiersFromFlags returns the whole pair, so 1 comes back as 3 after a round trip.
qirui::ui::ModifierFlags ConvertModifierFlags(modifiers_t modifiers) {
    unsigned char flags = 0;
    if (modifiers & 128) flags |= 4;
    if (modifiers & 3) flags |= 2;
    if (modifiers & 12) flags |= 16;
    if (modifiers & 48) flags |= 1;
    if (modifiers & 64) flags |= 8;
    return qirui::ui::ModifierFlags(flags);
}

modifiers_t ModifiersFromFlags(qirui::ui::ModifierFlags flags) {
    const unsigned bits = flags.Get();
    std::uint32_t result = 0;
    if (bits & 0x01) result |= 48;
    if (bits & 0x02) result |= 3;
    if (bits & 0x04) result |= 128;
    if (bits & 0x08) result |= 64;
    if (bits & 0x10) result |= 12;
    return static_cast<modifiers_t>(result);
}

std::vector<name_t> read_touch_set(const tolvu::dictionary_t& parameters) {
    std::vector<name_t> result;
    auto found = parameters.find(keys::touch);
    if (found == parameters.end()) return result;
    // Testing the type first makes a value that is no array count as no touch set instead of
    // raising.
    if (!found->second.holds<tolvu::array_t>()) return result;
    for (const tolvu::any_regular_t& cell : found->second.cast<tolvu::array_t>())
        result.push_back(cell.cast<name_t>());
    return result;
}

namespace {

// A state matches when it has at least the bits of m; extra bits do not rule it out. For m = 3,
// masks 0, 131, 3 give the second state, so the order of the states decides. With m = 0 the first
// state matches.
template <typename Iterator> Iterator find_for_modifiers(Iterator first, Iterator last, std::uint32_t m) {
    for (; first != last; ++first)
        if ((first->modifier_mask & m) == m) return first;
    return last;
}

} // namespace

ButtonState ReadButtonState(const tolvu::dictionary_t& item, const ButtonState& defaults) {
    ButtonState state = defaults;
    get_value(item, keys::name, state.name);
    ReadImageSet(item, state.image_set);
    get_value(item, keys::alt, state.alt);
    get_value(item, keys::bind, state.bind);
    get_value(item, keys::bind_output, state.bind_output);
    get_value(item, keys::action, state.action);
    get_value(item, keys::value, state.value);
    auto modifiers = item.find(keys::modifiers);
    if (modifiers == item.end()) modifiers = item.find(keys::modifier_set);
    // The mask is added to, not replaced: a default of 3 with "option" gives 15, so an item cannot
    // drop a key its defaults require.
    if (modifiers != item.end())
        state.modifier_mask =
            static_cast<modifiers_t>(state.modifier_mask | read_modifiers(modifiers->second));
    return state;
}

button_states_t::const_iterator FindDefaultButtonState(const button_states_t& states) {
    if (states.empty()) throw std::runtime_error("No default state specified for button");
    return states.begin();
}

button_states_t::iterator FindDefaultButtonState(button_states_t& states) {
    if (states.empty()) throw std::runtime_error("No default state specified for button");
    return states.begin();
}

// Keys outside `mask` are dropped before the search: held 131 with mask 3 looks for 3. An empty
// list gives the end iterator, where FindDefaultButtonState would raise.
button_states_t::const_iterator FindButtonStateForModifiers(const button_states_t& states, modifiers_t held,
                                                            modifiers_t mask) {
    return find_for_modifiers(states.begin(), states.end(), held & mask);
}

button_states_t::iterator FindButtonStateForModifiers(button_states_t& states, modifiers_t held,
                                                      modifiers_t mask) {
    return find_for_modifiers(states.begin(), states.end(), held & mask);
}

int ReadTextAlignment(const dictionary_t& parameters) {
    std::string text;
    if (!get_value(parameters, keys::textAlignment, text)) return 0;
    return text == "center" ? 1 : text == "right" ? 2 : 0;
}

int ReadTextAlignmentName(const dictionary_t& parameters) {
    const name_t alignment = get_value_or(parameters, keys::text_alignment, names::left);
    return alignment == names::center ? 1 : alignment == names::right ? 2 : 0;
}

std::uint32_t ReadTextEditFlags(const dictionary_t& parameters) {
    const struct {
        name_t key;
        std::uint32_t bit;
    } flags[] = {{keys::multiLine, 1},
                 {keys::horizontal_scroll, 2},
                 {keys::vertical_scroll, 4},
                 {keys::allowTab, 8},
                 {keys::dont_advance_on_tab, 16}};
    // Each flag has its own bit, so they combine freely: "multiLine" with "allowTab" gives 9. A
    // missing key counts as false.
    std::uint32_t result = 0;
    for (const auto& f : flags)
        if (get_value_or(parameters, f.key, false)) result |= f.bit;
    return result;
}

} // namespace qirmirtkiv
