#!/usr/bin/env bash
# The example application of examples/: made again by its generator it is
# the same byte for byte; dbfread reads its table and memos; KEYDUMP lists
# the keys of both indexes, the deleted card left out.
# Usage: klanten_example.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/gen"
"$build/tests/mkklanten" "$work/gen" </dev/null >/dev/null 2>"$work/err" ||
  fail "mkklanten returned $?: $(cat "$work/err")"
[ "$(ls "$work/gen")" = "$(ls "$src/examples")" ] ||
  fail "other files: $(ls "$work/gen") against $(ls "$src/examples")"
for f in "$src"/examples/*; do
  cmp "$f" "$work/gen/${f##*/}" || fail "${f##*/} differs from the one made again"
done

/usr/bin/python3 - "$src/examples/KLANTEN.DBF" >"$work/py.out" 2>&1 <<'EOF' || fail "dbfread: $(cat "$work/py.out")"
import sys, datetime, dbfread
t = dbfread.DBF(sys.argv[1], encoding="cp437", load=True, char_decode_errors="strict")
fields = [(f.name, f.type, f.length, f.decimal_count) for f in t.fields]
assert fields == [("NAAM", "C", 30, 0), ("ADRES", "C", 30, 0), ("POSTCODE", "C", 7, 0),
                  ("PLAATS", "C", 20, 0), ("TELEFOON", "C", 15, 0), ("SINDS", "D", 8, 0),
                  ("OMZET", "N", 10, 2), ("ACTIEF", "L", 1, 0), ("NOTITIE", "M", 10, 0)], fields
assert len(t.records) == 19 and len(t.deleted) == 1, (len(t.records), len(t.deleted))
assert t.deleted[0]["NAAM"].strip() == "Slagerij Vleesch", t.deleted[0]
first = t.records[0]
assert first["NAAM"].strip() == "Jansen Installatietechniek", first
assert first["SINDS"] == datetime.date(1987, 3, 12), first["SINDS"]
assert first["OMZET"] == 12450.0 and first["ACTIEF"] is True, first
assert first["NOTITIE"] == "Vaste klant sinds de verbouwing van 1987.\r\nOnderhoudscontract elk voorjaar.", first
assert t.records[3]["NAAM"].strip() == "Caf\u00e9 De Zwaan", t.records[3]["NAAM"]
memos = [r["NOTITIE"] for r in t.records if r["NOTITIE"]]
assert len(memos) == 13, len(memos)
assert t.date == datetime.date(1994, 9, 22), t.date
EOF

cp "$src"/examples/KLANTEN.IX1 "$src"/examples/KLANTEN.IX4 "$work/"
cd "$work" || exit 1
# The keys KEYDUMP should list: the field upper-cased (a to z only), sorted.
/usr/bin/python3 - "$src/examples/KLANTEN.DBF" <<'EOF' || fail "the expected keys"
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding="cp437", load=True)
for field, out in (("NAAM", "names"), ("PLAATS", "places")):
    keys = sorted(r[field].rstrip().encode("cp437").upper() for r in t.records)
    open(out, "wb").write(b"".join(k + b"\r\n" for k in keys))
EOF
"$build/utilities/keydump" KLANTEN.IX1 </dev/null >/dev/null 2>err || fail "keydump KLANTEN.IX1 returned $?"
cmp -s KLANTEN.TXT names || fail "KLANTEN.IX1 lists other keys: $(tr -d '\r' <KLANTEN.TXT)"
rm KLANTEN.TXT
"$build/utilities/keydump" KLANTEN.IX4 </dev/null >/dev/null 2>err || fail "keydump KLANTEN.IX4 returned $?"
cmp -s KLANTEN.TXT places || fail "KLANTEN.IX4 lists other keys: $(tr -d '\r' <KLANTEN.TXT)"
echo "klanten_example: passed"
