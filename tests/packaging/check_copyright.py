#!/usr/bin/env python3
"""Checks the package's copyright file against the bundle: every translation
and picture the bundle ships has a Files paragraph of its own (they are not
the project's own work, which "Files: *" covers), every path a paragraph names
is shipped, and every licence named has its text.

    check_copyright.py COPYRIGHT BUNDLE_DIR
"""
import fnmatch
import pathlib
import sys

DATA = "usr/share/nalemi/"


def paragraphs(text):
    """The paragraphs as {field: value}, continuation lines joined with newlines."""
    result = []
    for block in text.split("\n\n"):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def main():
    copyright_path, bundle = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    paras = paragraphs(copyright_path.read_text(encoding="utf-8"))
    problems = []

    patterns = []
    for para in paras:
        if "Files" in para:
            patterns += [p for p in para["Files"].split() if p != "*"]
    shipped = [
        p.name
        for p in bundle.iterdir()
        if (p.suffix == ".json" and p.name not in ("messages.json", "settings.json"))
        or (p.name.startswith("bg_") and p.suffix == ".jpeg")
    ]
    if not shipped:
        problems.append(f"{bundle} holds no translations or pictures")
    for name in sorted(shipped):
        if not any(fnmatch.fnmatch(DATA + name, p) for p in patterns):
            problems.append(f"no Files paragraph names {DATA}{name}")
    for pattern in patterns:
        if pattern.startswith(DATA) and not any(
            fnmatch.fnmatch(DATA + name, pattern) for name in shipped
        ):
            problems.append(f"{pattern} is not in the bundle")

    # A licence named in a Files paragraph comes with its text there or in a
    # License paragraph of its own.
    standalone = {p["License"].split("\n")[0] for p in paras if "Files" not in p and "License" in p}
    for para in paras:
        if "Files" in para:
            licence = para.get("License", "")
            name, _, text = licence.partition("\n")
            if not name:
                problems.append(f"Files: {para['Files'].split()[0]} names no licence")
            elif not text and name not in standalone:
                problems.append(f"the licence {name} has no text")

    for problem in problems:
        print(f"check_copyright: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
