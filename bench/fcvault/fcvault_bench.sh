#!/usr/bin/env bash
# The archiver beside sqlite3, side by side in one run: CARDS generated cards
# with memos, SELECTED of them in the selection. Three alternating rounds on
# fresh copies of the files (copying untimed): one archive run into a new
# archive with "afvoeren en Comprimeren" (copy, removal, compression, index
# build; the seconds of the run itself), and in the sqlite3 command-line
# program the same work on a table with one index on the key: ATTACH of an
# empty archive, INSERT ... SELECT, DELETE, VACUUM (default journal and
# synchronous; the time `.timer on` gives, summed). Medians and the ratio.
#   bench/fcvault/fcvault_bench.sh BUILD_DIR [cards] [selected] [directory]
set -euo pipefail
build=$(cd "$1" && pwd)
cards=${2:-1000000}
selected=${3:-100000}
dir=${4:-$(mktemp -d)}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
tool=$build/bench/fcvault/vault_bench_tool
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed"; exit 2; }
cd "$dir"
rm -rf orig work ./*.db
mkdir orig
"$tool" gen "$cards" "$selected" "$dir"
schema="CREATE TABLE cards(nr INTEGER PRIMARY KEY, key TEXT, tekst TEXT);"
printf '%s\n' "$schema" "CREATE INDEX cards_key ON cards(key);" "CREATE TABLE sel(nr INTEGER);" \
  ".mode csv" ".import CARDS.CSV cards" ".import SEL.CSV sel" | sqlite3 orig.db >/dev/null
printf '%s\n' "$schema" "CREATE INDEX cards_key ON cards(key);" | sqlite3 origarch.db
export FC_NETWORK=off

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

ours=() theirs=()
for round in 1 2 3; do
  rm -rf work && mkdir -p work/ARCH && cp orig/* work/
  t=$( (cd work && "$tool" run "$cards" "$selected" "$dir/work" </dev/null 2>&1 >/dev/null) |
    tail -1)
  [[ $t =~ ^[0-9.]+$ ]] || { echo "the archive run failed: $t"; exit 1; }
  ours+=("$t")
  cp orig.db main.db && cp origarch.db arch.db
  t=$(printf '%s\n' ".timer on" "ATTACH 'arch.db' AS a;" "BEGIN;" \
    "INSERT INTO a.cards SELECT * FROM cards WHERE nr IN (SELECT nr FROM sel);" "COMMIT;" \
    "DELETE FROM cards WHERE nr IN (SELECT nr FROM sel);" "VACUUM;" | sqlite3 main.db |
    sed -n 's/^Run Time: real \([0-9.]*\).*/\1/p' | paste -sd+ | bc)
  theirs+=("$t")
  echo "round $round: fcvault ${ours[-1]} s, sqlite3 $t s"
done
a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
ratio=$(echo "scale=2; $a / $b" | bc)
echo "cards $cards, selected $selected: fcvault $a s, sqlite3 $b s, ratio $ratio"
[ "$(sqlite3 main.db 'SELECT count(*) FROM cards;')" = $((cards - selected)) ] ||
  { echo "sqlite3 kept $(sqlite3 main.db 'SELECT count(*) FROM cards;') cards"; exit 1; }
