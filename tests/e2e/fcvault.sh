#!/usr/bin/env bash
# The archiver in a real terminal (tmux) on a copy of a fixture application
# with a selection of two of its three cards: the three files chosen (a new
# archive in an empty directory, the question answered j), Ja to start,
# "afvoeren en Comprimeren", the report, a key. The cross-reader finds the
# two cards in the archive and the third alone in the compressed table, the
# old one as .BAK; KEYDUMP lists each table's name index; the .LOG holds one
# block without a User line. Then a second run into the same archive without
# a terminal, keys from standard input, which ends before the removal menu:
# nothing is removed, and the log gets a second block behind the first.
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
  rm -f "$work"/KLANT.*
  cp "$src/tests/fixtures/cardvalues/KLANT.DEF" "$src/tests/fixtures/cardvalues/KLANT.DBF" "$work/"
}
fresh_application
mkdir "$work/ARCH"
# Line n of the key list is card n: EERSTE and TWEEDE are selected.
printf 'EERSTE\nTWEEDE\n' >"$work/keys.txt"
"$idxfixture" "$work/SEL.FCS" 10 1 "$work/keys.txt" || fail "no selection file"

export FC_DRIVES="D=$work" FC='D:\;E:\' FC_NETWORK=off
cd "$work" || fail "no work directory"
tmux_run "$prog"
wait_for "RETURN = Bevestigen, F7 = Einde FCVAULT."
wait_for 'Directory: D:\'
tm send-keys Enter
wait_for "  Bestand:"
tm send-keys -l KLANT.DEF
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
wait_for "Start archiveren? Ja"
tm capture-pane -p | grep -qE 'Hoofdbestand +: D:\\KLANT\.DBF +3  ' || fail "no summary of the main table"
tm capture-pane -p | grep -qE 'Selectiebestand +: D:\\SEL\.FCS +2  ' || fail "no summary of the selection"
tm send-keys Enter
wait_for "Maak uw keuze met"
tm send-keys Right Enter
wait_for "Druk op een toets."
tm capture-pane -p | grep -qE 'Kaarten afgevoerd +2' || fail "not two removed"
tm capture-pane -p | grep -qE 'Hoofdbestand gecomprimeerd +Ja' || fail "not compressed"
tm send-keys x
wait_exit "after the report"

names() {
  /usr/bin/python3 - "$@" <<'PY' || fail "the tables differ"
import sys
import dbfread
table, want = sys.argv[1], sys.argv[2:]
got = [r["NAAM"] for r in dbfread.DBF(table)]
if sorted(got) != sorted(want):
    print("%s holds %s, not %s" % (table, got, want))
    sys.exit(1)
PY
}
names "$work/KLANT.DBF" DERDE
names "$work/ARCH/ARCHIEF.DBF" EERSTE TWEEDE
[ -f "$work/KLANT.BAK" ] || fail "no KLANT.BAK"
cmp -s "$work/KLANT.DEF" "$work/ARCH/ARCHIEF.DEF" || fail "the archive's definition differs"
# (a DOS file time counts in steps of two seconds)
[ $(($(stat -c %Y "$work/KLANT.DEF") / 2)) = $(($(stat -c %Y "$work/ARCH/ARCHIEF.DEF") / 2)) ] ||
  fail "the archive's definition has another date"

keys() {
  (cd "$(dirname "$1")" && rm -f ./*.TXT && "$keydump" "$(basename "$1")" </dev/null >/dev/null 2>keydump.err) ||
    fail "KEYDUMP $1 returned $?"
}
keys "$work/KLANT.IX2"
printf '%s\r\n' DERDE | cmp -s - "$work/KLANT.TXT" || fail "main keys: $(cat -A "$work/KLANT.TXT")"
keys "$work/ARCH/ARCHIEF.IX2"
printf '%s\r\n' EERSTE TWEEDE | cmp -s - "$work/ARCH/ARCHIEF.TXT" ||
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
cp "$work/ARCH/ARCHIEF.LOG" "$work/first.log"

# Without a terminal: the same selection on a fresh copy of the main
# application into the existing archive. Every key is typed ahead, so each
# directory listing takes one (a blank here) as it looks for an abort key, and
# the removal menu finds the input ended: nothing is removed.
fresh_application
printf '\r KLANT.DEF\r\r SEL.FCS\rD:\\ARCH\\\r ARCHIEF.DEF\r\r' |
  "$prog" >"$work/out.txt" 2>"$work/err.txt" || fail "without a terminal: exit code $?"
grep -qF "Maak uw keuze met" "$work/out.txt" || fail "without a terminal: no removal menu"
check_log 2 0 Nee
cmp -s "$work/first.log" <(head -c "$(stat -c %s "$work/first.log")" "$work/ARCH/ARCHIEF.LOG") ||
  fail "the first block changed"
names "$work/ARCH/ARCHIEF.DBF" EERSTE TWEEDE EERSTE TWEEDE
names "$work/KLANT.DBF" EERSTE TWEEDE DERDE
echo "fcvault: ok"
