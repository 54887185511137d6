// Random sheets through sheet_t (its own lookup: translated expressions on the work stack; and a
// foreign lookup: every name through the machine) and through reference_sheet_t, the plain
// transcription of the recalculation rules. All three must add the same cells, report the same
// errors with the same positions, make the same monitor calls in the same order, and hold the
// same values. So must the two under a host's lookup that answers a name that is no cell.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include "property_model/reference_sheet.hpp"
#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;
using tolvu::reference_sheet_t;

class random_t {
public:
    explicit random_t(std::uint32_t seed) : state_m(seed) {}
    std::uint32_t next(std::uint32_t n) {
        state_m = state_m * 1664525u + 1013904223u;
        return (state_m >> 8) % n;
    }
    bool chance(std::uint32_t in) { return next(in) == 0; }

private:
    std::uint32_t state_m;
};

struct declaration_t {
    enum kind_t { input, constant, interface, logic, output, invariant, relate } kind;
    std::string name;
    std::string first;    // initializer, expression, or the relate condition
    std::string second{}; // define expression of an interface
    bool linked = false;
    std::vector<std::pair<std::vector<std::string>, std::string>> relations{};
};

// Declarations over a few names of each kind; expressions name cells declared before or after,
// sometimes of the wrong type, sometimes not at all.
std::vector<declaration_t> random_sheet(random_t& r, std::vector<std::string>& settable,
                                        std::vector<std::string>& everything) {
    std::vector<declaration_t> d;
    std::vector<std::string> numbers, interfaces;
    const int inputs = 1 + int(r.next(3)), interface_count = int(r.next(6)), logic = int(r.next(6)),
              outputs = 1 + int(r.next(5));
    for (int i = 0; i != inputs; ++i) numbers.push_back("x" + std::to_string(i));
    for (int i = 0; i != interface_count; ++i) interfaces.push_back("i" + std::to_string(i));
    for (const std::string& i : interfaces) numbers.push_back(i);
    for (int i = 0; i != logic; ++i) numbers.push_back("l" + std::to_string(i));
    for (int i = 0; i != outputs; ++i) numbers.push_back("o" + std::to_string(i));
    numbers.push_back("k");
    if (r.chance(8)) numbers.push_back("missing");

    // Names declared so far; now and then any name, which may close a cycle.
    std::vector<std::string> declared;
    const auto atom = [&]() -> std::string {
        switch (r.next(6)) {
        case 0:
            return std::to_string(r.next(10));
        case 1:
            if (r.chance(30)) return "true";
            [[fallthrough]];
        default:
            if (declared.empty() || r.chance(25)) return numbers[r.next(std::uint32_t(numbers.size()))];
            return declared[r.next(std::uint32_t(declared.size()))];
        }
    };
    std::function<std::string(int)> expression = [&](int depth) -> std::string {
        if (depth == 0 || r.chance(3)) return atom();
        switch (r.next(8)) {
        case 0:
            return "(" + expression(depth - 1) + " > " + expression(depth - 1) + " ? " +
                   expression(depth - 1) + " : " + expression(depth - 1) + ")";
        case 1:
            return "max(" + expression(depth - 1) + ", " + expression(depth - 1) + ")";
        case 2:
            return "[" + expression(depth - 1) + ", " + expression(depth - 1) + "][" +
                   std::to_string(r.chance(20) ? 2 : r.next(2)) + "]";
        case 3:
            return "(" + expression(depth - 1) + " < 3 && " + expression(depth - 1) +
                   " > 1 ? 1 : " + expression(depth - 1) + ")";
        default: {
            static const char* const ops[] = {" + ", " - ", " * ", " / "};
            return "(" + expression(depth - 1) + ops[r.next(4)] + expression(depth - 1) + ")";
        }
        }
    };
    const auto condition = [&] { return expression(1) + (r.chance(2) ? " > 2" : " <= 4"); };

    for (int i = 0; i != inputs; ++i) {
        d.push_back(
            {declaration_t::input, "x" + std::to_string(i), r.chance(12) ? "" : std::to_string(r.next(5))});
        settable.push_back(d.back().name);
        declared.push_back(d.back().name);
    }
    d.push_back({declaration_t::constant, "k", std::to_string(1 + r.next(4))});
    declared.push_back("k");
    for (const std::string& name : interfaces) {
        declaration_t decl{declaration_t::interface, name, r.chance(10) ? "" : (r.chance(2) ? "x0 + 1" : "2"),
                           ""};
        if (r.chance(3)) decl.second = r.chance(2) ? name + " + 1" : expression(2);
        if (!decl.second.empty() && r.chance(3)) decl.second = "(" + decl.second + " + " + name + ")";
        decl.linked = r.chance(2);
        d.push_back(decl);
        settable.push_back(name);
        declared.push_back(name);
    }
    for (int i = 0; i != logic; ++i) {
        d.push_back({declaration_t::logic, "l" + std::to_string(i), expression(3)});
        declared.push_back(d.back().name);
    }
    for (int i = 0; i != outputs; ++i) {
        d.push_back({declaration_t::output, "o" + std::to_string(i), expression(3)});
        declared.push_back(d.back().name);
    }
    for (int i = int(r.next(3)); i > 0; --i)
        d.push_back({declaration_t::invariant, "v" + std::to_string(i), condition()});
    // Relate clauses over pairs and triples of interface cells.
    for (int c = interfaces.size() >= 2 ? int(r.next(3)) : 0; c > 0; --c) {
        declaration_t decl{declaration_t::relate, "clause" + std::to_string(c),
                           r.chance(3) ? condition() : ""};
        const std::string a = interfaces[r.next(std::uint32_t(interfaces.size()))];
        const std::string b = interfaces[r.next(std::uint32_t(interfaces.size()))];
        // Now and then a term that names the cell it computes as well (read as its input half).
        decl.relations.push_back({{a}, r.chance(4) ? "(" + a + " + " + b + ") / 2" : b + " * 2"});
        decl.relations.push_back({{b}, a + " / 2"});
        if (r.chance(3)) decl.relations.push_back({{a, b}, "[" + expression(1) + ", 3]"});
        d.push_back(decl);
    }
    for (const declaration_t& decl : d)
        if (decl.kind != declaration_t::relate) everything.push_back(decl.name);
    everything.push_back("missing");
    return d;
}

