#!/usr/bin/env bash
# FCDESIGN on a copy of the example application, in a real terminal (tmux):
# the main menu and its title, Right through the pull-downs, an item this
# version does not have, Ctrl-F1 to a small DOS shell and back, and the end
# with F7, Enter and J, the files unchanged; started without a name, the
# welcome screen leads to the same menu through the file picker. Without a
# terminal the same end from standard input, and input that runs out.
# Usage: fcdesign.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start fcdesign
[ -x "$prog" ] || fail "no program $prog"

mkdir "$work/app" "$work/tmp"
cp "$src"/examples/* "$work/app/"
(cd "$work/app" && md5sum *) >"$work/before.md5"
printf '#!/bin/sh\necho ran >> "%s/ran"\n' "$work" >"$work/shell.sh"
chmod +x "$work/shell.sh"
export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\' COMSPEC="$work/shell.sh"
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"

row() { tm capture-pane -p | sed -n "$1p"; }
unchanged() {
  (cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "$1: files changed"
  [ "$(ls "$work/app")" = "$(ls "$src/examples")" ] || fail "$1: files added: $(ls "$work/app")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$1: temporary files left: $(ls "$work/tmp")"
}

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
wait_for "Kaartontwerp  Lijst  Bestand  Afdrukken  WP-Shell  Opties   Einde"
row 3 | grep -q '^ \{21\}Hoofdgegevens van F:\\KLANTEN.DBF' || fail "title not centred: $(row 3)"
tm send-keys Enter
wait_for "│ Kaartopmaak"
row 2 | grep -q "^┬" || fail "no joint under Kaartontwerp: $(row 2)"
# (Single blanks inside menu items are code 255, a no-break space on the
# terminal: the items are known here by their first word.)
for item in Wijzigen Index Printerdefinities Automatisch Kleurenscherm; do
  tm send-keys Right
  wait_for "│ $item"
  [ "$(row 2 | grep -o '┬' | wc -l)" = 2 ] || fail "joints under the bar for $item: $(row 2)"
done
row 2 | grep -q '┬ *$\|┬─*┬' || fail "the joints do not stand on the line: $(row 2)"
# The highlight: the colours the chosen item starts with are on no other item's row.
screen=$(tm capture-pane -e -p)
chosen=$(grep -o $'\e\[[0-9;]*m *Kleurenscherm' <<<"$screen" | head -1)
chosen=${chosen%%Kleurenscherm}
[ -n "$chosen" ] || fail "no colours before the chosen item"
grep 'wart-wit' <<<"$screen" | grep -qF "$chosen" && fail "the next item has the chosen colours"
tm send-keys Enter
wait_for "Instellen van kleuren en geluiden"
tm send-keys Escape
wait_for "  aspecten."

tm send-keys C-F1
wait_for "Tik return om naar"
wait_for "DOS te gaan"
tm send-keys Enter
for _ in $(seq 50); do [ -s "$work/ran" ] && break; sleep 0.1; done
[ -s "$work/ran" ] || fail "the DOS shell did not run"
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm capture-pane -p | grep -q "Tik return" && fail "the shell offer stays on the screen"

leave_unsaved "${example_parts[@]}"
wait_exit "after F7, Enter, J"
unchanged "the run on KLANTEN"

# Without a name: the welcome screen, "Wijzigen configuratie", "Hoofdgegevens"
# and KLANTEN.DEF from the picker's list.
tm kill-server
rm -f "$work/rc"
tmux_run "$prog"
wait_for "Welkom bij het installatie programma van Fichora."
wait_for "Fichora voor Linux"
tm send-keys W
wait_for "U hebt gekozen voor het wijzigen van een bestaande database:"
tm send-keys H
wait_for "Inlezen hoofdgegevens"
wait_for "F:\\*.DEF"
tm send-keys Tab
wait_for "│ KLANTEN.DEF"
tm send-keys Enter
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
leave_unsaved "${example_parts[@]}"
wait_exit "after the welcome screen's road"
unchanged "the run through the picker"

# Without a terminal: keys from standard input, the messages on standard error.
printf 'E\r\rNJ' | "$prog" KLANTEN >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "Einde without a terminal: exit code $rc"
grep -qF 'U heeft nog geen printopmaak gedefinieerd' "$work/plain.err" ||
  fail "without a terminal: no message on standard error"
grep -qxF 'Hoofdgegevens van F:\KLANTEN.DBF' "$work/plain.out" ||
  fail "without a terminal: no title on standard output"
"$prog" KLANTEN </dev/null >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 1 ] || fail "input that ends: exit code $rc"
grep -qx "Geen invoer meer: programma gestopt." "$work/plain.err" || fail "input that ends: no message"
printf 'E' | "$prog" >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "Einde of the welcome screen: exit code $rc"
grep -qx "Welkom bij het installatie programma van Fichora." "$work/plain.out" ||
  fail "without a terminal: no welcome text"
unchanged "the runs without a terminal"

for opt in -h --help '/?'; do
  out=$("$prog" "$opt" </dev/null 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "$opt: exit code $rc"
  grep -q "^Gebruik : FCDESIGN" <<<"$out" || fail "$opt: no usage: $out"
done
echo "fcdesign: passed"
