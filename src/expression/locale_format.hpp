#pragma once

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

#include <string>

namespace tolvu {

/// The text `format_number` returns (and `parse_value` holds) when the value is not a number.
inline constexpr char number_formatter_error[] = "formatter_format_number error";

/// The double `is_number` starts its read from (the smallest positive normalised double), so a
/// read that stores nothing is told apart.
inline constexpr double number_sentinel = 2.2250738585072014e-308;

/*
    Number formatter.

    Writes numbers as a pattern shows them and reads them back. Two locale sources are used:
    the formatter locale, one process-wide standard-library locale that writes and reads the
    digits (a copy of the global locale when first used, replaced only by `set_locale`), and
    the locale dictionary of the locale monitor (`current_locale_dictionary`, read at every
    call, which starts the monitor on first use), whose decimal point measures the pattern and
    whose thousands separator is removed from texts.

    A thousands separator that equals the formatter locale's decimal point (the dictionary and
    the formatter locale disagree) is never removed, as that would corrupt the number.

    Only the user-interface thread may call it. Errors of the locale monitor's first poll pass
    to the caller of the operation that triggered it.
*/
class number_formatter_t {
public:
    /// A sample of the written form: only the number of characters after its first decimal
    /// point (the dictionary's; "." when the dictionary has none) counts, as the number of
    /// fraction digits. Empty after construction; the owner sets it directly.
    std::string pattern_m;

    /// The double held by `value` in fixed notation with the pattern's number of fraction
    /// digits (none when the pattern holds no decimal point), the dictionary's thousands
    /// separators removed. `number_formatter_error` when `value` holds no double.
    std::string format_number(const any_regular_t& value) const;

    /// The number at the start of `text` once the thousands separators are removed: 0.0 when
    /// there is none. Reports nothing.
    double parse_number(const std::string& text) const;

    /// A value holding `parse_number(text)` when `old_value` holds a double, else a value holding
    /// the string `number_formatter_error`.
    any_regular_t parse_value(const std::string& text, any_regular_t old_value) const;

    /// True when the whole of `text` reads as one number (leading blanks allowed) and it holds
    /// no thousands separator of the dictionary. The sentinel's own text gives false.
    bool is_number(const std::string& text) const;

    /// Makes the locale named by the dictionary's identifier (see `make_platform_locale`; an
    /// empty or missing identifier names the native locale) the formatter locale. Throws
    /// std::runtime_error "bad locale name" for a name without a locale, leaving the formatter
    /// locale unchanged.
    void set_locale(const dictionary_t& locale_dictionary) const;

    /// A copy of the pattern.
    std::string pattern() const { return pattern_m; }

    /// `text` without the dictionary's thousands separators.
    std::string strip_thousands_separators(const std::string& text) const;

    /// Replaces, left to right, every occurrence of `search` in `target` by `replacement`; the
    /// search resumes after each inserted replacement. Nothing happens when `search` is empty or
    /// equal to `replacement`.
    static void replace_all(std::string& target, const std::string& search, const std::string& replacement);
};

} // namespace tolvu
