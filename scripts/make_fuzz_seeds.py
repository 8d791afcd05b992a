#!/usr/bin/python3
"""Seeds of realistic size for the two libFuzzer targets, cut from the files
the program really reads.

  /usr/bin/python3 scripts/make_fuzz_seeds.py BUNDLE_DIR OUTPUT_DIR

OUTPUT_DIR/load_json/ gets, for every translation in BUNDLE_DIR, its first
4 KiB and 16 KiB ending after a whole verse and closed again, the 16 KiB one
once more in the nested books/chapters/verses shape, and its first 4 KiB cut
mid-verse as a truncated file would be; then the verse list and the settings.
OUTPUT_DIR/lookup_entry/ gets every entry of the verse list, one file each.
Deterministic: the same bundle gives the same files.
"""
import json
import os
import sys

TRANSLATIONS = ("kjv", "kjv_strongs", "web", "spanish")
CLOSED_SIZES = (4096, 16384)
TRUNCATED_SIZE = 4096


def closed_prefix(data, limit):
    """Whole lines of a one-verse-per-line file up to limit bytes, closed."""
    lines = data.split(b"\n")
    out = [lines[0]]
    size = len(lines[0]) + 1
    for line in lines[1:]:
        if not line.endswith(b"},") or size + len(line) + 5 > limit:
            break
        out.append(line)
        size += len(line) + 1
    if len(out) < 2:
        raise ValueError("no whole verse within %d bytes" % limit)
    out[-1] = out[-1][:-1]
    return b"\n".join(out) + b"\n]}\n"


def nested(flat_bytes):
    books = []
    for v in json.loads(flat_bytes)["verses"]:
        if not books or books[-1]["name"] != v["book_name"]:
            books.append({"name": v["book_name"], "chapters": []})
        chapters = books[-1]["chapters"]
        if not chapters or chapters[-1]["chapter"] != v["chapter"]:
            chapters.append({"chapter": v["chapter"], "verses": []})
        chapters[-1]["verses"].append({"verse": v["verse"], "text": v["text"]})
    return json.dumps({"books": books}, ensure_ascii=False, indent=1).encode("utf-8")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bundle, out = sys.argv[1], sys.argv[2]
    json_dir = os.path.join(out, "load_json")
    entry_dir = os.path.join(out, "lookup_entry")
    os.makedirs(json_dir, exist_ok=True)
    os.makedirs(entry_dir, exist_ok=True)

    for base in TRANSLATIONS:
        with open(os.path.join(bundle, base + ".json"), "rb") as f:
            data = f.read(max(CLOSED_SIZES) + 4096)
        for limit in CLOSED_SIZES:
            write(os.path.join(json_dir, "%s_%dk.json" % (base, limit // 1024)), closed_prefix(data, limit))
        write(os.path.join(json_dir, "%s_nested_%dk.json" % (base, max(CLOSED_SIZES) // 1024)),
              nested(closed_prefix(data, max(CLOSED_SIZES))))
        write(os.path.join(json_dir, "%s_truncated_%dk.json" % (base, TRUNCATED_SIZE // 1024)),
              data[:TRUNCATED_SIZE])

    with open(os.path.join(bundle, "messages.json"), "rb") as f:
        messages = f.read()
    write(os.path.join(json_dir, "messages.json"), messages)
    with open(os.path.join(bundle, "settings.json"), "rb") as f:
        write(os.path.join(json_dir, "settings.json"), f.read())

    for i, item in enumerate(json.loads(messages)):
        entry = item.get("verse") if isinstance(item, dict) else None
        if isinstance(entry, str):
            write(os.path.join(entry_dir, "messages_%03d" % i), entry.encode("utf-8"))


if __name__ == "__main__":
    main()