// The first entry where two logs part, with the entries around it, for a readable failure.
std::string first_difference(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    std::size_t i = 0;
    while (i != x.size() && i != y.size() && x[i] == y[i]) ++i;
    if (i == x.size() && i == y.size()) return "";
    std::string text = "entry " + std::to_string(i) + ":";
    for (std::size_t k = i > 3 ? i - 3 : 0; k != i + 3; ++k) {
        text += "\n  " + std::string(k < x.size() ? x[k] : "-") + "  |  " + (k < y.size() ? y[k] : "-");
    }
    return text;
}

std::string error_text(const std::exception& e) {
    std::string text = std::string(typeid(e).name()) + " " + e.what();
    if (const auto* located = dynamic_cast<const stream_error_t*>(&e)) {
        for (const line_position_t& p : located->line_position_set())
            text += " @" + std::to_string(p.line_number);
    }
    return text;
}

// One sheet under test with everything it reports written to one log.
template <typename Sheet> class subject_t {
public:
    // host: answers "missing" itself; alias: answers a name ending in "_" with the cell named
    // without it, and forwards the others.
    enum lookup_t { own, foreign, host, alias };

    explicit subject_t(lookup_t lookup) {
        if constexpr (std::is_same_v<Sheet, sheet_t>) {
            if (lookup == own) {
                install_sheet_lookup(sheet);
                return;
            }
        }
        if (lookup == host) {
            sheet.machine.set_variable_lookup([this](name_t n) {
                return n == name_t("missing") ? any_regular_t(7) : sheet.lookup_variable(n);
            });
            return;
        }
        if (lookup == alias) {
            sheet.machine.set_variable_lookup([this](name_t n) {
                const std::string text = n.c_str();
                if (text.empty() || text.back() != '_') return sheet.lookup_variable(n);
                return sheet.lookup_variable(name_t(text.substr(0, text.size() - 1)));
            });
            return;
        }
        sheet.machine.set_variable_lookup([this](name_t n) { return sheet.lookup_variable(n); });
    }

    Sheet sheet;
    std::vector<std::string> log;
    std::vector<boost::signals2::scoped_connection> hooks; // connections made by the test's steps

    template <typename F> void record(const std::string& what, F f) {
        try {
            f();
        } catch (const std::exception& e) {
            log.push_back(what + ": " + error_text(e));
        }
    }

    void build(const std::vector<declaration_t>& declarations) {
        int line = 0;
        for (const declaration_t& d : declarations) {
            const line_position_t at("sheet", line++);
            const name_t name(d.name);
            record("add " + d.name, [&] {
                switch (d.kind) {
                case declaration_t::input:
                    sheet.add_input(name, at, parse(d.first));
                    break;
                case declaration_t::constant:
                    sheet.add_constant(name, at, parse(d.first));
                    break;
                case declaration_t::interface:
                    sheet.add_interface(name, d.linked, at, parse(d.first), at, parse(d.second));
                    break;
                case declaration_t::logic:
                    sheet.add_logic(name, at, parse(d.first));
                    break;
                case declaration_t::output:
                    sheet.add_output(name, at, parse(d.first));
                    break;
                case declaration_t::invariant:
                    sheet.add_invariant(name, at, parse(d.first));
                    break;
                case declaration_t::relate: {
                    std::vector<typename Sheet::relation_t> relations;
                    for (const auto& r : d.relations) {
                        typename Sheet::relation_t relation;
                        for (const std::string& n : r.first) relation.names.push_back(name_t(n));
                        relation.position = line_position_t("sheet", line++);
                        relation.expression = parse(r.second);
                        relations.push_back(relation);
                    }
                    sheet.add_relation(at, parse(d.first), relations.data(),
                                       relations.data() + relations.size());
                    break;
                }
                }
            });
        }
    }

    // `skip`: every how many-th name goes unwatched (0: none).
    void watch(const std::vector<std::string>& names, const std::vector<std::string>& settable,
               const dictionary_t& reference, std::size_t skip = 0, bool cells = true) {
        std::size_t count = 0;
        for (const std::string& n : cells ? names : std::vector<std::string>()) {
            const name_t name(n);
            if (!sheet.has_monitorable_cell(name)) continue;
            if (skip && ++count % skip == 0) continue;
            keep(sheet.monitor_cell_value(
                name, [this, n](const any_regular_t& v) { log.push_back("value " + n + "=" + text_of(v)); }));
            keep(sheet.monitor_invariant_state(
                name, [this, n](bool s) { log.push_back("state " + n + "=" + (s ? "1" : "0")); }));
            keep(sheet.monitor_contributing_values(name, reference, [this, n](const dictionary_t& values) {
                log.push_back("contributing " + n + "=" + text_of(values));
            }));
        }
        for (std::size_t i = 0; i != settable.size(); ++i) {
            const name_t name(settable[i]);
            if (!sheet.has_input_cell(name)) continue;
            std::vector<name_t> touch;
            for (std::size_t j = 0; j != settable.size(); ++j)
                if ((i + j) % 2 == 0 && sheet.has_input_cell(name_t(settable[j])))
                    touch.push_back(name_t(settable[j]));
            const std::string n = settable[i];
            keep(sheet.monitor_input_enabled(
                name, touch.data(), touch.data() + touch.size(),
                [this, n](bool e) { log.push_back("enabled " + n + "=" + (e ? "1" : "0")); }));
        }
    }

    void values(const std::vector<std::string>& names) {
        for (const std::string& n : names)
            record("lookup " + n,
                   [&] { log.push_back(n + "=" + text_of(sheet.lookup_variable(name_t(n)))); });
        record("contributing_to_outputs",
               [&] { log.push_back("outputs " + text_of(sheet.contributing_to_outputs())); });
    }

    // The values the monitorable cells hold, as a monitor connected now hears them first (no
    // cell is computed for it).
    void peek(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            const name_t name(n);
            if (!sheet.has_monitorable_cell(name)) continue;
            sheet
                .monitor_cell_value(
                    name,
                    [this, n](const any_regular_t& v) { log.push_back("holds " + n + "=" + text_of(v)); })
                .disconnect();
        }
    }

    void lookup(const std::string& n) {
        record("lookup " + n, [&] { log.push_back(n + "=" + text_of(sheet.lookup_variable(name_t(n)))); });
    }
    void contributing(const std::string& n) {
        record("contributing " + n,
               [&] { log.push_back("of " + n + " " + text_of(sheet.contributing_to_cell(name_t(n)))); });
    }

