#!/usr/bin/env bash
# The test command: installs what is missing, builds everything with
# AddressSanitizer and UBSan, runs every unit test, then a short bounded run
# of each fuzz target over its seed corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
jobs="$(nproc)"
build="$root/build/test"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" -DQMK_SANITIZE=ON >/dev/null
python3 scripts/check-layering.py "$build"
scripts/check-format.sh
ninja -C "$build" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
scripts/fuzz.sh smoke
