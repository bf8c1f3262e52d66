#!/usr/bin/env bash
# The card field dialogs in a real terminal (tmux) on a copy of the example:
# Kaartontwerp, Kaartopmaak, Tab to SINDS; F6 Standaardinhoud with a fixed
# date and the moment "Bij aanmaak en wijzigen kaart", Invoerbeperkingen
# "Niet te wijzigen"; Shift-Tab to TELEFOON, Bediening with a help text and
# hotkey Q, Weergave permanently invisible; F7, F7, F10 and Ja save. The
# saved card-field records are read by the independent record reader; the
# designer started again shows the same settings. Exit code 0 both times.
# Usage: fieldprops.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start fieldprops
[ -x "$prog" ] || fail "no program $prog"

designer_app example

screen() { tm capture-pane -p; }
bar="Veldopmaak   Standaardinhoud   Invoerbeperkingen   Bediening   Weergave   Einde"
prompt="F3=Help  F5=Verplaats  F6=Veldgegevens  F9=Nieuw veld  Ctrl-F3=Lijnen   F7=Einde"

# Card designer, six Tabs to SINDS, its property bar.
sinds_bar() {
  tm send-keys K
  wait_for "│ Kaartopmaak"
  tm send-keys K
  wait_for "$prompt"
  tm send-keys Tab Tab Tab Tab Tab Tab
  wait_for "Veld=SINDS"
  tm send-keys F6
  wait_for "$bar"
}

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
sinds_bar
tm send-keys S
wait_for "Wijzigen standaard veldinhoud SINDS"
tm send-keys V
wait_for "Standaardinhoud:"
tm send-keys 31121999 Enter
wait_for "Geef aan op welk moment het veld de"
tm send-keys W
wait_for "$bar"
tm send-keys I
wait_for "Wijzigen invoerbeperkingen van SINDS"
tm send-keys N
wait_for "Afhankelijk formule: Nee"
tm send-keys Enter
wait_for "$bar"
tm send-keys BTab
wait_for "Veld=TELEFOON"
tm send-keys B
wait_for "De Helptekst die bovenaan het scherm verschijnt is:"
tm send-keys "Bel na vijven" Enter
wait_for "Wilt u de hotkey veranderen ?"
tm send-keys J
wait_for "(F1=Automatisch)"
tm send-keys Q Enter
wait_for "De hotkey voor het veld is momenteel : Q"
wait_for "Wilt u de cursor achter reeds ingevulde tekst ?"
tm send-keys Enter
wait_for '"overschrijf" stand begint?'
tm send-keys Enter
wait_for "$bar"
tm send-keys W
wait_for "Moet het veld onzichtbaar zijn?"
tm send-keys J
wait_for "Moet het veld permanent onzichtbaar zijn? Ja"
tm send-keys Enter
wait_for "Menutekst ook onzichtbaar maken met veld? Ja"
tm send-keys Enter
wait_for "$bar"
tm send-keys F7
wait_for "$prompt"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys F10
for text in "${example_parts[@]}"; do
  wait_for "$text"
  tm send-keys Enter
done
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

records="$(/usr/bin/python3 "$src/tests/tools/defrecords.py" "$work/app/KLANTEN.DEF" 61)" ||
  fail "the record reader refused the saved file"
for want in "61 1|SINDS     ,16,7" "61 41|R" "61 42|V" "61 44| 19991231" "61 61|Yes" \
  "61 1|TELEFOON  ,16,6" "61 24|Q" "61 45|Bel na vijven" "61 63|1" "61 91|2"; do
  grep -qxF -- "$want" <<<"$records" || fail "no record line $want in: $records"
done

leave_unsaved
wait_exit "after the save"

# Started again: the same settings shown.
rm -f "$work/rc"
tm kill-server >/dev/null 2>&1
tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
sinds_bar
tm send-keys S
wait_for "Wijzigen standaard veldinhoud SINDS"
screen | sed -n 12,18p | grep -qF "Vaste standaardinhoud" || fail "the kind not shown again"
screen | sed -n 18p | grep -qF "19991231" || fail "the date not shown again"
tm send-keys Escape
wait_for "$bar"
tm send-keys I
wait_for "Wijzigen invoerbeperkingen van SINDS"
screen | sed -n 13p | grep -qF "Niet te wijzigen" || fail "the access mode not shown again"
tm send-keys Escape
wait_for "$bar"
tm send-keys F7
wait_for "$prompt"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
leave_unsaved
wait_exit "after the second run"
echo "fieldprops: passed"
