#!/usr/bin/env bash
# The main job: builds the library and the example hosts, then runs the dialog host on the sample
# dialog: a scripted user unticks "Constrain proportions", chooses "Percent" and presses OK; the
# dialog is written as a PNG (build/release/image_size.png) and its result is printed. Arguments,
# when given, replace the sample and go to dialog_run unchanged (see `dialog_run --help`); a first
# argument "mirt_run" runs the sheet host with the rest instead. Paths in them are taken from the
# folder the command is run in.
# JOBS sets the number of build jobs (default: ninja's own choice).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/release"
jobs=()
[ -n "${JOBS:-}" ] && jobs=(-j "$JOBS")
if [ ! -f "$build/build.ninja" ]; then
  echo "run-example: configuring the release build in $build" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMK_TESTS=OFF -DQMK_BENCH=OFF >/dev/null
fi
# Ninja's bookkeeping lines are dropped; when anything is compiled, say so first and show the
# progress (the first build takes a minute or two). Compiler errors pass through.
ninja -C "$build" "${jobs[@]}" dialog_run mirt_run 2>&1 | {
  announced=""
  while IFS= read -r line; do
    case "$line" in
      "ninja: Entering directory"* | "ninja: no work to do."* | *"Re-checking globbed directories"* | \
        *"Re-running CMake"* | "-- "*) continue ;;
      *"] Building "* | *"] Linking "*)
        if [ -z "$announced" ]; then
          echo "run-example: building the library and the example hosts (the first build takes a minute or two)"
          announced=1
        fi ;;
    esac
    echo "$line"
  done
} >&2
if [ "${1:-}" = mirt_run ]; then
  shift
  exec "$build/examples/mirt_run" "$@"
fi
if [ $# -eq 0 ]; then
  set -- "$root/examples/dialogs/image_size.mrt" "$root/examples/dialogs/image_size.kiv" \
    --steps "set constrain false; click percent; click ok" --png "$build/image_size.png"
fi
exec "$build/examples/dialog_run" "$@"
