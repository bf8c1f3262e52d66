#!/usr/bin/env bash
# The card designer in a real terminal (tmux) on a copy of the example:
# Kaartontwerp, Kaartopmaak, Tab to NAAM (shown at its table length), F5,
# Down, Right three times, Ctrl-Right twice, Enter; F7 asks to widen the
# table, J, J to the consent (the cards go to the .BAK); F7, J to the end:
# the table is put back ("... blijft ongewijzigd."), exit 0 and the files as
# they were copied. Each key is sent once the screen shows what it waits for.
# Usage: carddesign.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start carddesign
[ -x "$prog" ] || fail "no program $prog"

designer_app example

row() { tm capture-pane -p | sed -n "$1p"; }
status() { row 2; }
run30=$(printf '▬%.0s' $(seq 30))
run32=$(printf '▬%.0s' $(seq 32))

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys Enter
wait_for "│ Kaartopmaak"
tm send-keys Enter
wait_for "F3=Help  F5=Verplaats  F6=Veldgegevens  F9=Nieuw veld  Ctrl-F3=Lijnen   F7=Einde"
wait_for "Regel=1───Pos=1─"
row 3 | grep -qF "Naam       : $run30" || fail "NAAM not drawn at its length: $(row 3)"
row 11 | grep -qF "$(printf '▬%.0s' $(seq 50))" || fail "the memo's second line not painted: $(row 11)"
tm send-keys Tab
wait_for "Veld=NAAM"
status | grep -q "Soort=Tekst───Lengte=30─" || fail "status of NAAM: $(status)"
tm send-keys F5
wait_for "=Wijzig lengte"
tm send-keys Down
wait_for "Regel=2───Pos=16"
for pos in 17 18 19; do
  tm send-keys Right
  wait_for "Regel=2───Pos=$pos"
done
tm send-keys C-Right
wait_for "Lengte=31"
tm send-keys C-Right
wait_for "Lengte=32"
tm send-keys Enter
wait_for "F3=Help  F5=Verplaats"
row 4 | grep -qF "Naam       : $run32" || fail "NAAM not moved and widened: $(row 4)"
status | grep -q "Veld=NAAM─.*Lengte=32─" || fail "status after the move: $(status)"
tm send-keys F7
wait_for 'U hebt het veld "NAAM" een grotere lengte gegeven.'
tm send-keys J
wait_for "Wilt u inderdaad veranderingen aanbrengen in de struktuur"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
[ -f "$work/app/KLANTEN.BAK" ] || fail "no .BAK after the restructure: $(ls "$work/app")"
cmp -s "$work/app/KLANTEN.BAK" "$src/examples/KLANTEN.DBF" || fail "the .BAK is not the old table"
leave_unsaved "${example_parts[@]}"
wait_for "Database bestand F:\\KLANTEN.DBF blijft ongewijzigd."
tm send-keys Enter
wait_exit "after the card designer"
(cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "files changed"
[ "$(ls "$work/app")" = "$(ls "$src/examples")" ] || fail "files left: $(ls "$work/app")"
echo "carddesign: passed"
