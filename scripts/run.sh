#!/usr/bin/env bash
# Set-up, build, then the main job: FCDESIGN, the configuration designer.
# Without arguments it opens a copy of the example application KLANTEN
# (examples/) in a fresh folder whose DOS path stays short, removed again
# when FCDESIGN ends; with arguments they go to FCDESIGN as they are, taken
# from the folder you ran this from. Leave FCDESIGN with F7, then J. Nothing
# is written into the source folder: the build goes to FC_BUILD_DIR
# (absolute, or relative to the folder you ran this from), by default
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
fcdesign="$build/designer/fcdesign"
if [ $# -gt 0 ]; then
  exec "$fcdesign" "$@"
fi
# /tmp/fcXXXXXX is C:\TMP\FCXXXXXX to the program: eight characters, a DOS name.
work=$(mktemp -d /tmp/fcXXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/* "$work/"
cd "$work"
status=0
"$fcdesign" KLANTEN || status=$?
exit "$status"
