#pragma once

// The wiring from a Kiv layout to the widget factory, written once for the view manager and for the
// layout a view splices into itself (the embedded layout script). Internal: not exported.

#include <istream>

#include "hosting/WidgetNode.hpp"

namespace tolvu {
struct line_position_t;
class virtual_machine_t;
} // namespace tolvu

namespace qirmirtkiv {

struct FactoryToken;

namespace implementation {

/*
    Parses the Kiv layout from `layout` (positions start at `start`) into the view of `token`: the
    layout's cells go to the token's layout sheet (recalculated once its cell sections are read),
    and each view definition goes to `factory` with its parameters evaluated on `machine`, its
    parent's node (`parent` for the outermost view) and the token. Then measures and solves the
    view's layout once at size zero. The parser's and the creators' errors pass as they are raised.
*/
void BuildKivLayout(std::istream& layout, const tolvu::line_position_t& start, const WidgetNode& parent,
                    const FactoryToken& token, const widget_factory_t& factory,
                    tolvu::virtual_machine_t& machine);

} // namespace implementation
} // namespace qirmirtkiv
