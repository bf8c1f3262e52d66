#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds.
#   setup.sh        what the build and the tests need; everything is built
#   setup.sh run    only what building and running the programs need; only
#                   the programs are built (a new build folder without tests)
# From the environment: FC_BUILD_DIR (default build, relative to the source
# folder), FC_SANITIZE and FC_FUZZ (ON/OFF; fuzzing adds clang), FC_CMAKE_ARGS,
# FC_JOBS (parallel build jobs, default all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-test}"

packages=(cmake ninja-build g++ pkg-config libncurses-dev ncurses-base)
if [ "$mode" != run ]; then
  packages+=(libgtest-dev libgmock-dev python3 python3-dbfread tmux libwpd-tools fp-compiler)
  [ "${FC_FUZZ:-OFF}" = ON ] && packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root with:" >&2
      echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    sudo=sudo
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

build="${FC_BUILD_DIR:-build}"
jobs="${FC_JOBS:-$(nproc)}"
if [ "$mode" = run ]; then
  # An existing build folder is used as it is configured.
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF
  cmake --build "$build" -j "$jobs" --target keydump fcdesign fcloader fcvault fcrbuild fcmemset
else
  cmake -S . -B "$build" -G Ninja \
    -DFC_SANITIZE="${FC_SANITIZE:-OFF}" -DFC_FUZZ="${FC_FUZZ:-OFF}" ${FC_CMAKE_ARGS:-}
  cmake --build "$build" -j "$jobs"
fi
