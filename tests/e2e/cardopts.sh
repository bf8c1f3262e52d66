#!/usr/bin/env bash
# New table fields and the input order in a real terminal (tmux) on a copy
# of the example: Kaartontwerp, Kaartopmaak, on the card's empty line 7 F9
# three times (Nee to each properties question): PRIJS Getal 8 and 2 (J to
# the consent: the cards go to the .BAK), GEBDATUM Datum "dinsdag
# JJJJ-MM-DD", BEGIN Tijd HH:MM; F7; "Volgorde wijzigen velden" giving NAAM
# the number 2; F7, F7, J: the table comes back from the .BAK unchanged,
# exit 0. Each key is sent once the screen shows what it waits for.
# Usage: cardopts.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start cardopts
[ -x "$prog" ] || fail "no program $prog"

mkdir "$work/app" "$work/tmp"
cp "$src"/examples/* "$work/app/"
(cd "$work/app" && md5sum *) >"$work/before.md5"
export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\'
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"

row() { tm capture-pane -p | sed -n "$1p"; }
runs() { printf '▬%.0s' $(seq "$1"); }
# A new field: its name, the type's hot key, then what the type asks.
new_field() {
  tm send-keys F9
  wait_for "Veldnaam -->"
  tm send-keys "$1" Enter
  wait_for "dBASE bestand (←→=kies)"
  tm send-keys "$2"
}
no_properties() {
  wait_for "Wilt u direkt de veldkenmerken instellen"
  tm send-keys N
  wait_for "F9=Nieuw veld"
}

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys Enter
wait_for "│ Kaartopmaak"
tm send-keys Enter
wait_for "F3=Help  F5=Verplaats  F6=Veldgegevens  F9=Nieuw veld  Ctrl-F3=Lijnen   F7=Einde"
wait_for "Regel=1───Pos=1─"
tm send-keys Down Down Down Down Down Down
wait_for "Regel=7───Pos=1─"

new_field PRIJS G
wait_for "Lengte van het veld (1..14)    :"
tm send-keys 8 Enter
wait_for "Aantal cijfers achter de komma :"
tm send-keys 2 Enter
wait_for "Wilt u inderdaad veranderingen aanbrengen in de struktuur"
tm send-keys J
no_properties
row 9 | grep -qF "Prijs      : $(runs 8)" || fail "PRIJS not on the card: $(row 9)"
[ -f "$work/app/KLANTEN.BAK" ] || fail "no .BAK after the new field: $(ls "$work/app")"
cmp -s "$work/app/KLANTEN.BAK" "$src/examples/KLANTEN.DBF" || fail "the .BAK is not the old table"

tm send-keys Space Space
new_field GEBDATUM D
wait_for "dinsdag JJJJ-MM-DD"
tm send-keys End Enter
no_properties
row 9 | grep -qF "  Gebdatum   : $(runs 20)" || fail "GEBDATUM not 20 wide: $(row 9)"

tm send-keys Space Space
new_field BEGIN I
wait_for "posities lang worden (←→=kies)"
tm send-keys Enter
no_properties
row 9 | grep -qF "  Begin      : $(runs 5)" || fail "BEGIN not 5 wide: $(row 9)"

tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys K
wait_for "│ Kaartopmaak"
tm send-keys V
wait_for "Instellen volgorde wijzigen velden. Kies veld met"
row 3 | grep -qF "Naam       : 1$(runs 29)" || fail "NAAM's number: $(row 3)"
row 9 | grep -qF "Gebdatum   : 10$(runs 18)" || fail "GEBDATUM's number: $(row 9)"
tm send-keys Enter
wait_for "Vul volgnummer in en druk RETURN"
tm send-keys 2 Enter
wait_for "Instellen volgorde wijzigen velden. Kies veld met"
row 3 | grep -qF "Naam       : 2$(runs 29)" || fail "NAAM did not get 2: $(row 3)"
row 4 | grep -qF "Adres      : 1$(runs 29)" || fail "ADRES did not get 1: $(row 4)"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

tm send-keys F7
wait_for '"Bewaren configuratie" is in deze versie nog niet beschikbaar.'
tm send-keys Enter
wait_for "Einde FCDESIGN?       Ja"
tm send-keys J
wait_for "Database bestand F:\\KLANTEN.DBF blijft ongewijzigd."
tm send-keys Enter
wait_exit "after the new fields"
(cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "files changed"
[ "$(ls "$work/app")" = "$(ls "$src/examples")" ] || fail "files left: $(ls "$work/app")"
echo "cardopts: passed"
