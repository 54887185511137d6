#!/usr/bin/env bash
# The install tests, each over the scratch prefix WORK/prefix:
#   run.sh install BUILD WORK            installs the build into a fresh prefix
#   run.sh headers WORK SOURCE CXX       compiles every installed header alone (the project SOURCE)
#   run.sh hosts WORK SOURCE CXX FLAGS   builds the hosts of SOURCE against the prefix, once through
#                                        find_package and once through pkg-config, and runs them
set -euo pipefail
mode="$1"
case "$mode" in
  install)
    build="$2"; prefix="$3/prefix"
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    # The package stands on its own: its headers are files, not links into the tree it came from.
    links="$(find "$prefix/include" -type l)"
    if [ -n "$links" ]; then
      echo "installed headers that are links:"
      echo "$links"
      exit 1
    fi
    echo "installed into $prefix: $(find "$prefix" -name '*.hpp' | wc -l) headers"
    ;;
  headers)
    work="$2"; source="$3"; cxx="$4"
    rm -rf "$work/headers"
    cmake -S "$source" -B "$work/headers" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$work/prefix" | grep "installed headers"
    cmake --build "$work/headers" -j 4 | { grep -v "^\[" || true; }
    echo "every installed header compiles on its own"
    ;;
  hosts)
    work="$2"; source="$3"; cxx="$4"; flags="$5"
    rm -rf "$work/host"
    cmake -S "$source" -B "$work/host" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    cmake --build "$work/host" >/dev/null
    pc="$(find "$work/prefix" -name qirmirtkiv.pc -printf '%h')"
    for host in host dialog_host; do
      printf 'cmake %s: ' "$host"
      "$work/host/$host"
      # shellcheck disable=SC2046,SC2086
      "$cxx" $flags "$source/$host.cpp" -o "$work/host/${host}_pc" \
        $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs qirmirtkiv)
      printf 'pkg-config %s: ' "$host"
      "$work/host/${host}_pc"
    done
    ;;
  *)
    echo "usage: run.sh install|headers|hosts ..." >&2
    exit 64
    ;;
esac
