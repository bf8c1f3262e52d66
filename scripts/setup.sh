#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing,
# then configures and builds. Build dir and options come from the environment:
#   FC_BUILD_DIR (default build), FC_SANITIZE (ON/OFF), FC_FUZZ (ON/OFF).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
          python3 python3-dbfread tmux clang libclang-rt-dev libwpd-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

build="${FC_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja \
  -DFC_SANITIZE="${FC_SANITIZE:-OFF}" -DFC_FUZZ="${FC_FUZZ:-OFF}" ${FC_CMAKE_ARGS:-}
cmake --build "$build" -j "$(nproc)"
