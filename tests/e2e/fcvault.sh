#!/usr/bin/env bash
# The archiver in a real terminal (tmux) on a copy of the example application
# KLANTEN with a selection of its first two cards: the three files chosen (a new
# archive in an empty directory, the question answered j), Ja to start,
# "afvoeren en Comprimeren", the report, a key. The cross-reader finds the
# two cards in the archive and the others alone in the compressed table, the
# old one as .BAK; KEYDUMP lists each table's name index; the .LOG holds one
# block without a User line; no index side file is left. Then a second run into the same archive without
# a terminal, keys from standard input, which ends before the removal menu:
# nothing is removed, and the log gets a second block behind the first. Last,
# input that ends at the first question stops the program with exit code 1.
# Usage: fcvault.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/vault/fcvault"
keydump="$build/utilities/keydump"
idxfixture="$build/tests/idxfixture"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start fcvault
[ -x "$keydump" ] || fail "no program $keydump"
[ -x "$idxfixture" ] || fail "no program $idxfixture"

fresh_application() {
  rm -f "$work"/KLANTEN.*
  cp "$src"/examples/KLANTEN.* "$work/"
}
fresh_application
mkdir "$work/ARCH"
# Line n of the key list is card n: the first two cards are selected.
printf 'JANSEN\nDE VRIES\n' >"$work/keys.txt"
"$idxfixture" "$work/SEL.FCS" 10 1 "$work/keys.txt" || fail "no selection file"

export FC_DRIVES="D=$work" FC='D:\;E:\' FC_NETWORK=off
cd "$work" || fail "no work directory"
tmux_run "$prog"
wait_for "RETURN = Bevestigen, F7 = Einde FCVAULT."
wait_for 'Directory: D:\'
tm send-keys Enter
wait_for "  Bestand:"
tm send-keys -l KLANTEN.DEF
tm send-keys Enter
wait_for "Directory FC Selectiebestand: D:\\"
tm send-keys Enter
wait_for "     Naam FC Selectiebestand:"
tm send-keys -l SEL.FCS
tm send-keys Enter
wait_for "Directory Archiefbestand    : D:\\"
tm send-keys -l 'D:\ARCH\'
tm send-keys Enter
wait_for "     Naam Archiefbestand    :"
tm send-keys -l ARCHIEF
tm send-keys Enter
wait_for "aangemaakt worden als nieuw"
tm send-keys j
wait_for "Memobestand D:\\ARCH\\ARCHIEF.DBT aangemaakt."
tm send-keys Enter
wait_for "Start archiveren? Ja"
tm capture-pane -p | grep -qE 'Hoofdbestand +: D:\\KLANTEN\.DBF +20  ' || fail "no summary of the main table"
tm capture-pane -p | grep -qE 'Selectiebestand +: D:\\SEL\.FCS +2  ' || fail "no summary of the selection"
tm send-keys Enter
wait_for "Maak uw keuze met"
tm send-keys Right Enter
wait_for "Druk op een toets."
tm capture-pane -p | grep -qE 'Kaarten afgevoerd +2' || fail "not two removed"
tm capture-pane -p | grep -qE 'Hoofdbestand gecomprimeerd +Ja' || fail "not compressed"
tm send-keys x
wait_exit "after the report"

# The names of the example's cards, one a line; the names a table holds.
table_names() {
  /usr/bin/python3 -c '
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding="cp437"): print(r["NAAM"])' "$1" | sort
}
table_names "$src/examples/KLANTEN.DBF" >"$work/all.txt"
/usr/bin/python3 -c '
import sys, dbfread
for r in list(dbfread.DBF(sys.argv[1], encoding="cp437"))[:2]: print(r["NAAM"])' "$src/examples/KLANTEN.DBF" |
  sort >"$work/moved.txt"
comm -23 "$work/all.txt" "$work/moved.txt" >"$work/kept.txt"
table_names "$work/KLANTEN.DBF" | cmp -s - "$work/kept.txt" || fail "the main table: $(table_names "$work/KLANTEN.DBF")"
table_names "$work/ARCH/ARCHIEF.DBF" | cmp -s - "$work/moved.txt" || fail "the archive: $(table_names "$work/ARCH/ARCHIEF.DBF")"
[ -f "$work/KLANTEN.BAK" ] || fail "no KLANTEN.BAK"
cmp -s "$work/KLANTEN.DEF" "$work/ARCH/ARCHIEF.DEF" || fail "the archive's definition differs"
# (a DOS file time counts in steps of two seconds)
[ $(($(stat -c %Y "$work/KLANTEN.DEF") / 2)) = $(($(stat -c %Y "$work/ARCH/ARCHIEF.DEF") / 2)) ] ||
  fail "the archive's definition has another date"

