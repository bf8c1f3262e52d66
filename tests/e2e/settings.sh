#!/usr/bin/env bash
# FCDESIGN's settings screens on a copy of the example, in a real terminal
# (tmux): in "Opties", 'Ga naar DOS' switched off and a modem on port 2 with
# the phone field TELEFOON; F10 saves, and the independent reader of
# definitions finds the disabled menus (36), the modem (32) and the general
# settings (31) in the new KLANTEN.DEF, the old one kept as KLANTEN.DEB; F7,
# Nee to saving again and Ja end with exit 0.
# Usage: settings.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start settings
[ -x "$prog" ] || fail "no program $prog"

designer_app example

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys O
wait_for "│ Uitschakelen"
tm send-keys U
wait_for "Wilt de optie 'Ga naar DOS' uitschakelen? Nee"
tm send-keys J
wait_for "Wilt de optie 'Andere Configuratie' uitschakelen? Nee"
tm send-keys Enter
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

tm send-keys O
wait_for "│ Bellen"
tm send-keys B
wait_for "Wilt u telefoneren met behulp van een modem : Nee"
tm send-keys J
wait_for "Seriële poort waaraan modem is verbonden    : 1"
tm send-keys 2 Enter
wait_for "Modem code voor telefoonnummer              : ATDT"
tm send-keys Enter Enter
tm send-keys TELEFOON Enter
wait_for "Veld met telefoonnummers                    : TELEFOON"
tm send-keys 010 Enter
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

# F10: the parts the example lacks are generated, the settings differ.
tm send-keys F10
for text in "${example_parts[@]}"; do
  wait_for "$text"
  tm send-keys Enter
done
wait_for "Overige gegevens     : Anders"
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
[ -f KLANTEN.DEB ] || fail "no backup of the old definition"

records() { /usr/bin/python3 "$src/tests/tools/defrecords.py" KLANTEN.DEF "$@"; }
records 36 >"$work/36" || fail "defrecords refused the definition"
grep -qx "36 0|0,0,0,0,0,0,0,0,0,0,0,64" "$work/36" || fail "disabled menus: $(cat "$work/36")"
records 32 >"$work/32"
# The phone field is the number of TELEFOON's card field, the n-th code 61.
phone=$(records 61 | grep "^61 1|" | grep -n "^61 1|TELEFOON " | cut -d: -f1)
[ -n "$phone" ] || fail "no card field TELEFOON"
grep -qx "32 1|ATDT" "$work/32" || fail "dial code: $(cat "$work/32")"
grep -qx "32 2|2" "$work/32" || fail "port: $(cat "$work/32")"
grep -qx "32 3|010" "$work/32" || fail "area code: $(cat "$work/32")"
grep -qx "32 4|ATH0" "$work/32" || fail "hang-up code: $(cat "$work/32")"
grep -qx "32 5|$phone" "$work/32" || fail "phone field (card field $phone): $(cat "$work/32")"
records 31 | grep -qx "@31" || fail "no general settings"

leave_unsaved
wait_exit "after the settings"
echo "settings: passed"