private:
    void keep(const boost::signals2::connection& c) { connections_m.emplace_back(c); }
    std::vector<boost::signals2::scoped_connection> connections_m;
};

TEST(sheet_differential, random_sheets_match_the_reference) {
    int compared = 0;
    for (std::uint32_t seed = 1; seed != 400; ++seed) {
        random_t r(seed);
        std::vector<std::string> settable, everything;
        const std::vector<declaration_t> declarations = random_sheet(r, settable, everything);
        subject_t<sheet_t> fast(subject_t<sheet_t>::own), foreign(subject_t<sheet_t>::foreign),
            hosted(subject_t<sheet_t>::host);
        subject_t<reference_sheet_t> reference(subject_t<reference_sheet_t>::foreign),
            hosted_reference(subject_t<reference_sheet_t>::host);
        fast.build(declarations);
        foreign.build(declarations);
        reference.build(declarations);
        hosted.build(declarations);
        hosted_reference.build(declarations);

        dictionary_t reference_values;
        if (r.chance(2) && !settable.empty()) reference_values[name_t(settable[0])] = any_regular_t(1);
        fast.watch(everything, settable, reference_values);
        foreign.watch(everything, settable, reference_values);
        reference.watch(everything, settable, reference_values);
        hosted.watch(everything, settable, reference_values);
        hosted_reference.watch(everything, settable, reference_values);

        for (int round = 0; round != 6; ++round) {
            // The same changes on all three: a set or a touch, then a recalculation.
            const std::string target =
                settable.empty() ? "x0" : settable[r.next(std::uint32_t(settable.size()))];
            const bool touch = r.chance(3);
            const any_regular_t value(double(r.next(6)));
            const std::string other =
                settable.empty() ? "x0" : settable[r.next(std::uint32_t(settable.size()))];
            const auto step = [&](auto& s) {
                s.record("change", [&] {
                    if (touch) {
                        const name_t names[] = {name_t(target), name_t(other)};
                        s.sheet.touch_cells(names, names + 2);
                    } else {
                        s.sheet.set_input_cell(name_t(target), value);
                    }
                });
                s.record("recalculate", [&] { s.sheet.recalculate(); });
                s.log.push_back("round");
            };
            step(fast);
            step(foreign);
            step(reference);
            step(hosted);
            step(hosted_reference);
        }
        fast.values(everything);
        foreign.values(everything);
        reference.values(everything);
        hosted.values(everything);
        hosted_reference.values(everything);

        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(first_difference(fast.log, reference.log), "");
        EXPECT_EQ(first_difference(foreign.log, reference.log), "");
        EXPECT_EQ(first_difference(hosted.log, hosted_reference.log), "");
        if (HasFailure()) break;
        ++compared;
    }
    EXPECT_EQ(compared, 399);
}

