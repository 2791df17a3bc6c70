#!/usr/bin/env python3
"""wine_reruns.py names a failed test for a second run only when that test's
own output holds wine's end, and only from a run that reached its end."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine_reruns.py")
MARK_KILL = "wine ended the run itself: SIGKILL"
MARK_START = "wine ended the run itself: status 1 before the program wrote anything"
END = "[==========] 3 tests from 2 test suites ran. (900 ms total)"


def passed(name, *inside):
    return [f"[ RUN      ] {name}", *inside, f"[       OK ] {name} (5 ms)"]


def failed(name, *inside, param=None):
    where = f", where GetParam() = {param}" if param else ""
    return [f"[ RUN      ] {name}", *inside, "x.cpp:1: Failure", f"[  FAILED  ] {name}{where} (7 ms)"]


def summary(*names):
    return [END, "[  PASSED  ] 1 test.", f"[  FAILED  ] {len(names)} tests, listed below:"] + [
        f"[  FAILED  ] {name}" for name in names
    ]


# name, log lines, the filter printed (None: refused, status 1)
CASES = [
    ("one marked failure among passes",
     passed("a.one") + failed("a.two", MARK_START) + passed("b.three", MARK_KILL) + summary("a.two"),
     "a.two"),
    ("every failure marked, one with a parameter",
     failed("a.one", MARK_KILL) + failed("rows/b.acts_not/osc", MARK_START, param="osc") + passed("b.x")
     + summary("a.one", "rows/b.acts_not/osc"),
     "a.one:rows/b.acts_not/osc"),
    ("a failure without the mark stands",
     failed("a.one", MARK_KILL) + failed("a.two") + summary("a.one", "a.two"),
     None),
    ("a mark in a passing test does not carry to the next failure",
     passed("a.one", MARK_KILL) + failed("a.two") + summary("a.two"),
     None),
    ("a run that did not reach its end",
     failed("a.one", MARK_KILL) + ["[ RUN      ] a.two"],
     None),
    ("no failure",
     passed("a.one", MARK_KILL) + [END, "[  PASSED  ] 1 test."],
     None),
]


class wine_reruns(unittest.TestCase):
    def test_cases(self):
        for name, lines, expected in CASES:
            with self.subTest(name), tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as log:
                log.write("\n".join(lines) + "\n")
                log.close()
                run = subprocess.run([sys.executable, SCRIPT, log.name], capture_output=True, text=True)
                os.unlink(log.name)
                if expected is None:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn("not run again", run.stderr)
                else:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(run.stdout, expected + "\n")


if __name__ == "__main__":
    unittest.main()
