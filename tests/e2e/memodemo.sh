#!/usr/bin/env bash
# The memo editor in a real terminal (tmux) on a text file: a typed text
# wraps at a blank; Esc after a change asks "Wijzigingen bewaren", and Nee
# keeps nothing while Ja writes the text (a blank for the wrap, CR LF for
# the hard return); the file is read back in, searched and changed; F10
# writes it elsewhere and asks before replacing; Ctrl-F1 gives it to the
# office shell stand-in's clipboard; and without a terminal the question
# reads its answer from standard input.
# Usage: memodemo.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
prog="$build/tests/memodemo"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start memo

screen() { tm capture-pane -p; }
row() { screen | sed -n "$1p"; }
# Waits until row $1 of the screen, inside the frame, is the text $2.
wait_text_row() {
  local got
  for _ in $(seq 50); do
    got="$(row "$1" | sed 's/^ *│ //; s/ *│ *$//')"
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "row $1 is not \"$2\" but \"$got\""
}
restart() {
  tm kill-server >/dev/null 2>&1
  rm -f "$work/rc"
  sleep 0.2
  tmux_run "$@"
}
# The DOS name of a file in $work (C: is the host root).
dos() { printf 'C:%s\\%s' "$(printf '%s' "$work" | tr / '\\')" "$1"; }

memo="$work/memo.txt"
line1='Den Haag is de zetel van de regering en Amsterdam is de'
line2='hoofdstad van het land'

# Typed, wrapped, then left with Esc and Nee: nothing is written.
tmux_run "$prog" "$memo"
wait_for "F7=Bewaren"
tm send-keys -l "$line1 $line2"
tm send-keys Enter
tm send-keys -l 'tweede regel'
wait_text_row 5 "$line1"
wait_text_row 6 "$line2"
wait_text_row 7 "tweede regel"
wait_for "Regel=3"
tm send-keys Escape
wait_for "Wijzigingen bewaren ? (J/N)"
tm send-keys n
wait_exit "after Nee"
[ -e "$work/MEMO.TXT" ] && fail "a text was written after Nee"

# The same, answered Ja: the wrap's line end is the blank it stood for.
restart "$prog" "$memo"
wait_for "F7=Bewaren"
tm send-keys -l "$line1 $line2"
tm send-keys Enter
tm send-keys -l 'tweede regel'
wait_text_row 7 "tweede regel"
tm send-keys Escape
wait_for "Wijzigingen bewaren ? (J/N)"
tm send-keys j
wait_exit "after Ja"
expected="$(printf '%s %s\r\ntweede regel' "$line1" "$line2")"
[ "$(cat "$work/MEMO.TXT")" = "$expected" ] || fail "text written: $(od -c "$work/MEMO.TXT" | head)"

# Read back in; F2 finds "regel" (after the cursor, any case); the text is
# changed there and kept with F7.
restart "$prog" "$memo"
wait_text_row 7 "tweede regel"
tm send-keys F2
wait_for "Zoek:"
tm send-keys -l 'REGEL'
tm send-keys Enter
wait_for "Pos=8"
tm send-keys -l 'X'
wait_text_row 7 "tweede Xregel"
# F10 writes it elsewhere; a second time asks before replacing.
uit="$(dos UIT.TXT)"
for answer in first j; do
  tm send-keys F10
  wait_for "Geef naam bestand:"
  tm send-keys -l "$uit"
  tm send-keys Enter
  if [ "$answer" = j ]; then
    wait_for "vervangen ? (J/N)"
    tm send-keys j
  fi
  for _ in $(seq 50); do [ -s "$work/UIT.TXT" ] && break; sleep 0.1; done
done
wait_for "Regel=3"
tm send-keys F7
wait_exit "after F7"
expected="$(printf '%s %s\r\ntweede Xregel' "$line1" "$line2")"
[ "$(cat "$work/MEMO.TXT")" = "$expected" ] || fail "text after F7: $(od -c "$work/MEMO.TXT" | head)"
[ "$(cat "$work/UIT.TXT")" = "$expected" ] || fail "text after F10: $(od -c "$work/UIT.TXT" | head)"

# Under the office shell stand-in Ctrl-F1, 2 starts its clipboard with the
# text: number 4, as the configuration's defaults set it.
mkdir "$work/shell"
clip="$work/shell/clipboard.4"
restart /usr/bin/env FC_OFFICE_SHELL="$work/shell" "$prog" "$memo"
wait_text_row 7 "tweede Xregel"
tm send-keys C-F1
wait_for "Prikbord:  2=Bewaren   3=Toevoegen   4=Ophalen   0"
tm send-keys 2
for _ in $(seq 50); do [ -s "$clip" ] && break; sleep 0.1; done
expected="$(printf '%s %s\rtweede Xregel' "$line1" "$line2")"
[ "$(cat "$clip")" = "$expected" ] || fail "clipboard: $(ls "$work/shell"; od -c "$clip" | head)"
tm send-keys Escape
wait_exit "after Esc without a change"

# Without a terminal: keys from standard input, the question answered there.
printf 'abc\033j' | timeout 20 "$prog" "$work/plain.txt" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" = 0 ] || fail "without a terminal: exit code $rc"
grep -qF "Wijzigingen bewaren" "$work/stderr" || fail "the question was not on standard error"
[ "$(cat "$work/PLAIN.TXT")" = "abc" ] || fail "without a terminal: $(od -c "$work/PLAIN.TXT" | head)"
grep -qF "Bewaard." "$work/stdout" || fail "the last screen does not say Bewaard."
echo "memodemo: passed"
