#!/usr/bin/env bash
# scripts/run.sh as a user runs it: from another folder, on an application
# named relative to that folder, and without arguments on a copy of the
# example that is gone again afterwards; the source folder is left as it
# was. Keys come from standard input (Einde, Enter for each part the save
# screen generates, Nee to the save, Ja to the end). Without root or sudo
# it names the missing packages (only those that building and running need)
# and the command that installs them.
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
cp "$src"/examples/* "$work/data/"
(cd "$work/data" && md5sum *) >"$work/before.md5"
(cd "$work/data" && printf 'E\r\rNJ' | FC_BUILD_DIR="$build" FC_JOBS=1 timeout 120 bash "$src/scripts/run.sh" \
  klanten >"$work/out.txt" 2>"$work/run.err") || fail "run.sh klanten returned $?"
grep -q 'Hoofdgegevens van .*\\KLANTEN.DBF' "$work/out.txt" || fail "FCDESIGN did not open KLANTEN"
(cd "$work/data" && md5sum -c --quiet "$work/before.md5") >/dev/null || fail "the application changed"
[ "$(status)" = "$before" ] || fail "git status changed: $(status)"

printf 'E\r\rNJ' | (cd "$work" && FC_BUILD_DIR="$build" FC_JOBS=1 timeout 120 bash "$src/scripts/run.sh" \
  >"$work/example.txt" 2>"$work/example.err") || fail "run.sh without arguments returned $?"
copy=$(grep -o 'Hoofdgegevens van C:\\TMP\\FC[0-9A-Z]\{6\}\\KLANTEN.DBF' "$work/example.txt")
[ -n "$copy" ] || fail "the example was not opened in a short folder: $(grep Hoofd "$work/example.txt")"
name=$(sed 's/.*\\\(FC[0-9A-Z]\{6\}\)\\.*/\1/' <<<"$copy")
ls -d /tmp/* | grep -qix "/tmp/$name" && fail "the copy /tmp/$name is left"
[ "$(status)" = "$before" ] || fail "git status changed: $(status)"

# Nothing installed, no root, no sudo: the packages and the command, exit 1.
mkdir "$work/bin"
for tool in bash dirname grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id"
chmod +x "$work/bin/dpkg-query" "$work/bin/id"
PATH="$work/bin" bash "$src/scripts/run.sh" klanten >"$work/nosudo.out" 2>"$work/nosudo.err" &&
  fail "without packages and sudo run.sh returned 0"
need="cmake ninja-build g++ pkg-config libncurses-dev ncurses-base"
grep -qx "Missing packages: $need" "$work/nosudo.err" || fail "the missing packages are not listed"
grep -qx "  apt-get update && apt-get install -y $need" "$work/nosudo.err" ||
  fail "no command that installs them"
echo "run.sh: passed"
