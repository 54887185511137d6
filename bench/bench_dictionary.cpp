// Dictionary insert and find over 10, 100 and 10k interned keys, against std::unordered_map with
// the same keys, hash and values as a baseline.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "values/dictionary.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// The first n of the keys "parameter_0", "parameter_1", ..., interned once.
std::vector<name_t> keys(std::size_t n) {
    // The cache grows on demand and is shared by all the benchmarks. The next key's number is the
    // current size, so position i holds "parameter_i"; asking for 10 keys after 10000 adds nothing
    // and copies the first 10.
    static std::vector<name_t> all;
    while (all.size() < n) all.push_back(name_t("parameter_" + std::to_string(all.size())));
    // Returns a copy, so a later call that grows the cache cannot invalidate the caller's keys.
    return std::vector<name_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
}

using baseline_t = std::unordered_map<name_t, any_regular_t>;

// Values count up from 0 in key order: the first key gets 0.0, the third 2.0. Map can be any type
// whose insert accepts a key and value pair in braces.
template <typename Map> void insert_all(Map& m, const std::vector<name_t>& names) {
    double v = 0;
    for (const name_t& k : names) m.insert({k, any_regular_t(v++)});
}

// A new map is built in each iteration, so growth from empty and the destruction of the map are
// both timed; fetching the keys is not.
template <typename Map> void bm_insert(benchmark::State& state) {
    const std::vector<name_t> names = keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Map m;
        insert_all(m, names);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map is filled once, outside the loop, and the same keys are then looked up in insertion
// order, so each find succeeds.
template <typename Map> void bm_find(benchmark::State& state) {
    const std::vector<name_t> names = keys(static_cast<std::size_t>(state.range(0)));
    Map m;
    insert_all(m, names);
    for (auto _ : state) {
        for (const name_t& k : names) benchmark::DoNotOptimize(m.find(k));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lookups of keys that are not there (a text comparison on every chain member).
template <typename Map> void bm_find_missing(benchmark::State& state) {
    // For n = 10, keys(20) supplies parameter_0 to parameter_19; the first ten go into the map and
    // the last ten are looked up. The two halves share no key, so each lookup misses.
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<name_t> names = keys(2 * n);
    Map m;
    insert_all(m, std::vector<name_t>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n)));
    const std::vector<name_t> absent(names.begin() + static_cast<std::ptrdiff_t>(n), names.end());
    for (auto _ : state) {
        for (const name_t& k : absent) benchmark::DoNotOptimize(m.find(k));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// These plain wrappers give each instantiation a name of its own in the report, which tells
// dictionary rows from baseline rows.
void bm_dictionary_insert(benchmark::State& s) {
    bm_insert<dictionary_t>(s);
}
void bm_baseline_insert(benchmark::State& s) {
    bm_insert<baseline_t>(s);
}
void bm_dictionary_find(benchmark::State& s) {
    bm_find<dictionary_t>(s);
}
void bm_baseline_find(benchmark::State& s) {
    bm_find<baseline_t>(s);
}
void bm_dictionary_find_missing(benchmark::State& s) {
    bm_find_missing<dictionary_t>(s);
}
void bm_baseline_find_missing(benchmark::State& s) {
    bm_find_missing<baseline_t>(s);
}

} // namespace

// Both map types run at the same three sizes, so that each dictionary result has a baseline to be
// compared with.
BENCHMARK(bm_dictionary_insert)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(bm_baseline_insert)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(bm_dictionary_find)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(bm_baseline_find)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(bm_dictionary_find_missing)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(bm_baseline_find_missing)->Arg(10)->Arg(100)->Arg(10000);
