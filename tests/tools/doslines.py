#!/usr/bin/python3
"""Reads a DOS text file back as its lines, for the tests of the programs
that write one.

usage: doslines.py FILE

The file is read as code page 437. Each line that ends with CR LF is written
as "=" and its text, a last line without CR LF as "+" and its text (UTF-8,
one output line each). A CR or LF that is not part of a CR LF pair is
reported on standard error and gives exit code 1.
"""
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    last = lines.pop()
    problems = []
    for number, line in enumerate(lines + [last], 1):
        if b"\r" in line or b"\n" in line:
            problems.append("line %d holds a lone CR or LF: %r" % (number, line))
    out = ["=" + line.decode("cp437") for line in lines]
    if last:
        out.append("+" + last.decode("cp437"))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8") if out else b"")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
