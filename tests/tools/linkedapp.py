#!/usr/bin/python3
"""Writes an application to link to: the table PLAATSEN (PCODE C7, PNAAM
C20) with a few cards and the definition PLAATSEN.DEF naming its fields and
one index, on PCODE, which FCRBUILD then builds. The table is read back with
dbfread.

usage: linkedapp.py DIR
"""
import os
import struct
import sys

import dbfread


def main():
    where = sys.argv[1]
    fields = [("PCODE", "C", 7), ("PNAAM", "C", 20)]
    places = [("1011AB", "AMSTERDAM"), ("4811XX", "BREDA"), ("2611AA", "DELFT")]
    rec_len = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<BBBBIHH20x", 0x03, 126, 12, 27, len(places),
                                32 + 32 * len(fields) + 1, rec_len))
    for name, kind, length in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    out += b"\r"
    for code, name in places:
        out += b" " + code.ljust(7).encode() + name.ljust(20).encode()
    out += b"\x1a"
    with open(os.path.join(where, "PLAATSEN.DBF"), "wb") as f:
        f.write(out)
    lines = ["@1", "6.10", "@5", "PCODE,C,7,0", "@5", "PNAAM,C,20,0", "@30", "1,No,No,No, ,Postcode,Yes"]
    with open(os.path.join(where, "PLAATSEN.DEF"), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp437"))
    got = [(r["PCODE"], r["PNAAM"]) for r in dbfread.DBF(os.path.join(where, "PLAATSEN.DBF"))]
    assert got == places, got


main()