keys() {
  (cd "$(dirname "$1")" && rm -f ./*.TXT && "$keydump" "$(basename "$1")" </dev/null >/dev/null 2>keydump.err) ||
    fail "KEYDUMP $1 returned $?"
}
# The name index holds the names in capitals, one key a card that is there.
keys "$work/KLANTEN.IX1"
[ "$(wc -l <"$work/KLANTEN.TXT")" = 17 ] || fail "main keys: $(cat -A "$work/KLANTEN.TXT")"
grep -q "^JANSEN\|^DE VRIES" "$work/KLANTEN.TXT" && fail "a moved card keyed in the main index"
keys "$work/ARCH/ARCHIEF.IX1"
printf '%s\r\n' "DE VRIES & ZONEN" "JANSEN INSTALLATIETECHNIEK" | cmp -s - "$work/ARCH/ARCHIEF.TXT" ||
  fail "archive keys: $(cat -A "$work/ARCH/ARCHIEF.TXT")"

check_log() {
  /usr/bin/python3 - "$work/ARCH/ARCHIEF.LOG" "$@" <<'PY' || fail "the log is not right"
import sys
path, blocks, removed, compressed = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
text = open(path, "rb").read().decode("cp437")
lines = text.split("\r\n")
assert lines[-1] == "", "the log does not end with CR LF"
lines = lines[:-1]
size = len(lines) // blocks
errors = []
if size * blocks != len(lines) or size != 19:
    errors.append("%d lines for %d blocks" % (len(lines), blocks))
last = lines[-size:]
if any(l.startswith("User") for l in lines):
    errors.append("a User line on a stand-alone PC")
want = {0: "*" * 78, 8: "Selectiebestand     : D:\\SEL.FCS",
        9: "Archiefbestand      : D:\\ARCH\\ARCHIEF.DEF",
        11: "Aantal kaarten in selectiebestand                : 2",
        13: "Aantal kaarten afgevoerd                         : " + removed,
        17: "Hoofdbestand gecomprimeerd                       : " + compressed}
for n, line in want.items():
    if last[n] != line:
        errors.append("line %d is %r" % (n + 1, last[n]))
for e in errors:
    print(e)
sys.exit(1 if errors else 0)
PY
}
check_log 1 2 Ja
# No program has the indexes open any more: no side file stays beside them.
side_files() { ls "$work" "$work/ARCH" | grep '^~.*\.~IX$'; }
side_files && fail "side files left after the run"
cp "$work/ARCH/ARCHIEF.LOG" "$work/first.log"

# Without a terminal: the same selection on a fresh copy of the main
# application into the existing archive. Every key is typed ahead, so each
# directory listing takes one (a blank here) as it looks for an abort key, and
# the removal menu finds the input ended: nothing is removed.
fresh_application
printf '\r KLANTEN.DEF\r\r SEL.FCS\rD:\\ARCH\\\r ARCHIEF.DEF\r\r' |
  "$prog" >"$work/out.txt" 2>"$work/err.txt" || fail "without a terminal: exit code $?"
grep -qF "Maak uw keuze met" "$work/out.txt" || fail "without a terminal: no removal menu"
check_log 2 0 Nee
cmp -s "$work/first.log" <(head -c "$(stat -c %s "$work/first.log")" "$work/ARCH/ARCHIEF.LOG") ||
  fail "the first block changed"
cat "$work/moved.txt" "$work/moved.txt" | sort | cmp -s - <(table_names "$work/ARCH/ARCHIEF.DBF") ||
  fail "the archive after the second run: $(table_names "$work/ARCH/ARCHIEF.DBF")"
table_names "$work/KLANTEN.DBF" | cmp -s - "$work/all.txt" || fail "the main table changed"
side_files && fail "side files left after the run without a terminal"
# Input that ends at the first question: the program stops with the message
# and exit code 1, and nothing is done.
ls -l "$work/ARCH" >"$work/arch.before"
"$prog" </dev/null >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" = 1 ] || fail "input that ends: exit code $rc"
grep -qx "Geen invoer meer: programma gestopt." "$work/err.txt" || fail "input that ends: no message"
ls -l "$work/ARCH" | cmp -s - "$work/arch.before" || fail "input that ends: the archive changed"
echo "fcvault: ok"
