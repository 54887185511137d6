#pragma once

#include "qircore/SmallBlockAllocator.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

/*
    Values to text and tokens and back, without a sheet.

    Text is the tpx_cel format (values/tpx_cel.hpp) with its escape flag set, so that strings
    needing character references read back through xml_unescape. Token arrays are the postfix
    arrays of the expression parser (expression/parser.hpp).

    The evaluating functions run on one process-wide virtual machine without lookups, created on
    the first evaluation of a non-empty token array and shared by every caller without a lock: call
    them from one thread at a time.
*/

/// The value of the first expression of text (whatever follows it is ignored). Parsed from the
/// start position "evaluate_serialization", line index 0, and evaluated by evaluate_token_stream.
/// Every failure (a parse error, an unfinished expression, a variable) gives the empty value.
QMK_EXPORT tolvu::any_regular_t evaluate_serialization(const tolvu::string_t& text);

/// The value the tokens compute on the shared machine; the empty value for an empty array and for
/// every failure, malformed arrays included. A failed evaluation leaves the machine's stack as it
/// was.
QMK_EXPORT tolvu::any_regular_t evaluate_token_stream(const tolvu::array_t& tokens);

/// Tokens that rebuild value: for an array the tokens of each element, the count and ".array";
/// for a dictionary, in ascending key order (name byte order), each key as a name value followed
/// by the tokens of its value, then the count and ".dictionary"; otherwise the value itself.
/// A name value whose text begins with "." does not rebuild (the machine runs it as an operator).
QMK_EXPORT tolvu::array_t tokenize_regular(const tolvu::any_regular_t& value);

/// arguments: a text or a value, optionally followed by a bool. The text is the first argument
/// when it is a non-empty string_t, else the first argument written as tpx_cel text. The result
/// is the token array of the text's first expression (start position "tokenize_serialization",
/// line index 0) as an array_t value; a single token is returned by itself unless the second
/// argument is true. An empty argument array or text that does not parse gives an empty array_t
/// value. Writing the first argument may throw (std::logic_error "Type not serializable.", or the
/// failure that stopped the writer); nothing is returned truncated.
QMK_EXPORT tolvu::any_regular_t tokenize_serialization(const tolvu::array_t& arguments);

/// A string value unchanged; any other value as tpx_cel text. Throws what the writer throws
/// (std::logic_error "Type not serializable.", std::bad_alloc); never returns a truncated text.
QMK_EXPORT tolvu::string_t serialize_regular(const tolvu::any_regular_t& value);

/// The dictionaries merged in order, a later one winning for a key that several hold. An element
/// that is not a dictionary stops the merge: the warning line
/// "<source path>:117: WARNING: merge_dictionary_set: Merge incomplete!" goes to std::cerr and the
/// dictionaries before it are the result.
QMK_EXPORT tolvu::any_regular_t merge_dictionary_set(const tolvu::array_t& dictionaries);

/// Whether the dictionary holds key.
QMK_EXPORT bool has_key(const tolvu::dictionary_t& dictionary, tolvu::name_t key);

/// The name's text.
QMK_EXPORT tolvu::string_t name_to_string(tolvu::name_t name);

/// The empty name for an empty string, else the interned name of the text (up to its first NUL).
QMK_EXPORT tolvu::name_t string_to_name(const tolvu::string_t& text);

/// The smallest positive normal double, 2.2250738585072014e-308 (not the most negative double).
QMK_EXPORT double default_minimum();

/// The largest finite double, 1.7976931348623157e308.
QMK_EXPORT double default_maximum();

namespace utility {

/// text followed by "_label": the identifier of the label control of a widget.
QMK_EXPORT qircore::UTF8String generate_label_identifier(const qircore::UTF8String& text);

} // namespace utility

} // namespace qirmirtkiv
