#!/usr/bin/python3
"""Writes and reads DOS program files for the memory-size tests, on its own
(struct, little-endian), so that the program's header code is checked by a
reader it does not share.

usage: mzfixture.py write FILE W0 .. W9 BODYLEN
         the ten header words (decimal, or hex with 0x), then BODYLEN bytes
         of a known pattern
       mzfixture.py read FILE
         one line: the ten words in hex, the file's size and the SHA-256 of
         every byte after the first 20; a file shorter than 20 bytes gives
         "short", its size and the SHA-256 of the whole file
"""
import hashlib
import struct
import sys

HEADER = struct.Struct("<10H")


def body(length):
    return bytes((i * 7 + 3) % 256 for i in range(length))


def write(path, words, length):
    with open(path, "wb") as f:
        f.write(HEADER.pack(*words))
        f.write(body(length))


def read(path):
    data = open(path, "rb").read()
    if len(data) < HEADER.size:
        return "short %d %s" % (len(data), hashlib.sha256(data).hexdigest())
    words = HEADER.unpack_from(data)
    rest = hashlib.sha256(data[HEADER.size:]).hexdigest()
    return " ".join("%04X" % w for w in words) + " %d %s" % (len(data), rest)


def main(argv):
    if len(argv) == 14 and argv[1] == "write":
        write(argv[2], [int(w, 0) for w in argv[3:13]], int(argv[13]))
        return 0
    if len(argv) == 3 and argv[1] == "read":
        print(read(argv[2]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
