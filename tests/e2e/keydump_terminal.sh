#!/usr/bin/env bash
# KEYDUMP in a real terminal (tmux), as a user meets it: its questions
# answered, a terminal too small and then made larger, terminal types that
# terminfo pads or does not know, standard output redirected, the help text.
# After every run the prompt stands on its own line, and nothing but the
# program's own picture is on the screen.
# Usage: keydump_terminal.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
keydump="$build/utilities/keydump"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start keydump
[ -x "$keydump" ] || fail "no program $keydump"

cp "$src/tests/fixtures/klant.ix1" "$work/"
LC_ALL=C sort "$src/tests/fixtures/klant.keys" | sed 's/$/\r/' > "$work/want.txt"
# What KEYDUMP writes through the console: an empty line, the keys, an empty
# line, the end line, an empty line.
{ echo; iconv -f CP437 -t UTF-8 "$work/want.txt" | tr -d '\r'; echo
  echo "End of KEYDUMP ..... bye bye "; echo; } > "$work/out.want"
# The terminal after a listing: the last 24 lines of that, scrolled, and the
# prompt on the row below the last empty line, where KEYDUMP left the cursor.
# Nothing else.
{ tail -n 24 "$work/out.want" | sed 's/ *$//'; echo 'fc$'; } > "$work/screen.want"
same_picture() {
  screen | diff - "$work/screen.want" >"$work/screen.diff" || fail "$1: the picture differs"
}
screen() { tm capture-pane -p; }
no_text() { screen | grep -qF -- "$1" && fail "still on the screen: $1"; return 0; }
clean_bytes() {
  # The pipe may lag behind the screen: wait for the end of the program's output.
  for _ in $(seq 50); do grep -qaF $'\e[?1l\e>' "$work/bytes" 2>/dev/null && break; sleep 0.1; done
  grep -qaF '$<' "$work/bytes" && fail "padding sent to the terminal"
  # The renderer addresses every row and sends no line feed but the one that
  # ends the picture: any other came from behind its back.
  python3 - "$work/bytes" <<'PY' || fail "text reached the terminal behind the renderer"
import sys
data = open(sys.argv[1], "rb").read()
start = data.rfind(b"\x1b[?1h\x1b=")
end = data.rfind(b"\x1b[?1l\x1b>")
inside = data[start:end].replace(b"\r\n", b"", 1) if 0 <= start < end else b"\n"
sys.exit(1 if b"\n" in inside else 0)
PY
  # The cursor shape the terminal had: where shapes were sent, style 0 (the
  # terminal's own) is the last.
  local last
  last=$(grep -ao $'\e\\[[0-9] q' "$work/bytes" | tail -1)
  [ -z "$last" ] || [ "$last" = $'\e[0 q' ] || fail "cursor shape at the end: $(printf '%q' "$last")"
}

# The replace question answered J, then Esc during the listing and Nee to
# "Cancel operation": the whole list, and no trace of either question.
echo old > "$work/KLANT.TXT"
shell_session 80 25
type_line "$keydump klant.ix1"
wait_for "KLANT.TXT vervangen ? (J/N) Nee"
tm send-keys J Escape
wait_for "Cancel operation ? (J/N) Nee"
tm send-keys N
wait_prompt
cmp -s "$work/KLANT.TXT" "$work/want.txt" || fail "KLANT.TXT not complete after Esc, Nee"
same_picture "after J, Esc, Nee"
clean_bytes

# 80 x 24: the size line and nothing of the screen; at 80 x 25 the screen.
shell_session 80 24
type_line "$keydump klant.ix1"
wait_for "Het venster is 80 x 24; nodig is 80 x 25."
sleep 0.2
no_text "vervangen"
tm resize-window -x 80 -y 25
wait_for "KLANT.TXT vervangen ? (J/N) Nee"
no_text "Het venster is"
tm send-keys N
wait_prompt
{ printf '\nEnd of KEYDUMP ..... bye bye\n\nfc$\n'; for _ in $(seq 21); do echo; done; } >"$work/short.want"
screen | diff - "$work/short.want" >"$work/screen.diff" || fail "after the resize: the picture differs"
clean_bytes

# Ending while the terminal is still too small: the prompt below the size line.
rm -f "$work/KLANT.TXT"
shell_session 80 24
type_line "$keydump klant.ix1"
wait_prompt
[ "$(screen | grep -v '^ *$' | head -1)" = "Het venster is 80 x 24; nodig is 80 x 25." ] ||
  fail "small terminal at the end: no size line"
cmp -s "$work/KLANT.TXT" "$work/want.txt" || fail "small terminal: KLANT.TXT differs"

# Terminal types: vt100 pads its strings, an unset TERM has no description.
rm "$work/KLANT.TXT"
shell_session 80 25
type_line "TERM=vt100 $keydump klant.ix1"
wait_prompt
same_picture "vt100"
clean_bytes
cmp -s "$work/KLANT.TXT" "$work/want.txt" || fail "vt100: KLANT.TXT differs"
rm "$work/KLANT.TXT"
shell_session 80 25
type_line "env -u TERM $keydump klant.ix1"
wait_prompt
screen | grep -qx "End of KEYDUMP ..... bye bye" || fail "no TERM: no end line"
after_end=$(screen | sed -n '/^End of KEYDUMP/,$p')
grep -qx "TERM is niet gezet; gebruikt: de ingebouwde beschrijving van een ANSI-terminal." \
  <<<"$after_end" || fail "no TERM: no line about it after the end"
[ "$(grep -c TERM <<<"$(screen)")" = 1 ] || fail "no TERM: said more than once"

# Standard input a terminal, standard output a file: the question is on the
# terminal before it is answered, the keys in the file.
shell_session 80 25
type_line "$keydump klant.ix1 > out.txt"
wait_for "KLANT.TXT vervangen ? (J/N)"
tm send-keys J Enter
wait_prompt
cmp -s "$work/KLANT.TXT" "$work/want.txt" || fail "redirected: KLANT.TXT differs"
cmp -s "$work/out.txt" "$work/out.want" || fail "redirected: standard output is not the list"

# The help text on the terminal: no key waited for, exit code 0.
for opt in -h --help '/?'; do
  shell_session 80 25
  type_line "$keydump '$opt'; echo rc=\$?"
  wait_prompt
  wait_for "Usage  : KEYDUMP <index-filename>"
  screen | grep -qx "rc=0" || fail "$opt: exit code not 0"
done
echo "keydump in a terminal: passed"
