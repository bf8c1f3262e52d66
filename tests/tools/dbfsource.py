#!/usr/bin/python3
"""Writes dBASE III tables (.DBF with .DBT memos) for the import tests:
character, number, date, logical and memo fields, deleted cards, an empty
memo, a memo of one full block and one far longer than the import text
buffer; then reads each back with dbfread, the independent reader, and
lists what it found.

usage: dbfsource.py OUTDIR

OUTDIR/manifest.txt: "F NAME 4 00" for each table, "N NAME TYPE" for each
field (name in hex), then per card "R" and one line a field, from field 0
(the deletion flag "*" or blank) on, in dbfread's terms, hex: C the text
without trailing blanks, N the number as Python's repr (or "-" when empty),
D YYYYMMDD, L "T", "F" or "?", M the memo text without its end mark.
"""
import datetime
import os
import struct
import sys

import dbfread

FIELDS = [("NAAM", "C", 20, 0), ("BEDRAG", "N", 8, 2), ("DATUM", "D", 8, 0), ("LID", "L", 1, 0),
          ("NOTITIE", "M", 10, 0)]

CARDS = [
    (False, ["Jansen", " 1234.50", "19960305", "T", "Eerste regel\r\ntweede regel"]),
    (True, ["Pietersen", "   -7.00", "20011231", "F", "Verwijderde kaart"]),
    (False, ["Café", "        ", "        ", "?", ""]),
    (False, ["Vol blok", "    0.00", "20260101", "Y", "b" * 511]),
    (False, ["Lang", "   12.00", "19991231", "N", "".join(chr(65 + i % 26) for i in range(20000))]),
]


def memo_blocks(text, first):
    """A memo from block `first`: its text and 1Ah, padded to whole blocks
    except at the end of the file."""
    data = text.encode("cp437") + b"\x1a"
    return data, first + (len(data) + 511) // 512


def build(fields, cards):
    memo = bytearray(512)
    next_block = 1
    records = b""
    for deleted, values in cards:
        rec = b"*" if deleted else b" "
        for (name, ftype, length, _), value in zip(fields, values):
            if ftype == "M":
                if value:
                    data, after = memo_blocks(value, next_block)
                    memo += data + b"\0" * ((after - next_block) * 512 - len(data))
                    rec += str(next_block).rjust(10).encode()
                    next_block = after
                else:
                    rec += b" " * 10
            else:
                rec += value.encode("cp437").ljust(length)[:length]
        records += rec
    memo[0:4] = struct.pack("<I", next_block)
    has_memo = any(f[1] == "M" for f in fields)
    header_len = 32 * len(fields) + 33
    rec_len = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 0x83 if has_memo else 0x03, 126, 12, 27, len(cards),
                       header_len, rec_len)
    for name, ftype, length, dec in fields:
        head += struct.pack("<11sc4xBB14x", name.encode(), ftype.encode(), length, dec)
    return head + b"\x0d" + records + b"\x1a", bytes(memo).rstrip(b"\0") if has_memo else None


def canonical(ftype, value):
    if value is None:
        return "?" if ftype == "L" else ""
    if ftype == "L":
        return "T" if value else "F"
    if ftype == "N":
        return repr(float(value))
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    return value


def listing(path, deleted_flags):
    table = dbfread.DBF(path, encoding="cp437", load=True)
    live, dead = iter(table.records), iter(table.deleted)
    out = ["N %s %s" % (f.name.encode().hex(), f.type) for f in table.fields]
    for deleted in deleted_flags:
        card = next(dead if deleted else live)
        out.append("R")
        out.append("V " + (b"*" if deleted else b" ").hex())
        for f in table.fields:
            out.append("V " + (canonical(f.type, card[f.name]).encode("cp437").hex() or "-"))
    return out


def main():
    outdir = sys.argv[1]
    manifest = []
    for name, fields, cards in (("KLANT", FIELDS, CARDS), ("LEEG", FIELDS[:2], [])):
        dbf, dbt = build(fields, cards)
        with open(os.path.join(outdir, name + ".DBF"), "wb") as f:
            f.write(dbf)
        if dbt is not None:
            with open(os.path.join(outdir, name + ".DBT"), "wb") as f:
                f.write(dbt)
        manifest.append("F %s.DBF 4 00" % name)
        manifest += listing(os.path.join(outdir, name + ".DBF"), [c[0] for c in cards])
    with open(os.path.join(outdir, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
