#!/usr/bin/python3
"""Makes the benchmarks' inputs.

    /usr/bin/python3 bench/make_inputs.py [DIR] [--text-only]

DIR defaults to NALEMI_BENCH_DATA, else build/bench-data in the repository:
where the benchmarks look. Every file comes from a seeded generator,
so a rerun writes the same bytes. --text-only leaves out the pictures (the
translations and verse lists take a second or two, the pictures about 20 s).
"""
import argparse
import json
import os
import random
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
SEED = 12


def read_books():
    """(name, [verses in chapter 1, 2, ...]) for each book, in canonical order."""
    books = []
    for line in (HERE / "chapter_verses.txt").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            name, counts = line.split("|")
            books.append((name, [int(n) for n in counts.split()]))
    return books


# ---------------------------------------------------------------- verse text

COMMON = ("and the of to that in he shall unto for i his a lord they be is him not "
          "them it with all thou thy was god which my me said but ye their have will "
          "thee from as are when this out were upon man by you israel king son up "
          "there hath then people came had house into her come one we children before "
          "your also day land men shalt against").split()


def vocabulary(rng, size=4000):
    """Common words first, then made-up ones, so a Zipf pick reads like prose."""
    onsets = "b c d f g h j k l m n p r s t v w y z br ch cl dr gr pl sh st th tr wh".split()
    vowels = "a e i o u ai ea ee oa ou".split()
    codas = ["", "", "n", "r", "s", "t", "th", "ng", "ld", "st", "ck", "d", "m"]
    words, seen = list(COMMON), set(COMMON)
    while len(words) < size:
        word = "".join(rng.choice(onsets) + rng.choice(vowels) + rng.choice(codas)
                       for _ in range(rng.choice((1, 1, 2, 2, 2, 3))))
        if word not in seen:
            seen.add(word)
            words.append(word)
    return words


def verse_texts(rng, count):
    """count verse texts, 86 characters on average, 4 to 261 each."""
    words = vocabulary(rng)
    weights, total = [], 0.0
    for rank in range(1, len(words) + 1):
        total += 1.0 / rank ** 1.07
        weights.append(total)
    stream = iter(rng.choices(words, cum_weights=weights, k=count * 40))
    texts = []
    for _ in range(count):
        target = min(261, max(4, int(rng.gammavariate(3.2, 26.4))))
        parts, length = [], 0
        while length < max(target - 1, 5):
            word = next(stream)
            roll = rng.random()
            if roll < 0.0004:
                word += "’s"
            elif roll < 0.0006:
                word += "—"
            elif roll < 0.08:
                word += ","
            if length + len(word) + 1 > 260:
                break
            parts.append(word)
            length += len(word) + 1
        text = " ".join(parts).replace("— ", "—").rstrip(",—")
        texts.append(text[:1].upper() + text[1:] + ".")
    return texts


def translation(rng, books):
    """The flat and the nested shape of one made-up translation."""
    n = sum(sum(counts) for _, counts in books)
    texts = iter(verse_texts(rng, n))
    flat, nested = [], []
    for name, counts in books:
        chapters = []
        for chapter, verses in enumerate(counts, 1):
            rows = []
            for verse in range(1, verses + 1):
                text = next(texts)
                flat.append({"book_name": name, "chapter": chapter, "verse": verse, "text": text})
                rows.append({"verse": verse, "text": text})
            chapters.append({"chapter": chapter, "verses": rows})
        nested.append({"name": name, "chapters": chapters})
    return {"verses": flat}, {"books": nested}


# --------------------------------------------------------------- verse lists

# Entries the window and the export must turn down, one of each kind.
INVALID = ["Psalms 23", "John 3:16-", "John 3:16, 18", "", None, "Romans", "John\t3:16", "1 John :"]
# References whose key is not in the index, so each verse costs a scan:
# a near book name found by the scan, and books no translation has.
SCAN = ["Psalm 23:1-3", "Revelations 21:4", "Hezekiah 3:5", "Jasher 2:1", "Psalm 119:11"]


def verse_list(rng, books):
    """1,000 entries, all index hits but for the 8 invalid ones."""
    chapters = [(name, c, n) for name, counts in books for c, n in enumerate(counts, 1)]
    verse_weights = []
    total = 0
    for _, _, n in chapters:
        total += n
        verse_weights.append(total)

    def chapter(min_verses=1):
        while True:
            picked = rng.choices(chapters, cum_weights=verse_weights)[0]
            if picked[2] >= min_verses:
                return picked

    refs = []
    for _ in range(724):
        name, c, n = chapter()
        refs.append(f"{name} {c}:{rng.randint(1, n)}")
    for _ in range(182):
        length = rng.randint(2, 5)
        name, c, n = chapter(length)
        start = rng.randint(1, n - length + 1)
        refs.append(f"{name} {c}:{start}-{start + length - 1}")
    for _ in range(71):
        name, c, n = chapter(6)
        verses = sorted(rng.sample(range(1, n + 1), rng.randint(2, 3)))
        refs.append(f"{name} {c}:" + ",".join(map(str, verses)))
    long_books = [(name, counts) for name, counts in books if len(counts) >= 2]
    for _ in range(15):
        name, counts = rng.choice(long_books)
        first, second = sorted(rng.sample(range(1, len(counts) + 1), 2))
        refs.append(f"{name} {first}:{rng.randint(1, counts[first - 1])};"
                    f"{second}:{rng.randint(1, counts[second - 1])}")
    rng.shuffle(refs)
    entries = [{"verse": ref} for ref in refs]
    for ref in INVALID:
        entries.insert(rng.randint(0, len(entries)), {"verse": ref} if ref is not None else {"note": "no reference"})
    return entries


