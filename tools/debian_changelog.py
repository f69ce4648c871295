#!/usr/bin/env python3
"""Writes CHANGELOG.md in the Debian changelog format, compressed as a
Debian package carries it (gzip -9, no name or time in the header).

    debian_changelog.py CHANGELOG.md PACKAGE "NAME <ADDRESS>" OUT.gz

Each "## VERSION (DAY MONTH YEAR)" section becomes one entry, each "- " item
one "  * " line, wrapped; Markdown's emphasis and code marks are dropped."""
import datetime
import email.utils
import gzip
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) \((\d{1,2} \w+ \d{4})\)\s*$")


def entries(markdown):
    found = []
    entry = None
    for line in markdown.splitlines():
        heading = HEADING.match(line)
        if heading:
            entry = {"version": heading.group(1), "items": [],
                     "date": datetime.datetime.strptime(heading.group(2), "%d %B %Y")}
            found.append(entry)
        elif entry is None or not line.strip():
            continue
        elif line.startswith("- "):
            entry["items"].append(line[2:].strip())
        elif line.startswith("  ") and entry["items"]:
            entry["items"][-1] += " " + line.strip()
        else:
            sys.exit("debian_changelog: cannot place this line: %r" % line)
    return found


def debian_text(markdown, package, maintainer):
    blocks = []
    for entry in entries(markdown):
        if not entry["items"]:
            sys.exit("debian_changelog: %s has no items" % entry["version"])
        lines = ["%s (%s) unstable; urgency=medium" % (package, entry["version"]), ""]
        for item in entry["items"]:
            plain = re.sub(r"\*\*|`", "", item)
            lines += textwrap.wrap(plain, width=78, initial_indent="  * ", subsequent_indent="    ",
                                   break_on_hyphens=False)
        when = entry["date"].replace(hour=12, tzinfo=datetime.timezone.utc)
        lines += ["", " -- %s  %s" % (maintainer, email.utils.format_datetime(when)), ""]
        blocks.append("\n".join(lines))
    if not blocks:
        sys.exit("debian_changelog: no version in the changelog")
    return "\n".join(blocks)


def main():
    source, package, maintainer, out = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = debian_text(f.read(), package, maintainer)
    with open(out, "wb") as raw, gzip.GzipFile(filename="", mode="wb", compresslevel=9,
                                                fileobj=raw, mtime=0) as packed:
        packed.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
