#!/usr/bin/env bash
# FCMEMSET on a directory of DOS programs written by tests/tools/mzfixture.py:
# in a real terminal (tmux) the explanation, the directory typed, a program
# chosen in the list by typing, the heap changed and saved with F7; the
# header is then read back by the same tool. Without a terminal the run ends
# with exit code 0 and changes nothing. Also the help text.
# Usage: fcmemset.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/utilities/fcmemset"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start fcmemset
[ -x "$prog" ] || fail "no program $prog"
mz() { /usr/bin/python3 "$src/tests/tools/mzfixture.py" "$@"; }

# The programs on drive F:, the temporary files on drive T:.
mkdir "$work/fc" "$work/tmp"
mz write "$work/fc/FCDESIGN.EXE" 0x5A4D 0x01A0 0x0050 3 0x20 0x0400 0xFFFF 0x1234 0x4000 0xBEEF 3000 ||
  fail "mzfixture write"
mz write "$work/fc/FCLOADER.EXE" 0x5A4D 0x0100 0x0030 0 0x20 0x0400 11701 0x0800 0x2000 0x0000 2000 ||
  fail "mzfixture write"
printf 'Lees mij.\r\n' > "$work/fc/LEESMIJ.TXT"
design_before=$(mz read "$work/fc/FCDESIGN.EXE")
loader_before=$(mz read "$work/fc/FCLOADER.EXE")
export FC_DRIVES="F=$work/fc;T=$work/tmp" TMP='T:\'
cd /

tmux_run "$prog"
wait_for "Wijzigen grootte Stack en Heap Fichora programmatuur"
wait_for "Met dit programma kunt u instellen hoeveel geheugen de Fichora"
wait_for '  U ziet wellicht nog een korte melding op het scherm "Run time error 202".'
wait_for "Directory met FC programmatuur :  C:\\"
tm send-keys -l 'F:\'
tm send-keys Enter
wait_for "FCLOADER.EXE"
tm send-keys -l FCL
tm send-keys Enter
wait_for "Wijzigen : F:\\FCLOADER.EXE."
wait_for "Grootte heap  =  100000"
wait_for "F7 is bewaren. F1 is opheffen."
tm send-keys Enter
tm send-keys -l 200000
tm send-keys F7
wait_for "Waarden zijn aangepast."
wait_for "Grootte heap  =  200000"
tm send-keys Enter
wait_exit "after the confirmation"
tm capture-pane -p | grep -q '[^ ]' && fail "the screen is not cleared at the end"

# 200000 bytes of heap: maxalloc 200000 / 16 + 5451 = 17951 (461Fh). Nothing
# else of the file changed, and the other program not at all.
read -r -a before <<<"$loader_before"
want="${before[0]} ${before[1]} ${before[2]} ${before[3]} ${before[4]} ${before[5]} 461F ${before[7]}"
want+=" ${before[8]} ${before[9]} ${before[10]} ${before[11]}"
[ "$(mz read "$work/fc/FCLOADER.EXE")" = "$want" ] ||
  fail "FCLOADER.EXE read back: $(mz read "$work/fc/FCLOADER.EXE"), wanted $want"
[ "$(mz read "$work/fc/FCDESIGN.EXE")" = "$design_before" ] || fail "FCDESIGN.EXE was changed"
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left: $(ls "$work/tmp")"

# Without a terminal: the explanation on standard output; input that ends
# in the list (or at once) is Esc: nothing changes and the exit code is 0.
loader_now=$(mz read "$work/fc/FCLOADER.EXE")
printf 'F:\\\r' | "$prog" >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "without a terminal: exit code $rc"
grep -qx "Met dit programma kunt u instellen hoeveel geheugen de Fichora " "$work/plain.out" ||
  fail "without a terminal: no explanation"
grep -qx "Te weinig STACK:" "$work/plain.out" || fail "without a terminal: no stack lines"
grep -qF 'Directory F:\*.EXE wordt gelezen' "$work/plain.err" || fail "without a terminal: the directory was not read"
"$prog" </dev/null >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "without input: exit code $rc"
[ "$(mz read "$work/fc/FCLOADER.EXE")" = "$loader_now" ] || fail "a run without a terminal changed FCLOADER.EXE"
[ "$(mz read "$work/fc/FCDESIGN.EXE")" = "$design_before" ] || fail "a run without a terminal changed FCDESIGN.EXE"

# The help text: on standard output, exit code 0, no key waited for.
for opt in -h --help '/?'; do
  out=$("$prog" "$opt" <<<"" 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "$opt: exit code $rc"
  grep -qx "Gebruik : FCMEMSET" <<<"$out" || fail "$opt: no usage: $out"
done
echo "fcmemset: passed"
