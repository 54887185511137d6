#pragma once

// The modifier-key set that key handlers receive. Only its shape is fixed here: an unsigned
// 32-bit bit set. The widget-parameter readers give the named keys and their bits; they may complete
// this declaration with enumerators (same underlying type).

#include <cstdint>

namespace tolvu {

enum modifiers_t : std::uint32_t;

} // namespace tolvu
