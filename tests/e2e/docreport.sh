#!/usr/bin/env bash
# FCDESIGN's colours and documentation report on a copy of the example, in a
# real terminal (tmux): "Opties", "Kleurenscherm", one colour changed, F7;
# "Opties", "Aanmaken documentatiebestand", the final screen, a key; F10 and
# Ja save the colour (code 31, read by the independent reader); leaving with
# exit 0. Python checks the report (CR LF, separators, title). Then the same
# report without a terminal, the keys on standard input.
# Usage: docreport.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start docreport
[ -x "$prog" ] || fail "no program $prog"

mkdir "$work/app" "$work/tmp" "$work/batch"
cp "$src"/examples/* "$work/app/"
cp "$src"/examples/* "$work/batch/"
export FC_DRIVES="F=$work/app;G=$work/batch;T=$work/tmp" TMP='T:\'
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"

check_report() {  # check_report FILE TITLE
  /usr/bin/python3 - "$1" "$2" <<'EOF' || fail "report $1"
import sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n"), "no CR LF at the end"
assert b"\n" not in data.replace(b"\r\n", b""), "a lone LF"
assert b"\r" not in data.replace(b"\r\n", b""), "a lone CR"
lines = data[:-2].split(b"\r\n")
assert lines[0].decode("cp437") == "DOCUMENTATIE BIJ FICHORA CONFIGURATIE " + sys.argv[2], lines[0]
assert all(len(l) <= 80 and l == l.rstrip(b" ") for l in lines), "a line too long or not trimmed"
seps = [i for i, l in enumerate(lines) if l == b"\xc4" * 80]
assert len(seps) == 9, "separators: %d" % len(seps)  # no links, formulas or printers
for head in ("GEDEFINIEERDE VELDEN IN DBF BESTAND:", "SPECIFICATIES VAN VELDEN IN WIJZIG-VOLGORDE:",
             "GEDEFINIEERDE INDEXEN:", "PRIKBORD OPMAAK:", "PRINTER OPMAKEN:"):
    assert head.encode() in lines, head
assert b" 1 NAAM       Tekst  30.0" in lines, "the first field"
EOF
}

tmux_run "$prog" KLANTEN
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys O
wait_for "│ Kleurenscherm"
tm send-keys K
wait_for "Instellen van kleuren en geluiden"
wait_for "RETURN=Volgende   F1=Opheffen"
tm send-keys Space
tm send-keys F7
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
tm send-keys O
wait_for "│ Kleurenscherm"
tm send-keys D
wait_for "F:\\KLANTEN.DOC is weggeschreven."
tm send-keys Enter
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
[ -f "$work/app/KLANTEN.DOC" ] || fail "no report"
check_report "$work/app/KLANTEN.DOC" 'F:\KLANTEN.DEF'
grep -q '^%61' <(tr -d '\r' <"$work/app/KLANTEN.DEF") && fail "a colour saved before F10"
tm send-keys F10
for text in "${example_parts[@]}"; do
  wait_for "$text"
  tm send-keys Enter
done
wait_for "Wijzigingen bewaren?  Ja"
tm send-keys J
wait_for "Hoofdgegevens van F:\\KLANTEN.DBF"
/usr/bin/python3 "$src/tests/tools/defrecords.py" "$work/app/KLANTEN.DEF" 31 >"$work/records" ||
  fail "the saved definition does not read"
# Space stepped the standard colour from lichtgrijs (7) to grijs (8); the
# monochrome set keeps 7.
grep -qx '31 61|8,7' "$work/records" || fail "no standard colour in code 31: $(cat "$work/records")"
leave_unsaved
wait_exit "after the colours and the report"

# Without a terminal: O, D, the key of the final screen, Esc and Enter to
# "Einde", a key for each of the save screen's two messages, Nee to saving
# and Ja to the end.
cd "$work/batch" || fail "no batch directory"
printf 'OD\r\033\r\r\rNJ' | timeout 20 "$prog" KLANTEN >"$work/batch.out" 2>"$work/batch.err"
echo $? >"$work/batch.rc"
[ "$(cat "$work/batch.rc")" = 0 ] || fail "without a terminal: exit code $(cat "$work/batch.rc")"
grep -q 'G:\\KLANTEN.DOC is weggeschreven.' "$work/batch.out" || fail "without a terminal: no final text"
check_report "$work/batch/KLANTEN.DOC" 'G:\KLANTEN.DEF'
cmp -s "$work/batch/KLANTEN.DEF" "$src/examples/KLANTEN.DEF" || fail "without a terminal: the definition changed after Nee"
echo "docreport: passed"
