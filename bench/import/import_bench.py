#!/usr/bin/python3
"""Import benchmark, run by hand.

usage: import_bench.py BUILD_DIR [RECORDS] [ROUNDS]

Generates a delimited file of RECORDS (default 1,000,000) records of 10
fields, some quoted, and merge files of 100,000 records of 10 fields, one
field over three lines (plain text with CR LF, and WordPerfect 5.1), in a
temporary folder. The delimited file is read by the import reader
(BUILD_DIR/bench/import/import_bench, every field of every record) and by
Python's csv.reader (every field touched), alternating, ROUNDS (default 3)
times each; then each merge file by the import reader. Prints records a
second (median of the rounds) and the ratio of the import reader to csv.
"""
import csv
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tools"))
import mergewriter  # noqa: E402


def delimited_rows(n):
    for i in range(1, n + 1):
        yield [str(i), "Klant %d" % i, "Straat %d, hoek" % (i % 997) if i % 4 == 0 else "Straat %d" % (i % 997),
               "%04d AB" % (i % 9999), "Plaats %d" % (i % 311), "%d,%02d" % (i % 10000, i % 100),
               "19%02d%02d%02d" % (i % 100, i % 12 + 1, i % 28 + 1), "J" if i % 2 else "N",
               'opmerking "%d"' % i if i % 10 == 0 else "", "einde"]


def write_delimited(path, n):
    with open(path, "w", newline="", encoding="cp437") as f:
        w = csv.writer(f, lineterminator="\r\n")
        for row in delimited_rows(n):
            w.writerow(row)


def merge_records(n):
    for i in range(1, n + 1):
        rec = [["Veld %d van %d" % (k, i)] for k in range(1, 10)]
        rec.insert(4, ["Regel een %d" % i, "regel twee", "regel drie"])
        yield rec


def reader(build, mode, sep, path):
    exe = os.path.join(build, "bench", "import", "import_bench")
    out = subprocess.run([exe, str(mode), sep, path], check=True, capture_output=True, text=True).stdout
    records, seconds, _ = out.split()
    return int(records), float(seconds)


def python_csv(path):
    start = time.perf_counter()
    records = 0
    touched = 0
    with open(path, newline="", encoding="cp437") as f:
        for row in csv.reader(f):
            records += 1
            for value in row:
                touched += len(value)
    return records, time.perf_counter() - start


def main():
    build = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory() as d:
        delim = os.path.join(d, "BENCH.CSV")
        write_delimited(delim, n)
        ours, theirs = [], []
        for _ in range(rounds):
            r, s = reader(build, 3, ",", delim)
            assert r == n, (r, n)
            ours.append(r / s)
            r, s = python_csv(delim)
            assert r == n, (r, n)
            theirs.append(r / s)
        o, t = statistics.median(ours), statistics.median(theirs)
        print("delimited, %d records of 10 fields (%.0f MB):" % (n, os.path.getsize(delim) / 1e6))
        print("  import reader  %10.0f records/s" % o)
        print("  Python csv     %10.0f records/s" % t)
        print("  ratio          %10.2f" % (o / t))
        recs = list(merge_records(100000))
        for name, data in (("BENCH.MRG", mergewriter.text_merge(recs, b"\r\n")),
                           ("BENCH51.MRG", mergewriter.wp_merge(recs, 1))):
            path = os.path.join(d, name)
            with open(path, "wb") as f:
                f.write(data)
            speeds = []
            for _ in range(rounds):
                r, s = reader(build, 1, ",", path)
                assert r == len(recs), (r, len(recs))
                speeds.append(r / s)
            print("merge %s, %d records (%.0f MB): %10.0f records/s" %
                  (name, len(recs), len(data) / 1e6, statistics.median(speeds)))


if __name__ == "__main__":
    main()
