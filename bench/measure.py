#!/usr/bin/env python3
"""Runs a command a few times and prints its best wall time and peak memory.

    measure.py RUNS COMMAND...

The command's standard output goes to /dev/null and its standard input is
empty, so the command names its input file itself. Prints one line: the best
wall time in seconds, the peak resident set in KB (the largest over the runs)
and the exit status of the last run.

The peak is taken by GNU time (/usr/bin/time, Debian package "time"): a child
forked from Python would carry the interpreter's own pages into its figure.
"""

import os
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"


def run_once(command):
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        status = subprocess.call([GNU_TIME, "-q", "-f", "%M", "-o", report.name] + command,
                                 stdout=sink, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        peak_kb = int(report.read().split()[-1])
    return elapsed, peak_kb, status


def main():
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("measure.py needs GNU time: apt-get install time")
    runs = int(sys.argv[1])
    command = sys.argv[2:]
    best = float("inf")
    peak = 0
    status = 0
    for _ in range(runs):
        elapsed, rss_kb, status = run_once(command)
        best = min(best, elapsed)
        peak = max(peak, rss_kb)
    print("%.4f %d %d" % (best, peak, status))


if __name__ == "__main__":
    main()
