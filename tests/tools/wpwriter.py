#!/usr/bin/python3
"""Writes the viewer's test files: WordPerfect 5.1 and 6 documents, DOS text
and files with broken codes, each with the lines the viewer is expected to
show, worked out here from the document as it was written (not from its
bytes).

usage: wpwriter.py OUTDIR

OUTDIR/manifest.txt lists every file:
  F NAME          a file written to OUTDIR/NAME
  E MODE HEX ROLES  one expected line in that mode: the code page 437 bytes
                  in hex ("-" for an empty line) and one colour role per
                  character as a hex digit ("-" for none)
  W               the file is a document that wpd2text must read to the
                  same words
"""
import os
import struct
import sys

# Colour roles of the screen unit.
DEFAULT, HIGHLIGHT, UNDERLINE, BOLD_UNDERLINE, EDITING, INVERSE, ERROR = 0, 1, 3, 4, 5, 2, 11
# WordPerfect attribute numbers.
ITALIC, REDLINE, BOLD, UNDER = 8, 10, 12, 14

# Characters of WordPerfect's multinational set (set 1) by their number.
WP_SET1 = {"ß": 23, "â": 29, "Ä": 30, "ä": 31, "à": 33, "Å": 34, "å": 35, "Ç": 38, "ç": 39,
           "É": 40, "é": 41, "ê": 43, "ë": 45, "è": 47, "ï": 53, "Ñ": 56, "ñ": 57, "Ö": 62,
           "ö": 63, "Ü": 70, "ü": 71}

TAB, INDENT, SRT, HRT, HARD_SPACE, HARD_HYPHEN = [(n,) for n in
                                                 ("tab", "indent", "srt", "hrt", "hsp", "hhy")]


def on(attr):
    return ("on", attr)


def off(attr):
    return ("off", attr)


def ext(number, charset):
    """A character given by its WordPerfect number and set."""
    return ("ext", number, charset)


class Lines:
    """The viewer's rows as the document's author sees them: tabs to every
    eighth column, the continuation lines of an indent after its blanks, the
    colour of each character, every row starting in the default colour."""

    def __init__(self, indents=True):
        self.rows = []
        self.indents = indents
        self.indent = 0
        self.new_row()

    def new_row(self):
        self.text = bytearray(b" " * self.indent)
        self.roles = [DEFAULT] * self.indent
        self.column = 0
        self.role = DEFAULT

    def put(self, byte):
        self.text.append(byte)
        self.roles.append(self.role)
        self.column += 1

    def tab(self):
        self.put(0x20)
        while self.column % 8:
            self.put(0x20)

    def end(self, hard):
        self.rows.append((bytes(self.text), list(self.roles)))
        if hard:
            self.indent = 0
        self.new_row()

    def attr(self, attr, is_on):
        if not is_on:
            self.role = DEFAULT
        elif attr == ITALIC:
            self.role = ERROR
        elif attr == REDLINE:
            self.role = EDITING
        elif attr == BOLD:
            self.role = BOLD_UNDERLINE if self.role == UNDERLINE else HIGHLIGHT
        elif attr == UNDER:
            self.role = BOLD_UNDERLINE if self.role == HIGHLIGHT else UNDERLINE
        else:
            self.role = HIGHLIGHT

    def finish(self):
        if self.column or len(self.text):
            self.end(False)
        return self.rows


def ext_expected(number, charset, char=None):
    if charset == 0:
        return number
    if charset == 1 and number > 233:
        return 0x20
    if charset == 1:
        return char.encode("cp437")[0]
    return 254


# ---- WordPerfect 5.1 and 6 ----

def wp5_variable(code, sub, data):
    """A 5.x variable-length code: its head, data, and its length and
    subfunction again at the end."""
    length = len(data) + 4
    return (bytes([code, sub]) + struct.pack("<H", length) + data + struct.pack("<H", length) +
            bytes([sub, code]))


def wp6_variable(code, sub, data=b""):
    """A 6.x variable-length group: code, subgroup, size (of the whole group),
    flags, the size of its non-deletable part, data, then the size and the
    code again."""
    size = 4 + 3 + len(data) + 3
    return (bytes([code, sub]) + struct.pack("<HBH", size, 0, 0) + data + struct.pack("<H", size) +
            bytes([code]))


