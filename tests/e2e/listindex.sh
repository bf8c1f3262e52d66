#!/usr/bin/env bash
# FCDESIGN's list layout editor and index maintenance on a copy of the
# example, in a real terminal (tmux): a column widened, one inserted with a
# field picked, the selection column, F7; then "Index onderhoud" while
# KEYDUMP holds the first index file open at its replace question in a
# second window: the files erased but that one, which is named and kept; an
# index added at place 1 and one removed; "Comprimeren kaartenbestand"; the
# end without a save. Without a terminal an index run from standard input.
# Usage: listindex.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
keydump="$build/utilities/keydump"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start listindex
[ -x "$prog" ] || fail "no program $prog"
[ -x "$keydump" ] || fail "no program $keydump"

mkdir "$work/app" "$work/tmp"
cp "$src"/examples/* "$work/app/"
echo old >"$work/app/KLANTEN.TXT"
export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\'
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"

# Row n of the screen without its trailing blanks.
row() { tm capture-pane -p | sed -n "$1p" | sed 's/ *$//'; }
same() { cmp -s "$work/app/$1" "$src/examples/$1" || fail "$2: $1 changed"; }

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys l
wait_for "Wijzigen"
tm send-keys Enter
wait_for "F7=Einde──F1=Opheffen"
[ "$(row 3)" = 'Naam                           Plaats               Telefoon' ] ||
  fail "the example's list: '$(row 3)'"
# NAAM is as wide as its field already: Ctrl-Right leaves it.
tm send-keys C-Right Right Right IC
wait_for "│ ACTIEF"
tm send-keys S I N D S Enter
wait_for "Vaste positie DD-MM-YY"
tm send-keys '*'
wait_for "* Naam"
[ "$(row 3)" = '* Naam                           Sinds    Plaats               Telefoon' ] ||
  fail "row 3 after the insert: '$(row 3)'"
tm send-keys F7
wait_for "Kaartontwerp  Lijst  Bestand"

# KEYDUMP holds KLANTEN.IX1 while it asks whether to replace its list.
tm new-window -d -n kd "$(printf '%q ' "$keydump" KLANTEN.IX1); sleep 60"
for _ in $(seq 50); do
  tm capture-pane -p -t kd | grep -q "KLANTEN.TXT vervangen" && break
  sleep 0.1
done
tm capture-pane -p -t kd | grep -q "KLANTEN.TXT vervangen" || fail "keydump does not ask"

tm send-keys b
wait_for "│ Index"
tm send-keys Enter
wait_for " # Ext Soort   Veld       Naam            Uniek   Sorteer Zien"
[ "$(row 16)" = ' 1 IX1 Veld    NAAM       Naam            Nee     Alfab.  Ja' ] ||
  fail "row 16: '$(row 16)'"
tm send-keys b
wait_for "kan opbouwen ? (J/N)"
tm send-keys J
wait_for "Indexbestand F:\\KLANTEN.IX1 is in gebruik en is niet verwijderd."
tm send-keys Enter
wait_for "Oude indexbestand(en) zijn verwijderd."
tm send-keys Enter
[ -f KLANTEN.IX1 ] || fail "the file in use was erased"
[ -f KLANTEN.IX4 ] && fail "KLANTEN.IX4 was not erased"

tm send-keys t
wait_for "Volgnummer index in de lijst :  3"
tm send-keys 1 Enter Enter
wait_for "│ ACTIEF"
tm send-keys O M Z E T Enter
wait_for "Naam index in menus          : Omzet"
tm send-keys Enter Enter Enter Enter
wait_for " 3 IX4 Veld    PLAATS"
[ "$(row 16)" = ' 1 IX7 Veld    OMZET      Omzet           Nee     Alfab.  Ja' ] ||
  fail "the new index at place 1: '$(row 16)'"
tm send-keys v
wait_for "Selecteer index die verwijderd moet worden"
tm send-keys 3
wait_for "Wilt u inderdaad de index op het veld PLAATS verwijderen ? (J/N)"
tm send-keys J
for _ in $(seq 50); do [ "$(row 18)" = ' 3' ] && break; sleep 0.1; done
[ "$(row 18)" = ' 3' ] || fail "place 3 after the removal: '$(row 18)'"
[ "$(row 17)" = ' 2 IX1 Veld    NAAM       Naam            Nee     Alfab.  Ja' ] ||
  fail "place 2 after the removal: '$(row 17)'"
tm send-keys e
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

tm send-keys b
wait_for "Comprimeren"
tm send-keys c
wait_for "definitief weg zijn ? (J/N)"
tm send-keys J
wait_for "Indexbestand F:\\KLANTEN.IX1 is in gebruik en is niet verwijderd."
tm send-keys Enter
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"

leave_unsaved "${example_parts[@]}"
wait_exit "after F7, Enter, J"
tm send-keys -t kd N
for f in KLANTEN.DBF KLANTEN.DBT KLANTEN.DEF KLANTEN.IX1; do same "$f" "the terminal run"; done
[ "$(cat KLANTEN.TXT)" = old ] || fail "keydump's list was replaced"
[ "$(ls)" = "$(printf '%s\n' KLANTEN.DBF KLANTEN.DBT KLANTEN.DEF KLANTEN.IX1 KLANTEN.TXT)" ] ||
  fail "files after the terminal run: $(ls)"

# Without a terminal: an index on OMZET added at place 1 (its stale file
# goes), then in a second run every index file erased; Einde, its two
# messages, Nee to the save and Ja to the end end each.
rm -f KLANTEN.TXT
cp "$src"/examples/* "$work/app/"
echo stale >KLANTEN.IX7
printf 'B\rt1\r\rOMZET\r\r\r\r\reE\r\rNJ' | "$prog" KLANTEN >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "the index added without a terminal: exit code $rc"
[ "$(ls)" = "$(printf '%s\n' KLANTEN.DBF KLANTEN.DBT KLANTEN.DEF KLANTEN.IX1 KLANTEN.IX4)" ] ||
  fail "files after the index was added without a terminal: $(ls)"
printf 'B\rbJ\reE\r\rNJ' | "$prog" KLANTEN >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "the files erased without a terminal: exit code $rc"
grep -qF 'Oude indexbestand(en) zijn verwijderd.' "$work/plain.err" ||
  fail "without a terminal: the files were not said to be erased"
for f in KLANTEN.DBF KLANTEN.DBT KLANTEN.DEF; do same "$f" "the runs without a terminal"; done
[ "$(ls)" = "$(printf '%s\n' KLANTEN.DBF KLANTEN.DBT KLANTEN.DEF)" ] ||
  fail "files after the runs without a terminal: $(ls)"
echo "listindex: passed"
