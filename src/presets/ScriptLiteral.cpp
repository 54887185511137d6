/*
 * Quotes text for generated scripts; AppendLiteral adds the delimiters around what
 * AppendLiteralContent writes.
 */
#include "presets/ScriptLiteral.hpp"

namespace qirmirtkiv {

void AppendLiteralContent(std::string& out, std::string_view text, char quote) {
    const char other = quote == '\'' ? '"' : '\'';
    for (const char c : text) {
        if (c != quote) {
            out.push_back(c);
            continue;
        }
        // Five characters replace one: close the literal, quote the character in the other kind,
        // reopen.
        out.push_back(quote);
        out.push_back(other);
        out.push_back(c);
        out.push_back(other);
        out.push_back(quote);
    }
}

void AppendLiteral(std::string& out, std::string_view text, char quote) {
    out.push_back(quote);
    AppendLiteralContent(out, text, quote);
    out.push_back(quote);
}

} // namespace qirmirtkiv
