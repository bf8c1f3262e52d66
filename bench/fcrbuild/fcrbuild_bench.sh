#!/usr/bin/env bash
# The index rebuild program beside sqlite3, side by side in one run: CARDS
# generated cards with a C(30) key of random letters and a definition with
# one index on it. Three alternating rounds of `fcrbuild -o` (wall time of
# the whole run) and CREATE INDEX over the same keys in the sqlite3
# command-line program (table loaded beforehand, untimed; journal_mode and
# synchronous OFF; the time `.timer on` gives); then the key listing beside
# SELECT ... ORDER BY into a file, alternating too. Medians and the ratios.
# The program's index must equal a plain build with the classic 15 slots.
#   bench/fcrbuild/fcrbuild_bench.sh BUILD_DIR [cards] [directory]
set -euo pipefail
build=$(cd "$1" && pwd)
cards=${2:-1000000}
dir=${3:-$(mktemp -d)}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
tool=$build/bench/fcrbuild/rebuild_bench_tool
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed"; exit 2; }
cd "$dir"
rm -f BENCH.IX1 BENCH15.IX1 BENCH.TXT bench.db out.txt
"$tool" gen "$cards" "$dir"
printf '%s\n' "PRAGMA journal_mode=OFF;" "CREATE TABLE t(k TEXT);" ".mode csv" ".import KEYS.TXT t" |
  sqlite3 bench.db >/dev/null
export FC_DRIVES="B=$dir"

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

ours=() theirs=() dumps=() selects=()
for round in 1 2 3; do
  start=$(now)
  "$build/utilities/fcrbuild" -o BENCH </dev/null >/dev/null 2>&1
  ours+=("$(echo "$(now) - $start" | bc)")
  t=$(printf '%s\n' "PRAGMA journal_mode=OFF;" "PRAGMA synchronous=OFF;" "DROP INDEX IF EXISTS i;" \
    ".timer on" "CREATE INDEX i ON t(k);" | sqlite3 bench.db |
    sed -n 's/^Run Time: real \([0-9.]*\).*/\1/p' | tail -1)
  theirs+=("$t")
  echo "round $round: fcrbuild -o ${ours[-1]} s, CREATE INDEX $t s"
done
for round in 1 2 3; do
  rm -f BENCH.TXT
  start=$(now)
  "$build/utilities/keydump" BENCH.IX1 </dev/null >/dev/null 2>&1
  dumps+=("$(echo "$(now) - $start" | bc)")
  start=$(now)
  sqlite3 bench.db "SELECT k FROM t ORDER BY k;" >out.txt
  selects+=("$(echo "$(now) - $start" | bc)")
  echo "round $round: keydump ${dumps[-1]} s, ORDER BY ${selects[-1]} s"
done
a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
c=$(median "${dumps[@]}") d=$(median "${selects[@]}")
echo "cards $cards: fcrbuild -o $a s, CREATE INDEX $b s, ratio $(echo "scale=2; $a / $b" | bc)"
echo "cards $cards: keydump $c s, ORDER BY $d s, ratio $(echo "scale=2; $c / $d" | bc)"
[ "$(wc -l <BENCH.TXT)" = "$cards" ] || { echo "keydump listed $(wc -l <BENCH.TXT) keys"; exit 1; }
"$tool" classic "$dir"
if cmp -s BENCH.IX1 BENCH15.IX1; then echo "BENCH.IX1 equals the 15-slot build"; else
  echo "BENCH.IX1 DIFFERS from the 15-slot build"; exit 1; fi
