#!/usr/bin/env python3
"""Turns CHANGELOG.md into the Debian changelog of the package (debian/changelog format).

    debian_changelog.py CHANGELOG.md VERSION MAINTAINER OUTPUT

CHANGELOG.md holds one section per release, newest first:

    ## 1.0.0 - 2026-12-16

    - A change, which may go on
      over indented lines.

Each release becomes one entry ("quovix (1.0.0) unstable; urgency=medium", its items as
"  * " lines wrapped at 78 columns, the trailer with MAINTAINER and the release date at
00:00 UTC). The newest release must be VERSION, the version the package is built with, so a
release cannot be packaged without its changelog entry. Anything that does not follow the
form stops the build with the file's line number.
"""

import datetime
import re
import sys
import textwrap

HEADING = re.compile(r"^## +(\S+) +- +(\d{4}-\d{2}-\d{2}) *$")
VERSION = re.compile(r"^[0-9][A-Za-z0-9.+~]*$")  # a native Debian version: no revision


def fail(path, line, why):
    sys.exit(f"{path}:{line}: {why}")


def parse(path, text):
    """The releases of the file: [(version, date, [item text])], in file order."""
    releases = []
    item = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        heading = HEADING.match(line)
        if heading:
            version, day = heading.groups()
            if not VERSION.match(version):
                fail(path, number, f"not a native Debian version: {version}")
            try:
                date = datetime.date.fromisoformat(day)
            except ValueError:
                fail(path, number, f"not a date: {day}")
            releases.append((version, date, []))
            item = None
        elif line.startswith("## "):
            fail(path, number, "a release heading is '## <version> - <YYYY-MM-DD>'")
        elif not releases:
            continue  # the file's title and preface
        elif line.startswith("- "):
            item = [line[2:].strip()]
            releases[-1][2].append(item)
        elif line.startswith("  ") and line.strip():
            if item is None:
                fail(path, number, "an indented line continues an item, but none is open")
            item.append(line.strip())
        elif line:
            fail(path, number, "inside a release only '- ' items and their indented lines")
        else:
            item = None
    for version, _, items in releases:
        if not items:
            sys.exit(f"{path}: release {version} lists no change")
    # Markdown's code quotes mean nothing in a plain-text changelog.
    return [(v, d, [" ".join(parts).replace("`", "") for parts in items])
            for v, d, items in releases]


def entry(version, date, items, maintainer):
    lines = [f"quovix ({version}) unstable; urgency=medium", ""]
    for text in items:
        lines += textwrap.wrap(text, width=78, initial_indent="  * ",
                               subsequent_indent="    ", break_on_hyphens=False,
                               break_long_words=False)
    stamp = datetime.datetime(date.year, date.month, date.day, tzinfo=datetime.timezone.utc)
    lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, version, maintainer, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        releases = parse(source, f.read())
    if not releases:
        sys.exit(f"{source}: no release ('## <version> - <YYYY-MM-DD>')")
    if releases[0][0] != version:
        sys.exit(f"{source}: the newest release is {releases[0][0]}, the package is {version}:"
                 f" add a section for {version} at the top")
    dates = [d for _, d, _ in releases]
    if dates != sorted(dates, reverse=True):
        sys.exit(f"{source}: releases must go newest first")
    text = "\n".join(entry(v, d, items, maintainer) for v, d, items in releases)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
