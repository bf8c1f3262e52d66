#!/usr/bin/python3
"""Cross-reads a dBASE III table (and its memo file) with dbfread and compares
it with what the tests expect.

usage: dbfcheck.py TABLE.DBF EXPECTED.json

EXPECTED holds {"fields": [[name, type, length, decimals], ...],
"count": header card count, "records": [{"deleted": bool, "values": [hex, ...]}]}.
Values are the stored field texts as hex-encoded code page 437 bytes: C and M
as text (M: the memo text without its 1Ah), N as the number text, D as
YYYYMMDD or blank, L as the stored letter. Differences are printed, one a
line; the exit code is 0 when there are none.
"""
import datetime
import json
import sys

import dbfread


def expected_value(ftype, raw):
    text = bytes.fromhex(raw).decode("cp437")
    if ftype in "CM":
        return text.rstrip("\0 ")
    if ftype == "N":
        text = text.strip()
        if not text:
            return None
        return float(text)
    if ftype == "D":
        text = text.strip()
        return datetime.datetime.strptime(text, "%Y%m%d").date() if text else None
    if ftype == "L":
        letter = text[:1].upper()
        if letter in ("T", "Y"):
            return True
        if letter in ("F", "N"):
            return False
        return None
    return text


def actual_value(ftype, value):
    if ftype in "CM":
        return (value or "").rstrip("\0 ")
    if ftype == "N" and value is not None:
        return float(value)
    return value


def main():
    table_name, expected_name = sys.argv[1], sys.argv[2]
    with open(expected_name) as f:
        expected = json.load(f)
    table = dbfread.DBF(table_name, encoding="cp437", load=True,
                        char_decode_errors="strict")
    problems = []
    fields = [[f.name, f.type, f.length, f.decimal_count] for f in table.fields]
    if fields != expected["fields"]:
        problems.append("fields %r, expected %r" % (fields, expected["fields"]))
    if table.header.numrecords != expected["count"]:
        problems.append("count %d, expected %d" % (table.header.numrecords, expected["count"]))
    # dbfread keeps live and deleted cards apart; put them back in file order.
    cards = []
    live, deleted = iter(table.records), iter(table.deleted)
    for want in expected["records"]:
        source = deleted if want["deleted"] else live
        cards.append(next(source, None))
    if len(table.records) + len(table.deleted) != len(expected["records"]):
        problems.append("%d live and %d deleted cards, expected %d in all" %
                        (len(table.records), len(table.deleted), len(expected["records"])))
    for i, (want, card) in enumerate(zip(expected["records"], cards), 1):
        if card is None:
            problems.append("card %d missing (deleted=%s)" % (i, want["deleted"]))
            continue
        for (name, ftype, _, _), raw in zip(expected["fields"], want["values"]):
            exp = expected_value(ftype, raw)
            got = actual_value(ftype, card[name])
            if exp != got:
                problems.append("card %d %s: %r, expected %r" % (i, name, got, exp))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
