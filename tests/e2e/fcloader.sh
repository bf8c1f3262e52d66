#!/usr/bin/env bash
# The import program on copies of the example application. Without a
# terminal: a table of command lines with their exit code, what standard
# error says and what the files hold afterwards (dbfread for the cards,
# KEYDUMP against keys worked out from dbfread's cards). Then in a real
# terminal (tmux): the main menu, the application picked, "Teken
# gescheiden", the mapping left with F7, "Importeren", "Automatisch", the
# totals and Einde.
# Usage: fcloader.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/loader/fcloader"
keydump="$build/utilities/keydump"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start fcloader
[ -x "$prog" ] || fail "no program $prog"
py() { /usr/bin/python3 "$@"; }

# A fresh application in $work/app: the example with a third index (POSTCODE).
fresh() {
  rm -rf "$work/app"
  mkdir "$work/app"
  cp "$src/examples/KLANTEN.DBF" "$src/examples/KLANTEN.DBT" "$work/app/"
  py - "$src/examples/KLANTEN.DEF" "$work/app/KLANTEN.DEF" "${1:-Yes}" <<'EOF'
import sys
text = open(sys.argv[1], 'rb').read()
text = text.replace(b'~Plaats,Yes\r\n', b'~Plaats,Yes\r\n@30\r\n3,No,No,No, ,~Postcode,Yes\r\n', 1)
text = text.replace(b'@52\r\nYes\r\n', b'@52\r\n' + sys.argv[3].encode() + b'\r\n', 1)
open(sys.argv[2], 'wb').write(text)
EOF
}

# The sources, written by Python: a delimited file with quotes, LF line ends
# and an end-of-file mark; the same with ";"; a dBASE table with lower-case
# field names, a memo and a deleted card.
py - "$work" <<'EOF'
import csv, io, struct, sys
out = sys.argv[1]
rows = [["Jansen", "Dorpsstraat 1", "1234 AB", "Utrecht", "030-1", "01-02-1994", "12,5", "J", "Een, notitie"],
        ["Pietersen", "Kerkweg \"2\"", "2000 AA", "Den Haag", "070-1", "3/4/87", "1000", "N", ""],
        ["Bakker", "Molenweg 3", "3511 CC", "Utrecht", "", "geen datum", "", "J", "Twee regels"]]
for name, sep in (("NIEUW.TXT", ","), ("PUNTKOMMA.TXT", ";")):
    b = io.StringIO()
    csv.writer(b, delimiter=sep, lineterminator="\n").writerows(rows)
    open(f"{out}/{name}", "wb").write(b.getvalue().encode("cp437") + b"\x1a")
