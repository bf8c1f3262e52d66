#!/usr/bin/env bash
# New table fields and the input order in a real terminal (tmux) on a copy
# of the example: Kaartontwerp, Kaartopmaak, on the card's empty line 7 F9
# three times (Nee to each properties question): PRIJS Getal 8 and 2 (J to
# the consent: the cards go to the .BAK), GEBDATUM Datum "dinsdag
# JJJJ-MM-DD", BEGIN Tijd HH:MM; F7; "Volgorde wijzigen velden" giving NAAM
# the number 2; F7, F7, the messages, J to the save: the cards come back
# from the .BAK, exit 0. The saved table read by dbfread, the definition by
# defrecords.py, the indexes rebuilt by fcrbuild and listed by keydump, and
# the card read again. Each key is sent once the screen shows what it waits
# for.
# Usage: cardopts.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start cardopts
[ -x "$prog" ] || fail "no program $prog"

designer_app example

row() { tm capture-pane -p | sed -n "$1p"; }
runs() { printf '▬%.0s' $(seq "$1"); }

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
tm send-keys Home
wait_for "Regel=7───Pos=1─"
tm send-keys C-Home
wait_for "Regel=1───Pos=1─"
tm capture-pane -p | sed -n 3,12p >"$work/card-left.txt"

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
for text in "${example_parts[@]}"; do
  wait_for "$text"
  tm send-keys Enter
done
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
# The restructured table's index files go; the cards come back from the .BAK.
wait_for "Oude indexbestand(en) zijn verwijderd."
tm send-keys Enter
wait_for "Einde FCDESIGN?       Ja"
tm send-keys J
wait_exit "after the save"

# The table read byte by byte (dbfread takes the decimals of a text field
# for a longer length): the three fields at the end, every card of the
# example with its values in the old fields (yes/no by its meaning: the
# transfer writes them anew) and blanks in the new, and the memo file as it
# was.
/usr/bin/python3 - "$work/app/KLANTEN.DBF" "$src/examples/KLANTEN.DBF" <<'PY' || fail "the saved table"
import struct, sys
def table(path):
    raw = open(path, "rb").read()
    count, header, record = struct.unpack_from("<IHH", raw, 4)
    fields = []
    for at in range(32, header - 1, 32):
        d = raw[at:at + 32]
        fields.append((d[:11].split(b"\0")[0].decode(), chr(d[11]), d[16], d[17]))
    cards = [raw[header + i * record:header + (i + 1) * record] for i in range(count)]
    return raw[0], header, record, fields, cards
version, header, record, fields, cards = table(sys.argv[1])
_, _, old_record, old_fields, old_cards = table(sys.argv[2])
assert version == 0x83, "version %02Xh" % version
assert header == 32 * 12 + 33 and record == old_record + 8 + 8 + 5, (header, record)
assert fields[:9] == old_fields, fields
assert fields[9:] == [("PRIJS", "N", 8, 2), ("GEBDATUM", "D", 8, 0), ("BEGIN", "C", 5, 1)], fields
assert len(cards) == len(old_cards) > 0, (len(cards), len(old_cards))
def value(card, at, f):
    v = card[at:at + f[2]]
    return v in (b"T", b"t", b"Y", b"y", b"J", b"j") if f[1] == "L" else v
for new, old in zip(cards, old_cards):
    at = 1
    assert new[0] == old[0], (new, old)
    for f in old_fields:
        assert value(new, at, f) == value(old, at, f), (f, new, old)
        at += f[2]
    assert new[old_record:] == b" " * 21, new
PY
cmp -s "$work/app/KLANTEN.DBT" "$src/examples/KLANTEN.DBT" || fail "the memo file changed"

# The definition: the new fields, the date's form, the input order.
defrec() { /usr/bin/python3 "$src/tests/tools/defrecords.py" "$work/app/KLANTEN.DEF" "$@" || fail "defrecords $*"; }
defrec 5 | grep -qx "5 0|BEGIN,C,5,1" || fail "BEGIN not in the field records: $(defrec 5)"
defrec 61 >"$work/card.txt"
grep -A2 "^61 1|GEBDATUM" "$work/card.txt" | tr '\n' ' ' | grep -q "61 13|20 61 14|42" ||
  fail "the date's form: $(grep -A3 GEBDATUM "$work/card.txt")"
grep -A3 "^61 1|NAAM " "$work/card.txt" | grep -qx "61 81|2" || fail "NAAM's edit number"
grep -A3 "^61 1|ADRES " "$work/card.txt" | grep -qx "61 81|1" || fail "ADRES's edit number"

# The index files, erased by the save, built again.
"$build/utilities/fcrbuild" KLANTEN </dev/null >"$work/rbuild.txt" 2>&1 || fail "fcrbuild: $(cat "$work/rbuild.txt")"
[ -s KLANTEN.IX1 ] && [ -s KLANTEN.IX4 ] || fail "no index files: $(ls)"
"$build/utilities/keydump" KLANTEN.IX1 </dev/null >/dev/null 2>&1 || fail "keydump"
# The same keys as the example's own index on NAAM.
mkdir "$work/orig" && cp "$src/examples/KLANTEN.IX1" "$work/orig/"
(cd "$work/orig" && "$build/utilities/keydump" KLANTEN.IX1 </dev/null >/dev/null 2>&1) || fail "keydump of the example"
cmp -s KLANTEN.TXT "$work/orig/KLANTEN.TXT" || fail "the keys: $(diff KLANTEN.TXT "$work/orig/KLANTEN.TXT")"

# Read again, the card shows as it was left.
tm kill-server
rm -f "$work/rc"
tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys Enter
wait_for "│ Kaartopmaak"
tm send-keys Enter
wait_for "F9=Nieuw veld"
wait_for "Regel=1───Pos=1─"
tm capture-pane -p | sed -n 3,12p >"$work/card-again.txt"
cmp -s "$work/card-left.txt" "$work/card-again.txt" ||
  fail "the card differs: $(diff "$work/card-left.txt" "$work/card-again.txt")"
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
leave_unsaved
wait_exit "after reading it again"
echo "cardopts: passed"
