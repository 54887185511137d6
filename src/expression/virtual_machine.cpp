#include "expression/virtual_machine.hpp"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "expression/compiled_expression.hpp"
#include "expression/compiled_expression_impl.hpp"
#include "expression/lexer.hpp"
#include "expression/virtual_machine_impl.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace tolvu {

namespace vm_detail {

[[noreturn]] void throw_malformed(name_t op, const char* problem) {
    throw std::runtime_error(std::string(op.c_str()) + ": " + problem);
}

// Takes a nested token array out of the top slot (bad_cast when it holds none) and pops it.
array_t pop_token_array(implementation_t& machine) {
    array_t tokens;
    swap(tokens, operand(machine, 0).cast<array_t>());
    machine.value_stack_m.pop_back();
    return tokens;
}

// Runs a deferred operand in a frame of its own; it must leave exactly one value, its result.
void run_nested(implementation_t& machine, const array_t& expression, name_t op) {
    if (machine.depth_m >= virtual_machine_t::max_nesting_depth)
        throw_malformed(op, "token arrays nested too deeply");
    const std::size_t start = machine.value_stack_m.size();
    frame_guard_t frame(machine, start, machine.depth_m + 1);
    run(machine, expression);
    if (machine.value_stack_m.size() != start + 1)
        throw_malformed(op, "a nested token array must leave one value");
}

// A lookup may evaluate further token arrays on this machine but must leave the stack as it found it.
void check_stack_after_lookup(const implementation_t& machine, std::size_t size, name_t op) {
    if (machine.value_stack_m.size() != size) throw_malformed(op, "a lookup changed the value stack");
}

[[noreturn]] void throw_function_not_defined(name_t name) {
    throw std::logic_error(std::string("Function '") + name.c_str() + "' not defined.");
}

namespace {

vm_tables_t* build_vm_tables() {
    using namespace token_names;
    using namespace literals;
    static vm_tables_t tables{{{{add_k, &op_add},
                                {subtract_k, &op_subtract},
                                {multiply_k, &op_multiply},
                                {divide_k, &op_divide},
                                {modulus_k, &op_modulus},
                                {less_k, &op_less},
                                {greater_k, &op_greater},
                                {less_equal_k, &op_less_equal},
                                {greater_equal_k, &op_greater_equal},
                                {equal_k, &op_equal},
                                {not_equal_k, &op_not_equal},
                                {not_k, &op_not},
                                {unary_negate_k, &op_unary_negate},
                                {and_k, &op_and},
                                {or_k, &op_or},
                                {ifelse_k, &op_ifelse},
                                {index_k, &op_index},
                                {function_k, &op_function},
                                {array_k, &op_array},
                                {dictionary_k, &op_dictionary},
                                {variable_k, &op_variable}}},
                              {{{"typeof"_name, &builtin_typeof},
                                {"min"_name, &builtin_min},
                                {"max"_name, &builtin_max},
                                {"round"_name, &builtin_round},
                                {"localize"_name, &builtin_localize},
                                {"xml_escape"_name, &builtin_xml_escape},
                                {"xml_unescape"_name, &builtin_xml_unescape}}},
                              {{{"scale"_name, &builtin_scale}}}};
    tables.op_table.sort();
    tables.array_function_table.sort();
    tables.dictionary_function_table.sort();
    tables.index_pointers();
    return &tables;
}

} // namespace

const vm_tables_t& vm_tables() {
    static const vm_tables_t* tables = build_vm_tables();
    return *tables;
}

namespace {

// A fingerprint of the tokens' bytes: the same tokens, untouched, give the same one.
std::uint64_t fingerprint_of(const array_t& tokens) noexcept {
    std::uint64_t h = tokens.size();
    for (const any_regular_t& token : tokens) {
        std::uint64_t words[2];
        std::memcpy(words, static_cast<const void*>(&token), sizeof words);
        h = (h ^ words[0]) * 0x9E3779B97F4A7C15u;
        h = (h ^ words[1]) * 0x9E3779B97F4A7C15u;
    }
    return h;
}

// Whether the tokens are the very ones a translation was made from: byte for byte, or equal names,
// texts, bools and empties, and nested token arrays alike in the same way. Numbers must match bit
// for bit (0 and -0 compare equal but divide differently).
bool same_tokens(const array_t& a, const array_t& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const any_regular_t* const p = a.data();
    const any_regular_t* const q = b.data();
    // Numbers, names and operators alike: every word at once, without a branch per token (arrays
    // are short, and the common case is alike throughout).
    std::uint64_t differ = 0;
    for (std::size_t k = 0; k != n; ++k) {
        std::uint64_t x[2], y[2];
        std::memcpy(x, static_cast<const void*>(p + k), sizeof x);
        std::memcpy(y, static_cast<const void*>(q + k), sizeof y);
        differ |= (x[0] ^ y[0]) | (x[1] ^ y[1]);
    }
    if (differ == 0) return true;
    // Else from the first token that differs in its bytes.
    std::size_t i = 0;
    for (; i != n; ++i) {
        std::uint64_t x[2], y[2];
        std::memcpy(x, static_cast<const void*>(p + i), sizeof x);
        std::memcpy(y, static_cast<const void*>(q + i), sizeof y);
        if (((x[0] ^ y[0]) | (x[1] ^ y[1])) != 0) break;
    }
    for (; i != n; ++i) {
        const any_regular_t& x = p[i];
        const any_regular_t& y = q[i];
        if (std::memcmp(static_cast<const void*>(&x), static_cast<const void*>(&y), sizeof x) == 0) continue;
        if (x.holds_local<array_t>() && y.holds_local<array_t>()) { // the parser's nested arrays
            if (!same_tokens(x.cast<array_t>(), y.cast<array_t>())) return false;
        } else if (is_held<array_t>(x)) {
            if (!is_held<array_t>(y) || !same_tokens(x.cast<array_t>(), y.cast<array_t>())) return false;
        } else if (is_held<name_t>(x) || is_held<string_t>(x) || is_held<bool>(x) || is_held<empty_t>(x)) {
            if (!(x == y)) return false;
        } else {
            return false;
        }
    }
    return true;
}

/*
    The image of a token array and of the arrays nested in it (levels, the array itself first, each
    nested one after the level it lies in), in chunks of 16 bytes: the number of levels, then a
    chunk for each level (where its elements end; where they lie), then the bytes of the tokens of every
    level in order, a chunk for each token. Made only for tokens whose bytes tell their values
    (numbers, bools, names, empties; the nested arrays are read again by their contents) and at most
    max_image_levels levels; otherwise the image is left empty.
*/
using image_chunk_t = translation_cache_t::image_chunk_t;
constexpr std::size_t max_image_levels = 16;

bool make_image(const array_t& tokens, std::vector<image_chunk_t>& image) {
    static_assert(sizeof(any_regular_t) == sizeof(image_chunk_t));
    std::vector<const array_t*> levels{&tokens};
    for (std::size_t l = 0; l != levels.size(); ++l) {
        const array_t& array = *levels[l];
        for (std::size_t i = 0; i != array.size(); ++i) {
            const any_regular_t& token = array[i];
            if (token.holds_local<array_t>()) {
                if (levels.size() == max_image_levels) return false;
                levels.push_back(&token.cast<array_t>());
            } else if (!(token.holds_local<double>() || token.holds_local<name_t>() ||
                         token.holds_local<bool>() || token.holds_local<empty_t>())) {
                return false;
            }
        }
    }
    image.push_back({levels.size(), 0});
    for (const array_t* level : levels)
        image.push_back({reinterpret_cast<std::uintptr_t>(level->data() + level->size()),
                         reinterpret_cast<std::uintptr_t>(level->data())});
    for (const array_t* level : levels) {
        const std::size_t at = image.size(), n = level->size();
        image.resize(at + n);
        if (n != 0)
            std::memcpy(static_cast<void*>(image.data() + at), static_cast<const void*>(level->data()),
                        16 * n);
    }
    return true;
}

// Whether the tokens have the image. Each level's bytes are compared at once, a level before the
// levels nested in it. A nested array's holder lies in a level already found alike, byte for byte,
// so it still holds the very array the image was made from, whose elements lie where the image
// says: only that array's size is read (from its block), and no address waits for another load.
inline bool matches_image(const array_t& tokens, const std::vector<image_chunk_t>& image) noexcept {
    const image_chunk_t* level = image.data() + 1;
    const image_chunk_t* const levels_end = level + image.data()->first;
    const image_chunk_t* expected = levels_end; // the tokens' chunks follow the levels'
    if (tokens.data() != reinterpret_cast<const any_regular_t*>(level->second)) return false;
    for (; level != levels_end; ++level) {
        const any_regular_t* const data = reinterpret_cast<const any_regular_t*>(level->second);
        const any_regular_t* const stop = reinterpret_cast<const any_regular_t*>(level->first);
        // Its size (no elements: the holder holds an array without a block, as it did), then its
        // tokens one by one without a branch (levels are short). The nested levels' holders lie in
        // this one: it must be alike before they are read.
        if (data ? array_t::end_of_elements(data) != stop : stop != nullptr) return false;
#if defined(__SSE2__)
        const __m128i* want = reinterpret_cast<const __m128i*>(expected);
        __m128i differ = _mm_setzero_si128();
        for (const any_regular_t* token = data; token != stop; ++token, ++want)
            differ =
                _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(token)),
                                                   _mm_load_si128(want)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xffff) return false;
        expected = reinterpret_cast<const image_chunk_t*>(want);
#else
        std::uint64_t differ = 0;
        for (const any_regular_t* token = data; token != stop; ++token, ++expected) {
            std::uint64_t word[2];
            std::memcpy(word, static_cast<const void*>(token), sizeof word);
            differ |= (word[0] ^ expected->first) | (word[1] ^ expected->second);
        }
        if (differ != 0) return false;
#endif
    }
    return true;
}

