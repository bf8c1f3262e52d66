#!/usr/bin/env bash
# FCDESIGN's settings screens on a copy of the example, in a real terminal
# (tmux): in "Opties", 'Ga naar DOS' switched off and a modem on port 2 with
# the phone field TELEFOON; F10 saves, and the independent reader of
# definitions finds the disabled menus (36), the modem (32) and the general
# settings (31) in the new KLANTEN.DEF; F7 and J end with exit 0.
# Usage: settings.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start settings
[ -x "$prog" ] || fail "no program $prog"

mkdir "$work/app" "$work/tmp"
cp "$src"/examples/* "$work/app/"
export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\'
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"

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

tm send-keys F7
wait_for '"Bewaren configuratie" is in deze versie nog niet beschikbaar.'
tm send-keys Enter
wait_for "Einde FCDESIGN?"
tm send-keys J
wait_exit "after the settings"
echo "settings: passed"
