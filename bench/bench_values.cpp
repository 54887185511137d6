// Name interning and regular-value copies and casts, with standard-library baselines in the same
// run: std::set<std::string> for interning, std::any for type-erased copies.

#include <any>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::name_t;

// Gives prefix0, prefix1 and so on, n texts in all, which are distinct within one call.
std::vector<std::string> make_texts(std::size_t n, const char* prefix) {
    std::vector<std::string> texts;
    texts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) texts.push_back(prefix + std::to_string(i));
    return texts;
}

// Identifiers of a typical sheet: a few hundred distinct cell and key names.
const std::vector<std::string>& existing_texts() {
    // The lambda runs once, on the first call, and constructs a name from every text, so the loops
    // over this list look up texts that are already interned.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = make_texts(512, "cell_name_");
        for (const std::string& s : t) name_t interned(s);
        return t;
    }();
    return texts;
}

void bm_intern_existing(benchmark::State& state) {
    const std::vector<std::string>& texts = existing_texts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 512 is a power of two: 511 is followed by 0 again. A
        // different number of texts in existing_texts needs a matching mask here and in the set
        // baseline.
        name_t n(texts[i++ & 511].c_str());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(bm_intern_existing);

void bm_baseline_set_find_existing(benchmark::State& state) {
    const std::vector<std::string>& texts = existing_texts();
    // The set is filled before the loop, so only the search is timed: roughly nine or ten string
    // comparisons down a tree of 512 entries.
    const std::set<std::string> index(texts.begin(), texts.end());
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = index.find(texts[i++ & 511]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(bm_baseline_set_find_existing);

// Both the size of a batch and the fixed iteration count of the two benchmarks that use one. They
// index texts without wrapping, so more iterations than texts would read past the end.
constexpr std::size_t new_text_count = 200000;

// Texts never interned before: each run takes a fresh batch.
std::vector<std::string> fresh_texts(const char* prefix) {
    // Shared by all callers, so the name benchmark and the set baseline get different batches even
    // with the same prefix.
    static std::uint64_t batch = 0;
    // The underscore keeps batch and index apart: without it, batch 1 with index 11 and batch 11
    // with index 1 would both end in 111.
    return make_texts(new_text_count, (prefix + std::to_string(batch++) + "_").c_str());
}

void bm_intern_new(benchmark::State& state) {
    const std::vector<std::string> texts = fresh_texts("new_name_");
    std::size_t i = 0;
    for (auto _ : state) {
        name_t n(texts[i++].c_str());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(bm_intern_new)->Iterations(new_text_count);

void bm_baseline_set_insert_new(benchmark::State& state) {
    // Static, so a repeated run inserts into a set that still holds the earlier batches. The texts
    // of a fresh batch are new to it, so each insert adds a node.
    static std::set<std::string> index;
    const std::vector<std::string> texts = fresh_texts("new_name_");
    std::size_t i = 0;
    for (auto _ : state) {
        auto inserted = index.insert(texts[i++]);
        benchmark::DoNotOptimize(inserted);
    }
}
BENCHMARK(bm_baseline_set_insert_new)->Iterations(new_text_count);

void bm_name_equal_literal_interned(benchmark::State& state) {
    // The two names have equal text but are constructed differently, one with the static_name tag
    // and one without, and the comparison has to find them equal.
    const name_t literal("cell_name_42", tolvu::static_name);
    const name_t interned("cell_name_42");
    for (auto _ : state) {
        bool equal = literal == interned;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(bm_name_equal_literal_interned);

void bm_copy_double(benchmark::State& state) {
    const any_regular_t value(3.25);
    for (auto _ : state) {
        // The copy dies at the end of each iteration, so its destructor is timed as well. The same
        // holds for the other copy benchmarks.
        any_regular_t copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(bm_copy_double);

void bm_baseline_std_any_copy_double(benchmark::State& state) {
    const std::any value(3.25);
    for (auto _ : state) {
        std::any copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(bm_baseline_std_any_copy_double);

void bm_copy_string(benchmark::State& state) {
    const any_regular_t value("a label of moderate length");
    for (auto _ : state) {
        any_regular_t copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(bm_copy_string);

void bm_baseline_std_any_copy_string(benchmark::State& state) {
    // The explicit std::string matters: given the bare literal, std::any would hold a const char*
    // and the loop would copy only a pointer.
    const std::any value(std::string("a label of moderate length"));
    for (auto _ : state) {
        std::any copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(bm_baseline_std_any_copy_string);

void bm_copy_array(benchmark::State& state) {
    array_t items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(any_regular_t(i));
    const any_regular_t value(items);
    for (auto _ : state) {
        any_regular_t copy(value);
        benchmark::DoNotOptimize(copy);
    }
    // Counts elements rather than copies, so the rates for 10 and 1000 elements can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(bm_copy_array)->Arg(10)->Arg(1000);

void bm_cast_double(benchmark::State& state) {
    any_regular_t value(3.25);
    for (auto _ : state) {
        // Makes the compiler assume that value may have changed, so the cast is done again in each
        // iteration instead of once before the loop. This is why value is not const here.
        benchmark::DoNotOptimize(value);
        double d = value.cast<double>();
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(bm_cast_double);

void bm_cast_int32(benchmark::State& state) {
    // 3.25e10 lies above the largest int32, 2147483647, so this times the conversion of an
    // out-of-range number.
    any_regular_t value(3.25e10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::int32_t i = value.cast<std::int32_t>();
        benchmark::DoNotOptimize(i);
    }
}
BENCHMARK(bm_cast_int32);

void bm_baseline_std_any_cast_double(benchmark::State& state) {
    std::any value(3.25);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        double d = std::any_cast<double>(value);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(bm_baseline_std_any_cast_double);

void bm_cast_string_reference(benchmark::State& state) {
    any_regular_t value("a label of moderate length");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const tolvu::string_t& s = value.cast<tolvu::string_t>();
        // Only the address is handed over, so the characters themselves are not read or copied by
        // this line.
        benchmark::DoNotOptimize(&s);
    }
}
BENCHMARK(bm_cast_string_reference);

void bm_cast_std_string(benchmark::State& state) {
    any_regular_t value("a label of moderate length");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        // Unlike the reference benchmark above, this builds a separate string of 26 characters in
        // each iteration and destroys it again.
        std::string s = value.cast<std::string>();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(bm_cast_std_string);

void bm_cast_array_reference(benchmark::State& state) {
    array_t items;
    for (int i = 0; i < 10; ++i) items.push_back(any_regular_t(i));
    any_regular_t value(items);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const array_t& a = value.cast<array_t>();
        benchmark::DoNotOptimize(&a);
    }
}
BENCHMARK(bm_cast_array_reference);

void bm_failed_cast(benchmark::State& state) {
    any_regular_t value(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        double d = 0;
        // The value holds a bool, so a cast to double does not match. This form reports the
        // outcome in its result and takes the target as an argument.
        bool ok = value.cast(d);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(bm_failed_cast);

} // namespace
