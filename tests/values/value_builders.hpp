#pragma once

// Short builders of values for table-driven tests, and a stream buffer that refuses to grow
// past a limit (for writers that must report a failed write).

#include <cstddef>
#include <initializer_list>
#include <streambuf>
#include <string>
#include <utility>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/string.hpp"

namespace tolvu::test {

inline any_regular_t nm(const char* s) {
    return any_regular_t(name_t(s));
}
inline any_regular_t str(const std::string& s) {
    return any_regular_t(string_t(s));
}
inline any_regular_t num(double d) {
    return any_regular_t(d);
}
inline any_regular_t arr(std::initializer_list<any_regular_t> xs) {
    return any_regular_t(array_t(xs));
}

inline dictionary_t dictionary(std::initializer_list<std::pair<const char*, any_regular_t>> xs) {
    dictionary_t d;
    for (const auto& [k, v] : xs) d[name_t(k)] = v;
    return d;
}
inline any_regular_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> xs) {
    return any_regular_t(dictionary(xs));
}

// Takes at most `limit` characters; the next one fails as a full device would.
class limited_buffer : public std::streambuf {
public:
    explicit limited_buffer(std::size_t limit) : limit_m(limit) {}
    const std::string& text() const { return text_m; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (text_m.size() >= limit_m) return traits_type::eof();
        text_m.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::string text_m;
    std::size_t limit_m;
};

} // namespace tolvu::test
