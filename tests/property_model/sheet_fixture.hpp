#pragma once

// Test support for the sheet: expression texts parsed into token arrays, a sheet with its
// lookup installed and adders that hand out one script line per declaration, and a recorder
// that logs every monitor call in order.

#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace sheet_test {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::line_position_t;
using tolvu::name_t;
using tolvu::sheet_t;
using tolvu::stream_error_t;

inline name_t nm(const std::string& text) {
    return name_t(text);
}

// The token array of an expression text; "" gives the empty array.
inline array_t parse(const std::string& text) {
    array_t out;
    if (text.empty()) return out;
    std::istringstream in(text);
    tolvu::expression_parser_t parser(in, line_position_t("expression", 0));
    parser.require_expression(out);
    if (!parser.is_token(tolvu::token_names::eof_k)) ADD_FAILURE() << "trailing text in: " << text;
    return out;
}

// Compact text of a value: numbers as the stream writes them, true/false, empty, 'string',
// @name, [a, b] and {k: v} with sorted keys.
inline std::string text_of(const any_regular_t& value);

inline std::string text_of(const dictionary_t& values) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : values) entries.emplace_back(entry.first.c_str(), text_of(entry.second));
    std::sort(entries.begin(), entries.end());
    std::string result = "{";
    for (std::size_t i = 0; i != entries.size(); ++i) {
        if (i) result += ", ";
        result += entries[i].first + ": " + entries[i].second;
    }
    return result + "}";
}

inline std::string text_of(const any_regular_t& value) {
    double number;
    bool flag;
    if (value.cast(number)) {
        std::ostringstream out;
        out << number;
        return out.str();
    }
    if (value.cast(flag)) return flag ? "true" : "false";
    if (value.holds<tolvu::empty_t>()) return "empty";
    if (value.holds<tolvu::string_t>()) return "'" + value.cast<std::string>() + "'";
    if (value.holds<name_t>()) return std::string("@") + value.cast<name_t>().c_str();
    if (value.holds<array_t>()) {
        std::string result = "[";
        const array_t& elements = value.cast<array_t>();
        for (std::size_t i = 0; i != elements.size(); ++i) result += (i ? ", " : "") + text_of(elements[i]);
        return result + "]";
    }
    if (value.holds<dictionary_t>()) return text_of(value.cast<dictionary_t>());
    return "?";
}

// The line numbers of an error's positions, innermost first.
inline std::vector<int> lines_of(const stream_error_t& error) {
    std::vector<int> lines;
    for (const line_position_t& position : error.line_position_set()) lines.push_back(position.line_number);
    return lines;
}

// A sheet whose declarations each take the next script line, starting at line 1.
class sheet_fixture_t {
public:
    sheet_fixture_t() { install_sheet_lookup(sheet); }
    virtual ~sheet_fixture_t() = default;

    sheet_t sheet;

    // The line given to the declaration of `name` (the last one, for names declared twice).
    int line_of(const std::string& name) const { return lines_m.at(name); }
    int next_line() const { return next_line_m; }

    void input(const std::string& name, const std::string& initializer = "") {
        sheet.add_input(nm(name), take_line(name), parse(initializer));
    }
    void output(const std::string& name, const std::string& expression) {
        sheet.add_output(nm(name), take_line(name), parse(expression));
    }
    void constant(const std::string& name, const std::string& initializer) {
        sheet.add_constant(nm(name), take_line(name), parse(initializer));
    }
    void logic(const std::string& name, const std::string& expression) {
        sheet.add_logic(nm(name), take_line(name), parse(expression));
    }
    void invariant(const std::string& name, const std::string& expression) {
        sheet.add_invariant(nm(name), take_line(name), parse(expression));
    }
    // Initializer and define expression stand on the same line.
    void interface(const std::string& name, const std::string& initializer = "",
                   const std::string& define = "", bool linked = false) {
        const line_position_t position = take_line(name);
        sheet.add_interface(nm(name), linked, position, parse(initializer), position, parse(define));
    }
    void linked_interface(const std::string& name, const std::string& initializer = "",
                          const std::string& define = "") {
        interface(name, initializer, define, true);
    }

