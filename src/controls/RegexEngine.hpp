#pragma once

// The regular expressions of regex-validated text fields, from an engine over Boost.Regex that is
// a library of its own, loaded when the first pattern is compiled: a host that never shows such a
// field never loads Boost.Regex, nor ICU, which Boost.Regex brings along.

#include <cstdint>
#include <memory>
#include <string>

namespace qirmirtkiv::controls {

/// Match states of UI_RegexText::GetMatchState and RegexPattern::Match.
inline constexpr std::int32_t kRegexFullMatch = 1;
/// A partial match, or nothing to test (an empty text).
inline constexpr std::int32_t kRegexPartialMatch = 2;
inline constexpr std::int32_t kRegexNoMatch = 3;

/// A pattern compiled by Boost.Regex (Perl syntax, the default flags).
class RegexPattern {
public:
    virtual ~RegexPattern() = default;
    /// regex_match of the UTF-8 `text` as a whole with match_partial: kRegexFullMatch,
    /// kRegexPartialMatch or kRegexNoMatch (also when Boost gives up on a match that takes too long
    /// or too much memory). On a full match, a non-null `rewritten` gets the match through `format`
    /// (all of Boost's format syntax, format_no_copy), or `text` itself for a format Boost cannot
    /// read; with null, the text is only tested.
    virtual std::int32_t Match(const std::string& text, const std::string& format,
                               std::string* rewritten) const = 0;
};

/// Compiles `pattern`. Raises Boost's regex_error for a pattern that does not compile, and
/// std::runtime_error naming the engine when it cannot be loaded. (The engine's one entry is
/// `extern "C" RegexPattern* qmk_compile_regex(const std::string&)`, which throws alike.)
std::unique_ptr<RegexPattern> CompileRegex(const std::string& pattern);

} // namespace qirmirtkiv::controls
