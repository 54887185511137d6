#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config clang libclang-rt-dev clang-format python3
  libboost-dev libboost-regex-dev libboost-filesystem-dev libboost-thread-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
