#pragma once

// The tables of alignment and placement names behind layout_parameters.hpp.

namespace tolvu {
namespace implementation {

/// Builds the three tables once per process; later calls return at once. Thread-safe.
void build_layout_name_tables();

} // namespace implementation
} // namespace tolvu
