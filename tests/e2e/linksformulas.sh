#!/usr/bin/env bash
# FCDESIGN's linked configurations and formulas on a copy of the example
# beside a generated application to link to (tests/tools/linkedapp.py, its
# index built by FCRBUILD), in a real terminal (tmux): "Bestand",
# "Gekoppelde configuraties", "koppeling Toevoegen" through the whole form
# with the lookup question answered Ja; "Bestand", "Formules", "Nieuwe
# formule" whose source gets a field reference by F9 and shows the help by
# F3. Leaving without a save keeps the files.
# Usage: linksformulas.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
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
(cd "$work/app" && md5sum *) >"$work/before.md5"

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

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
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

# The formula: a text, its source NAAM- and a field of the link chosen by F9.
tm send-keys B
wait_for "│ Index"
tm send-keys F
wait_for "Aantal formules : 0"
tm send-keys N
wait_for "Naam van formule"
tm send-keys -l PLNAAM
tm send-keys Enter
wait_for "Soort formule"
tm send-keys Enter
wait_for "Standaard lengte weergave"
tm send-keys -l 30
tm send-keys Enter
wait_for "F9=Kies veld"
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
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys F7
wait_for '"Bewaren configuratie" is in deze versie nog niet beschikbaar.'
tm send-keys Enter
wait_for "Einde FCDESIGN?       Ja"
tm send-keys J
wait_exit "after the link and the formula"
(cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "files changed"
echo "linksformulas: passed"
