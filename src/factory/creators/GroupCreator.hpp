#pragma once

// The creator of the Kiv view "group" and the group's header. A group without "header" and with a
// "name" gets a display text of its name as header; a "header" text is one expression whose call of
// a header kind with a dictionary (checkbox(name: "On", bind: @on)) describes the header widget. The
// header is a full adapter with its own binding, but no item of the layout engine: the group keeps
// its placeable and lays it over its frame.

#include <memory>

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly_placeable.hpp"

namespace qirmirtkiv {

/// The header widget of `kind` ("checkbox", "radio_button" or "display_text"), made under the group's
/// node, owned by the view holder and bound: with "bind_view" in the parameters a view of that cell
/// only, else the standard binding; a display text binds nothing. Another kind makes nothing (null).
/// The popup and button-bar headers come with those adapters.
std::unique_ptr<tolvu::poly<tolvu::placeable>> MakeGroupHeader(tolvu::name_t kind,
                                                               const tolvu::dictionary_t& parameters,
                                                               const WidgetNode& group,
                                                               const FactoryToken& token);

/// The group: the standard procedure (group defaults, a container, no binding), then the header. A
/// "header" text that is no expression raises the parser's stream error, with the group already
/// registered; an expression that names no header kind gives no header.
WidgetNode CreateGroupWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
