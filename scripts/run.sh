#!/usr/bin/env bash
# Set-up, build, then the main job: the newest program of the suite, KEYDUMP.
# With arguments they go to KEYDUMP as they are, taken from the folder you ran
# this from; without, it lists the keys of the example index
# tests/fixtures/klant.ix1 in a scratch folder and shows them. Nothing is
# written into the source folder: the build goes to FC_BUILD_DIR (absolute,
# or relative to the folder you ran this from), by default
# ~/.cache/fichora/build. FC_JOBS limits the parallel build jobs.
set -euo pipefail
here="$PWD"
src="$(cd "$(dirname "$0")/.." && pwd)"
cache="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}"
build="${FC_BUILD_DIR:-$cache/fichora/build}"
case "$build" in
  /*) ;;
  *) build="$here/$build" ;;
esac
FC_BUILD_DIR="$build" bash "$src/scripts/setup.sh" run >&2
keydump="$build/utilities/keydump"
if [ $# -gt 0 ]; then
  exec "$keydump" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/tests/fixtures/klant.ix1" "$work/"
(cd "$work" && "$keydump" klant.ix1)
echo "KLANT.TXT:"
iconv -f CP437 -t UTF-8 "$work/KLANT.TXT" | tr -d "\r"
