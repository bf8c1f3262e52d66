#!/usr/bin/env bash
# fcloader without a terminal against sqlite3 (.import --csv, then CREATE
# INDEX, journal and sync off) on the same rows of 10 fields: three rounds,
# the two taking turns, on a plain directory (the multi-user protocol on) and
# on a drive marked private; medians and their ratio. Then, once each, a
# second run over the same rows with /CHANGEEXIST and a run into three indexes.
# With BEFORE=path/to/another/fcloader that program takes its turns too (an
# earlier build, to compare before and after in one run).
set -eu
rows=${1:-1000000}
prog="@PROJECT_BINARY_DIR@/loader/fcloader"
before=${BEFORE:-}
examples="@PROJECT_SOURCE_DIR@/examples"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

/usr/bin/python3 - "$rows" <<'PY'
import random, sys
n = int(sys.argv[1])
random.seed(7)
with open("ROWS.TXT", "w") as f:
    for i in range(n):
        f.write(f"Naam {random.randrange(10**9):09d} {i},Straat {i},{1000 + i % 9000} AB,Plaats {i % 700},"
                f"030-{i:07d},{1 + i % 28:02d}-{1 + i % 12:02d}-19{80 + i % 20},{i % 5000}.25,J,,extra {i}\n")
PY

application() {  # DIR [3]: a fresh copy of the example without cards
  rm -rf "$1"; mkdir "$1"
  /usr/bin/python3 - "$examples" "$1" "${2:-1}" <<'PY'
import sys, struct
src, dst, three = sys.argv[1], sys.argv[2], sys.argv[3] == "3"
t = open(f"{src}/KLANTEN.DBF", "rb").read()
hl = struct.unpack_from("<H", t, 8)[0]
head = bytearray(t[:hl]); struct.pack_into("<I", head, 4, 0)
open(f"{dst}/KLANTEN.DBF", "wb").write(bytes(head) + b"\x1a")
m = open(f"{src}/KLANTEN.DBT", "rb").read(512)
open(f"{dst}/KLANTEN.DBT", "wb").write(struct.pack("<I", 1) + m[4:512])
d = open(f"{src}/KLANTEN.DEF", "rb").read()
if not three:  # one index: NAAM
    d = d.replace(b"@30\r\n4,No,No,No, ,~Plaats,Yes\r\n", b"", 1)
else:
    d = d.replace(b"~Plaats,Yes\r\n", b"~Plaats,Yes\r\n@30\r\n3,No,No,No, ,~Postcode,Yes\r\n", 1)
open(f"{dst}/KLANTEN.DEF", "wb").write(d)
PY
}

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 </dev/null || return 1; e=$(date +%s.%N); echo "$e - $s" | bc; }
loader() {  # DIR DRIVE-SETTING [OPTIONS]
  FC_DRIVES="P=$work/$1${2:+,$2}" "${run_prog:-$prog}" 'P:\KLANTEN.DEF' C "$work/ROWS.TXT" "${@:3}"
}
earlier() { run_prog=$before loader "$@"; }
sqlite() {
  rm -f "$work/s.db"
  sqlite3 "$work/s.db" <<SQL
PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE k(naam TEXT, adres TEXT, postcode TEXT, plaats TEXT, telefoon TEXT, sinds TEXT,
  omzet REAL, actief TEXT, notitie TEXT, extra TEXT);
.import --csv $work/ROWS.TXT k
CREATE INDEX k_naam ON k(naam);
SQL
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

declare -a plain private lite bplain bprivate
for round in 1 2 3; do
  if [ -n "$before" ]; then
    application app
    bplain+=("$(seconds earlier app "")")
    application app
    bprivate+=("$(seconds earlier app private)")
  fi
  application app
  plain+=("$(seconds loader app "")")
  lite+=("$(seconds sqlite)")
  application app
  private+=("$(seconds loader app private)")
  lite+=("$(seconds sqlite)")
  echo "round $round: plain ${plain[-1]} s, private ${private[-1]} s, sqlite3 ${lite[-2]} / ${lite[-1]} s" \
    "${before:+(before: plain ${bplain[-1]} s, private ${bprivate[-1]} s)}"
done
check=$(/usr/bin/python3 -c "import struct;print(struct.unpack_from('<I',open('$work/app/KLANTEN.DBF','rb').read(8),4)[0])")
[ "$check" = "$rows" ] || { echo "the last run holds $check cards, not $rows"; exit 1; }
mp=$(median "${plain[@]}"); mq=$(median "${private[@]}")
ml=$(median "${lite[0]}" "${lite[2]}" "${lite[4]}"); ml2=$(median "${lite[1]}" "${lite[3]}" "${lite[5]}")
echo "rows $rows, medians: fcloader plain $mp s, private $mq s; sqlite3 $ml s and $ml2 s"
echo "ratio plain/sqlite3 $(echo "scale=2; $mp / $ml" | bc), private/sqlite3 $(echo "scale=2; $mq / $ml2" | bc)"
if [ -n "$before" ]; then
  bp=$(median "${bplain[@]}"); bq=$(median "${bprivate[@]}")
  echo "before: plain $bp s, private $bq s; ratio plain/sqlite3 $(echo "scale=2; $bp / $ml" | bc)," \
    "private/sqlite3 $(echo "scale=2; $bq / $ml2" | bc)"
fi
echo "/CHANGEEXIST over the same rows (private): $(seconds loader app private /CHANGEEXIST) s"
application app3 3
echo "three indexes (private): $(seconds loader app3 private) s"