// Many rounds on one sheet, each a change and a recalculation, so that every pass follows
// another: values set again unchanged, of another type or to minus zero, cells read between
// passes (also after setting a cell without recalculating) and the contributing values of cells.
// The first pass of a sheet: what its cells hold after it, also when it fails part way.
TEST(sheet_differential, first_passes_leave_what_the_reference_leaves) {
    int compared = 0;
    for (std::uint32_t seed = 1; seed != 400; ++seed) {
        random_t r(seed);
        std::vector<std::string> settable, everything;
        const std::vector<declaration_t> declarations = random_sheet(r, settable, everything);
        subject_t<sheet_t> fast(subject_t<sheet_t>::own);
        subject_t<reference_sheet_t> reference(subject_t<reference_sheet_t>::foreign);
        fast.build(declarations);
        reference.build(declarations);
        dictionary_t reference_values;
        const bool watched = r.chance(2);
        if (watched) {
            fast.watch(everything, settable, reference_values);
            reference.watch(everything, settable, reference_values);
        }
        for (int pass = 0; pass != 2; ++pass) {
            fast.record("recalculate", [&] { fast.sheet.recalculate(); });
            reference.record("recalculate", [&] { reference.sheet.recalculate(); });
            fast.peek(everything);
            reference.peek(everything);
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(first_difference(fast.log, reference.log), "");
        if (HasFailure()) break;
        ++compared;
    }
    EXPECT_EQ(compared, 399);
}

TEST(sheet_differential, passes_after_passes_match_the_reference) {
    int compared = 0;
    for (std::uint32_t seed = 1000; seed != 1400; ++seed) {
        random_t r(seed);
        std::vector<std::string> settable, everything;
        const std::vector<declaration_t> declarations = random_sheet(r, settable, everything);
        subject_t<sheet_t> fast(subject_t<sheet_t>::own), foreign(subject_t<sheet_t>::foreign);
        subject_t<reference_sheet_t> reference(subject_t<reference_sheet_t>::foreign);
        fast.build(declarations);
        foreign.build(declarations);
        reference.build(declarations);

        dictionary_t reference_values;
        if (r.chance(2) && !settable.empty()) reference_values[name_t(settable[0])] = any_regular_t(1);
        const std::size_t skip = r.next(4);
        fast.watch(everything, settable, reference_values, skip);
        foreign.watch(everything, settable, reference_values, skip);
        reference.watch(everything, settable, reference_values, skip);

        any_regular_t last(0.0);
        for (int round = 0; round != 16; ++round) {
            const std::string target =
                settable.empty() ? "x0" : settable[r.next(std::uint32_t(settable.size()))];
            const std::string other =
                settable.empty() ? "x0" : settable[r.next(std::uint32_t(settable.size()))];
            const std::string read = everything[r.next(std::uint32_t(everything.size()))];
            const std::uint32_t action = r.next(8);
            any_regular_t value(double(r.next(6)));
            if (action == 4) value = last;
            if (action == 5) value = any_regular_t(-0.0);
            if (action == 6) value = any_regular_t(std::string("text"));
            last = value;
            const bool recalculate = !r.chance(6);
            const bool read_after = r.chance(3);
            const bool contributing = r.chance(3);
            const auto step = [&](auto& s) {
                s.record("change", [&] {
                    if (action == 7) {
                        const name_t names[] = {name_t(target), name_t(other)};
                        s.sheet.touch_cells(names, names + 2);
                    } else {
                        s.sheet.set_input_cell(name_t(target), value);
                    }
                });
                if (recalculate) s.record("recalculate", [&] { s.sheet.recalculate(); });
                if (read_after) s.lookup(read);
                if (contributing && s.sheet.has_monitorable_cell(name_t(read))) s.contributing(read);
                s.log.push_back("round");
            };
            step(fast);
            step(foreign);
            step(reference);
        }
        fast.values(everything);
        foreign.values(everything);
        reference.values(everything);

        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(first_difference(fast.log, reference.log), "");
        EXPECT_EQ(first_difference(foreign.log, reference.log), "");
        if (HasFailure()) break;
        ++compared;
    }
    EXPECT_EQ(compared, 400);
}

// Long sheets, so that most passes compute every cell anew: chains and fans of arithmetic over
// the cells before (the expressions computed by a loop over numbers), cells that hold a bool
// instead of a number, logic cells that only some passes ask for, a relate clause (with a
// condition or without), an invariant, and inputs set to text now and then (the cells reading
// them fail, then hold numbers again) or to a value that changes no cell.
// With `numbers_only`, arithmetic over output cells alone, which every pass computes by its plan.
// With `wide`, more than 64 inputs, the last read halfway down the chain: from there on the cells
// have contributing sets of two words.
std::vector<declaration_t> long_sheet(random_t& r, std::vector<std::string>& settable,
                                      std::vector<std::string>& everything, bool numbers_only = false,
                                      bool wide = false) {
    std::vector<declaration_t> d;
    std::vector<std::string> cells;
    for (int i = 0; i != 3; ++i) {
        d.push_back({declaration_t::input, "x" + std::to_string(i), std::to_string(i + 1)});
        settable.push_back(d.back().name);
        cells.push_back(d.back().name);
    }
    const bool relate = r.chance(2) && !numbers_only;
    if (relate) {
        for (const char* name : {"i", "j", "k"}) {
            d.push_back({declaration_t::interface, name, "2", ""});
            settable.push_back(name);
        }
        // With a condition, every computed cell has the cells it reads among its contributing cells.
        d.push_back({declaration_t::relate,
                     "clause",
                     r.chance(2) ? "k > 1" : "",
                     "",
                     false,
                     {{{"i"}, "j * 2"}, {{"j"}, "i / 2"}}});
    }
    if (wide) {
        for (int i = 0; i != 64; ++i) {
            d.push_back({declaration_t::input, "w" + std::to_string(i), std::to_string(i)});
            settable.push_back(d.back().name);
        }
    }
    const int count = 70 + int(r.next(60));
    const bool with_logic =
        r.chance(2) && !numbers_only; // without, every pass that computes all ahead has nothing left
    for (int n = 0; n != count; ++n) {
        const std::string& before = cells.back();
        const std::string& any = cells[r.next(std::uint32_t(cells.size()))];
        const std::string& input = settable[r.next(relate ? 6u : 3u)];
        std::string expression;
        switch (r.next(12)) {
        case 0:
            expression = input + " * " + std::to_string(n) + " + 1";
            break;
        case 10:
            expression = before + " - " + std::to_string(n % 7) + ".5";
            break;
        case 11:
            expression = r.chance(2) ? input + " * " + std::to_string(n % 5) : std::to_string(n) + " * 2 - 1";
            break;
        case 1:
            expression = "(" + before + " - " + any + ") / 2";
            break;
        case 2:
            expression = "-" + any + " + " + before + " * 3";
            break;
        case 3:
            expression =
                r.chance(4) && !numbers_only ? "(" + input + " > 2 ? " + before + " : 0)" : any + " / 4";
            break;
        case 4:
            // A cell that holds a bool now and then: the cells that add to it fail.
            expression = r.chance(3) && !numbers_only ? input + " > 2" : before + " * 2";
            break;
        default:
            expression = before + " + 1";
            break;
        }
        if (wide && n == count / 2) expression = "w63 + " + before;
        const bool logic = with_logic && r.chance(4);
        d.push_back({logic ? declaration_t::logic : declaration_t::output,
                     (logic ? "l" : "o") + std::to_string(n), expression});
        cells.push_back(d.back().name);
    }
    // Now and then the condition reads a cell halfway down, which the condition computes first.
    if (relate && !d[6].first.empty() && r.chance(2)) d[6].first = cells[cells.size() / 2] + " > 1";
    // A logic cell that only some passes ask for, and an invariant over the end of the chain.
    if (with_logic) {
        d.push_back({declaration_t::logic, "spare", cells.back() + " * 2"});
        d.push_back({declaration_t::output, "choice", "x0 > 3 ? spare : x1"});
    }
    if (!numbers_only) d.push_back({declaration_t::invariant, "v", cells.back() + " < 1000"});
    for (const declaration_t& decl : d)
        if (decl.kind != declaration_t::relate) everything.push_back(decl.name);
    return d;
}

TEST(sheet_differential, long_sheets_match_the_reference) {
    int compared = 0;
    for (std::uint32_t seed = 2000; seed != 2060; ++seed) {
        random_t r(seed);
        std::vector<std::string> settable, everything;
        // Some sheets of numbers alone get their cell monitors only halfway, so that the first
        // passes run with none but the enablement monitors.
        const bool late = seed % 3 == 0;
        const bool wide = seed % 4 == 1;
        const std::vector<declaration_t> declarations = long_sheet(r, settable, everything, late, wide);
        subject_t<sheet_t> fast(subject_t<sheet_t>::own);
        subject_t<reference_sheet_t> reference(subject_t<reference_sheet_t>::foreign);
        fast.build(declarations);
        reference.build(declarations);
        dictionary_t reference_values;
        reference_values[name_t("x1")] = any_regular_t(1);
        const std::size_t skip = r.next(4);
        fast.watch(everything, settable, reference_values, skip, !late);
        reference.watch(everything, settable, reference_values, skip, !late);

        for (int round = 0; round != 24; ++round) {
            if (late && round == 12) {
                fast.watch(everything, {}, reference_values, skip);
                reference.watch(everything, {}, reference_values, skip);
            }
            // A wide sheet's many inputs are set now and then only.
            const std::uint32_t targets =
                wide && !r.chance(4) ? std::uint32_t(settable.size()) - 64 : std::uint32_t(settable.size());
            const std::string target = settable[r.next(targets)];
            const std::string read = everything[r.next(std::uint32_t(everything.size()))];
            const std::uint32_t action = r.next(10);
            any_regular_t value(double(r.next(6)));
            if (action == 0) value = any_regular_t(std::string("text"));
            if (action == 1) value = any_regular_t(-0.0);
            const bool recalculate = !r.chance(8);
            const bool read_after = r.chance(4);
            const auto step = [&](auto& s) {
                s.record("change", [&] { s.sheet.set_input_cell(name_t(target), value); });
                if (recalculate) s.record("recalculate", [&] { s.sheet.recalculate(); });
                if (read_after) s.lookup(read);
                s.log.push_back("round");
            };
            step(fast);
            step(reference);
        }
        fast.values(everything);
        reference.values(everything);

        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(first_difference(fast.log, reference.log), "");
        if (HasFailure()) break;
        ++compared;
    }
    EXPECT_EQ(compared, 60);
}

// Sheets made for the passes that recompute only what changed, each run through a list of steps:
// "x=5" sets and recalculates, "x=5!" only sets, "?l" reads a cell, "+" connects every monitor
// again (also from within a monitor, with "+!", so that a monitor connects others while the
// pass calls them).
struct scripted_t {
    std::vector<declaration_t> declarations;
    std::vector<std::string> steps;
};

template <typename Sheet>
void run_steps(subject_t<Sheet>& s, const scripted_t& script, const std::vector<std::string>& names,
               const std::vector<std::string>& settable) {
    s.build(script.declarations);
    // Every second cell is left unwatched at first.
    s.watch(names, settable, dictionary_t(), 2);
    bool connect_from_monitor = false;
    for (const std::string& step : script.steps) {
        s.log.push_back("step " + step);
        if (step == "+") {
            s.watch(names, settable, dictionary_t());
        } else if (step == "+!") {
            // The first value monitor called in the next pass connects the monitors of every cell
            // (not the calls made while connecting).
            connect_from_monitor = false;
            for (const std::string& n : names) {
                if (!s.sheet.has_monitorable_cell(name_t(n))) continue;
                s.hooks.emplace_back(s.sheet.monitor_cell_value(
                    name_t(n), [&s, &names, &settable, &connect_from_monitor](const any_regular_t&) {
                        if (!connect_from_monitor) return;
                        connect_from_monitor = false;
                        s.watch(names, settable, dictionary_t());
                    }));
            }
            connect_from_monitor = true;
        } else if (step[0] == '?') {
            s.lookup(step.substr(1));
        } else {
            const std::size_t equals = step.find('=');
            const bool recalculate = step.back() != '!';
            const std::string value =
                step.substr(equals + 1, step.size() - equals - 1 - (recalculate ? 0 : 1));
            s.record("set", [&] {
                s.sheet.set_input_cell(name_t(step.substr(0, equals)), any_regular_t(std::stod(value)));
            });
            if (recalculate) s.record("recalculate", [&] { s.sheet.recalculate(); });
        }
    }
}

// Runs each script on a sheet_t and on the reference, under the lookups given, and compares their
// logs; returns the sheet_t's.
std::vector<std::vector<std::string>>
match_the_reference(const std::vector<scripted_t>& scripts, subject_t<sheet_t>::lookup_t lookup,
                    subject_t<reference_sheet_t>::lookup_t reference_lookup) {
    const std::vector<std::string> names = {"x", "y", "i", "j", "k", "l", "o", "p", "a", "b", "v"};
    const std::vector<std::string> settable = {"x", "y", "i", "j", "k"};
    std::vector<std::vector<std::string>> logs;
    for (std::size_t n = 0; n != scripts.size(); ++n) {
        subject_t<sheet_t> subject(lookup);
        subject_t<reference_sheet_t> reference(reference_lookup);
        run_steps(subject, scripts[n], names, settable);
        run_steps(reference, scripts[n], names, settable);
        SCOPED_TRACE("script " + std::to_string(n));
        EXPECT_EQ(first_difference(subject.log, reference.log), "");
        logs.push_back(subject.log);
    }
    return logs;
}

TEST(sheet_differential, scripted_passes_match_the_reference) {
    using d = declaration_t;
    const std::vector<scripted_t> scripts = {
        // A logic cell named by an interface cell that it names: its value depends on where its
        // computation nests, so it is recomputed wherever it is asked for first.
        {{{d::input, "x", "1"},
          {d::interface, "i", "1", "x > 0 ? l : 7"},
          {d::logic, "l", "i * 10"},
          {d::output, "o", "x > 5 ? l : 0"},
          {d::output, "p", "x > 5 ? 0 : l"}},
         {"x=1", "x=6", "x=1", "x=6", "x=0", "x=6", "x=3", "?l"}},
        {{{d::input, "x", "1"},
          {d::output, "o", "x > 5 ? l : 0"},
          {d::logic, "l", "i * 10"},
          {d::interface, "i", "1", "x > 0 ? l + 1 : 7"}},
         {"x=1", "x=6", "?l", "x=1", "x=6", "x=0", "?l", "x=6"}},
        {{{d::input, "x", "1"},
          {d::logic, "l", "i + x * 0"},
          {d::output, "a", "x > 2 ? l : 1"},
          {d::interface, "i", "3", "x > 4 ? 2 : l"},
          {d::output, "b", "x > 3 ? l : 2"}},
         {"x=1", "x=6", "x=1", "x=3", "x=5", "x=4", "x=1", "x=3"}},
        // A logic cell that a pass no longer asks for is left uncomputed: reading it after a
        // set without a recalculation computes it from the new value.
        {{{d::input, "x", "5"},
          {d::input, "y", "1"},
          {d::logic, "l", "y * 2"},
          {d::output, "o", "x > 2 ? l : 0"}},
         {"x=5", "x=1", "y=7!", "?l", "x=5", "y=3", "x=1", "?l", "y=4!", "?l", "?o"}},
        // An invariant that fails and holds again while the cells it fails do not change.
        {{{d::input, "x", "0"},
          {d::interface, "i", "3", ""},
          {d::invariant, "v", "i > x"},
          {d::output, "o", "i * 2"},
          {d::output, "p", "x + 1"}},
         {"x=0", "x=5", "x=0", "+", "x=5", "i=9", "x=0", "+", "x=20", "x=1", "+"}},
        // Monitors connected between passes and from within a monitor; the enabled state of
        // inputs read through their own interface name.
        {{{d::input, "x", "0"},
          {d::interface, "i", "3", "i + x"},
          {d::interface, "j", "4", ""},
          {d::relate, "c", "", "", false, {{{"i"}, "j * 2"}, {{"j"}, "i / 2"}}},
          {d::output, "o", "x + 1"}},
         {"x=1", "+", "x=2", "j=5", "+!", "x=3", "x=3", "i=2", "+", "x=4", "j=1", "x=2"}},
        {{{d::input, "x", "0"},
          {d::interface, "i", "3", "i + x"},
          {d::interface, "j", "4", ""},
          {d::interface, "k", "4", ""},
          {d::relate, "c", "", "", false, {{{"k"}, "j * 2"}, {{"j"}, "k / 2"}}},
          {d::output, "o", "x + 1"},
          {d::output, "p", "j + 1"}},
         {"x=1", "j=5", "+", "j=6", "+", "k=2", "x=2", "+!", "j=1", "k=3", "+"}},
        {{{d::input, "x", "0"},
          {d::input, "y", "0"},
          {d::output, "a", "y + 1"},
          {d::output, "b", "y + 2"},
          {d::output, "o", "x + 1"},
          {d::output, "p", "y + 3"},
          {d::output, "l", "y + 4"},
          {d::output, "v", "y + 5"}},
         {"x=1", "+!", "x=2", "x=3", "+!", "y=1", "+!", "x=4"}},
        // Relate terms that name the interface cell they compute, which they read as its input
        // half, and a term of numbers read by an output cell.
        {{{d::input, "x", "0"},
          {d::interface, "i", "3", ""},
          {d::interface, "j", "4", ""},
          {d::relate, "c", "", "", false, {{{"i"}, "i + j * 2"}, {{"j"}, "j - i"}}},
          {d::output, "o", "i + x"},
          {d::output, "p", "j * x"}},
         {"x=1", "j=5", "i=2", "+", "j=1", "x=2", "i=7", "j=0", "+", "x=3"}},
        // First passes: a cell named before it is added, cells of one variable named by many, a
        // logic cell among them; every monitorable cell one of one variable; a relate condition
        // that computes a cell of the chain before the cells of the chain are computed and reads
        // an interface cell, which contributes to every computed cell.
        {{{d::input, "x", "2"},
          {d::output, "a", "b + 1"},
          {d::output, "b", "x * 2 - 1"},
          {d::logic, "l", "b / 2"},
          {d::output, "o", "-l"},
          {d::output, "p", "x * 3"}},
         {"x=2", "x=0", "?l", "x=5", "x=5"}},
        {{{d::input, "x", "1"},
          {d::input, "y", "2"},
          {d::output, "a", "x + 1"},
          {d::output, "b", "a * 2"},
          {d::invariant, "v", "b > 3"},
          {d::output, "o", "y - 1"}},
         {"x=1", "x=3", "y=0", "x=0"}},
        {{{d::input, "x", "1"},
          {d::input, "y", "1"},
          {d::interface, "i", "3", ""},
          {d::interface, "j", "4", ""},
          {d::interface, "k", "5", ""},
          {d::output, "a", "x + 1"},
          {d::output, "b", "a + 1"},
          {d::output, "o", "x - 1"},
          {d::output, "p", "x * 2"},
          {d::relate, "c", "b + k > 2", "", false, {{{"i"}, "j * 2"}, {{"j"}, "i / 2"}}}},
         {"x=1", "x=0", "k=0", "+", "i=4", "k=2", "x=3"}},
    };
    match_the_reference(scripts, subject_t<sheet_t>::own, subject_t<reference_sheet_t>::foreign);
}

// A host's lookup that answers names by reading other cells, each still to compute when it is
// asked: the sheet computes the cell and asks again. Among them an interface cell's own name,
// whose relate term the lookup then reads, a logic cell, and a name that is no cell.
TEST(sheet_differential, a_lookup_that_reads_other_cells_matches_the_reference) {
    using d = declaration_t;
    const std::vector<scripted_t> scripts = {
        {{{d::input, "x", "1"},
          {d::interface, "i", "3", "i_ + x"},
          {d::interface, "j", "4", ""},
          {d::relate, "c", "", "", false, {{{"i"}, "j_ * 2"}, {{"j"}, "i_ / 2"}}},
          {d::logic, "l", "o_ + 1"},
          {d::output, "o", "x_ + j_"},
          {d::output, "p", "l_ * 2 + i"}},
         {"x=1", "j=5", "+", "i=2", "x=3", "?l", "j=1", "x=0"}},
        {{{d::input, "x", "2"},
          {d::output, "a", "b_ + 1"},
          {d::output, "b", "l_ * 2"},
          {d::logic, "l", "x_ - 1"},
          {d::output, "o", "x > 4 ? k_ : a"}},
         {"x=2", "x=5", "?b", "x=0"}},
    };
    // An entry each log must hold: i's relate term (j * 2) plus x after the first step; the
    // error of the name that is no cell.
    const std::string seen[] = {"value i=9", "variable k not found."};
    const std::vector<std::vector<std::string>> logs =
        match_the_reference(scripts, subject_t<sheet_t>::alias, subject_t<reference_sheet_t>::alias);
    for (std::size_t n = 0; n != logs.size(); ++n) {
        EXPECT_TRUE(std::any_of(logs[n].begin(), logs[n].end(), [&](const std::string& entry) {
            return entry.find(seen[n]) != std::string::npos;
        })) << seen[n];
    }
}

} // namespace
