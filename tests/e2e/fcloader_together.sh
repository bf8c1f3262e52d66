#!/usr/bin/env bash
# Eight batch imports at once into one application on a plain directory (the
# multi-user protocol on), without a terminal: each brings 2,000 cards of its
# own (OWN=20000 for the full size) and 1,000 that exist already, under
# /CHANGEEXIST. Afterwards every new card is there once, every shared card
# holds one run's values (all of its fields from the same run), and each
# index holds one key per live card.
# Usage: fcloader_together.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/loader/fcloader"
keydump="$build/utilities/keydump"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$prog" ] || fail "no program $prog"
runs=8 own=${OWN:-2000} shared=1000
cd "$work"
cp "$src/examples/KLANTEN.DBF" "$src/examples/KLANTEN.DBT" "$src/examples/KLANTEN.DEF" .

/usr/bin/python3 - "$runs" "$own" "$shared" <<'EOF'
import sys
runs, own, shared = map(int, sys.argv[1:])
with open("SHARED.TXT", "w") as f:
    for i in range(shared):
        f.write(f"Gedeeld {i:05d},adres 0,1000 AA,plaats 0\n")
for r in range(1, runs + 1):
    with open(f"RUN{r}.TXT", "w") as f:
        for i in range(own):
            f.write(f"Run {r} eigen {i:06d},adres {r},{1000 + r} AA,plaats {r}\n")
            if i % (own // shared) == 0 and i // (own // shared) < shared:
                j = i // (own // shared)
                f.write(f"Gedeeld {j:05d},adres {r},{1000 + r} AA,plaats {r}\n")
EOF
"$prog" KLANTEN.DEF C SHARED.TXT </dev/null >/dev/null 2>err.txt || fail "the shared cards: $(cat err.txt)"
for r in $(seq $runs); do
  "$prog" KLANTEN.DEF C "RUN$r.TXT" /CHANGEEXIST </dev/null >"out$r.txt" 2>"err$r.txt" &
  pids+=($!)
done
for r in $(seq $runs); do
  wait "${pids[$((r - 1))]}" || fail "run $r returned $?: $(tail -3 "err$r.txt")"
  grep -q "Totaal aantal toegevoegde kaarten : $own" "out$r.txt" || fail "run $r: $(cat "out$r.txt")"
  grep -q "Totaal aantal vervangen kaarten   : $shared" "out$r.txt" || fail "run $r: $(cat "out$r.txt")"
done

/usr/bin/python3 - "$runs" "$own" "$shared" <<'EOF' || fail "the cards after the runs"
import collections, sys, dbfread
runs, own, shared = map(int, sys.argv[1:])
t = dbfread.DBF("KLANTEN.DBF", encoding="cp437", load=True)
names = collections.Counter(r["NAAM"] for r in t.records)
for r in range(1, runs + 1):
    for i in range(own):
        n = names[f"Run {r} eigen {i:06d}"]
        assert n == 1, (r, i, n)
for r in t.records:
    if r["NAAM"].startswith("Gedeeld"):
        assert names[r["NAAM"]] == 1, r
        k = r["ADRES"].split()[-1]
        assert k != "0" and r["PLAATS"] == f"plaats {k}" and r["POSTCODE"] == f"{1000 + int(k)} AA", r
assert sum(1 for r in t.records if r["NAAM"].startswith("Gedeeld")) == shared
EOF

for pair in IX1:NAAM IX4:PLAATS; do
  ext=${pair%%:*} field=${pair#*:}
  rm -f KLANTEN.TXT
  "$keydump" "KLANTEN.$ext" </dev/null >/dev/null 2>&1 || fail "keydump KLANTEN.$ext"
  tr -d '\r' <KLANTEN.TXT | LC_ALL=C sort >got.keys
  /usr/bin/python3 -c "
import dbfread, sys
t = dbfread.DBF('KLANTEN.DBF', encoding='cp437', load=True, raw=True)
for r in t.records:
    sys.stdout.buffer.write((r[sys.argv[1]].rstrip(b' ').upper()[:30] or b' ') + b'\n')" "$field" |
    LC_ALL=C sort >want.keys
  cmp -s got.keys want.keys || fail "keys of KLANTEN.$ext: $(diff want.keys got.keys | head -5)"
done
# The same new keys from several runs at the same moment (/SKIPEXIST): the
# existing-card test and the add share one hold of the locks, so each key is
# added by one run and skipped by the others.
mkdir same && cd same
cp "$src/examples/KLANTEN.DBF" "$src/examples/KLANTEN.DBT" "$src/examples/KLANTEN.DEF" .
same=6 fresh=${FRESH:-3000}
/usr/bin/python3 -c "
import sys
with open('NEW.TXT', 'w') as f:
    for i in range(int(sys.argv[1])): f.write(f'Nieuw {i:06d},adres,1000 AA,plaats\n')" "$fresh"
# One run alone first builds the index files that the copy lacks.
echo "Alleen,adres,1000 AA,plaats" >ONE.TXT
"$prog" KLANTEN.DEF C ONE.TXT </dev/null >/dev/null 2>err.txt || fail "one card first: $(cat err.txt)"
pids=()
for r in $(seq $same); do
  "$prog" KLANTEN.DEF C NEW.TXT /SKIPEXIST </dev/null >"out$r.txt" 2>"err$r.txt" &
  pids+=($!)
done
added=0
for r in $(seq $same); do
  wait "${pids[$((r - 1))]}" || fail "same keys, run $r returned $?: $(tail -3 "err$r.txt")"
  n=$(sed -n 's/^Totaal aantal toegevoegde kaarten : //p' "out$r.txt")
  s=$(sed -n 's/^Totaal aantal overgeslagen kaarten: //p' "out$r.txt")
  [ "$((n + s))" = "$fresh" ] || fail "same keys, run $r: $(cat "out$r.txt")"
  added=$((added + n))
done
/usr/bin/python3 - "$fresh" <<'EOF' || fail "same keys: cards doubled or missing"
import collections, sys, dbfread
fresh = int(sys.argv[1])
t = dbfread.DBF("KLANTEN.DBF", encoding="cp437", load=True)
names = collections.Counter(r["NAAM"] for r in t.records if r["NAAM"].startswith("Nieuw"))
doubled = [n for n, k in names.items() if k != 1]
assert not doubled and len(names) == fresh, (len(names), len(doubled), doubled[:5])
EOF
[ "$added" = "$fresh" ] || fail "same keys: the runs added $added cards, not $fresh"
rm -f KLANTEN.TXT
"$keydump" KLANTEN.IX1 </dev/null >/dev/null 2>&1 || fail "keydump KLANTEN.IX1 (same keys)"
[ "$(tr -d '\r' <KLANTEN.TXT | grep -c '^NIEUW ')" = "$fresh" ] || fail "same keys: index keys"
echo "fcloader_together: all passed"
