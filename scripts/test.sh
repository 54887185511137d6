#!/usr/bin/env bash
# The test command: installs what is missing, builds everything with
# AddressSanitizer and UBSan, runs every unit test, then a short bounded run
# of each fuzz target over its seed corpus. JOBS sets the number of build and
# test jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export JOBS="${JOBS:-$(nproc)}"
phase() { echo "== test.sh: $* (JOBS=$JOBS)"; }

phase "dependencies"
scripts/install-deps.sh

build="$root/build/test"
phase "configure ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" -DQMK_SANITIZE=ON >/dev/null

phase "layering and format checks"
python3 scripts/check-layering.py "$build"
scripts/check-format.sh

phase "build"
ninja -C "$build" -j "$JOBS"

phase "tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" -j "$JOBS" --output-on-failure

phase "fuzz smoke"
scripts/fuzz.sh smoke

phase "done: all passed"
