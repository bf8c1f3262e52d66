#!/usr/bin/python3
"""Writes merge files and Notebook files for the import tests: plain text
ones (^R and ^E typed as control characters, CR LF or LF line ends) and
WordPerfect 5.0 and 5.1 documents (16-byte prefix, accents as WordPerfect
characters, attribute, tab and variable-length codes around the text), each
with the values its author put in, worked out from the records as written
(not from the bytes).

usage: mergewriter.py OUTDIR

OUTDIR/manifest.txt lists every file:
  F NAME MODE SEP   a file written to OUTDIR/NAME, import mode 1 (merge) or 2
                    (Notebook); SEP is unused here ("00")
  W                 the file is a WordPerfect document that wpd2text must read
                    as its values' words
  N HEX             the name of the next field, code page 437 in hex
  P SR SC ER EC     the Notebook positions of the field just named
  R                 a new record
  V VALUE TEXT      its next field: the value and the full text (lines
                    separated by CR), hex, "-" when empty
"""
import os
import struct
import sys

FIELD_END, RECORD_END, NOTEBOOK = b"\x12", b"\x05", b"\x0e"

# Characters of WordPerfect's multinational set (set 1) by their number.
WP_SET1 = {"é": 41, "ë": 45, "è": 47, "ï": 53, "ü": 71, "ç": 39, "à": 33, "ö": 63, "ä": 31,
           "ß": 23, "Ö": 62, "É": 40, "ñ": 57}

# Records: a record is a list of fields, a field a list of lines.
PEOPLE = [
    [["Jansen"], ["Kerkstraat 1"], ["1234 AB"], ["Amsterdam"], ["Hoofd inkoop", "tweede regel", "derde regel"]],
    [["Café de Brug"], ["Brugweg 22"], ["5678 CD"], ["Utrecht"], ["Vaste klant"]],
    [["Müller"], ["Hauptstraße 3"], [""], ["Köln"], ["Opmerking"]],
    [["de Vries"], [""], ["9999 ZZ"], ["Groningen"], ["Twee", "regels"]],
]

# Accents that the 4.2 codes leave alone in a plain text file.
TEXT_PEOPLE = [
    [["Jansen"], ["Kerkstraat 1"], ["1234 AB"], ["Amsterdam"], ["Hoofd inkoop", "tweede regel", "derde regel"]],
    [["Café de Brug"], ["Brugweg 22"], ["5678 CD"], ["Utrecht"], ["Vaste klant"]],
    [["Hoëlaan"], ["Gaël"], [""], ["Naïef"], ["één"]],
    [["de Vries"], [""], ["9999 ZZ"], ["Groningen"], ["Twee", "regels"]],
]


# More records than the reader keeps the starts of.
MANY = [[["Kaart %d" % i], ["regel een", "regel %d" % i], ["%d" % (i * 7)]] for i in range(1, 121)]


def expected(records):
    """Value: the lines joined by single blanks, right-trimmed; text: the
    lines separated by CR."""
    out = []
    for rec in records:
        out.append([(" ".join(lines).rstrip(), "\r".join(lines)) for lines in rec])
    return out


# ---- plain text ----

def text_merge(records, eol):
    out = []
    for rec in records:
        for lines in rec:
            body = [l.encode("cp437") for l in lines]
            out.append(eol.join(body) + FIELD_END + eol)
        out.append(RECORD_END + eol)
    return b"".join(out)


# ---- WordPerfect 5.x ----

def prefix(minor, size_hint=16):
    # FFh "WPC", document start, product 1 (WordPerfect), file type 10
    # (document), version 0.minor, no encryption.
    return b"\xffWPC" + struct.pack("<I", size_hint) + bytes([1, 10, 0, minor]) + b"\0" * 4


def wp_text(s):
    out = b""
    for ch in s:
        if ch in WP_SET1:
            out += bytes([0xC0, WP_SET1[ch], 1, 0xC0])
        elif ch == "\t":
            out += bytes([0xC1]) + b"\0" * 7 + bytes([0xC1])
        else:
            out += ch.encode("ascii")
    return out


def variable(code, sub, body=b""):
    """A variable-length code: code, subcode, length, body, length, subcode,
    code (the length counts what follows the first length word)."""
    n = len(body) + 4
    return bytes([code, sub]) + struct.pack("<H", n) + body + struct.pack("<H", n) + bytes([sub, code])


BOLD_ON, BOLD_OFF = bytes([0xC3, 12, 0xC3]), bytes([0xC4, 12, 0xC4])
# A format-group code whose body is letters: they must not become text.
MARGINS = variable(0xD1, 0x01, b"XYZW1234")
# A fixed-length code (5 bytes, begins and ends with its code byte).
BLOCK_PROTECT = bytes([0xC5, 0, 0, 0, 0xC5])


