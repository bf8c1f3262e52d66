#!/usr/bin/env bash
# The file viewer in a real terminal (tmux): the title row and the first
# page, PgDn, Ctrl-PgDn to the end, Down there (no move), a search asked
# for on the "Zoek:" prompt with its match on row 10, search again, the hex
# view and back, and Esc. Then the same file without a terminal.
# Usage: viewfile.sh BUILD_DIR SOURCE_DIR
set -u
prog="$(cd "$1" && pwd)/tests/viewfile"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start view
[ -x "$prog" ] || fail "no program $prog"

# The file lies in a folder of its own, so that a failure shows only the
# program's output files.
data="$work/data"
mkdir "$data" && cd "$data" || fail "no data directory"
for i in $(seq 1 100); do printf 'regel %d: caf\202 nummer %d\r\n' "$i" "$i"; done > REGELS.TXT
tm_new -x 80 -y 25 -c "$data" \
  "$(printf '%q regels.txt; echo $? > %q; sleep 60' "$prog" "$work/rc")"
row() { tm capture-pane -p | sed -n "$1p"; }

wait_for "PgUp PgDn F2=Zoek  Esc,F7=Einde"
[[ "$(row 1)" == *"REGELS.TXT"* ]] || fail "title row: $(row 1)"
# DOS text opens as WordPerfect 4.2 text: the accent of 82h is dropped.
[ "$(row 2)" = "regel 1: caf nummer 1" ] || fail "first line: $(row 2)"
[ "$(row 25)" = "regel 24: caf nummer 24" ] || fail "last row: $(row 25)"

tm send-keys PgDn
wait_for "regel 48: caf"
[ "$(row 2)" = "regel 25: caf nummer 25" ] || fail "PgDn: $(row 2)"
tm send-keys C-PgDn
wait_for "regel 100: caf"
[ "$(row 2)" = "regel 77: caf nummer 77" ] || fail "Ctrl-PgDn: $(row 2)"
tm send-keys Down
sleep 0.3
[ "$(row 2)" = "regel 77: caf nummer 77" ] || fail "Down at the end moved: $(row 2)"

# F2: the prompt on the title row; the typed text replaces the proposal.
tm send-keys C-PgUp F2
wait_for "Zoek:"
tm send-keys -l "nummer 55"
tm send-keys Enter
wait_for "PgUp PgDn F2=Zoek"
[ "$(row 10)" = "regel 55: caf nummer 55" ] || fail "match not on row 10: $(row 10)"
[ "$(row 2)" = "regel 47: caf nummer 47" ] || fail "top after the search: $(row 2)"
tm capture-pane -p -e | sed -n 10p | grep -qE $'\e\\[([0-9;]*;)?(1|97)(;[0-9;]*)?m[^\e]*nummer 55' ||
  fail "match not highlighted: $(tm capture-pane -p -e | sed -n 10p)"
# Shift-F2 searches on after the match's line: none, and the screen stays.
tm send-keys S-F2
wait_for "Tekst niet gevonden."
[ "$(row 10)" = "regel 55: caf nummer 55" ] || fail "not found moved the screen: $(row 10)"

# Alt-H twice: hex, then plain text with every byte.
tm send-keys M-h
wait_for "72 65 67 65 6C 20"
tm send-keys M-h
wait_for "regel 47: café nummer 47"

tm send-keys Escape
wait_exit "on Esc"
wait_for "zoektekst: NUMMER 55"

# Without a terminal: keys from standard input, the last screen on stdout.
out="$(printf '\033' | timeout 10 "$prog" regels.txt 2>"$work/err")" || fail "run without a terminal: $?"
grep -qF "regel 24: caf nummer 24" <<<"$out" || fail "no page without a terminal: $out"
# A host path comes through the drive table; a missing file is refused.
out="$(cd / && printf '\033' | timeout 10 "$prog" "$data/REGELS.TXT" 2>"$work/err")" ||
  fail "host path: $?"
grep -qF "regel 1: caf nummer 1" <<<"$out" || fail "host path not shown: $out"
timeout 10 "$prog" geen.txt </dev/null >/dev/null 2>"$work/err" && fail "a missing file returned 0"
grep -qF "Bestand niet gevonden" "$work/err" || fail "no message for a missing file"
echo "viewfile: passed"
