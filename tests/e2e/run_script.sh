#!/usr/bin/env bash
# scripts/run.sh as a user runs it: from another folder, on a file named
# relative to that folder; the list lands there and the source folder is left
# as it was. Without root or sudo it names the missing packages (only those
# that building and running need) and the command that installs them.
# Usage: run_script.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

status() { git -C "$src" status --porcelain 2>/dev/null; }
before="$(status)"
mkdir "$work/data"
cp "$src/tests/fixtures/klant.ix1" "$work/data/"
LC_ALL=C sort "$src/tests/fixtures/klant.keys" | sed 's/$/\r/' > "$work/want.txt"
(cd "$work/data" && FC_BUILD_DIR="$build" FC_JOBS=1 timeout 120 bash "$src/scripts/run.sh" klant.ix1 \
  </dev/null >"$work/out.txt" 2>"$work/run.err") || fail "run.sh returned $?"
cmp -s "$work/data/KLANT.TXT" "$work/want.txt" || fail "no KLANT.TXT beside the index"
grep -qx "End of KEYDUMP ..... bye bye " "$work/out.txt" || fail "KEYDUMP's output is not on standard output"
[ ! -e "$src/KLANT.TXT" ] || fail "a list was written into the source folder"
[ "$(status)" = "$before" ] || fail "git status changed: $(status)"

# Nothing installed, no root, no sudo: the packages and the command, exit 1.
mkdir "$work/bin"
for tool in bash dirname grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id"
chmod +x "$work/bin/dpkg-query" "$work/bin/id"
PATH="$work/bin" bash "$src/scripts/run.sh" klant.ix1 >"$work/nosudo.out" 2>"$work/nosudo.err" &&
  fail "without packages and sudo run.sh returned 0"
need="cmake ninja-build g++ pkg-config libncurses-dev ncurses-base"
grep -qx "Missing packages: $need" "$work/nosudo.err" || fail "the missing packages are not listed"
grep -qx "  apt-get update && apt-get install -y $need" "$work/nosudo.err" ||
  fail "no command that installs them"
echo "run.sh: passed"