# dBASE III with memos: NAAM C30, plaats C20, notitie M.
fields = [(b"naam", b"C", 30), (b"plaats", b"C", 20), (b"notitie", b"M", 10)]
cards = [(b" ", b"Jansen", b"Amsterdam", b"Memo van Jansen"), (b"*", b"Weg", b"Nergens", b"")]
reclen = 1 + sum(f[2] for f in fields)
hdr = struct.pack("<BBBBIHH20x", 0x83, 94, 1, 1, len(cards), 32 + 32 * len(fields) + 1, reclen)
desc = b"".join(struct.pack("<11sc4xBB14x", n, t, l, 0) for n, t, l in fields)
memo = bytearray(struct.pack("<I", 1) + b"\0" * 508)
recs = b""
for flag, naam, plaats, note in cards:
    block = b"          "
    if note:
        block = str(len(memo) // 512).rjust(10).encode()
        data = note + b"\x1a\x1a"
        memo += data + b"\0" * (-len(data) % 512)
    recs += flag + naam.ljust(30) + plaats.ljust(20) + block
struct.pack_into("<I", memo, 0, len(memo) // 512)
open(f"{out}/BRON.DBF", "wb").write(hdr + desc + b"\r" + recs + b"\x1a")
open(f"{out}/BRON.DBT", "wb").write(bytes(memo))
EOF
[ -s "$work/NIEUW.TXT" ] || fail "the sources were not written"

# run EXPECTED_RC STDERR_TEXT ARGS...: one batch run in $work/app, no terminal.
run() {
  local want=$1 says=$2
  shift 2
  (cd "$work/app" && "$prog" "$@" </dev/null >"$work/out" 2>"$work/err")
  local rc=$?
  [ "$rc" = "$want" ] || fail "fcloader $* returned $rc, wanted $want"
  [ -z "$says" ] || grep -qF -- "$says" "$work/err" "$work/out" || fail "fcloader $*: no '$says'"
}
count() { py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
print(len(t.records), len(t.deleted))" "$work/app/KLANTEN.DBF"; }

: >"$work/LEEG.TXT"

# Usage, options and refusals: nothing imported, exit code 1.
fresh
before=$(count)
run 1 "Gebruik van opstart parameters FCLOADER:" KLANTEN.DEF
run 1 "Gebruik van opstart parameters FCLOADER:" KLANTEN.DEF XYZ ../NIEUW.TXT
run 1 "Importbestand" KLANTEN.DEF C ../WEG.TXT
run 1 "Structuurbestand ../NIEUW.IMP bestaat niet." KLANTEN.DEF C ../NIEUW.TXT /IMP ../NIEUW
run 1 "Structuurbestand .IMP bestaat niet." KLANTEN.DEF C ../NIEUW.TXT /IMP
run 1 "ADRES is geen geldig indexveld." KLANTEN.DEF C ../NIEUW.TXT /IX ADRES
run 1 "Ongeldige opstart parameter: EXTRA." KLANTEN.DEF C ../NIEUW.TXT extra
run 1 "U kunt geen bestand naar zichzelf importeren!" KLANTEN.DEF DBF ./klanten.dbf
ln "$work/app/KLANTEN.DBF" "$work/app/LINK.DBF"
run 1 "U kunt geen bestand naar zichzelf importeren!" KLANTEN.DEF DBF LINK
rm "$work/app/LINK.DBF"
[ "$(count)" = "$before" ] || fail "a refused run changed the table: $(count), was $before"

# A key field without an import field while existing cards are replaced.
printf '6.10\r\n9\r\n0\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n' >"$work/app/GEENSLEUTEL.IMP"
run 1 "geen veld in het importbestand" KLANTEN.DEF C ../NIEUW.TXT /IMP GEENSLEUTEL /CHANGEEXIST
[ "$(count)" = "$before" ] || fail "the refused batch changed the table"

# A definition without rights to change.
fresh No
run 1 "toe te voegen of te wijzigen; er is niets ge" KLANTEN.DEF C ../NIEUW.TXT
[ "$(count)" = "$before" ] || fail "a read-only application was changed"

# Delimited: three cards, values in their stored forms; the third date is no
# date. A second run with /SKIPNEW /CHANGEEXIST adds nothing and replaces.
fresh
run 0 "Totaal aantal toegevoegde kaarten : 3" KLANTEN.DEF C ../NIEUW.TXT
py - "$work/app/KLANTEN.DBF" <<'EOF' || fail "the delimited cards are not as written"
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True, raw=True)
last = t.records[-3:]
want = [(b"Jansen", b"19940201", b" 12.50", b"Y", "Een, notitie"),
        (b"Pietersen", b"19870403", b"   1000.00", b"N", None),
        (b"Bakker", b"        ", b"          ", b"Y", "Twee regels")]
for r, (naam, sinds, omzet, actief, memo) in zip(last, want):
    assert r["NAAM"].rstrip() == naam, r["NAAM"]
    assert r["SINDS"] == sinds, r["SINDS"]
    assert r["OMZET"].strip() == omzet.strip() and len(r["OMZET"]) == 10, r["OMZET"]
    assert r["ACTIEF"] == actief, r["ACTIEF"]
m = dbfread.DBF(sys.argv[1], encoding='cp437', load=True).records[-3:]
assert [x["NOTITIE"] for x in m] == [w[4] for w in want], [x["NOTITIE"] for x in m]
assert m[1]["ADRES"] == 'Kerkweg "2"', m[1]["ADRES"]
EOF
grep -q "Geen geldige datum (leeg opgeslagen): 1" "$work/out" || fail "the bad date was not counted"
after=$(count)
sed -i 's/Utrecht/Zeist/' "$work/PUNTKOMMA.TXT"
run 0 "Totaal aantal vervangen kaarten   : 3" KLANTEN.DEF 'C;' ../PUNTKOMMA.TXT /SKIPNEW /CHANGEEXIST
[ "$(count)" = "$after" ] || fail "/SKIPNEW /CHANGEEXIST changed the card count"
py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
assert [r['PLAATS'] for r in t.records[-3:]] == ['Zeist', 'Den Haag', 'Zeist']" "$work/app/KLANTEN.DBF" ||
  fail "the replaced cards do not hold the new values"

# Every index holds one key per live card, as computed from dbfread's cards.
check_keys() {
  local ext field
  for pair in IX1:NAAM IX4:PLAATS IX3:POSTCODE; do
    ext=${pair%%:*} field=${pair#*:}
    [ -f "$work/app/KLANTEN.$ext" ] || continue
    rm -f "$work/app/KLANTEN.TXT"
    (cd "$work/app" && "$keydump" "KLANTEN.$ext" </dev/null >/dev/null 2>&1) || fail "keydump KLANTEN.$ext"
    tr -d '\r' <"$work/app/KLANTEN.TXT" | LC_ALL=C sort >"$work/got.keys"
    py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True, raw=True)
for r in t.records:
    k = r[sys.argv[2]].rstrip(b' ').upper()[:30] or b' '
    sys.stdout.buffer.write(k + b'\n')" "$work/app/KLANTEN.DBF" "$field" | LC_ALL=C sort >"$work/want.keys"
    cmp -s "$work/got.keys" "$work/want.keys" || fail "keys of KLANTEN.$ext: $(diff "$work/want.keys" "$work/got.keys" | head -5)"
  done
}
check_keys

# dBASE source with lower-case names: mapped by name; the deleted card comes
# in deleted, without keys, and /SKIPDELETE leaves it out.
fresh
run 0 "Totaal aantal toegevoegde kaarten : 2" KLANTEN.DEF DBF ../BRON
py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
r = t.records[-1]
assert (r['NAAM'], r['PLAATS'], r['NOTITIE']) == ('Jansen', 'Amsterdam', 'Memo van Jansen'), r
assert t.deleted[-1]['NAAM'] == 'Weg', t.deleted" "$work/app/KLANTEN.DBF" ||
  fail "the dBASE source did not come in by name"
check_keys
fresh
run 0 "Totaal aantal overgeslagen kaarten: 1" KLANTEN.DEF DBF ../BRON /SKIPDELETE
[ "$(count)" = "$((${before%% *} + 1)) ${before##* }" ] || fail "/SKIPDELETE: $(count), was $before"

# A merge file (plain text, ^R and ^E) maps by position; a selection file of
# two cards of BRON brings them by name, the deleted one deleted.
printf 'Merge Een\022\r\nAdres Een\022\r\n\005\r\nMerge Twee\022\r\nAdres Twee\022\r\n\005\r\n' >"$work/MERGE.WP"
printf 'A\nB\n' >"$work/sel.keys"
"$build/tests/idxfixture" "$work/SEL.FCS" 4 1 "$work/sel.keys" >/dev/null 2>&1 || fail "idxfixture"
fresh
run 0 "Totaal aantal toegevoegde kaarten : 2" KLANTEN.DEF WP ../MERGE.WP
run 0 "Totaal aantal toegevoegde kaarten : 2" KLANTEN.DEF FCS ../SEL.FCS ../BRON
run 1 "Selectiebestand ../WEG.FCS bestaat niet." KLANTEN.DEF FCS ../WEG.FCS ../BRON
py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
got = [(r['NAAM'], r['ADRES']) for r in t.records[-3:]]
assert got == [('Merge Een', 'Adres Een'), ('Merge Twee', 'Adres Twee'), ('Jansen', '')], got
assert t.deleted[-1]['NAAM'] == 'Weg', t.deleted[-1]" "$work/app/KLANTEN.DBF" ||
  fail "the merge and selection cards are not as written"
check_keys

# A Notebook file (the merge writer's, CR LF) maps by name: NAAM and ADRES
# come from its fields of those names, nothing from the others.
mkdir "$work/nb" && py "$src/tests/tools/mergewriter.py" "$work/nb" || fail "mergewriter.py"
fresh
run 0 "Totaal aantal toegevoegde kaarten : 4" KLANTEN.DEF NB ../nb/CRLF.NB
py -c "
import dbfread, sys
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
got = [(r['NAAM'], r['ADRES'], r['POSTCODE'], r['PLAATS']) for r in t.records[-4:]]
want = [('Jansen', 'Kerkstraat 1'), ('Caf\u00e9 de Brug', 'Brugweg 22'), ('Ho\u00eblaan', 'Ga\u00ebl'),
        ('de Vries', '')]
assert got == [w + ('', '') for w in want], got" "$work/app/KLANTEN.DBF" ||
  fail "the Notebook cards are not as written"
check_keys

# /IX third index and /DELETEIX: only POSTCODE's file is kept.
fresh
run 0 "Totaal aantal toegevoegde kaarten : 3" KLANTEN.DEF C ../NIEUW.TXT /ix postcode /deleteix
[ -f "$work/app/KLANTEN.IX3" ] || fail "/DELETEIX erased the active index"
[ -f "$work/app/KLANTEN.IX1" ] && fail "/DELETEIX left KLANTEN.IX1"
check_keys

# /DELETEIX while another program holds an index open: that file stays, is
# said to stay, and is kept up to date.
fresh
run 0 "" KLANTEN.DEF C ../LEEG.TXT  # builds the index files
py - "$work/app/KLANTEN.IX1" "$work/held" <<'EOF' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
# The shared hold every open of the suite takes on its sentinel byte.
fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_RDLCK, 0, 1 << 62, 1, 0))
open(sys.argv[2], "w").close()
time.sleep(60)
EOF
holder=$!
for _ in $(seq 50); do [ -f "$work/held" ] && break; sleep 0.1; done
run 0 "kon niet verwijderd worden" KLANTEN.DEF C ../NIEUW.TXT /IX POSTCODE /DELETEIX
kill $holder
[ -f "$work/app/KLANTEN.IX1" ] || fail "the held index was erased"
[ -f "$work/app/KLANTEN.IX4" ] && fail "/DELETEIX left KLANTEN.IX4"
check_keys

