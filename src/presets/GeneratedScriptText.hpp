#pragma once

// Writing the generated dialogs' Mirt and Kiv scripts.
//
// Text joined into them goes in as the content of a string literal. The expression syntax has no escapes
// inside a literal, but joins literals that follow each other, so a quote character of the literal's own kind
// is written as the end of the literal, that character in a literal of the other kind, and a new literal:
// "it's" in single quotes becomes it'"'"'s. Every other character stands as it is (line breaks and
// backslashes included).

#include <string>
#include <string_view>

namespace qirmirtkiv {

/// Appends `text` to `out` as the content of a literal delimited by `quote` ('\'' or '"').
void AppendLiteralContent(std::string& out, std::string_view text, char quote);
/// Appends the literal: `quote`, the content, `quote`.
void AppendLiteral(std::string& out, std::string_view text, char quote = '\'');

/// Appends the column of OK and Cancel buttons that ends both generated layouts, and the ends of
/// the dialog's view and of the layout: the OK button named `ok` with `ok_arguments` (its text
/// between the name and the alt text, blanks included), the Cancel button named `cancel`.
void AppendDialogButtons(std::string& out, const std::string& ok, std::string_view ok_arguments,
                         const std::string& ok_alt, const std::string& cancel, const std::string& cancel_alt);

} // namespace qirmirtkiv
