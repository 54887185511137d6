#!/usr/bin/env bash
# Builds the libFuzzer targets with clang. "smoke" runs each target over its
# seed corpus plus a bounded number of generated inputs; "run NAME [args]"
# fuzzes one target for as long as libFuzzer's own arguments say.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mode="${1:-smoke}"
shopt -s nullglob
targets=(fuzz/*.cpp)
[ ${#targets[@]} -eq 0 ] && { echo "no fuzz targets"; exit 0; }
build="$root/build/fuzz"
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DQMK_FUZZ=ON -DQMK_TESTS=OFF -DQMK_BENCH=OFF >/dev/null
ninja -C "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
case "$mode" in
  smoke)
    for t in "${targets[@]}"; do
      n="$(basename "$t" .cpp)"
      corpus="fuzz/corpus/$n"
      work="$(mktemp -d)"
      echo "fuzz smoke: $n"
      dirs=("$work"); [ -d "$corpus" ] && dirs+=("$corpus")
      # The property-model target gets room for sheets of thousands of cells (see its long seeds).
      len=512; [ "$n" = fuzz_mirt ] && len=131072
      "$build/fuzz/$n" -runs=4000 -max_len="$len" -seed=1 "${dirs[@]}" 2>&1 | tail -n 3
      rm -rf "$work"
    done
    ;;
  run)
    n="$2"; shift 2
    "$build/fuzz/$n" "$@"
    ;;
esac
