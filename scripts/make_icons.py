#!/usr/bin/python3
"""Draws the program's mark into resources/: a golden cross with a soft glow
and rays on the dark window palette.

  /usr/bin/python3 scripts/make_icons.py [output_dir]

Writes nalemi.png (256x256, transparent outside the tile), nalemi_x256.ico
(256 down to 16) and nalemi_x48.ico (48x48, for the tray). Needs python3-pil.
Deterministic: rerunning gives the same pictures.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

WINDOW = (0x2D, 0x36, 0x40)
CONTROL = (0x1E, 0x24, 0x2B)
ACCENT = (0xFB, 0xBC, 0x04)

SS = 4                      # drawn at 4x, then reduced, for smooth edges
SIZE = 256 * SS


def rounded_tile():
    """The dark tile: control colour at the rim, window colour in the middle."""
    tile = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    mask = Image.new("L", (SIZE, SIZE), 0)
    inset = 6 * SS
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, SIZE - inset, SIZE - inset), radius=44 * SS, fill=255)
    # Radial blend from WINDOW in the centre to CONTROL at the corners.
    grad = Image.radial_gradient("L").resize((SIZE, SIZE))  # 0 centre .. 255 rim
    base = Image.composite(Image.new("RGB", (SIZE, SIZE), CONTROL), Image.new("RGB", (SIZE, SIZE), WINDOW), grad)
    tile.paste(base, (0, 0), mask)
    return tile, mask


def cross_mask(scale=1.0):
    """A Latin cross, the cross-bar above the centre."""
    m = Image.new("L", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(m)
    cx = SIZE / 2
    arm = 15 * SS * scale
    top, bottom = 48 * SS, 212 * SS
    bar_y = 100 * SS
    half_bar = 54 * SS
    r = 5 * SS
    d.rounded_rectangle((cx - arm, top, cx + arm, bottom), radius=r, fill=255)
    d.rounded_rectangle((cx - half_bar, bar_y - arm, cx + half_bar, bar_y + arm), radius=r, fill=255)
    return m


def rays_mask():
    """Thin wedges fanning out from where the beams meet."""
    m = Image.new("L", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(m)
    cx, cy = SIZE / 2, 100 * SS
    length = 120 * SS
    for i in range(16):
        a = i * math.pi / 8 + math.pi / 16
        w = 0.045
        p1 = (cx + length * math.cos(a - w), cy + length * math.sin(a - w))
        p2 = (cx + length * math.cos(a + w), cy + length * math.sin(a + w))
        d.polygon([(cx, cy), p1, p2], fill=110)
    # Fade the rays with distance from the centre.
    fade = Image.radial_gradient("L").resize((int(length * 2), int(length * 2)))
    fade = ImageChops.invert(fade)
    full = Image.new("L", (SIZE, SIZE), 0)
    full.paste(fade, (int(cx - length), int(cy - length)))
    return ImageChops.multiply(m, full).filter(ImageFilter.GaussianBlur(2 * SS))


def draw():
    tile, tile_mask = rounded_tile()
    accent = Image.new("RGBA", (SIZE, SIZE), ACCENT + (255,))

    rays = rays_mask()
    glow = cross_mask(1.6).filter(ImageFilter.GaussianBlur(18 * SS)).point(lambda v: int(v * 0.85))
    light = ImageChops.lighter(rays, glow)
    light = ImageChops.multiply(light, tile_mask)     # light stays on the tile
    tile = Image.composite(accent, tile, light)

    cross = cross_mask()
    # A faint warm-white core makes the cross read as light, not paint.
    core = Image.new("RGBA", (SIZE, SIZE), (255, 240, 190, 255))
    tile = Image.composite(accent, tile, cross)
    inner = cross_mask(0.45).filter(ImageFilter.GaussianBlur(3 * SS)).point(lambda v: int(v * 0.7))
    tile = Image.composite(core, tile, inner)
    return tile.resize((256, 256), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    os.makedirs(out, exist_ok=True)
    icon = draw()
    icon.save(os.path.join(out, "nalemi.png"), optimize=True)
    sizes = [(256, 256), (128, 128), (64, 64), (48, 48), (32, 32), (24, 24), (16, 16)]
    icon.save(os.path.join(out, "nalemi_x256.ico"), format="ICO", sizes=sizes)
    icon.resize((48, 48), Image.LANCZOS).save(os.path.join(out, "nalemi_x48.ico"), format="ICO", sizes=[(48, 48)])


if __name__ == "__main__":
    main()
