#!/usr/bin/env bash
# FCRBUILD on applications that tests/tools/rebuildapp.py writes. From a
# script without a terminal: the usage, the missing indexes only, -o, a host
# path with "/O", two plain parameters, the formula over a linked field with
# and without -r, -r for a missing linked index, -o while another program
# holds an index, a comment-mode definition, output through a pipe line by
# line. In a real terminal (tmux): Esc during a build, the question answered
# with Ja, the old index kept.
# Usage: fcrbuild.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/utilities/fcrbuild"
source "$src/tests/e2e/lib/tmux.bash"
tmux_start fcrbuild
[ -x "$prog" ] || fail "no program $prog"
app() { mkdir -p "$1" && /usr/bin/python3 "$src/tests/tools/rebuildapp.py" "$@" || fail "rebuildapp $*"; }
# run ARGS...: the program without a terminal; out.txt, err.txt, and $rc.
run() {
  "$prog" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt"
  rc=$?
}
said() { grep -qxF -- "$1" "$work/out.txt" || fail "not said: '$1'"; }
indexes=(KLANT.IX1 KLANT.IX2 KLANT.IX3 KLANT.126)
keep() { mkdir -p "$work/kept" && cp "${indexes[@]/#/$work/app/}" "$work/kept/"; }
same() { cmp -s "$work/app/$1" "$work/kept/$1" || fail "$1 differs from the kept copy ($2)"; }
leftovers() { ! ls "$work/app/"*.'$$$' >/dev/null 2>&1 || fail "a new file was left: $(ls "$work/app")"; }

app "$work/app" 3000
app "$work/comment" 3000 comment
export FC_DRIVES="F=$work/app;G=$work/comment"
cd "$work/app" || exit 1

# No parameters: the six lines, exit code 1.
run
[ "$rc" = 1 ] || fail "no parameters: exit code $rc"
printf '%s\n' "Gebruik FCRBUILD [opties] fcdefbestand" \
  "fcdefbestand = Fichora definitie-bestand. Standaard extensie is .DEF" "opties zijn:" \
  "  -o Overschrijf bestaande indexbestanden" "  -r Creëer tevens gekoppelde indexbestanden" \
  "  -t Geef gebruikte tijd" | cmp -s - "$work/out.txt" || fail "no parameters: not the six lines"

# The first run builds all four; the linked table has no index yet, so the
# formula over its name finds no linked cards.
run klant
[ "$rc" = 0 ] || fail "first run: exit code $rc"
printf '%s\n' "Inlezen F:\\KLANT.DEF:" " Open bestand F:\\KLANT.DBF" "  Opbouwen indexbestand F:\\KLANT.IX1" \
  "  Opbouwen indexbestand F:\\KLANT.IX2" "  Opbouwen indexbestand F:\\KLANT.IX3" \
  "  Opbouwen indexbestand F:\\KLANT.126" | cmp -s - "$work/out.txt" || fail "first run: not its lines"
[ ! -e PLAATS.IX1 ] || fail "PLAATS.IX1 built without -r"
grep -q UTRECHT KLANT.126 && fail "linked keys without the linked index"
leftovers

# -r builds the missing linked index, and only -r says so.
run -r klant
[ "$rc" = 0 ] || fail "-r: exit code $rc"
said " Controleren gekoppeld indexbestand."
[ -s PLAATS.IX1 ] || fail "-r did not build PLAATS.IX1"
said "  Indexbestand F:\\KLANT.126 bestaat."

# The formula over 1:NAAM gives the same keys with and without -r.
run -o klant
[ "$rc" = 0 ] || fail "-o: exit code $rc"
grep -qF "Controleren" "$work/out.txt" && fail "the linked line without -r"
grep -q UTRECHT KLANT.126 || fail "no linked keys in KLANT.126"
keep
run -o -r klant
[ "$rc" = 0 ] || fail "-o -r: exit code $rc"
for f in "${indexes[@]}"; do same "$f" "-o with and without -r"; done

# Only what is missing is built; -o KLANT.XYZ rebuilds all from KLANT.DEF,
# to the same bytes.
rm KLANT.IX2
run KLANT
[ "$rc" = 0 ] || fail "missing IX2: exit code $rc"
said "  Opbouwen indexbestand F:\\KLANT.IX2"
for f in KLANT.IX1 KLANT.IX3 KLANT.126; do said "  Indexbestand F:\\$f bestaat."; done
run -o KLANT.XYZ
[ "$rc" = 0 ] || fail "-o KLANT.XYZ: exit code $rc"
for f in "${indexes[@]}"; do said "  Opbouwen indexbestand F:\\$f"; same "$f" "-o KLANT.XYZ"; done

