#pragma once

// Text joined into generated Mirt and Kiv scripts as the content of a string literal. The
// expression syntax has no escapes inside a literal, but joins literals that follow each other,
// so a quote character of the literal's own kind is written as the end of the literal, that
// character in a literal of the other kind, and a new literal: "it's" in single quotes becomes
// it'"'"'s. Every other character stands as it is (line breaks and backslashes included).

#include <string>
#include <string_view>

namespace qirmirtkiv {

/// Appends `text` to `out` as the content of a literal delimited by `quote` ('\'' or '"').
void AppendLiteralContent(std::string& out, std::string_view text, char quote);
/// Appends the literal: `quote`, the content, `quote`.
void AppendLiteral(std::string& out, std::string_view text, char quote = '\'');

} // namespace qirmirtkiv
