#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <( (git ls-files '*.cpp' '*.hpp'; git ls-files -o --exclude-standard '*.cpp' '*.hpp') | sort -u)
clang-format --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as clang-format makes them"