# How each version writes the document's items, and what each shows as.
WP5 = {
    "ext": 0xC0, "on": 0xC3, "off": 0xC4, "blank": b" ",
    # Tab code: its type, then the tab's old and new positions.
    TAB: (bytes([0xC1, 0x40]) + struct.pack("<HHH", 0, 1200, 1200) + bytes([0xC1]), "tab"),
    INDENT: (bytes([0xC2, 0x00]) + struct.pack("<HHHH", 1200, 1200, 1200, 0) + bytes([0xC2]),
             "indent"),
    SRT: (b"\x0d", "soft end"),
    HRT: (b"\x0a", "hard end"),
    HARD_SPACE: (b"\xa0", "blank"),
    HARD_HYPHEN: (b"\xa9", "hyphen"),
}
WP6 = {
    # 6.x writes its blanks as soft spaces; 20h is a character of its own.
    "ext": 0xF0, "on": 0xF2, "off": 0xF3, "blank": b"\x80",
    # Tab group: a left tab (11h) or a hanging indent (30h), which 6.x
    # documents show as a tab.
    TAB: (wp6_variable(0xE0, 0x11, struct.pack("<HH", 0, 0)), "tab"),
    INDENT: (wp6_variable(0xE0, 0x30, struct.pack("<HH", 0, 0)), "tab"),
    # A soft end of line shows as a blank: the paragraph is one line.
    SRT: (wp6_variable(0xD0, 0x01, b"\0\0"), "blank"),
    HRT: (b"\xcc", "hard end"),
    HARD_SPACE: (b"\x81", "blank"),
    HARD_HYPHEN: (b"\x84", "hyphen"),
}
WP6_HARD_EOL_GROUP = {**WP6, HRT: (wp6_variable(0xD0, 0x04, b"\0\0"), "hard end")}


def show(out, what):
    if what in ("tab", "indent"):
        out.tab()
        if what == "indent":
            out.indent = out.column
    elif what in ("soft end", "hard end"):
        out.end(what == "hard end")
    else:
        out.put(0x20 if what == "blank" else ord("-"))


def body(items, out, fmt):
    """Document bytes in the version fmt, and the expected rows into out."""
    b = bytearray()
    for it in items:
        if isinstance(it, str):
            for ch in it:
                if ch in WP_SET1:
                    b += bytes([fmt["ext"], WP_SET1[ch], 1, fmt["ext"]])
                    out.put(ext_expected(WP_SET1[ch], 1, ch))
                else:
                    b += fmt["blank"] if ch == " " else ch.encode("ascii")
                    out.put(ord(ch))
        elif it in fmt:
            b += fmt[it][0]
            show(out, fmt[it][1])
        elif it[0] in ("on", "off"):
            b += bytes([fmt[it[0]], it[1], fmt[it[0]]])
            out.attr(it[1], it[0] == "on")
        elif it[0] == "ext":
            b += bytes([fmt["ext"], it[1], it[2], fmt["ext"]])
            out.put(ext_expected(it[1], it[2]))
        elif it[0] == "raw":
            b += it[1]
    return bytes(b)


def wp5_file(body, prefix=b"", major=0, minor=1):
    start = 16 + len(prefix)
    head = b"\xffWPC" + struct.pack("<I", start) + bytes([1, 10, major, minor]) + b"\0\0\0\0"
    return head + prefix + body


def wp6_file(body):
    # Header, then the index header (flags, one index: itself, the file size
    # among its reserved bytes) and the document.
    start = 16 + 14
    head = b"\xffWPC" + struct.pack("<I", start) + bytes([1, 10, 2, 0]) + b"\0\0" + \
        struct.pack("<H", 16)
    index = struct.pack("<HH", 2, 1) + struct.pack("<I", start + len(body)) + b"\0" * 6
    return head + index + body


# ---- Documents ----

LETTER = [
    on(BOLD), "Offerte", off(BOLD), HRT,
    HRT,
    "Geachte heer ", on(UNDER), "Müller", off(UNDER), ",", HRT,
    HRT,
    "Hierbij de prijzen voor de caf", "é", " en de ", on(ITALIC), "crème", off(ITALIC), ":", HRT,
    TAB, "koffie", TAB, "2,50", HRT,
    TAB, "thee", TAB, "2,25", HRT,
    INDENT, "Een ingesprongen alinea die over meer dan", SRT,
    "één regel loopt, met een ", on(BOLD), "vet", off(BOLD), " woord", SRT,
    "en nog een regel.", HRT,
    "Straße, España, Åse, ", on(BOLD), on(UNDER), "ideeën", off(UNDER), " klaar", off(BOLD), HRT,
    "Met vriendelijke groet,", HARD_SPACE, "Jan", HRT,
]