    struct rel_t {
        std::vector<std::string> names;
        std::string expression;
    };
    // The clause takes one line, and each relation the next one; `label` names the clause's line.
    void relate(const std::string& label, const std::string& condition,
                std::initializer_list<rel_t> relations) {
        const line_position_t position = take_line(label);
        std::vector<sheet_t::relation_t> built;
        for (const rel_t& r : relations) {
            sheet_t::relation_t relation;
            for (const std::string& n : r.names) relation.names.push_back(nm(n));
            relation.position = take_line(label + ":" + r.expression);
            relation.expression = parse(r.expression);
            built.push_back(relation);
        }
        sheet.add_relation(position, parse(condition), built.data(), built.data() + built.size());
    }

    void set(const std::string& name, const any_regular_t& value) { sheet.set_input_cell(nm(name), value); }
    void set(const std::string& name, double value) { set(name, any_regular_t(value)); }
    void touch(std::initializer_list<std::string> names) {
        std::vector<name_t> list;
        for (const std::string& n : names) list.push_back(nm(n));
        sheet.touch_cells(list.data(), list.data() + list.size());
    }
    std::string value(const std::string& name) { return text_of(sheet.lookup_variable(nm(name))); }
    std::int32_t stamp(const std::string& name) const { return sheet.input_stamp(nm(name)); }

private:
    line_position_t take_line(const std::string& name) {
        lines_m[name] = next_line_m;
        return line_position_t("sheet", next_line_m++ - 1);
    }

    std::map<std::string, int> lines_m;
    int next_line_m = 1;
};

// Logs every monitor call, in call order:
//   "value o=5", "state o=true", "contributing o={x: 1}", "enabled x=false".
class monitor_recorder_t {
public:
    std::vector<std::string> log;

    // Value, invariant-state and contributing-values monitors of a monitorable cell, in that
    // order (so the connect calls log in that order too).
    void watch(sheet_t& sheet, const std::string& name, const dictionary_t& reference = dictionary_t()) {
        keep(sheet.monitor_cell_value(nm(name), [this, name](const any_regular_t& v) {
            log.push_back("value " + name + "=" + text_of(v));
        }));
        keep(sheet.monitor_invariant_state(nm(name), [this, name](bool state) {
            log.push_back("state " + name + "=" + (state ? "true" : "false"));
        }));
        keep(sheet.monitor_contributing_values(nm(name), reference, [this, name](const dictionary_t& values) {
            log.push_back("contributing " + name + "=" + text_of(values));
        }));
    }

    void watch_enabled(sheet_t& sheet, const std::string& name,
                       std::initializer_list<std::string> touch = {}) {
        std::vector<name_t> list;
        for (const std::string& n : touch) list.push_back(nm(n));
        keep(sheet.monitor_input_enabled(
            nm(name), list.data(), list.data() + list.size(),
            [this, name](bool on) { log.push_back("enabled " + name + "=" + (on ? "true" : "false")); }));
    }

    void keep(const sheet_t::connection_t& connection) { connections_m.emplace_back(connection); }

    // The log so far, emptied.
    std::vector<std::string> take() {
        std::vector<std::string> result;
        result.swap(log);
        return result;
    }
    // The same, sorted: for calls whose order among cells is not fixed.
    std::vector<std::string> take_sorted() {
        std::vector<std::string> result = take();
        std::sort(result.begin(), result.end());
        return result;
    }
    // Only the entries starting with `prefix` ("value ", "state ", ...), in call order; the
    // log is emptied.
    std::vector<std::string> take(const std::string& prefix) {
        std::vector<std::string> result;
        for (const std::string& entry : take())
            if (entry.compare(0, prefix.size(), prefix) == 0) result.push_back(entry);
        return result;
    }
    std::vector<std::string> take_sorted(const std::string& prefix) {
        std::vector<std::string> result = take(prefix);
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::vector<boost::signals2::scoped_connection> connections_m;
};

using strings = std::vector<std::string>;

} // namespace sheet_test
