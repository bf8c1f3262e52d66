#!/usr/bin/python3
"""Reads the records of an application definition (.DEF) or user
configuration (.CFG) by the line syntax alone, written apart from the
suite's reader so that the tests can check what the writer wrote.

usage: defrecords.py FILE [CODE ...]
       defrecords.py --self-test

Lines end in CR LF and are code page 437. A line that starts with "@" begins
a record: its code is the number in characters 2 to 4 (no digits: 0), and
the sub-code is 0 again. A line that starts with "%" sets the sub-code the
same way. Every other line is a value line of the current code and
sub-code: trailing characters below 33 are removed and a line that becomes
empty is skipped, except under code 60 or sub-codes 44, 45, 99 and 199,
whose lines are taken exactly as they stand.

Output, one line each, for the records of the codes given (all without):
"@" and the code where a record begins, then "CODE SUB|VALUE" for each of
its value lines, the value with every byte below 32 or above 126 and every
"<" written as "<" + its decimal value + ">". Exit code 1 when the file
does not begin with a code 1 record or holds a lone CR or LF.
"""
import sys

EXACT_SUBS = (44, 45, 99, 199)


def number_in(line):
    digits = ""
    for ch in line[1:4]:
        if not ch.isdigit():
            break
        digits += ch
    return int(digits) if digits else 0


def parse(data):
    """The records: a list of (code, [(sub, value), ...]); problems found."""
    problems = []
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    else:
        problems.append("the last line does not end in CR LF")
    records = []
    code = sub = None
    for n, raw in enumerate(lines, 1):
        if b"\r" in raw or b"\n" in raw:
            problems.append("line %d holds a lone CR or LF" % n)
        line = raw.decode("cp437")
        if line.startswith("@"):
            code, sub = number_in(line), 0
            records.append((code, []))
        elif line.startswith("%"):
            sub = number_in(line)
        elif code is None:
            problems.append("line %d comes before the first code line" % n)
        elif code == 60 or sub in EXACT_SUBS:
            records[-1][1].append((sub, line))
        else:
            value = line
            while value and ord(value[-1]) < 33:
                value = value[:-1]
            if value:
                records[-1][1].append((sub, value))
    if not records or records[0][0] != 1:
        problems.append("the first record is not code 1")
    return records, problems


def escaped(text):
    out = ""
    for ch in text:
        b = ch.encode("cp437")[0]
        out += "<%d>" % b if b < 32 or b > 126 or ch == "<" else ch
    return out


def listing(records, codes):
    out = []
    for code, values in records:
        if codes and code not in codes:
            continue
        out.append("@%d" % code)
        out.extend("%d %d|%s" % (code, sub, escaped(v)) for sub, v in values)
    return out


SELF_TEST_FILE = b"\r\n".join([
    b"@001 VERSION NUMBER:",
    b"6.10",
    b"@3",
    b"Klanten  \t ",          # trailing blanks and tabs go
    b"",                      # an empty value line is skipped
    b"@031 GENERAL SETTINGS, COLORS & SOUNDS:",
    b"%050 UPDOWNACCEPT:",
    b"Yes",
    b"@60",
    b"  Naam :   ",           # card rows stay as they are
    b"",
    b"@62",
    b"2,1",
    b"@63x",                  # digits end at the first other character
    b"%1",
    b"NAAM      ",
    b"%255",
    b"Ok",
    b"",
    b"@71",
    b"%199",
    b"\x12",                  # text after: exact lines, the empty one too
    b"",
    b"%255",
    b"Ok",
    b"@",                     # no digits: code 0
    b"%",
    b"x<y\x82",
    b"",
])

SELF_TEST_WANT = [
    "@1", "1 0|6.10",
    "@3", "3 0|Klanten",
    "@31", "31 50|Yes",
    "@60", "60 0|  Naam :   ", "60 0|",
    "@62", "62 0|2,1",
    "@63", "63 1|NAAM", "63 255|Ok",
    "@71", "71 199|<18>", "71 199|", "71 255|Ok",
    "@0", "0 0|x<60>y<130>",
]


def self_test():
    records, problems = parse(SELF_TEST_FILE)
    got = listing(records, [])
    ok = got == SELF_TEST_WANT and not problems
    _, broken = parse(b"@62\r\n2,1\r\n")
    ok = ok and broken == ["the first record is not code 1"]
    _, lone = parse(b"@1\r\n6.10\rx\r\n")
    ok = ok and lone == ["line 2 holds a lone CR or LF"]
    if not ok:
        print("self-test failed:", got, problems, broken, lone, file=sys.stderr)
        return 1
    print("self-test passed")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        records, problems = parse(f.read())
    codes = [int(c) for c in argv[2:]]
    out = listing(records, codes)
    sys.stdout.buffer.write(("\n".join(out) + "\n" if out else "").encode("utf-8"))
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
