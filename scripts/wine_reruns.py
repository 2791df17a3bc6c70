#!/usr/bin/env python3
"""Which failed tests of a Windows run under wine to run once more.

Reads the log of one run of a GoogleTest binary that drove tomrix.exe under
wine. When the run went to its end and every failed test had, within its own
output, a run that wine ended in its own way (the line the test support
writes, tests/support/program_under_test.h), prints a --gtest_filter value
naming exactly those tests and exits 0. Otherwise (no failure, a failure with
no such line, a run that did not reach its end) says why on standard error
and exits 1: that failure stands.

Usage: wine_reruns.py LOG
"""
import re
import sys

MARK = "wine ended the run itself: "
RUN = re.compile(r"^\[ RUN      \] (\S+)$")
# A test's own end line carries its time; the summary's list does not.
FAILED = re.compile(r"^\[  FAILED  \] (\S+?)(?:, where .*)? \(\d+ ms\)$")
ENDED = re.compile(r"^\[==========\] \d+ tests? from \d+ test suites? ran\.")


def reruns(lines):
    """The failed tests' names, or a reason why none may be run again."""
    current, marked, failed, reached_end = None, False, [], False
    for line in lines:
        line = line.rstrip("\n")
        if match := RUN.match(line):
            current, marked = match.group(1), False
        elif MARK in line:
            marked = True
        elif (match := FAILED.match(line)) and match.group(1) == current:
            if not marked:
                return None, f"{current} failed with no run that wine ended itself"
            failed.append(current)
            current = None
        elif ENDED.match(line):
            reached_end = True
    if not reached_end:
        return None, "the run did not reach its end"
    if not failed:
        return None, "no test failed"
    return failed, None


def main():
    if len(sys.argv) != 2:
        print("usage: wine_reruns.py LOG", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        failed, why = reruns(log)
    if failed is None:
        print(f"wine_reruns.py: not run again: {why}", file=sys.stderr)
        return 1
    print(":".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
