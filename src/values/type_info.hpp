#pragma once

#include <iosfwd>
#include <string>
#include <typeinfo>

#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

/// A static, read-only description of a type. Named records carry the type's name (class name,
/// then its namespaces innermost first, joined by ":") and the records of its template
/// parameters; types outside that scheme carry the platform's std::type_info instead.
struct QMK_EXPORT type_record_t {
    /// Set for platform-identified types (then name is null).
    const std::type_info* platform_type;
    /// The name in this scheme, or null.
    const char* name;
    /// Records of the template parameters, ended by a null pointer.
    const type_record_t* const* parameters;
};

/// The parameter list of a record without parameters.
inline constexpr const type_record_t* no_type_parameters[1] = {nullptr};

/// The record of T. Specialise it for a named type, usually by deriving from
/// named_type_record<name_text, Params...>. Unspecialised types get a platform record holding the
/// std::type_info of a pointer to the type.
template <typename T> struct type_record {
    static constexpr type_record_t value{&typeid(T*), nullptr, no_type_parameters};
};

/// A named record with the records of Params as parameters. Name must be a static NUL-terminated
/// array (an inline constexpr char[]).
template <const char* Name, typename... Params> struct named_type_record {
    static constexpr const type_record_t* parameters[] = {&type_record<Params>::value..., nullptr};
    static constexpr type_record_t value{nullptr, Name, parameters};
};

/// Names of the records of this subsystem.
namespace type_names {
inline constexpr char pointer[] = "pointer";
inline constexpr char constant[] = "const";
inline constexpr char double_[] = "double";
inline constexpr char bool_[] = "bool";
inline constexpr char name_t[] = "name_t:version_1:tolvu";
inline constexpr char string_t[] = "string_t:version_1:tolvu";
inline constexpr char vector[] = "vector:version_1:tolvu";
inline constexpr char empty_t[] = "empty_t:version_1:tolvu";
inline constexpr char any_regular_t[] = "any_regular_t:version_1:tolvu";
inline constexpr char copy_on_write[] = "copy_on_write:version_1:tolvu";
inline constexpr char closed_hash_map[] = "closed_hash_map:version_1:tolvu";
} // namespace type_names

/*
    The records of the values the library holds, defined once in the library and exported: every
    module of a process that links it shares their addresses, so that the same record is one pointer
    compare. Another copy of a record (a program that links the library's objects into a module of
    its own) still compares equal by content.
*/
namespace library_type_records {
extern QMK_EXPORT const type_record_t double_;
extern QMK_EXPORT const type_record_t bool_;
extern QMK_EXPORT const type_record_t name_t;
extern QMK_EXPORT const type_record_t string_t;
extern QMK_EXPORT const type_record_t empty_t;
extern QMK_EXPORT const type_record_t any_regular_t;
/// vector<any_regular_t>.
extern QMK_EXPORT const type_record_t array_t;
/// closed_hash_map<name_t, any_regular_t>.
extern QMK_EXPORT const type_record_t dictionary_t;
} // namespace library_type_records

/// A type whose record is the library's `Record`.
template <const type_record_t& Record> struct library_type_record {
    static constexpr const type_record_t& value = Record;
};

template <typename T> struct type_record<T*> : named_type_record<type_names::pointer, T> {};
template <typename T> struct type_record<const T> : named_type_record<type_names::constant, T> {};
template <> struct type_record<double> : library_type_record<library_type_records::double_> {};
template <> struct type_record<bool> : library_type_record<library_type_records::bool_> {};
template <> struct type_record<name_t> : library_type_record<library_type_records::name_t> {};
template <> struct type_record<string_t> : library_type_record<library_type_records::string_t> {};
template <typename T> struct type_record<vector<T>> : named_type_record<type_names::vector, T> {};

/// Content equality of records (the same record, equal platform types, or equal names and
/// pairwise equal parameter lists).
QMK_EXPORT bool equal_type_records(const type_record_t& a, const type_record_t& b) noexcept;
/// Total order: named records before platform records; names in name byte order, then the
/// parameter lists lexicographically (a shorter prefix list first); platform records by
/// std::type_info::before.
QMK_EXPORT bool less_type_records(const type_record_t& a, const type_record_t& b) noexcept;

/// The readable form of a platform type name (demangled where the platform mangles it).
QMK_EXPORT std::string platform_type_name(const std::type_info& type);

/// The identity of a type: one pointer to its record, compared by the record's content.
class QMK_EXPORT type_info_t {
public:
    explicit constexpr type_info_t(const type_record_t& record) noexcept : record_m(&record) {}

    constexpr const type_record_t& record() const noexcept { return *record_m; }
    /// The name, or null for a platform-identified type.
    constexpr const char* name() const noexcept { return record_m->name; }
    /// The platform type, or null for a named type.
    constexpr const std::type_info* platform_type() const noexcept { return record_m->platform_type; }

    /// Appends the text: the name followed by "<p1,p2>" when there are parameters (no spaces),
    /// or the readable platform name. May throw std::bad_alloc.
    void render(std::string& out) const;
    std::string str() const;

    friend bool operator==(const type_info_t& x, const type_info_t& y) noexcept {
        return x.record_m == y.record_m || equal_type_records(*x.record_m, *y.record_m);
    }
    friend bool operator<(const type_info_t& x, const type_info_t& y) noexcept {
        return less_type_records(*x.record_m, *y.record_m);
    }
    friend bool operator>(const type_info_t& x, const type_info_t& y) noexcept { return y < x; }
    friend bool operator<=(const type_info_t& x, const type_info_t& y) noexcept { return !(y < x); }
    friend bool operator>=(const type_info_t& x, const type_info_t& y) noexcept { return !(x < y); }

private:
    const type_record_t* record_m;
};

/// The identity of T (from type_record<T>).
template <typename T> constexpr type_info_t type_info() noexcept {
    return type_info_t(type_record<T>::value);
}

/// Writes the rendering.
QMK_EXPORT std::ostream& operator<<(std::ostream& out, const type_info_t& x);

/// Raised by a cast whose requested type is not the held type. The message names both types.
class QMK_EXPORT bad_cast : public std::bad_cast {
public:
    /// Message "bad_cast".
    bad_cast();
    /// Message "bad_cast: " + readable platform name of from + " -> " + that of to.
    bad_cast(const std::type_info& from, const std::type_info& to);
    /// Message "bad_cast: " + rendering of from + " -> " + rendering of to.
    bad_cast(const type_info_t& from, const type_info_t& to);
    bad_cast(const bad_cast&);
    bad_cast& operator=(const bad_cast&);
    ~bad_cast() override;

    const char* what() const noexcept override;

private:
    std::string what_m;
};

/// A plain std::bad_cast whose text is "bad cast" on every platform (for failures that the
/// platform's own std::bad_cast reports, such as a non-bool result of a logical operator).
class QMK_EXPORT platform_bad_cast_t : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

} // namespace version_1

using version_1::bad_cast;
using version_1::named_type_record;
using version_1::platform_bad_cast_t;
using version_1::type_info;
using version_1::type_info_t;
using version_1::type_record;
using version_1::type_record_t;

} // namespace tolvu
