#!/usr/bin/env bash
# A new application from nothing in a real terminal (tmux), in an empty
# directory: fcdesign, Nieuwe configuratie, Nieuwe database, the directory,
# KLANT; in the card designer F9 six times (Nee to each properties
# question): NAAM Tekst 30, PRIJS Getal 8 and 2, GEBDATUM Datum "dinsdag
# JJJJ-MM-DD", BEGIN Tijd HH:MM, LID Ja/Nee, NOTITIE Memo 50 x 3; F7;
# "Volgorde wijzigen velden" giving NAAM the number 2; F7, the messages, J,
# J: exit 0. Then the table and its memo file read byte by byte, the
# definition by defrecords.py, the index built by fcrbuild and listed (empty)
# by keydump, and the same card shown by a second fcdesign KLANT.
# Usage: newapp_fields.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start newapp_fields
[ -x "$prog" ] || fail "no program $prog"

designer_app

row() { tm capture-pane -p | sed -n "$1p"; }
runs() { printf '▬%.0s' $(seq "$1"); }
next_line() {
  tm send-keys Down Home
  wait_for "Regel=$1───Pos=1─"
}

tmux_run "$prog"
wait_for "Welkom bij het installatie programma van Fichora."
tm send-keys N
wait_for "U hebt gekozen voor het aanmaken van een nieuwe configuratie:"
tm send-keys N
wait_for "Directory:"
tm send-keys 'F:\' Enter
wait_for "Naam database (geen extensie):"
tm send-keys KLANT Enter
wait_for 'Hoofdgegevens van F:\KLANT.DBF'
tm send-keys Enter
wait_for "F9=Nieuw veld"
wait_for "Regel=1───Pos=1─"

new_field NAAM Enter
wait_for "Lengte van het veld (1..80)    :"
tm send-keys 30 Enter
no_properties
next_line 2
new_field PRIJS G
wait_for "Lengte van het veld (1..14)    :"
tm send-keys 8 Enter
wait_for "Aantal cijfers achter de komma :"
tm send-keys 2 Enter
no_properties
tm send-keys Space Space
new_field GEBDATUM D
wait_for "dinsdag JJJJ-MM-DD"
tm send-keys End Enter
no_properties
next_line 3
new_field BEGIN I
wait_for "posities lang worden (←→=kies)"
tm send-keys Enter
no_properties
tm send-keys Space Space
new_field LID J
no_properties
next_line 4
new_field NOTITIE M
wait_for "Aantal horizontale posities    :"
tm send-keys Enter
wait_for "Aantal zichtbare regels tekst  :"
tm send-keys 3 Enter
wait_for 'Memobestand F:\KLANT.DBT aangemaakt.'
tm send-keys Enter
no_properties
row 3 | grep -qF "Naam       : $(runs 30)" || fail "NAAM: $(row 3)"
row 4 | grep -qF "Prijs      : $(runs 8)   Gebdatum   : $(runs 20)" || fail "PRIJS, GEBDATUM: $(row 4)"
row 5 | grep -qF "Begin      : $(runs 5)   Lid        : $(runs 3)" || fail "BEGIN, LID: $(row 5)"
row 6 | grep -qF "Notitie    : $(runs 50)" || fail "NOTITIE: $(row 6)"
tm send-keys C-Home
wait_for "Regel=1───Pos=1─"
tm capture-pane -p | sed -n 3,10p >"$work/card-left.txt"
tm send-keys F7
wait_for 'Hoofdgegevens van F:\KLANT.DBF'
tm send-keys K
wait_for "│ Kaartopmaak"
tm send-keys V
wait_for "Instellen volgorde wijzigen velden. Kies veld met"
tm send-keys Enter
wait_for "Vul volgnummer in en druk RETURN"
tm send-keys 2 Enter
wait_for "Instellen volgorde wijzigen velden. Kies veld met"
row 3 | grep -qF "Naam       : 2$(runs 29)" || fail "NAAM did not get 2: $(row 3)"
tm send-keys F7
wait_for 'Hoofdgegevens van F:\KLANT.DBF'
save_and_end "U hebt nog geen indexveld(en) aangegeven." "U hebt nog geen lijstopmaak gedefinieerd" \
  "U heeft nog geen printopmaak gedefinieerd" "prikbord vanuit lijst"
wait_exit "after the save"

/usr/bin/python3 - KLANT.DBF KLANT.DBT <<'PY' || fail "the new table"
import struct, sys
raw = open(sys.argv[1], "rb").read()
count, header, record = struct.unpack_from("<IHH", raw, 4)
fields = [(raw[a:a + 11].split(b"\0")[0].decode(), chr(raw[a + 11]), raw[a + 16], raw[a + 17])
          for a in range(32, header - 1, 32)]
assert raw[0] == 0x83 and count == 0 and header == 225 and record == 63, (raw[0], count, header, record)
assert fields == [("NAAM", "C", 30, 0), ("PRIJS", "N", 8, 2), ("GEBDATUM", "D", 8, 0),
                  ("BEGIN", "C", 5, 1), ("LID", "L", 1, 0), ("NOTITIE", "M", 10, 0)], fields
memo = open(sys.argv[2], "rb").read()
assert len(memo) >= 512 and struct.unpack_from("<I", memo, 0)[0] == 1, memo[:8]
PY
defrec() { /usr/bin/python3 "$src/tests/tools/defrecords.py" "$work/app/KLANT.DEF" "$@" || fail "defrecords $*"; }
[ "$(defrec 5 | grep -c '^5 0|')" = 6 ] || fail "field records: $(defrec 5)"
defrec 61 >"$work/card.txt"
grep -A2 "^61 1|GEBDATUM" "$work/card.txt" | tr '\n' ' ' | grep -q "61 13|20 61 14|42" ||
  fail "the date's form: $(grep -A3 GEBDATUM "$work/card.txt")"
grep -A3 "^61 1|NAAM " "$work/card.txt" | grep -qx "61 81|2" || fail "NAAM's edit number: $(cat "$work/card.txt")"
grep -A3 "^61 1|PRIJS " "$work/card.txt" | grep -qx "61 81|1" || fail "PRIJS's edit number"
defrec 30 | grep -q "^30 0|1," || fail "no index on NAAM: $(defrec 30)"
"$build/utilities/fcrbuild" KLANT </dev/null >"$work/rbuild.txt" 2>&1 || fail "fcrbuild: $(cat "$work/rbuild.txt")"
[ -s KLANT.IX1 ] || fail "no KLANT.IX1: $(ls)"
"$build/utilities/keydump" KLANT.IX1 </dev/null >/dev/null 2>&1 || fail "keydump"
[ -f KLANT.TXT ] && [ ! -s KLANT.TXT ] || fail "keys listed: $(cat KLANT.TXT)"

tm kill-server
rm -f "$work/rc"
tmux_run "$prog" KLANT
wait_for 'Hoofdgegevens van F:\KLANT.DBF'
tm send-keys Enter
wait_for "│ Kaartopmaak"
tm send-keys Enter
wait_for "F9=Nieuw veld"
wait_for "Regel=1───Pos=1─"
tm capture-pane -p | sed -n 3,10p >"$work/card-again.txt"
cmp -s "$work/card-left.txt" "$work/card-again.txt" ||
  fail "the card differs: $(diff "$work/card-left.txt" "$work/card-again.txt")"
tm send-keys F7
wait_for 'Hoofdgegevens van F:\KLANT.DBF'
leave_unsaved
wait_exit "after reading it again"
echo "newapp_fields: passed"
