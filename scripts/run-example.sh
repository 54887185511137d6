#!/usr/bin/env bash
# The main job: builds the library and the example hosts, then runs the dialog host on the sample
# dialog: a scripted user unticks "Constrain proportions", chooses "Percent" and presses OK; the
# dialog is written as a PNG (build/release/image_size.png) and its result is printed. Arguments,
# when given, replace the sample and go to dialog_run unchanged (see `dialog_run --help`); a first
# argument "mirt_run" runs the sheet host with the rest instead, "canvas_host" the canvas host. Paths
# in them are taken from the folder the command is run in.
# JOBS sets the number of build jobs (default: ninja's own choice). QMK_EXAMPLE_BUILD names another
# build folder whose hosts are run as they are, with nothing installed, configured or built (the test
# command runs the README's commands over its own build so).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QMK_EXAMPLE_BUILD:-$root/build/release}"

# -h or --help (before "--") shows dialog_run's help and the modes of this script.
help_only=""
if [ "${1:-}" != mirt_run ] && [ "${1:-}" != canvas_host ]; then
  for arg in "$@"; do
    [ "$arg" = -- ] && break
    if [ "$arg" = -h ] || [ "$arg" = --help ]; then
      help_only=1
      break
    fi
  done
fi

if [ -z "${QMK_EXAMPLE_BUILD:-}" ]; then
  "$root/scripts/install-deps.sh"
  jobs=()
  [ -n "${JOBS:-}" ] && jobs=(-j "$JOBS")
  if [ ! -f "$build/build.ninja" ]; then
    echo "run-example: configuring the release build in $build" >&2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMK_TESTS=OFF -DQMK_BENCH=OFF >/dev/null
  fi
  # Ninja's bookkeeping lines are dropped; when anything is compiled, say so first and show the
  # progress (the first build takes a minute or two). Compiler errors pass through.
  ninja -C "$build" "${jobs[@]}" dialog_run mirt_run canvas_host 2>&1 | {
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
fi
if [ -n "$help_only" ]; then
  "$build/examples/dialog_run" --help
  cat <<'EOF'

modes of scripts/run-example.sh:
  scripts/run-example.sh                     the sample dialog (image_size) with its steps; the
                                             picture goes to build/release/image_size.png
  scripts/run-example.sh ARGUMENTS...        dialog_run with these arguments (above)
  scripts/run-example.sh mirt_run ARGS...    the sheet host instead:
                                             mirt_run [--inputs FILE] SHEET.mrt [INPUTS]
                                             ('scripts/run-example.sh mirt_run --help' for more)
  scripts/run-example.sh canvas_host ARGS... the canvas host, which loads the library as a plug-in:
                                             canvas_host [--click ID]... [--png FILE] SHEET.mrt LAYOUT.kiv
EOF
  exit 0
fi
if [ "${1:-}" = mirt_run ] || [ "${1:-}" = canvas_host ]; then
  host="$1"
  shift
  exec "$build/examples/$host" "$@"
fi
if [ $# -eq 0 ]; then
  set -- "$root/examples/dialogs/image_size.mrt" "$root/examples/dialogs/image_size.kiv" \
    --steps "set constrain false; click percent; click ok" --png "$build/image_size.png"
fi
exec "$build/examples/dialog_run" "$@"
