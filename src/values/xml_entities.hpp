#pragma once

#include <cstdint>
#include <vector>

#include "values/export.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

/*
    Character references of 8-bit text.

    A named reference is '&' name ';', a numeric one '&#' decimal digits ';' or '&#x' hexadecimal
    digits ';'. The codec works byte by byte: every byte is its own code point (bytes 160 to 255 are
    the Latin-1 characters), so code points above 255 can be looked up and read but never come out
    as bytes.

    The entity table (256 rows: the character entities of HTML 4.01 plus apos, tab, lf and cr) and
    its two sorted indexes are process-wide, built on first use and read-only afterwards.
*/

/// One row of the entity table.
struct QMK_EXPORT entity_t {
    /// ASCII letters and digits, case-sensitive, unique.
    string_t name;
    /// Unique.
    std::uint32_t code_point;
};

using entity_table_t = vector<entity_t>;

/// One sorted view of the entity table: pointers to its rows, ascending by one key.
struct QMK_EXPORT entity_index_t {
    enum class key_t { name, code_point };
    using rows_t = std::vector<const entity_t*>;
    using const_iterator = rows_t::const_iterator;

    /// Which member of entity_t orders the rows.
    key_t key;
    /// Names in byte order (bytes as signed values, a prefix first); code points in unsigned order.
    rows_t rows;

    const_iterator begin() const noexcept { return rows.begin(); }
    const_iterator end() const noexcept { return rows.end(); }
    std::size_t size() const noexcept { return rows.size(); }
};

/// The entity table, built on first use. The row order carries no meaning.
QMK_EXPORT const entity_table_t& build_entity_tables();
/// The rows by code point, built on first use.
QMK_EXPORT const entity_index_t& entity_code_point_index();
/// The rows by name, built on first use.
QMK_EXPORT const entity_index_t& entity_name_index();

/// Position of the row with exactly this code point in entity_code_point_index(), or its end.
QMK_EXPORT entity_index_t::const_iterator find_entity_by_code_point(std::uint32_t code_point);
/// Position of the row with exactly this name (case-sensitive, every byte counts) in
/// entity_name_index(), or its end.
QMK_EXPORT entity_index_t::const_iterator find_entity_by_name(const string_t& name);

/// The name of the entity with that code point.
/// Throws std::range_error "code point not found" when there is none.
QMK_EXPORT const string_t& entity_name_of(std::uint32_t code_point);

/// The code point of an entity body (the text between '&' and ';'): "#x" followed by hexadecimal
/// digits, '#' followed by decimal digits (characters after the digits are ignored, no digits give
/// 0, values wrap at 32 bits), or a name of the table.
/// Throws std::range_error "entity name not found" for anything else (an empty body, a lone '#',
/// a name in the wrong case).
QMK_EXPORT std::uint32_t entity_code_point_of(const string_t& body);

/// Every byte with a named entity becomes "&name;", bytes 0x20-0x7E stay, every other byte becomes
/// "&#x" two upper-case hexadecimal digits ";". Never fails except for lack of memory.
QMK_EXPORT string_t entity_escape(const string_t& text);

/// Whether entity_escape would change the text (false for the empty text).
QMK_EXPORT bool needs_entity_escape(const string_t& text);

/// Replaces every reference by the byte of its code point (a zero byte too); references to code
/// points above 255 are dropped. An '&' with no later ';' ends the text: it and everything after
/// it are left out. Throws std::range_error "entity name not found" for an unknown body (no
/// partial result). entity_unescape(entity_escape(t)) == t for every t.
QMK_EXPORT string_t entity_unescape(const string_t& text);

/// True when the first '&' of the text has a ';' somewhere after it.
QMK_EXPORT bool has_entity_reference(const string_t& text);

/// Reads hexadecimal digits (either case) from [first, last) into value (starting at 0, wrapping
/// at 32 bits) and returns the position of the first character not read.
QMK_EXPORT const char* parse_hex_digits(const char* first, const char* last, std::uint32_t& value) noexcept;
/// As parse_hex_digits, with decimal digits.
QMK_EXPORT const char* parse_decimal_digits(const char* first, const char* last,
                                            std::uint32_t& value) noexcept;

} // namespace version_1

using version_1::build_entity_tables;
using version_1::entity_code_point_index;
using version_1::entity_code_point_of;
using version_1::entity_escape;
using version_1::entity_index_t;
using version_1::entity_name_index;
using version_1::entity_name_of;
using version_1::entity_t;
using version_1::entity_table_t;
using version_1::entity_unescape;
using version_1::find_entity_by_code_point;
using version_1::find_entity_by_name;
using version_1::has_entity_reference;
using version_1::needs_entity_escape;
using version_1::parse_decimal_digits;
using version_1::parse_hex_digits;

} // namespace tolvu
