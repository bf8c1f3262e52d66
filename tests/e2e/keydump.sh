#!/usr/bin/env bash
# The key listing program on fixture files, without a terminal: keys come
# from standard input, questions and messages go to standard error.
set -uo pipefail
build=$1
src=$2
keydump=$build/utilities/keydump
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

cp "$src/tests/fixtures/klant.ix1" .
LC_ALL=C sort "$src/tests/fixtures/klant.keys" | sed 's/$/\r/' > want.txt

# A relative lower-case name lists into the upper-case .TXT beside it.
"$keydump" klant.ix1 </dev/null >/dev/null 2>err.txt || fail "listing klant.ix1 returned $?"
[ -f KLANT.TXT ] || fail "no KLANT.TXT"
cmp -s KLANT.TXT want.txt || fail "KLANT.TXT differs from the sorted keys"
cmp -s klant.ix1 "$src/tests/fixtures/klant.ix1" || fail "the index file was changed"

# A host path is taken through the drive table.
mkdir sub
cp klant.ix1 sub/
(cd / && "$keydump" "$work/sub/klant.ix1" </dev/null >/dev/null 2>"$work/err.txt") || fail "listing by host path returned $?"
cmp -s sub/KLANT.TXT want.txt || fail "sub/KLANT.TXT differs from the sorted keys"

# An existing list is replaced only after a Ja; without input the answer is Nee.
echo old > KLANT.TXT
"$keydump" klant.ix1 </dev/null >/dev/null 2>err.txt && fail "a refused replacement returned 0"
grep -q 'KLANT.TXT vervangen' err.txt || fail "no replace question"
[ "$(cat KLANT.TXT)" = old ] || fail "KLANT.TXT was replaced without a Ja"
printf 'J' | "$keydump" klant.ix1 >/dev/null 2>err.txt || fail "replacing after Ja returned $?"
cmp -s KLANT.TXT want.txt || fail "KLANT.TXT not rewritten after Ja"

# Esc and then Nee goes on to the end; Esc and Ja stops after the first key.
rm KLANT.TXT
printf '\033N' | "$keydump" klant.ix1 >/dev/null 2>err.txt || fail "Esc, Nee returned $?"
grep -q 'Cancel operation' err.txt || fail "no cancel question"
cmp -s KLANT.TXT want.txt || fail "the list after Esc, Nee is not complete"
rm KLANT.TXT
printf '\033J' | "$keydump" klant.ix1 >/dev/null 2>err.txt && fail "a cancelled run returned 0"
head -1 want.txt | cmp -s - KLANT.TXT || fail "a cancelled list should hold the first key only"

# An empty index gives an empty list.
: > none.keys
"$build/tests/idxfixture" "$work/EMPTY.IX1" 12 0 none.keys || fail "idxfixture"
"$keydump" EMPTY.IX1 </dev/null >/dev/null 2>err.txt || fail "listing an empty index returned $?"
[ -f EMPTY.TXT ] && [ ! -s EMPTY.TXT ] || fail "EMPTY.TXT missing or not empty"

# A missing file, a file that is no index, and no parameter at all.
"$keydump" nothere.ix1 </dev/null >/dev/null 2>err.txt && fail "a missing file returned 0"
grep -q 'NOTHERE.IX1 not found !' err.txt || fail "no not-found message"
head -c 100 /dev/urandom > junk.ix1
"$keydump" junk.ix1 </dev/null >/dev/null 2>err.txt && fail "a file that is no index returned 0"
grep -q 'JUNK.IX1 not found !' err.txt || fail "no not-found message for junk"
# A name no DOS file can have says so, not "not found".
"$keydump" "mijn klant.ix1" </dev/null >/dev/null 2>err.txt && fail "a name with a blank returned 0"
grep -q 'MIJN KLANT.IX1: Geen geldige DOS-naam' err.txt || fail "no invalid-name message: $(cat err.txt)"
long=$(printf 'x%.0s' $(seq 90))
"$keydump" "$long.ix1" </dev/null >/dev/null 2>err.txt && fail "an over-long path returned 0"
grep -q 'Pad langer dan 80 tekens' err.txt || fail "no path-length message: $(cat err.txt)"
[ ! -f JUNK.TXT ] || fail "a list was written for junk"

# No parameter: the usage on standard output, exit code 1. "-h", "--help" and
# "/?": the usage alone, exit code 0, no key read.
usage() {
  printf '%s\n' "KEYDUMP - Fichora index key listing" "Usage  : KEYDUMP <index-filename>" "" \
    "KEYDUMP reads a Fichora INDEX-file or lookup-file and writes all" \
    "of its keys to a plain Dos-TEXT-file in sorted order. The name of the" \
    "output file will be equal to the input file but has the extension .TXT " \
    "With ESCAPE or F1 you may cancel the operation."
}
"$keydump" </dev/null >out.txt 2>err.txt && fail "no parameter returned 0"
{ echo; usage; echo; } | cmp -s - out.txt || fail "no parameter: not the usage on standard output"
for opt in -h --help '/?'; do
  "$keydump" "$opt" <<<J >out.txt 2>err.txt || fail "$opt returned $?"
  usage | cmp -s - out.txt || fail "$opt: not the usage on standard output"
  [ ! -s err.txt ] || fail "$opt: something on standard error"
done

# Standard output redirected: every key, between the empty lines and before
# the end line, in UTF-8.
rm -f KLANT.TXT
"$keydump" klant.ix1 </dev/null >list.txt 2>err.txt || fail "listing to a file returned $?"
{ echo; iconv -f CP437 -t UTF-8 want.txt | tr -d '\r'; echo; echo "End of KEYDUMP ..... bye bye "; echo; } |
  cmp -s - list.txt || fail "list.txt does not hold the listing"

# A setting with a value it does not know: one line that names it.
FC_MONO=yes "$keydump" klant.ix1 </dev/null >/dev/null 2>err.txt
grep -qx 'FC_MONO: waarde "yes" onbekend (0 of 1); gebruikt: kleur, als de terminal.' err.txt ||
  fail "FC_MONO=yes not said"
echo "keydump: all runs as expected"
