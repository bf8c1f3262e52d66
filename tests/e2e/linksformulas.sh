#!/usr/bin/env bash
# FCDESIGN's linked configurations and formulas on a copy of the example
# beside a generated application to link to (tests/tools/linkedapp.py, its
# index built by FCRBUILD), in a real terminal (tmux): "Bestand",
# "Gekoppelde configuraties", "koppeling Toevoegen" through the whole form
# with the lookup question answered Ja; "Bestand", "Formules", "Nieuwe
# formule" whose source gets a field reference by F9 and shows the help by
# F3; a second formula over two fields with an index on it; F10 saves: the
# definition holds the link, the formulas and the control field's lookup,
# and FCRBUILD builds the formula index with the keys that Python makes
# from dbfread's values. A second run changes that formula (its index file
# goes at once) and removes the link; after F10 the link and the lookup are
# gone and FCRBUILD builds the index anew, with the new formula's keys.
# Usage: linksformulas.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start linksformulas
[ -x "$prog" ] || fail "no program $prog"

mkdir "$work/app" "$work/tmp"
cp "$src"/examples/* "$work/app/"
/usr/bin/python3 "$src/tests/tools/linkedapp.py" "$work/app" || fail "linkedapp.py"
export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\'
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"
"$build/utilities/fcrbuild" PLAATSEN </dev/null >"$work/rbuild.out" 2>&1 || fail "fcrbuild PLAATSEN"
[ -f PLAATSEN.IX1 ] || fail "no PLAATSEN.IX1"
records() { /usr/bin/python3 "$src/tests/tools/defrecords.py" KLANTEN.DEF 25 26 61 || fail "defrecords"; }
# keys A B: the keys of the text formula A-B, in index order, as the key
# listing writes them.
keys() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, dbfread
a, b = sys.argv[1:3]
keys = [((r[a] or "").rstrip() + (r[b] or "")).rstrip().upper()[:30]
        for r in dbfread.DBF("KLANTEN.DBF", encoding="cp437", ignore_missing_memofile=True)]
out = b"".join(k.encode("cp437") + b"\r\n" for k in sorted(keys, key=lambda k: k.encode("cp437")))
sys.stdout.buffer.write(out)
PY
}
# built A B: FCRBUILD builds the formula index, whose keys are those of A-B.
built() {
  "$build/utilities/fcrbuild" KLANTEN </dev/null >"$work/rbuild.out" 2>&1 || fail "fcrbuild KLANTEN"
  grep -qF "Opbouwen indexbestand F:\KLANTEN.127" "$work/rbuild.out" || fail "KLANTEN.127 not built"
  rm -f KLANTEN.TXT
  "$build/utilities/keydump" KLANTEN.127 </dev/null >"$work/keydump.out" 2>&1 || fail "keydump"
  keys "$1" "$2" | cmp -s - KLANTEN.TXT || fail "keys of $1-$2: $(head -3 KLANTEN.TXT)"
}
# new_text_formula NAME COUNT: from the main menu, with COUNT formulas, into
# the editor of a new text formula 30 wide.
new_text_formula() {
  tm send-keys B
  wait_for "│ Index"
  tm send-keys F
  wait_for "Aantal formules : $2"
  tm send-keys N
  wait_for "Naam van formule"
  tm send-keys -l "$1"
  tm send-keys Enter
  wait_for "Soort formule"
  tm send-keys Enter
  wait_for "Standaard lengte weergave"
  tm send-keys -l 30
  tm send-keys Enter
  wait_for "F9=Kies veld"
}
main_menu() { wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"; }

tmux_run "$prog" KLANTEN
main_menu

# The link: the main table is the only card file, so the form starts at the field.
tm send-keys B
wait_for "│ Index"
tm send-keys K
wait_for "Gedefinieerde koppelingen:"
tm send-keys T
wait_for "Controle veld"
tm send-keys -l POSTCODE
tm send-keys Enter
wait_for "Specificeer te koppelen configuratie"
tm send-keys -l 'F:\PLAATSEN.DEF'
tm send-keys Enter
wait_for "Welke naam wilt u gebruiken"
tm send-keys Enter
wait_for "Veld gekoppelde FC configuratie"
tm send-keys -l PCODE
tm send-keys Enter
wait_for "Aantal relevante karakters"
tm send-keys Enter
wait_for "Veldinhoud exact gelijk"
tm send-keys Enter
wait_for "Dochters-koppeling is mogelijk"
tm send-keys Enter
wait_for "POSTCODE ? (J/N) Nee"
tm send-keys J
wait_for "1  Plaatsen   0:POSTCODE   F:\\PLAATSEN.DBF"
tm send-keys E
main_menu

# The formula: a text, its source NAAM- and a field of the link chosen by F9.
new_text_formula PLNAAM 0
tm send-keys -l 'NAAM-'
tm send-keys F9
wait_for "Kies veldnaam"
tm send-keys Down Enter
wait_for "Kies veldnaam"
tm send-keys -l PNAAM
tm send-keys Enter
wait_for "NAAM-1:PNAAM"
tm send-keys F3
wait_for "Met behulp van formules kunt u manipuleren met de inhoud van een kaart."
tm send-keys Escape
wait_for "F9=Kies veld"
tm send-keys Enter
wait_for "PLNAAM     Tekst   30 0 NAAM-1:PNAAM"
tm send-keys E
main_menu

# A formula over two fields and an index on it.
new_text_formula PCPL 1
tm send-keys -l 'POSTCODE-PLAATS'
tm send-keys Enter
wait_for "PCPL       Tekst   30 0 POSTCODE-PLAATS"
tm send-keys E
main_menu
tm send-keys B
wait_for "│ Index"
tm send-keys I
wait_for "De volgende indexen zijn gedefinieerd"
tm send-keys T
wait_for "Volgnummer index in de lijst"
tm send-keys Enter
wait_for "Soort index"
tm send-keys Right Enter
wait_for "Indexveld"
tm send-keys -l PCPL
tm send-keys Enter Enter Enter Enter Enter
wait_for " 3 127 Formule PCPL"
tm send-keys E
main_menu

tm send-keys F10
for text in "${example_parts[@]}"; do
  wait_for "$text"
  tm send-keys Enter
done
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
main_menu
records >"$work/records1"
grep -qxF "25 0|0:POSTCODE  ,PCODE     ,7,Yes,PLAATSEN.DBF,Plaatsen,No," "$work/records1" || fail "no link"
grep -qxF "26 0|PLNAAM    ,C,30,0,NAAM-1:PNAAM" "$work/records1" || fail "no formula PLNAAM"
grep -qxF "26 0|PCPL      ,C,30,0,POSTCODE-PLAATS" "$work/records1" || fail "no formula PCPL"
grep -A4 -xF "61 1|POSTCODE  ,16,5" "$work/records1" | grep -qxF "61 31|V" || fail "POSTCODE is no lookup field"
grep -A6 -xF "61 1|POSTCODE  ,16,5" "$work/records1" | grep -qxF "61 51|1,1" || fail "POSTCODE has no lookup text"
leave_unsaved
wait_exit "after the first save"
built POSTCODE PLAATS

# The second run: the formula changed, the link removed.
rm -f "$work/rc"
tm kill-server
tmux_run "$prog" KLANTEN
main_menu
tm send-keys B
wait_for "│ Index"
tm send-keys F
wait_for "Aantal formules : 2"
tm send-keys Down W
wait_for "F9=Kies veld"
tm send-keys C-End
tm send-keys -l 'PLAATS-POSTCODE'
tm send-keys Enter
wait_for "PCPL       Tekst   30 0 PLAATS-POSTCODE"
[ ! -e KLANTEN.127 ] || fail "the changed formula's index file stays"
[ -e KLANTEN.IX1 ] || fail "a field's index file went"
tm send-keys E
main_menu
tm send-keys B
wait_for "│ Index"
tm send-keys K
wait_for "1  Plaatsen   0:POSTCODE"
tm send-keys V
wait_for "Wilt u inderdaad de 1e koppeling verwijderen"
tm send-keys J
wait_for "Let op dat u handmatig alle verwijzingen naar de 1e koppeling verwijdert!"
tm send-keys Enter
wait_for "Gedefinieerde koppelingen:"
tm capture-pane -p | grep -q "Plaatsen   0:POSTCODE" && fail "the link stays listed"
tm send-keys E
main_menu
tm send-keys F10
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
main_menu
records >"$work/records2"
grep -q "^25 " "$work/records2" && fail "the link stays in the definition"
grep -qxF "26 0|PCPL      ,C,30,0,PLAATS-POSTCODE" "$work/records2" || fail "no changed PCPL"
grep -A6 -xF "61 1|POSTCODE  ,16,5" "$work/records2" | grep -q "^61 \(31\|51\)|" && fail "POSTCODE keeps its lookup"
leave_unsaved
wait_exit "after the second save"
built PLAATS POSTCODE
echo "linksformulas: passed"
