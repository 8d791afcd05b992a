#!/usr/bin/python3
"""Draws the program's mark into resources/: a golden cross with a soft glow
and rays on the dark window palette.

  /usr/bin/python3 scripts/make_icons.py [output_dir]

Writes nalemi.png (256x256, transparent outside the tile), nalemi_x256.ico
(256 down to 16) and nalemi_x48.ico (48x48, for the tray), and for the desktop
icons/hicolor/<size>/apps/<id>.png (16 to 256) with a scalable SVG drawn from
the same measures. Needs python3-pil.
Deterministic: rerunning gives the same pictures.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

WINDOW = (0x2D, 0x36, 0x40)
CONTROL = (0x1E, 0x24, 0x2B)
ACCENT = (0xFB, 0xBC, 0x04)
CORE = (255, 240, 190)

DESKTOP_ID = "example.hopwell.Nalemi"
HICOLOR_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

# Measures on the 256 pixel tile, shared by the pictures and the SVG.
TILE_INSET, TILE_RADIUS = 6, 44
CROSS_TOP, CROSS_BOTTOM = 48, 212
BAR_Y, HALF_BAR, ARM, CORNER = 100, 54, 15, 5
RAYS, RAY_LENGTH, RAY_HALF_ANGLE, RAY_ALPHA, RAY_BLUR = 16, 120, 0.045, 110, 2
GLOW_SCALE, GLOW_BLUR, GLOW_STRENGTH = 1.6, 18, 0.85
CORE_SCALE, CORE_BLUR, CORE_STRENGTH = 0.45, 3, 0.7

SS = 4                      # drawn at 4x, then reduced, for smooth edges
SIZE = 256 * SS


def rounded_tile():
    """The dark tile: control colour at the rim, window colour in the middle."""
    tile = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    mask = Image.new("L", (SIZE, SIZE), 0)
    inset = TILE_INSET * SS
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, SIZE - inset, SIZE - inset), radius=TILE_RADIUS * SS, fill=255)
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
    arm = ARM * SS * scale
    top, bottom = CROSS_TOP * SS, CROSS_BOTTOM * SS
    bar_y = BAR_Y * SS
    half_bar = HALF_BAR * SS
    r = CORNER * SS
    d.rounded_rectangle((cx - arm, top, cx + arm, bottom), radius=r, fill=255)
    d.rounded_rectangle((cx - half_bar, bar_y - arm, cx + half_bar, bar_y + arm), radius=r, fill=255)
    return m


def ray_angles():
    """Directions of the rays, none of them along the beams."""
    return [i * 2 * math.pi / RAYS + math.pi / RAYS for i in range(RAYS)]


def rays_mask():
    """Thin wedges fanning out from where the beams meet."""
    m = Image.new("L", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(m)
    cx, cy = SIZE / 2, BAR_Y * SS
    length = RAY_LENGTH * SS
    for a in ray_angles():
        w = RAY_HALF_ANGLE
        p1 = (cx + length * math.cos(a - w), cy + length * math.sin(a - w))
        p2 = (cx + length * math.cos(a + w), cy + length * math.sin(a + w))
        d.polygon([(cx, cy), p1, p2], fill=RAY_ALPHA)
    # Fade the rays with distance from the centre.
    fade = Image.radial_gradient("L").resize((int(length * 2), int(length * 2)))
    fade = ImageChops.invert(fade)
    full = Image.new("L", (SIZE, SIZE), 0)
    full.paste(fade, (int(cx - length), int(cy - length)))
    return ImageChops.multiply(m, full).filter(ImageFilter.GaussianBlur(RAY_BLUR * SS))


def draw():
    tile, tile_mask = rounded_tile()
    accent = Image.new("RGBA", (SIZE, SIZE), ACCENT + (255,))

    rays = rays_mask()
    glow = cross_mask(GLOW_SCALE).filter(ImageFilter.GaussianBlur(GLOW_BLUR * SS)).point(lambda v: int(v * GLOW_STRENGTH))
    light = ImageChops.lighter(rays, glow)
    light = ImageChops.multiply(light, tile_mask)     # light stays on the tile
    tile = Image.composite(accent, tile, light)

    cross = cross_mask()
    # A faint warm-white core makes the cross read as light, not paint.
    core = Image.new("RGBA", (SIZE, SIZE), CORE + (255,))
    tile = Image.composite(accent, tile, cross)
    inner = cross_mask(CORE_SCALE).filter(ImageFilter.GaussianBlur(CORE_BLUR * SS)).point(lambda v: int(v * CORE_STRENGTH))
    tile = Image.composite(core, tile, inner)
    return tile.resize((256, 256), Image.LANCZOS)


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def svg_cross(scale):
    """cross_mask() as two SVG rectangles."""
    arm = ARM * scale
    cx = 128
    return (f'<rect x="{cx - arm:g}" y="{CROSS_TOP}" width="{2 * arm:g}" height="{CROSS_BOTTOM - CROSS_TOP}" rx="{CORNER}"/>'
            f'<rect x="{cx - HALF_BAR}" y="{BAR_Y - arm:g}" width="{2 * HALF_BAR}" height="{2 * arm:g}" rx="{CORNER}"/>')


def svg():
    """The same mark as draw(), as a scalable picture."""
    cx, cy = 128, BAR_Y
    rays = []
    for a in ray_angles():
        p1 = (cx + RAY_LENGTH * math.cos(a - RAY_HALF_ANGLE), cy + RAY_LENGTH * math.sin(a - RAY_HALF_ANGLE))
        p2 = (cx + RAY_LENGTH * math.cos(a + RAY_HALF_ANGLE), cy + RAY_LENGTH * math.sin(a + RAY_HALF_ANGLE))
        rays.append(f'<path d="M{cx} {cy}L{p1[0]:.2f} {p1[1]:.2f}L{p2[0]:.2f} {p2[1]:.2f}Z"/>')
    side = 256 - 2 * TILE_INSET
    tile = f'x="{TILE_INSET}" y="{TILE_INSET}" width="{side}" height="{side}" rx="{TILE_RADIUS}"'
    accent, core = hex_colour(ACCENT), hex_colour(CORE)
    # Pillow's radial gradient reaches full strength at the square's corners, not its sides.
    corner = math.sqrt(2)

    def blur(name, sigma):
        return (f'<filter id="{name}" filterUnits="userSpaceOnUse" x="0" y="0" width="256" height="256">'
                f'<feGaussianBlur stdDeviation="{sigma}"/></filter>')

    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        "<defs>",
        f'<radialGradient id="tile" gradientUnits="userSpaceOnUse" cx="128" cy="128" r="{128 * corner:.2f}">'
        f'<stop offset="0" stop-color="{hex_colour(WINDOW)}"/><stop offset="1" stop-color="{hex_colour(CONTROL)}"/>'
        "</radialGradient>",
        f'<radialGradient id="fade" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="{RAY_LENGTH * corner:.2f}">'
        f'<stop offset="0" stop-color="{accent}" stop-opacity="{RAY_ALPHA / 255:.3f}"/>'
        f'<stop offset="1" stop-color="{accent}" stop-opacity="0"/></radialGradient>',
        f'<clipPath id="inside"><rect {tile}/></clipPath>',
        blur("rayblur", RAY_BLUR), blur("glowblur", GLOW_BLUR), blur("coreblur", CORE_BLUR),
        "</defs>",
        f'<rect {tile} fill="url(#tile)"/>',
        '<g clip-path="url(#inside)">',
        f'<g fill="url(#fade)" filter="url(#rayblur)">{"".join(rays)}</g>',
        f'<g fill="{accent}" opacity="{GLOW_STRENGTH}" filter="url(#glowblur)">{svg_cross(GLOW_SCALE)}</g>',
        "</g>",
        f'<g fill="{accent}">{svg_cross(1.0)}</g>',
        f'<g fill="{core}" opacity="{CORE_STRENGTH}" filter="url(#coreblur)">{svg_cross(CORE_SCALE)}</g>',
        "</svg>",
        "",
    ])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    os.makedirs(out, exist_ok=True)
    icon = draw()
    icon.save(os.path.join(out, "nalemi.png"), optimize=True)
    sizes = [(256, 256), (128, 128), (64, 64), (48, 48), (32, 32), (24, 24), (16, 16)]
    icon.save(os.path.join(out, "nalemi_x256.ico"), format="ICO", sizes=sizes)
    icon.resize((48, 48), Image.LANCZOS).save(os.path.join(out, "nalemi_x48.ico"), format="ICO", sizes=[(48, 48)])

    hicolor = os.path.join(out, "icons", "hicolor")
    for size in HICOLOR_SIZES:
        apps = os.path.join(hicolor, f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        picture = icon if size == 256 else icon.resize((size, size), Image.LANCZOS)
        picture.save(os.path.join(apps, DESKTOP_ID + ".png"), optimize=True)
    scalable = os.path.join(hicolor, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    with open(os.path.join(scalable, DESKTOP_ID + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
