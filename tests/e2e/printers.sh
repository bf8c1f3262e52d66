#!/usr/bin/env bash
# FCDESIGN's printer definitions and clipboard layout editor on a copy of the
# example, in a real terminal (tmux): "Afdrukken", "Printerdefinities", F9,
# the general form with a name and FC.PRN, the new row in the list; then
# "WP-Shell", the standard card layout, "Kaartopmaak prikbord" with its runs
# and "^R" codes, Shift-F5 and "1" typing the date code; F7, Enter and J
# end with exit 0 and the files as copied (nothing is saved yet).
# Usage: printers.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start printers
[ -x "$prog" ] || fail "no program $prog"

designer_app example

run="▬▬▬▬▬▬▬▬▬▬"
tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys A
wait_for "│ Printerdefinities"
tm send-keys Enter
wait_for "Aantal printers : 0"
tm send-keys F9
wait_for "Definitie gegevens behorende bij printer \"Printer 1\""
tm send-keys Enter
wait_for "│ Etiket"
tm send-keys Enter
wait_for "Naam van printer        : Printer 1"
tm send-keys Kantoor Tab
wait_for "Naam van printer        : Kantoor"
tm send-keys Tab Tab FC.PRN
wait_for "Uitgang van printer     : FC.PRN"
tm send-keys F7
wait_for "Definitie gegevens behorende bij printer \"Kantoor\""
tm send-keys F7
wait_for "Aantal printers : 1"
wait_for " 1 Kantoor                             FC.PRN"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys W
wait_for "│ Kopie"
tm send-keys S
wait_for "Wilt u de bestaande kaart opmaak overschrijven met een nieuwe"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys W
wait_for "│ Kopie"
tm send-keys K
wait_for "F9=Nieuw veld"
wait_for "$run"
tm capture-pane -p | grep -q "▬^R" || fail "no ^R after a run"
tm send-keys S-F5
wait_for "Keuze (F1=opheffen) :"
tm send-keys 1
wait_for "♦1"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
leave_unsaved "${example_parts[@]}"
wait_exit "after the printer and the clipboard layout"
(cd "$work/app" && md5sum -c --quiet "$work/before.md5") >/dev/null 2>&1 || fail "files changed"
[ "$(ls "$work/app")" = "$(ls "$src/examples")" ] || fail "files added: $(ls "$work/app")"
echo "printers: passed"
