#!/usr/bin/env python3
"""Checks that the documents name the translations the bundle ships: the
manual's table of those that come with Nalemi, the FILES of nalemi(1), and the
list names in readme.md and help.txt; and that each manual_<language>.html
keeps in step with manual.html: the same sections in the same order, the same
links within the page and the same screenshots; and that every manual is
bundled, links only to its own sections and shows only pictures the bundle has.

    check_documents.py BUNDLE_DIR RESOURCES_DIR MAN_DIR
"""
import html
import pathlib
import re
import sys


def shipped_table(manual):
    start = manual.index('<h2 id="translations">')
    table = manual[manual.index("<table>", start) : manual.index("</table>", start)]
    return re.findall(r"<tr><td>(.*?)</td><td><code>(.*?)</code></td>", table)


def main():
    bundle, resources, man = (pathlib.Path(a) for a in sys.argv[1:4])
    shipped = sorted(
        p.name for p in bundle.glob("*.json") if p.name not in ("messages.json", "settings.json")
    )
    problems = []
    if not shipped:
        problems.append(f"{bundle} holds no translations")

    manual = (resources / "manual.html").read_text(encoding="utf-8")
    rows = shipped_table(manual)
    if sorted(f for _, f in rows) != shipped:
        problems.append(f"manual.html's table of shipped translations lists "
                        f"{sorted(f for _, f in rows)}, the bundle {shipped}")
    names = [html.unescape(n) for n, _ in rows]

    for one in [resources / "manual.html"] + sorted(resources.glob("manual_*.html")):
        text = one.read_text(encoding="utf-8")
        if not (bundle / one.name).is_file():
            problems.append(f"{one.name} is not in the bundle")
        ids = set(re.findall(r'\sid="([^"]+)"', text))
        for target in sorted(set(re.findall(r'href="#([^"]+)"', text)) - ids):
            problems.append(f"{one.name} links to #{target}, which it does not have")
        # The pictures are read from beside the manual, where the bundle puts them.
        for picture in sorted(set(re.findall(r'<img src="([^"]+)"', text))):
            if not (bundle / picture).is_file():
                problems.append(f"{one.name} shows {picture}, which the bundle lacks")

    for other in sorted(resources.glob("manual_*.html")):
        text = other.read_text(encoding="utf-8")
        if sorted(f for _, f in shipped_table(text)) != shipped:
            problems.append(f"{other.name}'s table of shipped translations differs from the bundle")
        for what, pattern in (("section ids", r'\sid="([^"]+)"'),
                              ("links within the page", r'href="#([^"]+)"'),
                              ("pictures", r'<img src="([^"]+)"')):
            ours, theirs = re.findall(pattern, manual), re.findall(pattern, text)
            if what != "section ids":
                ours, theirs = sorted(set(ours)), sorted(set(theirs))
            if ours != theirs:
                problems.append(f"{other.name}'s {what} differ from manual.html's: "
                                f"{theirs} against {ours}")

    page = (man / "nalemi.1.in").read_text(encoding="utf-8")
    files_section = page[page.index(".SH FILES") :]
    listed = next((l for l in files_section.splitlines() if "kjv.json" in l), "")
    if sorted(re.findall(r"[a-z_]+\.json", listed)) != shipped:
        problems.append(f"nalemi.1's FILES lists {listed!r}, the bundle {shipped}")

    readme = (resources / "readme.md").read_text(encoding="utf-8")
    readme_translations = readme[readme.index("## Translations") :].split("\n## ")[0]
    help_text = (resources / "help.txt").read_text(encoding="utf-8")
    for name in names:
        if not re.search(rf"\b{re.escape(name)}\b", readme_translations):
            problems.append(f"readme.md's Translations do not name {name}")
        if not re.search(rf"\b{re.escape(name)}\b", help_text):
            problems.append(f"help.txt does not name {name}")

    for problem in problems:
        print(f"check_documents: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
