#!/usr/bin/python3
"""Writes delimited text files for the import tests with Python's csv module
(quotes where a value needs them, or around every value), in several
separators and line ends, with empty values, an end-of-file mark (^Z), no
final line end, a value longer than the import text buffer and a record of
more fields than an import reads; each with the values as written.

usage: delimwriter.py OUTDIR

OUTDIR/manifest.txt lists every file as mergewriter.py does: "F NAME 3 SEP"
(SEP the separator's code in hex), "N" lines for the field names, then per
record "R" and one "V VALUE TEXT" line a field: the value is the text's first
255 bytes, the text its first 9999 (the import text buffer, room left for a
memo's end mark); "C" after a V line whose text was longer.
"""
import csv
import io
import os
import sys

TEXT_MAX, VALUE_MAX, FIELD_MAX = 9999, 255, 125

ROWS = [
    ["Jansen", "Kerkstraat 1", "Amsterdam", "12,50", "J"],
    ["Café \"De Brug\"", "", "Utrecht", "7", ""],
    ["", "Hoofdweg 2, achter", "  Den Haag  ", "", "N"],
    ["Naïef; één", "Gaël", "Zwolle", "0", "J"],
]


def encode(rows, sep, eol, quoting=csv.QUOTE_MINIMAL):
    buf = io.StringIO()
    w = csv.writer(buf, delimiter=sep, lineterminator=eol, quoting=quoting)
    for row in rows:
        w.writerow(row)
    return buf.getvalue().encode("cp437")


def hexof(b):
    return b.hex() or "-"


def write(outdir, manifest, name, data, sep, rows):
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(data)
    manifest.append("F %s 3 %02x" % (name, ord(sep)))
    for i in range(1, min(len(rows[0]), FIELD_MAX) + 1):
        manifest.append("N " + hexof(b"VELD_%d" % i))
    for row in rows:
        manifest.append("R")
        for value in row[:FIELD_MAX]:
            raw = value.encode("cp437")
            manifest.append("V %s %s" % (hexof(raw[:VALUE_MAX]), hexof(raw[:TEXT_MAX])))
            if len(raw) > TEXT_MAX:
                manifest.append("C")


def main():
    outdir = sys.argv[1]
    m = []
    write(outdir, m, "KOMMA.CSV", encode(ROWS, ",", "\r\n"), ",", ROWS)
    write(outdir, m, "ALLES.CSV", encode(ROWS, ",", "\r\n", csv.QUOTE_ALL), ",", ROWS)
    write(outdir, m, "PUNTKOMM.TXT", encode(ROWS, ";", "\n")[:-1], ";", ROWS)
    write(outdir, m, "CR.TXT", encode(ROWS, "|", "\r"), "|", ROWS)
    write(outdir, m, "EOF.TXT", encode(ROWS, ",", "\r\n") + b"\r\n\x1a", ",", ROWS)
    write(outdir, m, "TAB.TXT", encode(ROWS, "\t", "\r\n") + b"\x1a", "\t", ROWS)
    long_rows = [["kort", "x" * 300 + "y" * 12000, "eind"], ["a", "b", "c"]]
    write(outdir, m, "LANG.CSV", encode(long_rows, ",", "\r\n"), ",", long_rows)
    wide_rows = [["w%d" % i for i in range(1, 131)], ["v%d" % i for i in range(1, 131)]]
    write(outdir, m, "BREED.CSV", encode(wide_rows, ",", "\r\n"), ",", wide_rows)
    many_rows = [["%d" % i, "naam %d" % i, "" if i % 3 else "x,y"] for i in range(1, 121)]
    write(outdir, m, "VEEL.CSV", encode(many_rows, ",", "\r\n"), ",", many_rows)
    with open(os.path.join(outdir, "manifest.txt"), "w") as f:
        f.write("\n".join(m) + "\n")


if __name__ == "__main__":
    main()