// Translates the tokens into the entry, with their image when they have one.
void translate_into(translation_cache_t::entry_t& e, const array_t& tokens) {
    e.compiled = compiled_expression_t(tokens);
    e.image.clear();
    if (e.compiled.translated() && !make_image(tokens, e.image)) e.image.clear();
}

} // namespace

inline translation_cache_t::entry_t* translation_cache_t::find_matching(const array_t& tokens) noexcept {
    entry_t& e = entry_of(tokens);
    if (e.busy || e.image.empty()) return nullptr;
    return matches_image(tokens, e.image) ? &e : nullptr;
}

[[gnu::noinline]] translation_cache_t::entry_t* translation_cache_t::find(const array_t& tokens) {
    const any_regular_t* data = tokens.data();
    entry_t& e = entry_of(tokens);
    if (e.busy) return nullptr; // running further up: leave it be
    const bool same_place = e.data == data && e.size == tokens.size();
    // A translation is used only for the very tokens it was made from (an entry with an image
    // has a translation).
    if (same_place && (e.image.empty() ? e.compiled.translated() && same_tokens(tokens, e.compiled.tokens())
                                       : matches_image(tokens, e.image)))
        return &e;
    const std::uint64_t fingerprint = fingerprint_of(tokens);
    if (same_place && e.fingerprint == fingerprint) {
        // Met again: translated once met often enough (or anew, when nested tokens changed),
        // unless the translation made of them leaves them to the interpreter.
        if (e.compiled.translated() || (e.compiled.empty() && ++e.met == translate_after))
            translate_into(e, tokens);
        return e.compiled.translated() ? &e : nullptr;
    }
    // First met (or changed): remember it, and interpret it this time.
    e.data = data;
    e.size = tokens.size();
    e.fingerprint = fingerprint;
    e.met = 1;
    e.compiled = compiled_expression_t();
    e.image.clear();
    return nullptr;
}