# A host path and "/O", from elsewhere; "/t" reports the time.
(cd / && "$prog" "$work/app/klant.def" /O /t </dev/null >"$work/out.txt" 2>"$work/err.txt") ||
  fail "host path: exit code $?"
said "Inlezen F:\\KLANT.DEF:"
said "  Opbouwen indexbestand F:\\KLANT.IX1"
grep -qx 'Time needed: [0-9]*\.[0-9][0-9] seconds\.' "$work/out.txt" || fail "no time line"

# Two plain parameters: the leftmost counts; a missing one says so first.
run klant geen
[ "$rc" = 0 ] || fail "klant geen: exit code $rc"
[ "$(head -1 "$work/out.txt")" = "Kan F:\\GEEN.DEF niet vinden." ] || fail "klant geen: no line first"
said "Inlezen F:\\KLANT.DEF:"
run klant /xyz
[ "$rc" = 0 ] || fail "klant /xyz: exit code $rc"
[ "$(head -1 "$work/out.txt")" = "Kan C:\\XYZ.DEF niet vinden." ] || fail "/xyz is no option: $(head -1 "$work/out.txt")"
run geen klant
[ "$rc" = 1 ] || fail "geen klant: exit code $rc"
[ "$(cat "$work/out.txt")" = "Kan F:\\GEEN.DEF niet vinden." ] || fail "geen klant: not the one line"

# -o while another program holds KLANT.IX1 (the key listing, waiting at its
# question): the line, the old file as it was, exit code 1.
echo old > KLANT.TXT
mkfifo "$work/keys"
"$build/utilities/keydump" KLANT.IX1 <"$work/keys" >/dev/null 2>"$work/holder.txt" &
holder=$!
exec 3>"$work/keys"
for _ in $(seq 50); do grep -q vervangen "$work/holder.txt" && break; sleep 0.1; done
grep -q vervangen "$work/holder.txt" || fail "the key listing did not wait at its question"
run -o klant
printf 'N' >&3
exec 3>&-
wait "$holder"
[ "$rc" = 1 ] || fail "held index: exit code $rc"
said "  Indexbestand F:\\KLANT.IX1 beveiligd of in gebruik."
said "  Opbouwen indexbestand F:\\KLANT.IX2"
same KLANT.IX1 "held by another program"
leftovers
rm KLANT.TXT

# A definition in comment mode builds the same files.
(cd "$work/comment" && "$prog" klant </dev/null >"$work/out.txt" 2>"$work/err.txt") ||
  fail "comment mode: exit code $?"
said "  Opbouwen indexbestand G:\\KLANT.126"
for f in KLANT.IX1 KLANT.IX2 KLANT.IX3; do
  cmp -s "$work/comment/$f" "$work/kept/$f" || fail "comment mode: $f differs"
done

# Through a pipe each line arrives as it is written: the build's line comes
# while its new file is still beside the index.
app "$work/big" 200000
export FC_DRIVES="F=$work/big"
cd "$work/big" || exit 1
"$prog" klant 2>/dev/null | {
  IFS= read -r a && IFS= read -r b && IFS= read -r c
  status=2
  if [ "$c" = "  Opbouwen indexbestand F:\\KLANT.IX1" ]; then
    status=3
    for _ in $(seq 200); do ls ./*.'$$$' >/dev/null 2>&1 && status=0 && break; sleep 0.01; done
  fi
  cat >/dev/null  # the rest, so that the program ends its work
  exit $status
}
[ "${PIPESTATUS[1]}" = 0 ] || fail "pipe: the line came late or wrong (${PIPESTATUS[1]})"
[ -s KLANT.126 ] || fail "the piped run did not end its work"
mkdir -p "$work/kept" && cp KLANT.IX? KLANT.126 "$work/kept/"

# In a terminal: Esc while an index is built asks; Ja stops that build,
# leaves the old index as it was, and the run ends with exit code 1.
tmux_run "$prog" -o klant
wait_for "Opbouw index F:\\KLANT.IX1: "  # the build's window, over the first lines
tm send-keys Escape
wait_for "afbreken (bestand wordt verwijderd) ? (J/N)"
stopped=$(tm capture-pane -p | grep -o 'Opbouw F:\\KLANT\.[A-Z0-9]* afbreken' | grep -o 'KLANT\.[A-Z0-9]*')
[ -n "$stopped" ] || fail "which build was asked about?"
tm send-keys J
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 1 ] || fail "after Ja: exit code $(cat "$work/rc" 2>/dev/null)"
wait_for "  Opbouwen indexbestand F:\\KLANT.126"
cmp -s "$stopped" "$work/kept/$stopped" || fail "the stopped $stopped is not the old file"
ls ./*.'$$$' >/dev/null 2>&1 && fail "a new file was left after Ja"
echo "fcrbuild: passed"