# ------------------------------------------------------------------ pictures

def noise(rng, size, mode="L"):
    return Image.frombytes(mode, size, rng.randbytes(size[0] * size[1] * len(mode)))


def photo(rng, width, height):
    """Sky, hills and foliage with grain: compresses about as a photo does."""
    size = (width, height)
    sky = Image.linear_gradient("L").resize(size, Image.BICUBIC)
    top = tuple(rng.randint(90, 160) for _ in range(3))
    low = tuple(rng.randint(170, 240) for _ in range(3))
    picture = Image.composite(Image.new("RGB", size, low), Image.new("RGB", size, top), sky)
    blotches = noise(rng, (24, 16), "RGB").resize(size, Image.BICUBIC)
    picture = Image.blend(picture, blotches, 0.25)
    draw = ImageDraw.Draw(picture)
    for layer in range(3):
        base = height * (0.45 + 0.12 * layer)
        step = width // 40
        ridge = [(x, base + rng.uniform(-0.08, 0.08) * height) for x in range(0, width + step, step)]
        shade = tuple(rng.randint(20, 90) + 25 * layer for _ in range(3))
        draw.polygon(ridge + [(width, height), (0, height)], fill=shade)
    for _ in range(60):
        x, y = rng.uniform(0, width), rng.uniform(0.5, 1.0) * height
        r = rng.uniform(0.01, 0.05) * width
        draw.ellipse((x - r, y - r, x + r, y + r), fill=tuple(rng.randint(10, 120) for _ in range(3)))
    detail = noise(rng, (width // 6, height // 6), "RGB").resize(size, Image.BICUBIC)
    picture = Image.blend(picture, detail, 0.18)
    grain = noise(rng, size).convert("RGB")
    return Image.blend(picture, grain, 0.07)


def capture(rng, lines):
    """A grab of the picture area: a picture with the translucent verse box."""
    picture = photo(rng, 800, 600).convert("RGBA")
    box = Image.new("RGBA", picture.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(box)
    draw.rounded_rectangle((100, 200, 700, 400), radius=12, fill=(0, 0, 0, 150))
    font = ImageFont.load_default()
    for i, line in enumerate(lines):
        draw.text((120, 220 + 16 * i), line, font=font, fill=(255, 255, 255, 255))
    return Image.alpha_composite(picture, box).convert("RGB")


def logo(size):
    """A disc with a soft edge on a transparent surround; gradients and stripes inside."""
    px = (size, size)
    distance = Image.radial_gradient("L").resize(px, Image.BICUBIC)
    # The gradient reads 181 at half the width from the centre: radius 0.45 is 163.
    alpha = distance.point(lambda d: max(0, min(255, int((163 - d) * 12 + 128))))
    across = Image.linear_gradient("L").rotate(90).resize(px, Image.BICUBIC)
    down = Image.linear_gradient("L").resize(px, Image.BICUBIC)
    stripe_width = max(1, size // 30)
    row = Image.new("L", (size, 1))
    row.putdata([60 if (x // stripe_width) % 2 else 0 for x in range(size)])
    red = ImageChops.add(across, row.resize(px, Image.NEAREST))
    blue = ImageChops.add(across, down, scale=2.0)
    return Image.merge("RGBA", (red, down, blue, alpha))


# --------------------------------------------------------------------- files

def write(path, save):
    part = path.with_name(path.name + ".part")
    save(part)
    os.replace(part, path)
    print(f"{path.name:<28} {path.stat().st_size / 1e6:8.2f} MB")


def write_json(path, value):
    def save(part):
        with open(part, "w", encoding="utf-8", newline="\n") as f:
            json.dump(value, f, ensure_ascii=False)
    write(path, save)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = os.environ.get("NALEMI_BENCH_DATA") or str(HERE.parent / "build" / "bench-data")
    parser.add_argument("dir", nargs="?", default=default)
    parser.add_argument("--text-only", action="store_true", help="leave out the pictures")
    args = parser.parse_args()
    out = Path(args.dir)
    out.mkdir(parents=True, exist_ok=True)

    # One generator per file, so that each file stays the same when another changes.
    books = read_books()
    flat, nested = translation(random.Random(SEED), books)
    write_json(out / "translation_flat.json", flat)
    write_json(out / "translation_nested.json", nested)
    write_json(out / "messages.json", verse_list(random.Random(SEED + 1), books))
    write_json(out / "messages_scan.json", [{"verse": ref} for ref in SCAN])
    if args.text_only:
        return 0

    for i, (w, h) in enumerate(((6000, 4000), (4000, 3000), (1920, 1080))):
        picture = photo(random.Random(SEED + 10 + i), w, h)
        write(out / f"bg_photo_{w}x{h}.jpeg", lambda p: picture.save(p, "JPEG", quality=90))
    lines = [flat["verses"][0]["text"][:80], flat["verses"][1]["text"][:80], "", "- Genesis 1:1-2"]
    shot = capture(random.Random(SEED + 20), lines)
    write(out / "capture_800x600.png", lambda p: shot.save(p, "PNG"))
    small = logo(400)
    write(out / "logo_400x400.png", lambda p: small.save(p, "PNG"))
    # The 9000 pixel logo, for the cost of stamping a huge one.
    big = logo(9000)
    write(out / "logo_9000.png", lambda p: big.save(p, "PNG"))
    write(out / "logo_9000.jpeg", lambda p: big.convert("RGB").save(p, "JPEG", quality=90))
    return 0


if __name__ == "__main__":
    sys.exit(main())
