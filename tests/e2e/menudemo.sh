#!/usr/bin/env bash
# The menu demo in a real terminal (tmux): the bar and its pull-down with a
# separator and a disabled item, a form of three fields stepped with Tab, Up
# and F7, a pick list of 40 items scrolled and picked by its hot key, and the
# Ja/Nee question that ends it. Then the same without a terminal.
# Usage: menudemo.sh BUILD_DIR SOURCE_DIR
set -u
prog="$1/tests/menudemo"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start menu

tmux_run "$prog"
wait_for "Formulier   Lijst   Einde"

row() { tm capture-pane -p | sed -n "$1p"; }
colours() { tm capture-pane -p -e | sed -n "$1p"; }
# has_colour ROW SGR TEXT: TEXT follows an escape sequence that sets SGR.
has_colour() {
  grep -qE $'\e\\[([0-9;]*;)?'"$2"'(;[0-9;]*)?m('$'\e''\[[0-9;]*m)*'"$3" <<<"$(colours "$1")"
}
# wait_colour ROW SGR TEXT: the same, waiting up to 5 s for it.
wait_colour() {
  for _ in $(seq 50); do
    has_colour "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The bar: the current item black on grey, the hot-key letters bright.
has_colour 1 47 "Formulier" || fail "current bar item not inverse: $(colours 1)"
has_colour 1 97 "L" || fail "hot key of Lijst not bright: $(colours 1)"
[[ "$(row 2)" == "────────"* ]] || fail "no line under the bar: $(row 2)"

# The pull-down hangs from the bar's line; Wissen is disabled, the
# separator joins the frame, Down passes both.
tm send-keys Down
wait_for "│ Invullen │"
[[ "$(row 2)" == "┬──────────┬──"* ]] || fail "pull-down not joined to the bar: $(row 2)"
[[ "$(row 4)" == "│ Wissen   │"* ]] || fail "disabled item: $(row 4)"
[[ "$(row 5)" == "├──────────┤"* ]] || fail "separator: $(row 5)"
has_colour 4 97 "Wissen" || fail "disabled item not in its colour: $(colours 4)"
tm send-keys Down
wait_colour 6 47 "Terug" || fail "Down did not pass to Terug: $(colours 6)"
tm send-keys Up
wait_colour 3 47 "Invullen" || fail "Up did not come back: $(colours 3)"
tm send-keys Enter

# The form: Tab forward, Up back, F7 done; the values come back on the screen.
wait_for "F7: klaar"
tm send-keys -l Ann
tm send-keys Tab
tm send-keys -l Utrecht
tm send-keys Up
wait_colour 5 47 "Ann" || fail "Up did not go back to the first field: $(colours 5)"
tm send-keys Tab Tab
tm send-keys -l 99
tm send-keys F7
wait_for "Naam: Ann  Plaats: Utrecht  Code: 99"

# The pick list: twelve times Down scrolls it by three rows; Z picks Zeeland.
tm send-keys l
wait_for "│ Regel 10"
for _ in $(seq 12); do tm send-keys Down; done
wait_for "│ Regel 13"
[[ "$(row 5)" == *"│ Regel 04         │"* ]] || fail "list did not scroll: $(row 5)"
tm capture-pane -p | grep -qF "Regel 01" && fail "Regel 01 still shown after scrolling"
wait_colour 14 47 "Regel 13" || fail "current item not inverse: $(colours 14)"
tm send-keys z
wait_for "Gekozen: Zeeland"

# Stop: the Ja/Nee question, Nee first.
tm send-keys e
wait_for "Stoppen? Nee"
tm send-keys j
wait_exit "on Ja"

# Without a terminal: the same walk by hot keys, Tab and Enter from standard input.
out="$(printf 'fiAnn\tUtrecht\t99\rlzej' | timeout 10 "$prog" 2>"$work/err")" || fail "run without a terminal: $?"
grep -qx "formulier: Ann|Utrecht|99" <<<"$out" || fail "form values not written: $out"
grep -qx "gekozen: Zeeland" <<<"$out" || fail "pick not written: $out"
grep -qF "Stoppen? Ja" <<<"$out" || fail "last screen not written: $out"
# Input that has ended: Esc on the bar stops it.
timeout 10 "$prog" </dev/null >"$work/ended" 2>&1 || fail "run with ended input: $?"
echo "menudemo: passed"
