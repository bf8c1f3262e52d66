#!/usr/bin/env bash
# The screen demo in a real terminal (tmux): the frame's glyphs and colour,
# and keys as the program reads them. Usage: screendemo.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
prog="$build/tests/screendemo"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start demo

tmux_run "$prog"
wait_for "Esc stopt"

# The frame: double-line corners and title, in yellow on blue.
screen="$(tm capture-pane -p)"
top="$(sed -n 4p <<<"$screen")"
bottom="$(sed -n 20p <<<"$screen")"
[[ "$top" == "          ╔═"*"═ Toetsen ═"*"═╗"* ]] || fail "top frame line: $top"
[[ "$bottom" == "          ╚═"*"═╝"* ]] || fail "bottom frame line: $bottom"
[[ "$(sed -n 10p <<<"$screen")" == "          ║"*"║"* ]] || fail "frame sides"
colours="$(tm capture-pane -p -e | sed -n 4p)"
grep -qE $'\e\\[([0-9;]*;)?93(;[0-9;]*)?m' <<<"$colours" || fail "frame not bright yellow: $colours"
grep -qE $'\e\\[([0-9;]*;)?44(;[0-9;]*)?m' <<<"$colours" || fail "frame not on blue: $colours"

# Keys: character, extended code, scan code.
tm send-keys F1;      wait_for "teken 00  code 3B  scan 3B"
tm send-keys Up;      wait_for "teken 00  code 48  scan 48"
tm send-keys M-x;     wait_for "teken 00  code 2D  scan 2D"
tm send-keys -l 'é';  wait_for "teken 82  code 00  scan 00  é"
tm send-keys -l 'a';  wait_for "teken 61  code 00  scan 1E  a"
tm send-keys C-Left;  wait_for "teken 00  code 73  scan 73"
tm send-keys BSpace;  wait_for "teken 08  code 00  scan 0E"
# Keypad keys keep their own scan codes apart from the main keys.
tm send-keys KP8;     wait_for "teken 38  code 00  scan 48  8"
tm send-keys 8;       wait_for "teken 38  code 00  scan 09  8"
# Raw mode: Ctrl-C, Ctrl-S and Ctrl-Z are keys, not signals or flow control.
tm send-keys C-c;     wait_for "teken 03  code 00  scan 2E  ^C"
tm send-keys C-s;     wait_for "teken 13  code 00  scan 1F  ^S"
tm send-keys C-z;     wait_for "teken 1A  code 00  scan 2C  ^Z"
tm send-keys Escape
wait_exit "on Esc"
# The last picture stays on the terminal after the end, as on the PC.
tm capture-pane -p | grep -qF "teken 1B  code 00  scan 01" || fail "the screen did not stay after the end"

# Run from a shell: the program leaves its cursor inside the frame, the
# prompt comes on a fresh line below the picture.
shell_session 80 25
type_line "$prog"
wait_for "Esc stopt"
tm send-keys Escape
wait_prompt
[ "$(tm capture-pane -p | grep -v '^ *$' | tail -2 | head -1)" = " Druk op toetsen; Esc stopt." ] ||
  fail "the prompt is not on the row below the picture"

# Without a terminal: keys from standard input, the last screen on stdout.
out="$(printf 'ab\033' | "$prog" 2>&1)" || fail "run without a terminal failed"
grep -qF "teken 62  code 00  scan 30  b" <<<"$out" || fail "no key from standard input: $out"
grep -qF "teken 1B  code 00  scan 01" <<<"$out" || fail "no Esc from standard input"
out="$(timeout 10 "$prog" </dev/null 2>&1)" || fail "run with ended input did not end cleanly"
echo "screendemo: passed"
