#!/usr/bin/python3
"""Writes an application for the index rebuild program's runs: the main
table KLANT (NAAM C20 with repeats and blanks, DATUM D8 with blanks, NOTITIE
memo, PCODE C4 linked to PLAATS) with deleted cards, its memo file, the
linked table PLAATS (CODE C4, NAAM C20) and the definition KLANT.DEF with
four indexes: NAAM, DATUM, NOTITIE and the formula PLNAAM (1:NAAM) after
its code-26 line. Tables of up to 10,000 cards are read back with dbfread
(the large ones are only there to make builds take a while).

usage: rebuildapp.py DIR CARDS [comment]
"""
import os
import random
import struct
import sys

import dbfread


def table(path, fields, records, memo=False):
    rec_len = 1 + sum(f[2] for f in fields)
    head_len = 32 + 32 * len(fields) + 1
    out = bytearray(struct.pack("<BBBBIHH20x", 0x83 if memo else 0x03, 126, 12, 27, len(records),
                                head_len, rec_len))
    for name, kind, length in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    out += b"\r"
    for r in records:
        assert len(r) == rec_len, r
        out += r
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def main():
    where, cards = sys.argv[1], int(sys.argv[2])
    comment = len(sys.argv) > 3 and sys.argv[3] == "comment"
    rng = random.Random(5)
    memos = ["Eerste notitie", "Tweede notitie van de klant", "Caf\xe9 op de hoek"]
    dbt = bytearray(512)
    struct.pack_into("<I", dbt, 0, 1 + len(memos))
    for m in memos:
        block = m.encode("cp437") + b"\x1a\x1a"
        dbt += block + bytes(512 - len(block))
    with open(os.path.join(where, "KLANT.DBT"), "wb") as f:
        f.write(dbt)
    records = []
    for i in range(1, cards + 1):
        name = "" if i % 17 == 0 else rng.choice("ABCDEFGHJKLMNPRSTVWZ") + "aam %d" % rng.randrange(400)
        date = "" if i % 9 == 0 else "%04d%02d%02d" % (rng.randrange(1980, 2030), rng.randrange(1, 13),
                                                      rng.randrange(1, 29))
        memo = str(1 + i % len(memos)) if i % 5 == 0 else ""
        code = "9999" if i % 7 == 0 else str(1000 + i % 4)
        flag = b"*" if i % 23 == 0 else b" "
        records.append(flag + name.ljust(20).encode() + date.ljust(8).encode() + memo.rjust(10).encode()
                       + code.encode())
    table(os.path.join(where, "KLANT.DBF"),
          [("NAAM", "C", 20), ("DATUM", "D", 8), ("NOTITIE", "M", 10), ("PCODE", "C", 4)], records, True)
    places = ["Utrecht", "Amsterdam", "Zwolle", "Delft"]
    table(os.path.join(where, "PLAATS.DBF"), [("CODE", "C", 4), ("NAAM", "C", 20)],
          [b" " + str(1000 + n).encode() + p.ljust(20).encode() for n, p in enumerate(places)])

    def code(n, keyword):
        return "@%03d %s:" % (n, keyword) if comment else "@%d" % n
    lines = [code(1, "VERSION NUMBER"), "6.10", code(3, "APPLICATION NAME"), "Klanten",
             code(25, "ADD LINKED FILE; SRCFLD,DESTFLD,LEN,EXACT,FILE,DETAILLNK"),
             "0:PCODE     ,CODE      ,4,Yes,PLAATS.DBF,Plaatsen,No,",
             code(26, "ADD FORMULA:NAM,TYP,WID,DCW,EXPRESS"), "PLNAAM    ,C,20,0,1:NAAM"]
    for n, index in enumerate(["1,No,No,No, ,Naam,Yes", "2,No,No,No, ,Datum,Yes",
                               "3,No,No,No, ,Notitie,Yes", "1,No,Yes,No, ,Plaats,Yes"], 1):
        lines += [code(30, "NUMBER INDEXFIELD %d, UNIQUE, FORMULA, REVERSE, BOOLF, NAM, VISIBLE" % n), index]
    lines += [code(31, "GENERAL SETTINGS, COLORS & SOUNDS"), "%076 SELECTION BACKWARDS:" if comment
              else "%76", "Yes"] + ([""] if comment else [])
    with open(os.path.join(where, "KLANT.DEF"), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp437"))

    if cards > 10000:
        return
    got = list(dbfread.DBF(os.path.join(where, "KLANT.DBF"), load=True, ignore_missing_memofile=False,
                           char_decode_errors="strict", encoding="cp437"))
    deleted = len(list(dbfread.DBF(os.path.join(where, "KLANT.DBF"), encoding="cp437").deleted))
    assert len(got) + deleted == cards, (len(got), deleted)
    assert len(list(dbfread.DBF(os.path.join(where, "PLAATS.DBF")))) == len(places)


main()
