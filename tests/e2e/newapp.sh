#!/usr/bin/env bash
# FCDESIGN's new applications and its save, on a copy of the example, in a
# real terminal (tmux): "Gebruik voorbeeld" with KLANTEN.DEF into another
# directory as NIEUW, saved on leaving: the new table has the example's
# fields and no cards, the definition the example's fields and indexes, the
# example is untouched, and FCRBUILD builds indexes that KEYDUMP lists
# empty. Then KLANTEN compressed by the save: the deleted card gone, the
# memos kept, the old table and memos as .BAK and .DBB, and the indexes
# FCRBUILD builds list the cards left. "Nieuwe database" left at once
# leaves no table. Without a terminal the compression from keys on
# standard input gives the same files.
# Usage: newapp.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
prog="$build/designer/fcdesign"
rbuild="$build/utilities/fcrbuild"
keydump="$build/utilities/keydump"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/designer.bash"
tmux_start newapp
for p in "$prog" "$rbuild" "$keydump"; do [ -x "$p" ] || fail "no program $p"; done
py=/usr/bin/python3

mkdir "$work/app" "$work/app/ANDER" "$work/app/LEEG" "$work/plain"
cp "$src"/examples/* "$work/app/"
cp "$src"/examples/* "$work/plain/"
export FC_DRIVES="F=$work/app"
unset FC_OFFICE_SHELL FC
cd "$work/app" || fail "no app directory"
(cd "$src/examples" && md5sum *) >"$work/examples.md5"
unchanged() { md5sum -c --quiet "$work/examples.md5" >/dev/null 2>&1 || fail "$1: the example changed"; }

# ---- Gebruik voorbeeld ----
tmux_run "$prog"
wait_for "Welkom bij het installatie programma van Fichora."
tm send-keys N
wait_for "U hebt gekozen voor het aanmaken van een nieuwe configuratie:"
tm send-keys G
wait_for "Inlezen voorbeeld configuratie"
tm send-keys KLANTEN.DEF Enter
wait_for "Directory nieuwe database:"
tm send-keys 'F:\ANDER' Enter
wait_for "Naam database (geen extensie):"
tm send-keys NIEUW Enter
wait_for 'Memobestand F:\ANDER\NIEUW.DBT aangemaakt.'
tm send-keys Enter
wait_for 'Hoofdgegevens van F:\ANDER\NIEUW.DBF'
save_and_end "${example_parts[@]}"
wait_exit "after the new application from the example"
unchanged "Gebruik voorbeeld"

$py - "$work/app/ANDER/NIEUW.DBF" "$src/examples/KLANTEN.DBF" <<'EOF' || fail "NIEUW.DBF"
import datetime, struct, sys
new, old = (open(p, "rb").read() for p in sys.argv[1:])
def fields(b):
    out, at = [], 32
    while b[at] != 0x0D:
        out.append((b[at:at + 11].rstrip(b"\0"), b[at + 11], b[at + 16], b[at + 17]))
        at += 32
    return out
assert new[0] == 0x83, "no memo table: %02x" % new[0]
count, header, record = struct.unpack("<IHH", new[4:12])
assert count == 0, "cards: %d" % count
assert fields(new) == fields(old), "fields differ"
assert header == struct.unpack("<H", old[8:10])[0] and record == struct.unpack("<H", old[10:12])[0]
assert len(new) == header + 1 and new[-1] == 0x1A, "length %d" % len(new)
today = datetime.date.today()
assert tuple(new[1:4]) == (today.year % 100, today.month, today.day), "date %s" % list(new[1:4])
EOF
[ -s ANDER/NIEUW.DBT ] || fail "no NIEUW.DBT"
for code in 5 30; do
  $py "$src/tests/tools/defrecords.py" ANDER/NIEUW.DEF $code >"$work/new.$code" || fail "defrecords NIEUW.DEF"
  $py "$src/tests/tools/defrecords.py" KLANTEN.DEF $code >"$work/old.$code" || fail "defrecords KLANTEN.DEF"
  [ -s "$work/new.$code" ] && cmp -s "$work/new.$code" "$work/old.$code" || fail "records $code differ"
done
(cd ANDER && "$rbuild" NIEUW </dev/null >"$work/rbuild.out" 2>&1) || fail "fcrbuild NIEUW returned $?"
(cd ANDER && "$keydump" NIEUW.IX1 </dev/null >/dev/null 2>&1) || fail "keydump NIEUW.IX1 returned $?"
[ -f ANDER/NIEUW.TXT ] && [ ! -s ANDER/NIEUW.TXT ] || fail "keys of an empty table: $(head -3 ANDER/NIEUW.TXT)"

# ---- Comprimeren, then the save ----
tm kill-server
rm -f "$work/rc"
tmux_run "$prog" KLANTEN
wait_for 'Hoofdgegevens van F:\KLANTEN.DBF'
tm send-keys b
wait_for "Comprimeren"
tm send-keys c
wait_for "definitief weg zijn ? (J/N)"
tm send-keys J
wait_for "Oude indexbestand(en) zijn verwijderd."
tm send-keys Enter
wait_for 'Hoofdgegevens van F:\KLANTEN.DBF'
save_and_end "${example_parts[@]}"
wait_exit "after the compression"
$py - "$work/app" "$src/examples" <<'EOF' || fail "the compressed table"
import os, shutil, sys, dbfread
app, ex = sys.argv[1:]
def read(dbf, dbt):
    d = os.path.join(app, "read")
    os.makedirs(d, exist_ok=True)
    shutil.copy(dbf, os.path.join(d, "T.DBF"))
    shutil.copy(dbt, os.path.join(d, "T.DBT"))
    t = dbfread.DBF(os.path.join(d, "T.DBF"), encoding="cp437", load=True)
    rows = [(r["NAAM"], r["NOTITIE"]) for r in t.records], [(r["NAAM"], r["NOTITIE"]) for r in t.deleted]
    shutil.rmtree(d)
    return rows
live, gone = read(os.path.join(ex, "KLANTEN.DBF"), os.path.join(ex, "KLANTEN.DBT"))
now, deleted = read(os.path.join(app, "KLANTEN.DBF"), os.path.join(app, "KLANTEN.DBT"))
assert len(live) == 19 and len(gone) == 1
assert now == live and not deleted, "table: %d cards" % len(now)
bak, bakGone = read(os.path.join(app, "KLANTEN.BAK"), os.path.join(app, "KLANTEN.DBB"))
assert bak == live and bakGone == gone, ".BAK: %d cards" % len(bak)
EOF
cmp -s KLANTEN.BAK "$src/examples/KLANTEN.DBF" || fail "the .BAK is not the old table"
cmp -s KLANTEN.DBB "$src/examples/KLANTEN.DBT" || fail "the .DBB is not the old memos"
cmp -s KLANTEN.DEB "$src/examples/KLANTEN.DEF" || fail "the .DEB is not the old definition"
"$rbuild" KLANTEN </dev/null >"$work/rbuild.out" 2>&1 || fail "fcrbuild KLANTEN returned $?"
for ix in IX1:NAAM IX4:PLAATS; do
  file=KLANTEN.${ix%%:*}
  rm -f KLANTEN.TXT
  "$keydump" "$file" </dev/null >/dev/null 2>&1 || fail "keydump $file returned $?"
  $py - KLANTEN.DBF "${ix##*:}" >"$work/want.txt" <<'EOF' || fail "the keys of the table"
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding="cp437")
keys = sorted(r[sys.argv[2]].rstrip().encode("cp437").upper() for r in t)  # a to z only
sys.stdout.buffer.write(b"".join(k + b"\r\n" for k in keys))
EOF
  cmp -s KLANTEN.TXT "$work/want.txt" || fail "$file: the keys are not the cards left"
done

# ---- Nieuwe database, left at once ----
tm kill-server
rm -f "$work/rc"
tmux_run "$prog"
wait_for "Welkom bij het installatie programma van Fichora."
tm send-keys N
wait_for "U hebt gekozen voor het aanmaken van een nieuwe configuratie:"
tm send-keys N
wait_for "Directory:"
tm send-keys 'F:\LEEG' Enter
wait_for "Naam database (geen extensie):"
tm send-keys LEEG Enter
wait_for 'Hoofdgegevens van F:\LEEG\LEEG.DBF'
tm send-keys F7
wait_for "U kunt deze configuratie niet gebruiken want er zijn geen velden"
tm send-keys Enter
wait_for "Einde FCDESIGN?       Ja"
tm send-keys J
wait_exit "after Nieuwe database"
[ -z "$(ls LEEG)" ] || fail "left in LEEG: $(ls LEEG)"

# ---- The compression without a terminal ----
# Keys: Bestand, Comprimeren, Ja, the erased indexes told; Einde, the two
# generated parts told, Ja; the transfer takes a waiting key at each card,
# then Ja ends.
cd "$work/plain" || fail "no plain directory"
export FC_DRIVES="F=$work/plain"
printf 'bcJ\rE\r\rJ%s' "$(printf 'J%.0s' $(seq 25))" | "$prog" KLANTEN >"$work/plain.out" 2>"$work/plain.err"
rc=$?
[ "$rc" = 0 ] || fail "the compression without a terminal: exit code $rc"
for f in KLANTEN.DBF KLANTEN.DBT KLANTEN.BAK KLANTEN.DBB KLANTEN.DEF KLANTEN.DEB; do
  cmp -s "$f" "$work/app/$f" || fail "without a terminal $f differs from the terminal run's"
done
echo "newapp: passed"