# An empty source: nothing to do, and that is done.
fresh
run 0 "Er zijn geen gegevens in het importbestand." KLANTEN.DEF C ../LEEG.TXT

# In a terminal: the whole road through the menus.
fresh
cp "$work/NIEUW.TXT" "$work/app/"
cd "$work/app"
tmux_run "$prog"
wait_for "Welkom bij het Importprogramma van Fichora, versie 6.10."
tm send-keys Enter
wait_for "Directory FC configuratie   :"
tm send-keys Enter
wait_for "Naam FC configuratie        :"
tm send-keys -l KLANTEN.DEF
tm send-keys Enter
wait_for "lijst van kaarten van een andere FC configuratie."
sleep 0.3
tm send-keys Right Right Enter
wait_for "Directory importbestand :"
tm send-keys Enter
wait_for "Naam bestand :"
tm send-keys -l NIEUW.TXT
tm send-keys Enter
wait_for "Geef het scheidingsteken"
tm send-keys Enter
wait_for "FC bestand"
tm send-keys F7
wait_for "Importeren"
tm send-keys Enter
wait_for "Automatisch"
tm send-keys Home Enter
wait_for "Totaal aantal toegevoegde kaarten : 3"
# The source is exhausted: back to the main menu.
tm send-keys Enter
wait_for "Welkom bij het Importprogramma"
tm send-keys F7
wait_exit "after Einde"
[ "$(count)" = "$((${before%% *} + 3)) ${before##* }" ] || fail "the terminal run: $(count), was $before"
check_keys
echo "fcloader: all passed"
