#!/usr/bin/env bash
# FCDESIGN's generated layouts on a copy of the example, in a real terminal
# (tmux): "Lijst", "Aanmaken standaard opmaak" with its question answered Ja,
# "WP-Shell", "Aanmaken standaard kaartopmaak" with Ja, then F7, Enter, J:
# exit 0 and the files unchanged (nothing is saved yet). Without a terminal
# the same keys from standard input, the questions on standard error.
# Usage: layoutmenus.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start layoutmenus
[ -x "$prog" ] || fail "no program $prog"

designer_app example
unchanged() {
  (cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "$1: files changed"
  [ "$(ls "$work/app")" = "$(ls "$src/examples")" ] || fail "$1: files added: $(ls "$work/app")"
}

list_question="Wilt u de bestaande lijstopmaak overschrijven met een standaard lijstopmaak"
card_question="Wilt u de bestaande kaart opmaak overschrijven met een nieuwe"

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys L
wait_for "│ Wijzigen"  # (blanks inside items are code 255)
tm send-keys A
wait_for "$list_question"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm capture-pane -p | grep -q "standaard lijstopmaak" && fail "the list question stays"
tm send-keys W
wait_for "│ Kopie"
tm send-keys S
wait_for "$card_question"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm capture-pane -p | grep -q "kaart opmaak overschrijven" && fail "the card question stays"
leave_unsaved "${example_parts[@]}"
wait_exit "after the generated layouts"
unchanged "the run in the terminal"

printf 'LAJWSJE\r\rNJ' | "$prog" KLANTEN >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "without a terminal: exit code $rc"
grep -qF "$list_question ? (J/N) Ja" "$work/plain.err" || fail "without a terminal: no list question: $(cat "$work/plain.err")"
grep -qF "$card_question ? (J/N) Ja" "$work/plain.err" || fail "without a terminal: no card question"
unchanged "the run without a terminal"
echo "layoutmenus: passed"
