#!/usr/bin/env python3
"""Keeps the map of the code true: every path and every code name that docs/ARCHITECTURE.md
writes in backticks must exist in the tracked tree (a path as a file or folder, a name as a
word of some tracked source, or a part of one: `TX` of `TStockAPI_TX`). A path may be a
pattern (`rt/RTText.*`) that must match some tracked file. Placeholders are written in angle brackets
(`platform/<Service>.h`) and are not looked up. Prints file:line for each stale mention."""
import fnmatch
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DOCS = ["docs/ARCHITECTURE.md"]
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$")


def tracked():
    out = subprocess.run(["git", "ls-files"], cwd=ROOT, check=True, capture_output=True,
                         text=True).stdout
    return [f for f in out.splitlines() if (ROOT / f).is_file()]


def main():
    files = tracked()
    paths = set(files)
    for f in files:  # every folder of a tracked file
        parts = f.split("/")
        for i in range(1, len(parts)):
            paths.add("/".join(parts[:i]) + "/")
    sources = [f for f in files if re.search(r"\.(cpp|h|in|cmake|txt|sh|py)$", f)]
    words = set()
    for f in sources:
        words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", (ROOT / f).read_text(errors="replace")))
    stale = 0
    for doc in DOCS:
        for n, line in enumerate((ROOT / doc).read_text().splitlines(), 1):
            for token in re.findall(r"`([^`]+)`", line):
                if "<" in token or " " in token:
                    continue
                if "/" in token and not token.startswith(("http", "-")):
                    found = token in paths or token + "/" in paths or (
                        any(c in token for c in "*?[") and fnmatch.filter(files, token))
                    if not found:
                        print(f"{doc}:{n}: no such path: {token}")
                        stale += 1
                elif NAME.match(token):
                    missing = [w for w in re.split(r"::|\(\)", token)
                               if w and w not in words and not any(w in v for v in words)]
                    if missing:
                        print(f"{doc}:{n}: no such name in the sources: {token}")
                        stale += 1
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
