#!/usr/bin/env bash
# New cards with their default contents, as the import program adds them,
# in a real terminal (tmux) on a copy of a fixture application: the settings
# menu, index 2 chosen in the popup of its index screen, the drop question
# answered Nee, then "Importeren" appends three cards, each keyed into both
# indexes. The cross-reader finds the sequence numbers after the last card's,
# today's date and the card numbers; KEYDUMP lists index 2's keys. Then the
# same without a terminal, Enter from standard input.
# Usage: importdefaults.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/tests/importdefaults"
keydump="$build/utilities/keydump"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start importdefaults
[ -x "$keydump" ] || fail "no program $keydump"
cp "$src/tests/fixtures/cardvalues/KLANT.DEF" "$src/tests/fixtures/cardvalues/KLANT.DBF" "$work/"

row() { tm capture-pane -p | sed -n "$1p"; }

tmux_run "$prog" "$work/KLANT.DEF"
wait_for "Indien u Index selecteert krijgt u hier verdere uitleg over."
wait_for "Indexveld       ───► Naam"
# (the blanks inside an item show as no-break spaces)
[[ "$(row 1)" == Nieuwe*kaarten"         "Bestaande*kaarten"         Index         Importeren"* ]] ||
  fail "not the settings bar: $(row 1)"
tm send-keys Left Enter
wait_for "Kies indexveld met ↑↓ en RETURN  -------> "
[[ "$(row 10)" == *"│ Volgnummer │"* ]] || fail "no Volgnummer in the popup: $(row 10)"
tm send-keys Down Enter
wait_for "Vindt u het goed dat indexbestanden worden verwijderd"
[[ "$(row 9)" == *"Volgnummer"* ]] || fail "index 2 not shown as chosen: $(row 9)"
tm send-keys n
wait_for "Indexveld       ───► Volgnummer"
wait_for "Verwijder index ───► Nee"
tm send-keys Enter
wait_for "3 kaarten toegevoegd, actieve index 2, verwijder index Nee"
wait_exit "after the three cards"

check_cards() {
  /usr/bin/python3 - "$work/KLANT.DBF" "$@" <<'PY' || fail "the cards differ"
import datetime, sys
import dbfread
cards = [dict(r) for r in dbfread.DBF(sys.argv[1])]
want = [int(n) for n in sys.argv[2:]]
old = [(1, "EERSTE"), (2, "TWEEDE"), (7, "DERDE")]
errors = []
if [(c["VOLGNR"], c["NAAM"]) for c in cards[:3]] != old:
    errors.append("the old cards changed")
new = cards[3:]
if [c["VOLGNR"] for c in new] != want:
    errors.append("sequence numbers %s, not %s" % ([c["VOLGNR"] for c in new], want))
for i, c in enumerate(new):
    if c["NAAM"] != "NIEUW":
        errors.append("name %r" % c["NAAM"])
    if c["DATUM"] != datetime.date.today():
        errors.append("date %s" % c["DATUM"])
    if c["KAARTNR"] != "%6d" % (i + 4):
        errors.append("card number %r of card %d" % (c["KAARTNR"], i + 4))
for e in errors:
    print(e)
sys.exit(1 if errors else 0)
PY
}
check_cards 8 9 10

keys() {
  (cd "$work" && rm -f KLANT.TXT && "$keydump" "$1" </dev/null >/dev/null 2>keydump.err) ||
    fail "KEYDUMP $1 returned $?"
}
keys KLANT.IX1
printf '%5d\r\n' 1 2 7 8 9 10 | cmp -s - "$work/KLANT.TXT" || fail "index 2's keys: $(cat -A "$work/KLANT.TXT")"
keys KLANT.IX2
printf '%s\r\n' DERDE EERSTE NIEUW NIEUW NIEUW TWEEDE | cmp -s - "$work/KLANT.TXT" ||
  fail "index 1's keys: $(cat -A "$work/KLANT.TXT")"

# Without a terminal: Enter chooses "Importeren" with index 1 active.
printf '\r' | "$prog" "$work/KLANT.DEF" >"$work/out.txt" 2>"$work/err.txt" ||
  fail "without a terminal: exit code $?"
grep -qF "3 kaarten toegevoegd, actieve index 1, verwijder index Nee" "$work/out.txt" ||
  fail "without a terminal: no result line"
check_cards 8 9 10 11 12 13
keys KLANT.IX1
printf '%5d\r\n' 1 2 7 8 9 10 11 12 13 | cmp -s - "$work/KLANT.TXT" || fail "index 2 not keyed"
echo "importdefaults: ok"
