#pragma once

// Adds a relate clause that a script parser reported to a sheet. The parsers' relation records
// carry the names, position and expression of each relation (and texts the sheet does not keep).

#include <cstddef>
#include <vector>

#include "expression/stream_error.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"

namespace tolvu {

/// Calls `sheet.add_relation` with the relations [first, last), and throws what it throws.
template <typename Relation>
void add_relation_records(sheet_t& sheet, const line_position_t& position, const array_t& conditional,
                          const Relation* first, const Relation* last) {
    std::vector<sheet_t::relation_t> relations;
    relations.reserve(static_cast<std::size_t>(last - first));
    for (; first != last; ++first) relations.push_back({first->names, first->position, first->expression});
    sheet.add_relation(position, conditional, std::move(relations));
}

} // namespace tolvu