def wp_line(line, i):
    """The first line of a field goes in bold, others after a margin code."""
    text = wp_text(line)
    if i == 0 and line:
        return BOLD_ON + text + BOLD_OFF
    return MARGINS + text


def wp_merge(records, minor):
    if minor == 0:
        field_end, record_end = FIELD_END, RECORD_END
    else:
        field_end, record_end = variable(0xDE, 0x31), variable(0xDE, 0x34)
    body = [prefix(minor)]
    for rec in records:
        for lines in rec:
            body.append(b"\x0a".join(wp_line(l, i) for i, l in enumerate(lines)) + field_end + b"\x0a")
        body.append(BLOCK_PROTECT + record_end + b"\x0c")
    return b"".join(body)


# 5.1's {FIELD NAMES} record: the merge code, each name followed by "~", a
# second "~" after the last, then {END RECORD} and a hard page. The reader
# takes the names cut to 10 characters and reads the records after it.
FIELD_NAMES = 0x37
NAMES = ["Naam", "Straat en nummer", "Postcode", "Plaats", "Privé notitie"]


def wp_field_names(names):
    text = b"".join(wp_text(n) + b"~" for n in names) + b"~"
    return variable(0xDE, FIELD_NAMES) + text + b"\x0a" + variable(0xDE, 0x34) + b"\x0c"


def wp_merge_named(records, names):
    plain = wp_merge(records, 1)
    return plain[:16] + wp_field_names(names) + plain[16:]


def taken_name(name):
    return name.strip()[:10].rstrip()


# ---- Notebook ----

NOTEBOOK_FIELDS = [("Naam", 1, 1, 1, 30), ("Adres", 2, 1, 2, 30), ("Postcode en plaats", 3, 1, 3, 20),
                   ("Woonplaats", 3, 22, 3, 40), ("Opmerking", 5, 1, 8, 60)]


def notebook_header(eol):
    lines = [NOTEBOOK + b"Notitieboek"]
    for i, (name, sr, sc, er, ec) in enumerate(NOTEBOOK_FIELDS, 1):
        lines.append(b"%02d %-20s%3d,%3d,%3d,%3d," % (i, name.encode("cp437"), sr, sc, er, ec))
    lines.append(FIELD_END)
    lines.append(RECORD_END)
    return eol.join(lines) + eol


# ---- manifest ----

def hexof(s):
    return s.encode("cp437").hex() or "-"


def write(outdir, manifest, name, data, mode, records, names, wp=False, notebook=False):
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(data)
    manifest.append("F %s %d 00" % (name, mode))
    if wp:
        manifest.append("W")
    for n in names:
        manifest.append("N " + hexof(n))
        if notebook:
            spec = [f for f in NOTEBOOK_FIELDS if f[0].upper() == n][0]
            manifest.append("P %d %d %d %d" % spec[1:])
    for rec in expected(records):
        manifest.append("R")
        for value, text in rec:
            manifest.append("V %s %s" % (hexof(value), hexof(text)))


def main():
    outdir = sys.argv[1]
    m = []
    names = ["VELD_%d" % i for i in range(1, 6)]
    write(outdir, m, "CRLF.MRG", text_merge(TEXT_PEOPLE, b"\r\n"), 1, TEXT_PEOPLE, names)
    write(outdir, m, "LF.MRG", text_merge(TEXT_PEOPLE, b"\n"), 1, TEXT_PEOPLE, names)
    write(outdir, m, "WP50.MRG", wp_merge(PEOPLE, 0), 1, PEOPLE, names, wp=True)
    write(outdir, m, "WP51.MRG", wp_merge(PEOPLE, 1), 1, PEOPLE, names, wp=True)
    write(outdir, m, "NAMES51.MRG", wp_merge_named(PEOPLE, NAMES), 1, PEOPLE,
          [taken_name(n) for n in NAMES])
    three = names[:3]
    write(outdir, m, "MANY.MRG", text_merge(MANY, b"\r\n"), 1, MANY, three)
    write(outdir, m, "MANY51.MRG", wp_merge(MANY, 1), 1, MANY, three, wp=True)
    nb_names = [f[0].upper() for f in NOTEBOOK_FIELDS]
    for name, eol in (("CRLF.NB", b"\r\n"), ("LF.NB", b"\n")):
        data = notebook_header(eol) + text_merge(TEXT_PEOPLE, eol)
        write(outdir, m, name, data, 2, TEXT_PEOPLE, nb_names, notebook=True)
    with open(os.path.join(outdir, "manifest.txt"), "w") as f:
        f.write("\n".join(m) + "\n")


if __name__ == "__main__":
    main()
