#!/usr/bin/env python3
"""Reads ctest's output on standard input and prints it with each test's line
at most 100 columns wide, and each skipped test with the reason its test gave
(GoogleTest's GTEST_SKIP() message, from the build's LastTest.log). A failing
test's own output (--output-on-failure) passes through whole.
Usage: ctest ... | ctest_lines.py BUILD_DIRECTORY"""

import os
import re
import sys

WIDTH = 100
# "176/313 Test #176: NAME ........   Passed    0.41 sec"
RESULT = re.compile(r"^\s*(\d+/\d+) Test\s+#(\d+): (.+?) \.+\s*(\S.*?)\s+([\d.]+) sec$")
START = re.compile(r"^\s*Start\s+\d+: ")
# "\t160 - NAME (Skipped)" in the lists of tests that failed or did not run.
LISTED = re.compile(r"^\s*(\d+) - (.+) \(([^()]+)\)$")
# gtest_discover_tests ends a parameterised test's name with its value,
# which here only repeats the name's last part.
PARAMETER = re.compile(r"  # GetParam\(\) = .*$")


def shown_name(name, room):
    """The name without its parameter's value, cut in the middle to `room`."""
    name = PARAMETER.sub("", name)
    if len(name) <= room:
        return name
    keep = max(room - 3, 2)
    return name[: keep // 2] + "..." + name[len(name) - (keep - keep // 2):]


def skip_reasons(build):
    """Each skipped test's reason: the lines between GoogleTest's "FILE:LINE:
    Skipped" and its "[  SKIPPED ]" line, by the test's name."""
    reasons = {}
    try:
        with open(os.path.join(build, "Testing", "Temporary", "LastTest.log"),
                  encoding="utf-8", errors="replace") as log:
            lines = log.read().splitlines()
    except OSError:
        return reasons
    test = None
    reason = None
    for line in lines:
        match = re.match(r"^\d+/\d+ Test: (.+)$", line)
        if match:
            test, reason = match.group(1), None
        elif test and re.search(r":\d+: Skipped$", line):
            reason = []
        elif test and reason is not None:
            if line.startswith("[  SKIPPED ]"):
                reasons[test] = " ".join(part.strip() for part in reason if part.strip())
                reason = None
            else:
                reason.append(line)
    return reasons


def result_line(match):
    progress, _, name, status, seconds = match.groups()
    head = f"{progress} "
    tail = f" {status:>10} {float(seconds):7.2f} s"
    room = WIDTH - len(head) - len(tail) - 4  # a space and at least three dots
    name = shown_name(name, max(room, 20))
    dots = "." * max(WIDTH - len(head) - len(tail) - len(name) - 1, 3)
    return f"{head}{name} {dots}{tail}"


def listed_lines(match, reasons):
    """A listed test's line, and a skipped one's reason below it."""
    number, name, status = match.groups()
    head = f"  {number} - "
    tail = f" ({status})"
    lines = [head + shown_name(name, max(WIDTH - len(head) - len(tail), 20)) + tail]
    if status == "Skipped":
        lines.append("        why: " + reasons.get(name, "(the test gave no reason)"))
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ctest ... | ctest_lines.py BUILD_DIRECTORY")
    # The lists at the end are held back until ctest has ended, when its
    # log holds every test's output.
    held = None
    for line in sys.stdin:
        line = line.rstrip("\n")
        if held is not None:
            held.append(line)
        elif line.startswith("The following tests "):
            held = [line]
        elif not START.match(line):
            match = RESULT.match(line)
            print(result_line(match) if match else line, flush=True)
    reasons = skip_reasons(sys.argv[1])
    for line in held or []:
        match = LISTED.match(line)
        print("\n".join(listed_lines(match, reasons)) if match else line)


if __name__ == "__main__":
    main()
