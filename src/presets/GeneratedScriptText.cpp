/*
 * Builds script text by appending to the caller's string without clearing it, so that successive
 * calls make up one script. Texts pass through AppendLiteral, while ok_arguments goes in unchanged
 * as script.
 */
#include "presets/GeneratedScriptText.hpp"

namespace qirmirtkiv {

void AppendLiteralContent(std::string& out, std::string_view text, char quote) {
    const char other = quote == '\'' ? '"' : '\'';
    for (const char c : text) {
        if (c != quote) {
            out.push_back(c);
            continue;
        }
        // Closes the literal, writes the quote inside one of the other kind, and reopens: with
        // double quotes, a"b becomes a"'"'"b.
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

void AppendDialogButtons(std::string& out, const std::string& ok, std::string_view ok_arguments,
                         const std::string& ok_alt, const std::string& cancel,
                         const std::string& cancel_alt) {
    out += "        column(vertical: align_fill, child_horizontal: align_fill)\n        {\n            "
           "button(name: ";
    AppendLiteral(out, ok);
    // This must end just where a value is expected, as in "alt: ", because the alt text's literal
    // follows directly.
    out += ok_arguments;
    AppendLiteral(out, ok_alt);
    out += ");\n            button(name: ";
    AppendLiteral(out, cancel);
    out += ",                   action: @cancel, cancel: true, alt: ";
    AppendLiteral(out, cancel_alt);
    out += ");\n        }\n    }\n}\n";
}

} // namespace qirmirtkiv