// Runs a translation on the machine; its result is pushed onto the value stack.
inline void run_translated(implementation_t& machine, const program_t& program) {
    slot_stack_t& slots = machine.slots_m;
    exec_frame_t frame;
    frame.program = &program;
    frame.base = static_cast<std::uint32_t>(slots.size());
    machine_variable_source_t source(machine);
    try {
        execute(machine, frame, slots, source);
        slot_t& top = slots.top();
        // Numbers and bools are made in place; a value of another kind is moved.
        if (top.tag == slot_t::number_tag) {
            machine.value_stack_m.emplace_back(top.number);
        } else if (top.tag == slot_t::bool_tag) {
            machine.value_stack_m.emplace_back(top.boolean);
        } else {
            any_regular_t result = top.take_value();
            machine.value_stack_m.push_back(std::move(result));
        }
        slots.truncate(frame.base);
    } catch (...) {
        slots.truncate(frame.base);
        throw;
    }
}

void run(implementation_t& machine, const array_t& expression) {
    const vm_tables_t& tables = vm_tables();
    for (const any_regular_t& token : expression) {
        if (is_held<name_t>(token)) {
            const name_t name = token.cast<name_t>();
            if (name.c_str()[0] == '.') {
                tables.find_operator(name)(machine);
                continue;
            }
        }
        machine.value_stack_m.push_back(token);
    }
}

} // namespace vm_detail

