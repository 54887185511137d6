#!/usr/bin/env bash
# run.sh BUILD HOST_SOURCE CXX FLAGS
set -euo pipefail
build="$1"; host="$2"; cxx="$3"; flags="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$host" -B "$work/host" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
printf 'cmake host: '
"$work/host/host"
pc="$(find "$work/prefix" -name qirmirtkiv.pc -printf '%h')"
# shellcheck disable=SC2046,SC2086
"$cxx" $flags "$host/host.cpp" -o "$work/host_pc" $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs qirmirtkiv)
printf 'pkg-config host: '
"$work/host_pc"
