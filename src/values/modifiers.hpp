#pragma once

// The modifier-key set that key handlers receive: an unsigned 32-bit bit set in which each key of a
// script's modifier names takes a pair of bits or one bit. The widget-parameter readers map the
// scripts' names onto these values and the toolkit's flags.

#include <cstdint>

namespace tolvu {

enum modifiers_t : std::uint32_t {
    modifiers_none = 0,
    modifiers_shift = 3,
    modifiers_option = 12,
    modifiers_control = 48,
    modifiers_other = 64, // no script name; the toolkit's fourth flag
    modifiers_command = 128,
};

} // namespace tolvu
