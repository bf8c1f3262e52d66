#!/usr/bin/env bash
# The editor on one text in two windows in a real terminal (tmux): typing in
# one shows in the other, a line deleted from the second that is the first
# one's top line, field runs and drawn box lines on the screen, the text
# written out at the end; and without a terminal, input that ends early
# stops the program instead of leaving it waiting.
# Usage: editwindows.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
prog="$build/tests/editwindows"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start editor

tmux_run "$prog" "$work/out.txt"
wait_for "F7=Einde"

screen() { tm capture-pane -p; }
row() { screen | sed -n "$1p"; }
# Waits until row $1 of the screen is the text $2 (trailing blanks cut).
wait_row() {
  for _ in $(seq 50); do
    [ "$(row "$1" | sed 's/ *$//')" = "$2" ] && return 0
    sleep 0.1
  done
  fail "row $1 is not \"$2\" but \"$(row "$1")\""
}

# One text in both windows, its field runs shown as bars.
wait_row 3 "Klantkaart"
wait_row 15 "Klantkaart"
wait_row 4 "Naam     : ▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬"
[[ "$(row 2)" == "───"*"Regel=1───Pos=1───" ]] || fail "status row of the upper window: $(row 2)"
[[ "$(row 14)" == "───"*"Regel=1───Pos=1───" ]] || fail "status row of the lower window: $(row 14)"

# Typing in the upper window shows in the lower one.
tm send-keys -l 'Hallo '
wait_row 3 "Hallo Klantkaart"
wait_row 15 "Hallo Klantkaart"

# F8 goes to the lower window; ^Y there removes the upper one's top line.
tm send-keys F8 C-y
wait_row 15 "Naam     : ▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬"
wait_row 3 "Naam     : ▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬▬"
screen | grep -qF "Hallo" && fail "the deleted line is still shown"

# Lines drawn in the lower window, on its fifth line: a corner where they
# turn, in both windows.
tm send-keys Down Down Down Down C-F3
wait_for "0=Einde   1=│   2=║"
tm send-keys 1 Right Right Right Right Right Right Down Down 0
wait_row 19 "──────┐"
wait_row 20 "      │"
wait_row 7 "──────┐"
# The last line ends in the end-of-text mark.
[[ "$(row 21)" == "      │──"*"──Einde──"* ]] || fail "last line: $(row 21)"
wait_for "F8=Ander venster"

# F7 closes the lower window, the upper one takes its rows; F7 again ends.
tm send-keys F7
wait_row 14 ""
tm send-keys F7
wait_exit "after F7"

# The text as written: code page 437, CR LF, the first line gone.
out="$work/OUT.TXT"
[ -f "$out" ] || fail "no text written"
expected="$(printf 'Naam     : %s\r\nPlaats   : %s  Tel.: %s\r\n\r\nOpmerkingen:\r\n%s\xbf\r\n      \xb3\r\n      \xb3\r\n' \
  "$(printf '\x16%.0s' $(seq 20))" "$(printf '\x16%.0s' $(seq 12))" "$(printf '\x16%.0s' $(seq 10))" \
  "$(printf '\xc4%.0s' $(seq 6))")"
[ "$(cat "$out")" = "$expected" ] || fail "text written: $(od -c "$out" | head -20)"

# Without a terminal: keys from standard input that end early.
rm -f "$work/OUT2.TXT"
start=$(date +%s)
printf 'abc' | timeout 20 "$prog" "$work/out2.txt" >/dev/null 2>"$work/stderr"
rc=$?
[ "$rc" = 1 ] || fail "input that ended gave exit code $rc"
[ $(( $(date +%s) - start )) -lt 10 ] || fail "took too long to stop"
[ -f "$work/OUT2.TXT" ] && fail "a text was written after input ended"
echo "editwindows: passed"
