#!/usr/bin/env python3
"""Checks the links of Markdown pages: each relative link names a file that
exists beside the page, and each #anchor a heading of the page it points to
(as GitHub names them). Pages linked from the given ones are checked too,
so a README given where it is installed checks what was installed with it.
Usage: check_links.py PAGE.md...   Exit status 1 when a link is broken."""
import os
import re
import sys

LINK = re.compile(r"\]\(([^)\s]+)\)")


def anchors(page):
    names = set()
    in_code = False
    for line in open(page, encoding="utf-8"):
        if line.startswith("```"):
            in_code = not in_code
        if in_code or not line.startswith("#"):
            continue
        title = line.lstrip("#").strip().lower()
        names.add(re.sub(r"[^\w\- ]", "", title).replace(" ", "-"))
    return names


def main(pages):
    broken = []
    todo = [os.path.normpath(page) for page in pages]
    seen = set()
    while todo:
        page = todo.pop()
        if page in seen:
            continue
        seen.add(page)
        text = open(page, encoding="utf-8").read()
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target):
                continue  # a web address, not checked here
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.isfile(linked):
                broken.append(f"{page}: {target}: no such file")
                continue
            if linked.endswith(".md"):
                todo.append(linked)
                if anchor and anchor not in anchors(linked):
                    broken.append(f"{page}: {target}: no such heading")
    for line in broken:
        print(line, file=sys.stderr)
    return 1 if broken or not pages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
