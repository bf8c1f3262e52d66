#!/usr/bin/env python3
"""Keeps the folders one above the other: a folder includes only its own
headers and those of the folders below it. Units of one folder that include
each other (directly or round a longer circle) must name each other in the
first comment of their header. Prints every offence; exits 1 on any."""
import os
import re
import sys

# Rank of each folder: a folder may include folders of a lower rank, and its
# own. The programs stand on the libraries; the import program shares the
# designer's title and picker routines, the archiver the import program's.
RANKS = {"platform": 0, "support": 1, "storage": 2, "definition": 3, "editor": 4,
         "designer": 5, "utilities": 5, "loader": 6, "vault": 7}
FREE = {"tests", "bench", "fuzz", "examples"}
# Circles still being taken apart; each entry goes when its unit stands alone.
STRAIGHTENING = set()
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([A-Za-z0-9_]+)\.h"')


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1), m.group(2)


def header_comment(path):
    """The comment lines at the top of a header."""
    text = []
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            s = line.strip()
            if s.startswith("#pragma") or not s:
                continue
            if not s.startswith("//"):
                break
            text.append(s)
    return "\n".join(text)


def main(top):
    bad = []
    graph = {}  # (folder, unit) -> set of units of the same folder it includes
    for folder, rank in RANKS.items():
        d = os.path.join(top, folder)
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            if not name.endswith((".h", ".cpp")):
                continue
            unit = os.path.splitext(name)[0]
            path = os.path.join(d, name)
            for n, inc_folder, inc_unit in includes(path):
                if inc_folder == folder:
                    if inc_unit != unit:
                        graph.setdefault((folder, unit), set()).add(inc_unit)
                    continue
                if inc_folder in FREE or inc_folder not in RANKS or RANKS[inc_folder] >= rank:
                    bad.append(f"{folder}/{name}:{n}: includes {inc_folder}/{inc_unit}.h, "
                               f"which {folder}/ may not use")
    bad += circles(top, graph)
    for line in bad:
        print(line)
    return 1 if bad else 0


def circles(top, graph):
    """Units of a folder that reach each other through includes: each must name
    in its header's first comment the units of its circle that it includes."""
    bad = []
    for (folder, unit), used in sorted(graph.items()):
        for other in sorted(used):
            if unit not in reach(graph, folder, other):
                continue
            if (folder, unit) in STRAIGHTENING:
                continue
            comment = header_comment(os.path.join(top, folder, unit + ".h"))
            if not re.search(r"\b" + re.escape(other) + r"\b", comment):
                bad.append(f"{folder}/{unit}: uses {folder}/{other} in a circle; "
                           f"name it in the first comment of {folder}/{unit}.h")
    return bad


def reach(graph, folder, unit):
    seen, todo = set(), [unit]
    while todo:
        u = todo.pop()
        for v in graph.get((folder, u), ()):
            if v not in seen:
                seen.add(v)
                todo.append(v)
    return seen


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else
                  os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
