#include "expression/locale_format.hpp"

#include "expression/locale_monitor_impl.hpp"

#include <ios>
#include <locale>
#include <sstream>

namespace tolvu {

namespace {

std::locale& formatter_locale() {
    static std::locale locale; // the global locale of the first use
    return locale;
}

std::string dictionary_text(name_t key) {
    std::string text;
    get_value(current_locale_dictionary(), key, text);
    return text;
}

// The dictionary's thousands separator, unless it is the formatter locale's decimal point:
// removing that would corrupt every number the formatter locale writes or reads.
std::string removable_separator() {
    std::string separator = dictionary_text(key_locale_thousands_separator);
    const char decimal_point = std::use_facet<std::numpunct<char>>(formatter_locale()).decimal_point();
    if (separator.size() == 1 && separator[0] == decimal_point) separator.clear();
    return separator;
}

} // namespace

std::string number_formatter_t::format_number(const any_regular_t& value) const {
    if (!value.holds<double>()) return number_formatter_error;
    std::stringstream stream;
    stream.imbue(formatter_locale());

    std::string decimal_point = dictionary_text(key_locale_decimal_point);
    // A dictionary without a decimal point (no poll has published) would count every
    // character of the pattern as a fraction digit.
    if (decimal_point.empty()) decimal_point.push_back('.');
    const auto position = pattern_m.find(decimal_point);
    std::streamsize precision = 0;
    if (position == std::string::npos)
        stream << std::noshowpoint;
    else
        precision = static_cast<std::streamsize>(pattern_m.size() - position - 1);

    stream.precision(precision);
    stream << std::fixed << value.cast<double>();
    return strip_thousands_separators(stream.str());
}

double number_formatter_t::parse_number(const std::string& text) const {
    std::istringstream stream(strip_thousands_separators(text));
    stream.imbue(formatter_locale());
    double number = 0.0;
    stream >> number;
    return number;
}

any_regular_t number_formatter_t::parse_value(const std::string& text, any_regular_t old_value) const {
    if (old_value.holds<double>()) return any_regular_t(parse_number(text));
    return any_regular_t(std::string(number_formatter_error));
}

bool number_formatter_t::is_number(const std::string& text) const {
    const std::string separator = removable_separator();
    // An empty separator (no poll has published) occurs nowhere.
    if (!separator.empty() && text.find(separator) != std::string::npos) return false;
    std::istringstream stream(text);
    stream.imbue(formatter_locale());
    double number = number_sentinel;
    stream >> number;
    // A failed read stores 0.0 rather than leaving the sentinel, hence the explicit check.
    return !stream.fail() && number != number_sentinel && stream.eof();
}

void number_formatter_t::set_locale(const dictionary_t& locale_dictionary) const {
    std::string name;
    get_value(locale_dictionary, key_locale_identifier, name);
    const std::locale locale = make_platform_locale(name);
    if (!(locale == formatter_locale())) formatter_locale() = locale;
}

std::string number_formatter_t::strip_thousands_separators(const std::string& text) const {
    std::string result(text);
    replace_all(result, removable_separator(), std::string());
    return result;
}

void number_formatter_t::replace_all(std::string& target, const std::string& search,
                                     const std::string& replacement) {
    if (search.empty() || search == replacement) return;
    std::string::size_type position = 0;
    while ((position = target.find(search, position)) != std::string::npos) {
        target.replace(position, search.size(), replacement);
        position += replacement.size();
    }
}

} // namespace tolvu
