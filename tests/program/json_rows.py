#!/usr/bin/env python3
"""Reads TOMRIX's JSON report on standard input with a strict parser and
prints it in the report's tab-separated form (a header of the keys, then one
line per object; null empty, booleans yes and no), so that a test can hold it
against the tab-separated report; an empty array, which has no keys to show,
prints nothing. Fails on anything that is not an array of objects with the
same keys in the same order, each value null, a boolean, an integer or a
string, the whole valid UTF-8."""
import json
import sys


def refuse_constant(name):
    raise ValueError("not a JSON value: " + name)


def refuse_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(set(keys)) != len(keys):
        raise ValueError("duplicate key in " + repr(keys))
    return pairs


def as_field(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        if "\t" in value or "\n" in value:
            raise ValueError("a tab or line end in " + repr(value))
        return value
    raise ValueError("unexpected value " + repr(value))


def main():
    text = sys.stdin.buffer.read().decode("utf-8", errors="strict")
    report = json.loads(text, parse_constant=refuse_constant, object_pairs_hook=refuse_duplicates)
    if not isinstance(report, list):
        raise ValueError("not an array")
    if not report:
        return
    keys = None
    lines = []
    for pairs in report:
        if not isinstance(pairs, list):
            raise ValueError("not an object: " + repr(pairs))
        if keys is None:
            keys = [key for key, _ in pairs]
        if [key for key, _ in pairs] != keys:
            raise ValueError("keys differ: " + repr(pairs))
        lines.append("\t".join(as_field(value) for _, value in pairs))
    sys.stdout.write("\t".join(keys) + "\n" + "".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()
