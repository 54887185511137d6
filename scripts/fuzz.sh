#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, then:
#   fuzz.sh smoke              runs each target over its seed corpus plus a bounded number of
#                              generated inputs (fewer for the dialog targets); one line per target
#   fuzz.sh run NAME [ARGS]    fuzzes one target for as long as libFuzzer's ARGS say (for
#                              example -max_total_time=600). Without a corpus folder among ARGS
#                              it starts from the seeds in fuzz/corpus/NAME and keeps what it
#                              finds in build/fuzz/corpus/NAME; crash files go to
#                              build/fuzz/artifacts/ unless ARGS give -artifact_prefix.
# JOBS sets the number of build jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-smoke}"
shopt -s nullglob
targets=("$root"/fuzz/*.cpp)
[ ${#targets[@]} -eq 0 ] && { echo "no fuzz targets"; exit 0; }
names=()
for t in "${targets[@]}"; do names+=("$(basename "$t" .cpp)"); done
usage() { echo "usage: fuzz.sh smoke | fuzz.sh run NAME [libFuzzer arguments]   (NAME: ${names[*]})" >&2; exit 64; }
case "$mode" in
  smoke) ;;
  run) [ $# -ge 2 ] && [ -f "$root/fuzz/$2.cpp" ] || usage ;;
  *) usage ;;
esac

build="$root/build/fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DQMK_FUZZ=ON -DQMK_TESTS=OFF -DQMK_BENCH=OFF >/dev/null
ninja -C "$build" -j "${JOBS:-$(nproc)}" "${names[@]}" | { grep -v "^ninja: no work to do" || true; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build/artifacts"
mkdir -p "$artifacts"

case "$mode" in
  smoke)
    failed=0
    for n in "${names[@]}"; do
      work="$(mktemp -d)"
      log="$build/smoke-$n.log"
      # New inputs go to the first folder (a scratch one), so the seeds stay as they are.
      dirs=("$work")
      [ -d "$root/fuzz/corpus/$n" ] && dirs+=("$root/fuzz/corpus/$n")
      # The property-model target gets room for sheets of thousands of cells (see its long seeds);
      # the targets of whole dialogs and of the hosts get room for the samples, and the dialogs,
      # each run and operated control by control, get fewer inputs.
      len=512 runs=4000
      case "$n" in
        fuzz_mirt) len=131072 ;;
        fuzz_mirt_run) len=4096 ;;
        fuzz_dialog*) len=4096 runs=100 ;;
      esac
      if "$build/fuzz/$n" -runs="$runs" -max_len="$len" -seed=1 -artifact_prefix="$artifacts/$n-" \
        "${dirs[@]}" >"$log" 2>&1; then
        runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)"
        cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
        echo "fuzz smoke: $n: ${runs:-?} inputs, coverage ${cov:-?}, no crash"
      else
        failed=1
        crash="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
        echo "fuzz smoke: $n: CRASH, input ${crash:-not written} (log: $log)"
      fi
      rm -rf "$work"
    done
    exit "$failed"
    ;;
  run)
    n="$2"
    shift 2
    args=("$@")
    has_corpus=""
    has_prefix=""
    for a in "${args[@]}"; do
      case "$a" in
        -artifact_prefix=*) has_prefix=1 ;;
        -*) ;;
        *) has_corpus=1 ;;
      esac
    done
    if [ -z "$has_corpus" ]; then
      mkdir -p "$build/corpus/$n"
      args+=("$build/corpus/$n")
      [ -d "$root/fuzz/corpus/$n" ] && args+=("$root/fuzz/corpus/$n")
    fi
    [ -n "$has_prefix" ] || args=("-artifact_prefix=$artifacts/$n-" "${args[@]}")
    exec "$build/fuzz/$n" "${args[@]}"
    ;;
esac
