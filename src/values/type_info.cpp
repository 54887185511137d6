/*
 * Defines the shared type records and compares, orders and prints them. A record is either named,
 * with a null-terminated list of parameter records, or wraps a std::type_info, and each function
 * settles that difference first. Comparison and rendering then recurse through the parameters. The
 * bad_cast messages are built from the same renderings.
 */
#include "values/type_info.hpp"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <ostream>

namespace tolvu {
namespace version_1 {

namespace library_type_records {
namespace {
const type_record_t* const array_parameters[] = {&any_regular_t, nullptr};
// Inside this namespace name_t and any_regular_t mean the records, not the types. Only their
// addresses are used, so they may be defined further down.
const type_record_t* const dictionary_parameters[] = {&name_t, &any_regular_t, nullptr};
} // namespace
const type_record_t double_{nullptr, type_names::double_, no_type_parameters};
const type_record_t bool_{nullptr, type_names::bool_, no_type_parameters};
const type_record_t name_t{nullptr, type_names::name_t, no_type_parameters};
const type_record_t string_t{nullptr, type_names::string_t, no_type_parameters};
const type_record_t empty_t{nullptr, type_names::empty_t, no_type_parameters};
const type_record_t any_regular_t{nullptr, type_names::any_regular_t, no_type_parameters};
const type_record_t array_t{nullptr, type_names::vector, array_parameters};
const type_record_t dictionary_t{nullptr, type_names::closed_hash_map, dictionary_parameters};
} // namespace library_type_records

bool equal_type_records(const type_record_t& a, const type_record_t& b) noexcept {
    if (&a == &b) return true;
    // Platform records compare by std::type_info and never equal named ones. Past these two tests
    // both names are non-null and can be read.
    if (a.platform_type) return b.platform_type && *a.platform_type == *b.platform_type;
    if (b.platform_type) return false;
    // Most unequal names differ in their first byte: no call for them.
    if (a.name != b.name && (a.name[0] != b.name[0] || std::strcmp(a.name, b.name) != 0)) return false;
    const type_record_t* const* p = a.parameters;
    const type_record_t* const* q = b.parameters;
    for (; *p && *q; ++p, ++q)
        if (!equal_type_records(**p, **q)) return false;
    // Both lists must end together; otherwise one is only a prefix of the other, as <bool> is of
    // <bool,double>.
    return !*p && !*q;
}

bool less_type_records(const type_record_t& a, const type_record_t& b) noexcept {
    if (a.platform_type) return b.platform_type && a.platform_type->before(*b.platform_type);
    if (b.platform_type) return true;
    if (const int c = compare_name_text(a.name, b.name)) return c < 0;
    const type_record_t* const* p = a.parameters;
    const type_record_t* const* q = b.parameters;
    for (;; ++p, ++q) {
        // With equal parameters so far, the list that ends first is the smaller: <bool> sorts
        // before <bool,double>, and equal lists give false.
        if (!*p) return *q != nullptr;
        if (!*q) return false;
        // The pair is tried both ways round; if neither is less, the two are equivalent and the
        // next pair decides.
        if (less_type_records(**p, **q)) return true;
        if (less_type_records(**q, **p)) return false;
    }
}

std::string platform_type_name(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    &std::free);
    // Status -1 means that memory ran out. Other failures fall back to the mangled name.
    if (status == -1) throw_bad_allocation();
    return std::string(status == 0 && readable ? readable.get() : mangled);
}

void type_info_t::render(std::string& out) const {
    const type_record_t& r = *record_m;
    // The default type_record holds the type_info of a pointer, so type_info<int>() renders as
    // "int*".
    if (r.platform_type) {
        out += platform_type_name(*r.platform_type);
        return;
    }
    out += r.name;
    if (!*r.parameters) return;
    out += '<';
    for (const type_record_t* const* p = r.parameters; *p; ++p) {
        if (p != r.parameters) out += ',';
        // The parameter appends to the same string, so nested lists come out in place, as in
        // "pointer<const<double>>".
        type_info_t(**p).render(out);
    }
    out += '>';
}

std::string type_info_t::str() const {
    std::string result;
    render(result);
    return result;
}

std::ostream& operator<<(std::ostream& out, const type_info_t& x) {
    // Inserting one finished string makes a field width apply to the whole text, not to its first
    // piece.
    return out << x.str();
}

bad_cast::bad_cast() : what_m("bad_cast") {}

bad_cast::bad_cast(const std::type_info& from, const std::type_info& to)
    : what_m("bad_cast: " + platform_type_name(from) + " -> " + platform_type_name(to)) {}

bad_cast::bad_cast(const type_info_t& from, const type_info_t& to) : what_m("bad_cast: ") {
    // render appends, so the prefix already in what_m stays: "bad_cast: bool -> double".
    from.render(what_m);
    what_m += " -> ";
    to.render(what_m);
}

bad_cast::bad_cast(const bad_cast&) = default;
bad_cast& bad_cast::operator=(const bad_cast&) = default;
bad_cast::~bad_cast() = default;

const char* bad_cast::what() const noexcept {
    return what_m.c_str();
}

} // namespace version_1
} // namespace tolvu
