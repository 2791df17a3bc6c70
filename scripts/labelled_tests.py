#!/usr/bin/env python3
"""Prints the gtest filter that runs the tests a native build's ctest
chooses by label (tests/CMakeLists.txt sets the labels where it declares
the tests), so that a script can run them in one process of the test
program with its own settings. The options after BUILD go to ctest as
they are (-L REGEX, -LE REGEX). Fails when no test is chosen, or when the
tests chosen are not all of the program given.

Usage: labelled_tests.py BUILD PROGRAM_NAME CTEST_OPTIONS..."""
import json
import os
import subprocess
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    build, program, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    shown = subprocess.run(["ctest", "--show-only=json-v1", *options], cwd=build,
                           check=True, capture_output=True, text=True).stdout
    filters = []
    for test in json.loads(shown)["tests"]:
        command = test.get("command", [])
        chosen = [arg.split("=", 1)[1] for arg in command if arg.startswith("--gtest_filter=")]
        if not command or os.path.basename(command[0]) != program or len(chosen) != 1:
            sys.exit(f"{test['name']}: not a test of {program}: {command}")
        filters.append(chosen[0])
    if not filters:
        sys.exit(f"no test in {build} has the labels {' '.join(options)}")
    print(":".join(filters))


main()