def dos_text():
    """DOS text in code page 437: accents, tabs, CR LF, a last line without
    its end; the expected rows in mode 1 (every byte) and mode 3, which
    keeps ASCII, tabs and line ends and drops the accents of 80h..BFh (the
    codes of WordPerfect 4.2 lie there and from C0h on)."""
    lines = ["Prijslijst caf\u00e9 De Kroon", "\tkoffie\t2,50", "na\u00efef\tthee\t2,25",
             "", "Groeten uit K\u00f6ln"]
    data = "\r\n".join(lines).encode("cp437")

    def rows(keep):
        out = []
        for line in lines:
            raw = line.encode("cp437")
            text = bytearray()
            for byte in raw:
                if byte == 9:
                    text += b" "
                    while len(text) % 8:
                        text += b" "
                elif keep or 0x20 <= byte <= 0x7E:
                    text.append(byte)
            out.append((bytes(text), [DEFAULT] * len(text)))
        return out
    return data, {1: rows(True), 3: rows(False)}


def write(outdir):
    manifest = []

    def add(name, data, modes, wpd=False):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        manifest.append("F " + name)
        for mode, rows in modes.items():
            for text, roles in rows:
                manifest.append("E %d %s %s" % (mode, text.hex() or "-",
                                                "".join("%x" % r for r in roles) or "-"))
        if wpd:
            manifest.append("W")

    out = Lines()
    add("BRIEF51.WP", wp5_file(body(LETTER, out, WP5)), {2: out.finish()}, wpd=True)
    out = Lines()
    add("BRIEF6.WPD", wp6_file(body(LETTER, out, WP6)), {5: out.finish()}, wpd=True)

    # Characters of other sets, a soft hyphen at the end of a line, a code
    # whose character number is C0h itself, codes with line ends inside them.
    out = Lines()
    data = body(["Set 0: ", ext(ord("A"), 0), ", set 2: ", ext(5, 2), ", set 8: ", ext(7, 8),
                 ", set 1 hoog: ", ext(250, 1), HRT,
                 # Set 1 number 192 (C0h) is U with an ogonek: a U in code page 437.
                 "U met C0h: ", ("raw", b"\xc0\xc0\x01\xc0")], out, WP5)
    out.put(ord("U"))
    data += body([HRT, ("raw", wp5_variable(0xD4, 0x01, b"\x0a\x0a\x0a\x0a")), "na code", HRT,
                  "afbreek", ("raw", b"\xab")], out, WP5)
    out.put(ord("-"))
    out.end(False)
    add("CODES51.WP", wp5_file(data), {2: out.finish()})

    out = Lines()
    data = body(["Set 0: ", ext(ord("B"), 0), ", set 3: ", ext(9, 3), ", set 9: ", ext(1, 9), HRT,
                 ("raw", wp6_variable(0xD4, 0x02, b"\xcc\xcc\xcc")), "na groep", HRT,
                 "streep", ("raw", b"\x83")], out, WP6_HARD_EOL_GROUP)
    out.put(ord("-"))
    out.end(False)
    add("CODES6.WPD", wp6_file(data), {5: out.finish()})

    data, rows = dos_text()
    add("PRIJZEN.TXT", data, rows)

    # Broken codes. A length of 0 still passes the code's fixed part; a code
    # without its end ends the file.
    out = Lines()
    data = body(["Begin", HRT, ("raw", b"\xd4\x00\x00\x00"), "na nul", HRT, "Eind",
                 ("raw", b"\xc5weg weg")], out, WP5)
    add("KAPOT1.WP", wp5_file(data), {2: out.finish()})
    out = Lines()
    data = body(["Tekst", HRT, "laatste", ("raw", b"\xd1\x00\xff\xffxx")], out, WP5)
    add("KAPOT2.WP", wp5_file(data), {2: out.finish()})
    out = Lines()
    data = body(["Een", HRT, ("raw", b"\xd1\x00\x00\x00"), "twee", HRT,
                 ("raw", b"\xd4\x00\x02\x00"), "drie", HRT, ("raw", b"\xf0")], out, WP6)
    out.end(False)
    add("KAPOT6.WPD", wp6_file(data), {5: out.finish()})

    with open(os.path.join(outdir, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(sys.argv[1])
