#!/usr/bin/env bash
# Runs without a terminal: the question takes its answer from standard input,
# or Nee once input has ended; a program that goes on waiting for keys after
# the end of input is stopped. No run may hang.
# Usage: questions_without_terminal.sh BUILD_DIR SOURCE_DIR
set -u
prog="$1/tests/questionrun"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*; do echo "--- $f"; cat "$f"; done; exit 1; }
[ -x "$prog" ] || fail "no program $prog"

run() {  # run NAME INPUT [ARGS...]
  local name="$1" input="$2"
  shift 2
  printf '%s' "$input" | timeout 10 "$prog" "$@" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.rc"
}

run ja "J"
[ "$(cat "$work/ja.rc")" = 0 ] || fail "J: exit code $(cat "$work/ja.rc")"
grep -qx "verder" "$work/ja.out" || fail "J: did not go on"
grep -qx "Doorgaan ? (J/N) Ja" "$work/ja.err" || fail "J: question not on stderr"
grep -qx "Klaar Druk op een toets." "$work/ja.err" || fail "J: message not on stderr"

run niets ""
[ "$(cat "$work/niets.rc")" = 0 ] || fail "no input: exit code $(cat "$work/niets.rc")"
grep -qx "gestopt" "$work/niets.out" || fail "no input: did not take Nee"
grep -qx "Doorgaan ? (J/N) Nee" "$work/niets.err" || fail "no input: question not on stderr"

run lower "j"
grep -qx "verder" "$work/lower.out" || fail "j: not taken as Ja"

# Waiting for Enter after the input has ended: stopped, with a message.
run wacht "J" wacht
[ "$(cat "$work/wacht.rc")" = 1 ] || fail "waiting after the end: exit code $(cat "$work/wacht.rc")"
grep -q "Geen invoer meer" "$work/wacht.err" || fail "waiting after the end: no message"
echo "ok"
