#!/usr/bin/env bash
# The file picker in a real terminal (tmux): the dialog, Enter from the name
# field to the list, a letter that completes a name with its details row,
# Del answered Ja (the file is erased and the list read again), into a
# subdirectory, F10 on a text file answered Ja (the viewer over the whole
# screen, Esc back to the list), Enter to choose. The list's temporary file
# lies in TMP while the list is shown and is gone at the end. Then a typed
# name without a terminal.
# Usage: pickfile.sh BUILD_DIR SOURCE_DIR
set -u
prog="$(cd "$1" && pwd)/tests/pickfile"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start pick
[ -x "$prog" ] || fail "no program $prog"

data="$work/werk"
tmp="$work/tmp"
mkdir -p "$data/DATA" "$tmp" && cd "$data" || fail "no data directory"
printf 'klant\r\n' > KLANT.DEF
printf 'notities\r\n' > NOTES.TXT
printf 'lees mij eerst\r\n' > README.TXT
printf 'Eerste regel van A\r\nTweede regel\r\n' > DATA/A.TXT
tm_new -x 80 -y 25 -c "$data" \
  "$(printf 'TMP=%q %q %q; echo $? > %q; sleep 60' "$tmp" "$prog" "*.TXT" "$work/rc")"
row() { tm capture-pane -p | sed -n "$1p"; }

wait_for "TAB=Wissel veld  RETURN=Kies"
[[ "$(row 7)" == *"Kies een bestand"* ]] || fail "title: $(row 7)"
[[ "$(row 10)" == *"\\*.TXT"* ]] || fail "name field: $(row 10)"

tm send-keys Enter
wait_for "DEL=Verwijder    F10=Bekijk"
wait_for "NOTES.TXT"
ls "$tmp"/*.TMP >/dev/null 2>&1 || fail "no list file in TMP"
[ "$(stat -c %a "$tmp"/*.TMP)" = 600 ] || fail "list file rights: $(stat -c %a "$tmp"/*.TMP)"

tm send-keys r
wait_for "Bytes   Datum     Tijd"
[[ "$(row 13)" == *"README.TXT"*"16   "* ]] || fail "details row: $(row 13)"

# Del: the question, answered Ja.
tm send-keys DC
wait_for "README.TXT ? (J/N)"
tm send-keys j
for _ in $(seq 50); do [ -e README.TXT ] || break; sleep 0.1; done
[ -e README.TXT ] && fail "README.TXT not erased"
wait_for "DEL=Verwijder"

# Into DATA, and F10 on A.TXT, which is no WordPerfect document.
tm send-keys -l "[d"
wait_for "[DATA]"
tm send-keys Enter
wait_for "A.TXT"
tm send-keys F10
wait_for "is geen WordPerfect bestand."
tm send-keys j
wait_for "Eerste regel van A"
[[ "$(row 2)" == "Eerste regel van A"* ]] || fail "viewer page: $(row 2)"
tm send-keys Escape
wait_for "TAB=Wissel veld"
tm send-keys Enter
wait_exit "on Enter in the list"
sleep 0.2
out="$(tm capture-pane -p)"
grep -qF 'DATA\A.TXT' <<<"$out" || fail "chosen name not written: $out"
[ -z "$(ls "$tmp")" ] || fail "left in TMP: $(ls "$tmp")"

# Without a terminal: a name typed into the name field is chosen.
out="$(printf 'NOTES.TXT\r' | TMP="$tmp" timeout 10 "$prog" "*.TXT" 2>"$work/err")" ||
  fail "run without a terminal: $?"
grep -qF 'gekozen: ' <<<"$out" || fail "no result without a terminal: $out"
grep -qF '\NOTES.TXT' <<<"$out" || fail "NOTES.TXT not chosen: $out"
[ -z "$(ls "$tmp")" ] || fail "left in TMP without a terminal: $(ls "$tmp")"
echo "pickfile: passed"
