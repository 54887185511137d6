#!/usr/bin/env bash
# The main job: builds the library and the example host, then runs the host on a sample
# sheet. Arguments, when given, replace the sample: a .mrt file and an input dictionary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMK_TESTS=OFF -DQMK_BENCH=OFF >/dev/null
ninja -C "$build" mirt_run >/dev/null
if [ $# -eq 0 ]; then
  set -- examples/sheets/image_size.mrt '{width_pixels: 800}'
fi
exec "$build/examples/mirt_run" "$@"