using namespace vm_detail;

virtual_machine_t::virtual_machine_t() : object_m(std::make_unique<implementation_t>()) {
    vm_tables();
}

virtual_machine_t::virtual_machine_t(const virtual_machine_t& x)
    : object_m(std::make_unique<implementation_t>(*x.object_m)) {}

virtual_machine_t& virtual_machine_t::operator=(const virtual_machine_t& x) {
    if (this != &x) object_m = std::make_unique<implementation_t>(*x.object_m);
    return *this;
}

virtual_machine_t::~virtual_machine_t() = default;

void virtual_machine_t::set_variable_lookup(const variable_lookup_t& lookup) {
    object_m->variable_lookup_m = lookup;
    object_m->variable_reference_lookup_m.clear();
}

void virtual_machine_t::set_variable_reference_lookup(const variable_reference_lookup_t& lookup) {
    object_m->variable_reference_lookup_m = lookup;
    object_m->variable_lookup_m.clear();
}

const virtual_machine_t::variable_lookup_t& virtual_machine_t::variable_lookup() const {
    return object_m->variable_lookup_m;
}

void virtual_machine_t::set_array_function_lookup(const array_function_lookup_t& lookup) {
    object_m->array_function_lookup_m = lookup;
}

void virtual_machine_t::set_dictionary_function_lookup(const dictionary_function_lookup_t& lookup) {
    object_m->dictionary_function_lookup_m = lookup;
}

namespace vm_detail {
namespace {

// Runs the translation of the entry, marked busy while it runs.
[[gnu::noinline]] void run_entry(implementation_t& machine, translation_cache_t::entry_t& e) {
    translation_cache_t::busy_t busy(e);
    run_translated(machine, *e.compiled.program());
}

// evaluate of a token array that is not a translated one met unchanged.
[[gnu::noinline]] void evaluate_tokens(implementation_t& machine, const array_t& expression) {
    if (expression.size() > 1) {
        if (!machine.translations_m) machine.translations_m = std::make_unique<translation_cache_t>();
        if (translation_cache_t::entry_t* e = machine.translations_m->find(expression))
            return run_entry(machine, *e);
    }
    const std::size_t start = machine.value_stack_m.size();
    try {
        // Each evaluate is a frame of its own with its own nesting budget: lookups evaluate cell
        // expressions re-entrantly, and those must not see or take the caller's operands.
        frame_guard_t frame(machine, start, 0);
        run(machine, expression);
    } catch (...) {
        // Handlers only take values above `start`, so dropping what lies above restores the stack.
        array_t& stack = machine.value_stack_m;
        if (stack.size() > start)
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
        throw;
    }
}

} // namespace
} // namespace vm_detail

void virtual_machine_t::evaluate(const array_t& expression) {
    // The common case first, in a function of its own: an array translated before and met
    // unchanged (an array of at most one token is never translated, so it never matches).
    implementation_t& machine = *object_m;
    if (machine.translations_m)
        if (translation_cache_t::entry_t* e = machine.translations_m->find_matching(expression))
            return run_entry(machine, *e);
    evaluate_tokens(machine, expression);
}

void virtual_machine_t::evaluate(const compiled_expression_t& expression) {
    const program_t* program = expression.program();
    if (!program || !program->translated) return evaluate(expression.tokens());
    run_translated(*object_m, *program);
}

const any_regular_t& virtual_machine_t::back() const {
    if (object_m->value_stack_m.empty())
        throw std::runtime_error("virtual_machine_t: the value stack is empty");
    return object_m->value_stack_m.back();
}

any_regular_t& virtual_machine_t::back() {
    return const_cast<any_regular_t&>(static_cast<const virtual_machine_t&>(*this).back());
}

void virtual_machine_t::pop_back() {
    if (object_m->value_stack_m.empty())
        throw std::runtime_error("virtual_machine_t: the value stack is empty");
    object_m->value_stack_m.pop_back();
}

std::size_t virtual_machine_t::size() const {
    return object_m->value_stack_m.size();
}

} // namespace tolvu
