#!/usr/bin/python3
"""Draws Sonaro's icon and splash picture and writes them as Windows files
(or, with --linux, as the Linux edition's PNG files).

Run by hand from the repository root whenever the artwork changes, then
commit the two outputs:

    /usr/bin/python3 tools/draw_art.py

Writes src/windows/resources/sonaro.ico (six images: 16, 32 and 48 pixels at
8 bits per pixel with an AND mask, then the same sizes at 32 bits with alpha),
the same as sonaro_muted.ico with the muted cross over the speaker
and src/windows/resources/splash.bmp (400 x 180, 24 bits, bottom-up, 7874
pixels per metre). With --preview DIR it also writes enlarged PNG renders for
checking. With --linux it writes src/linux/resources/icons/NxN/sonaro.png for
the hicolor sizes 16 to 256 and the splash as splash.png and splash@2x.png.
Needs Debian's python3-pil and the DejaVu fonts; the build never runs it.

The file bytes are written here rather than by Pillow's writers, so that every
header field the resource compiler and LoadImageW look at is under our control.
"""

import argparse
import math
import os
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFont

BLUE = (60, 100, 153)          # the trailer window's colour
BADGE_TOP = (80, 126, 184)
BADGE_BOTTOM = (44, 80, 128)
BADGE_RIM = (24, 44, 76)
BADGE_SHINE = (124, 164, 214)
SHADOW = (16, 32, 58)
WHITE = (255, 255, 255)

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SUPERSAMPLE = 8

# The 16-pixel image is drawn pixel by pixel so it stays crisp in the
# notification area.  '.' clear, ':' half-clear rim, 'o' rim, 'b' badge,
# 'W' white, '+' mostly white, '-' a little white.
ICON16 = [
    ".:oooooooooooo:.",
    ":obbbbbbbbbbbbo:",
    "obbbbbbbbbbbbbbo",
    "obbbbbb+bbbW-bbo",
    "obbbbb+WbbbbWbbo",
    "obbbb+WWb+bb-Wbo",
    "obWWWWWWbbWbbWbo",
    "obWWWWWWbbWbbWbo",
    "obWWWWWWbbWbbWbo",
    "obWWWWWWbbWbbWbo",
    "obbbb+WWb+bb-Wbo",
    "obbbbb+WbbbbWbbo",
    "obbbbbb+bbbW-bbo",
    "obbbbbbbbbbbbbbo",
    ":obbbbbbbbbbbbo:",
    ".:oooooooooooo:.",
]


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def badge_colour(y, size):
    return lerp(BADGE_TOP, BADGE_BOTTOM, (y + 0.5) / size)


# --- Vector drawing: coverage masks drawn large and reduced by area --------

def new_mask(size):
    big = Image.new("L", (size[0] * SUPERSAMPLE, size[1] * SUPERSAMPLE), 0)
    return big, ImageDraw.Draw(big)


def reduce_mask(big, size):
    # Pillow fills the right and bottom boundary sub-pixels too; drop them so
    # an edge on a pixel boundary does not leak a faint line into the next one.
    big = ImageChops.darker(big, ImageChops.offset(big, -1, 0))
    big = ImageChops.darker(big, ImageChops.offset(big, 0, -1))
    return big.resize(size, Image.BOX)


def sc(points, dx=0.0, dy=0.0):
    return [((x + dx) * SUPERSAMPLE, (y + dy) * SUPERSAMPLE) for x, y in points]


def draw_arc_stroke(draw, cx, cy, radius, half_angle, width, dx=0.0, dy=0.0):
    """A circular arc opening to the right, with round ends."""
    steps = 48
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(-half_angle + 2 * half_angle * i / steps)
        outer.append((cx + (radius + width / 2) * math.cos(a),
                      cy + (radius + width / 2) * math.sin(a)))
        inner.append((cx + (radius - width / 2) * math.cos(a),
                      cy + (radius - width / 2) * math.sin(a)))
    draw.polygon(sc(outer + inner[::-1], dx, dy), fill=255)
    for a in (-half_angle, half_angle):
        ex = cx + radius * math.cos(math.radians(a)) + dx
        ey = cy + radius * math.sin(math.radians(a)) + dy
        r = width / 2
        draw.ellipse([(ex - r) * SUPERSAMPLE, (ey - r) * SUPERSAMPLE,
                      (ex + r) * SUPERSAMPLE, (ey + r) * SUPERSAMPLE], fill=255)


def draw_speaker(draw, g, dx=0.0, dy=0.0):
    """The speaker: a box and a cone, with sound arcs; g holds pixel geometry."""
    x0, x1, x2 = g["body_left"], g["body_right"], g["cone_right"]
    bt, bb, ct, cb = g["body_top"], g["body_bottom"], g["cone_top"], g["cone_bottom"]
    draw.polygon(sc([(x0, bt), (x1, bt), (x2, ct), (x2, cb), (x1, bb), (x0, bb)],
                    dx, dy), fill=255)
    for radius, half_angle in g["arcs"]:
        draw_arc_stroke(draw, g["arc_cx"], g["arc_cy"], radius, half_angle,
                        g["arc_width"], dx, dy)


def rounded_rect_mask(size, inset, radius):
    big, d = new_mask((size, size))
    s = SUPERSAMPLE
    d.rounded_rectangle([inset * s, inset * s, (size - inset) * s - 1,
                         (size - inset) * s - 1], radius=radius * s, fill=255)
    return reduce_mask(big, (size, size))


# Geometry in pixels for the 32 and 48 images: straight edges sit on pixel
# boundaries where they can, so the reduced image keeps sharp edges.
GEOMETRY = {
    32: dict(radius=6, rim=1.0, shadow=1.0,
             body_left=6, body_right=11, body_top=12, body_bottom=20,
             cone_right=16, cone_top=6, cone_bottom=26,
             arc_cx=15.0, arc_cy=16.0, arc_width=2.0,
             arcs=[(6.0, 46), (10.0, 50)]),
    48: dict(radius=9, rim=1.25, shadow=1.5,
             body_left=9, body_right=16, body_top=18, body_bottom=30,
             cone_right=24, cone_top=9, cone_bottom=39,
             arc_cx=22.5, arc_cy=24.0, arc_width=3.0,
             arcs=[(9.0, 46), (15.0, 50)]),
}


def geometry_for(size):
    """The hand-placed geometry at 32 and 48 pixels; other sizes scale the
    nearest of the two (22 and 24 from 32, larger ones from 48)."""
    if size in GEOMETRY:
        return GEOMETRY[size]
    base = 32 if size < 40 else 48
    k = size / base
    g = {key: value * k for key, value in GEOMETRY[base].items() if key != "arcs"}
    g["arcs"] = [(r * k, a) for r, a in GEOMETRY[base]["arcs"]]
    return g


def draw_icon_vector(size):
    """An RGBA image of 22 pixels or more: blue rounded badge, white speaker."""
    g = geometry_for(size)
    outer = rounded_rect_mask(size, 0, g["radius"])
    inner = rounded_rect_mask(size, g["rim"], g["radius"] - g["rim"])
    shine_edge = rounded_rect_mask(size, g["rim"] * 2, g["radius"] - 2 * g["rim"])
    big, d = new_mask((size, size))
    draw_speaker(d, g)
    glyph = reduce_mask(big, (size, size))
    big, d = new_mask((size, size))
    draw_speaker(d, g, 0, g["shadow"])
    shadow = reduce_mask(big, (size, size))

    img = Image.new("RGBA", (size, size))
    px = img.load()
    for y in range(size):
        for x in range(size):
            a = outer.getpixel((x, y)) / 255
            if a == 0:
                px[x, y] = (0, 0, 0, 0)
                continue
            c = badge_colour(y, size)
            # a faint light line just inside the rim along the top half
            shine = (inner.getpixel((x, y)) - shine_edge.getpixel((x, y))) / 255
            if y < size / 2:
                c = lerp(c, BADGE_SHINE, shine * 0.6 * (1 - y / (size / 2)))
            c = lerp(BADGE_RIM, c, inner.getpixel((x, y)) / 255)
            c = lerp(c, SHADOW, shadow.getpixel((x, y)) / 255 * 0.45)
            c = lerp(c, WHITE, glyph.getpixel((x, y)) / 255)
            px[x, y] = c + (round(a * 255),)
    return img


def draw_icon16():
    img = Image.new("RGBA", (16, 16))
    px = img.load()
    for y, row in enumerate(ICON16):
        assert len(row) == 16
        for x, ch in enumerate(row):
            fill = badge_colour(y, 16)
            px[x, y] = {
                ".": (0, 0, 0, 0),
                ":": BADGE_RIM + (110,),
                "o": BADGE_RIM + (255,),
                "b": fill + (255,),
                "W": WHITE + (255,),
                "+": lerp(fill, WHITE, 0.62) + (255,),
                "-": lerp(fill, WHITE, 0.30) + (255,),
            }[ch]
    return img


RED = (0xd0, 0x1c, 0x1c)


def draw_muted(img):
    """The muted speaker: a red cross with a white edge over the sound waves,
    right of the speaker, placed as the Linux edition draws it."""
    size = img.size[0]
    left = round(size * 0.56)
    right = round(size * 0.90)
    top = round(size * 0.33)
    bottom = top + (right - left)
    stroke = max(2.0, round(size / 9.0))
    s = SUPERSAMPLE
    layer = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for colour, width in ((WHITE, stroke + 2.0), (RED, stroke)):
        w = round(width * s)
        for (x0, y0, x1, y1) in ((left, top, right, bottom), (left, bottom, right, top)):
            d.line([(x0 * s, y0 * s), (x1 * s, y1 * s)], fill=colour + (255,), width=w)
            for (x, y) in ((x0, y0), (x1, y1)):  # round caps
                r = width * s / 2
                d.ellipse([x * s - r, y * s - r, x * s + r, y * s + r], fill=colour + (255,))
    layer = layer.resize((size, size), Image.LANCZOS)
    return Image.alpha_composite(img, layer)


# --- ICO file ----------------------------------------------------------------

def mask_rows(img):
    """The AND mask, bottom-up, 1 where the pixel is see-through."""
    w, h = img.size
    stride = ((w + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(h)):
        row = bytearray(stride)
        for x in range(w):
            if img.getpixel((x, y))[3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bitmap_header(w, h, bits, image_bytes):
    # Icons store twice the height: the colour rows and then the mask rows.
    return struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0, image_bytes,
                       0, 0, 0, 0)


def icon_entry_32(img):
    w, h = img.size
    xor = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            xor += bytes((b, g, r, a))
    mask = mask_rows(img)
    return bitmap_header(w, h, 32, len(xor) + len(mask)) + bytes(xor) + mask


def palette_for(img):
    """Index 0 is black for the clear pixels; the opaque colours follow."""
    opaque = [img.getpixel((x, y))[:3] for y in range(img.size[1])
              for x in range(img.size[0]) if img.getpixel((x, y))[3] >= 128]
    colours = sorted(set(opaque))
    if len(colours) > 255:
        strip = Image.new("RGB", (len(opaque), 1))
        strip.putdata(opaque)
        quant = strip.quantize(255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        pal = quant.getpalette()[:255 * 3]
        colours = [tuple(pal[i:i + 3]) for i in range(0, len(pal), 3)]
    return [(0, 0, 0)] + colours


def nearest(colours, c, cache):
    if c not in cache:
        cache[c] = min(range(1, len(colours)),
                       key=lambda i: sum((p - q) ** 2 for p, q in zip(colours[i], c)))
    return cache[c]


def icon_entry_8(img):
    w, h = img.size
    colours = palette_for(img)
    colours += [(0, 0, 0)] * (256 - len(colours))
    cache = {}
    stride = (w + 3) // 4 * 4
    xor = bytearray()
    for y in reversed(range(h)):
        row = bytearray(stride)
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            # clear pixels are black in the colour rows, so AND then XOR leaves
            # the background untouched
            row[x] = 0 if a < 128 else nearest(colours, (r, g, b), cache)
        xor += row
    mask = mask_rows(img)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    return (bitmap_header(w, h, 8, len(xor) + len(mask)) + pal + bytes(xor) + mask)


def flatten_for_8bit(img):
    """What the 8-bit image shows: opaque pixels only, no partial alpha."""
    out = img.copy()
    px = out.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, 255) if a >= 128 else (0, 0, 0, 0)
    return out


def write_ico(path, images):
    entries = []
    for img in images:
        entries.append((img.size[0], 8, icon_entry_8(img)))
    for img in images:
        entries.append((img.size[0], 32, icon_entry_32(img)))
    offset = 6 + 16 * len(entries)
    head = struct.pack("<HHH", 0, 1, len(entries))
    body = b""
    for size, bits, data in entries:
        # a width of 256 would be stored as 0; ours are all smaller.  The
        # colour count is 0 for 256 colours and more.
        head += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(data), offset)
        body += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(head + body)


# --- Splash ------------------------------------------------------------------

SPLASH_W, SPLASH_H = 400, 180


def splash_speaker_geometry(scale, left, top):
    g = GEOMETRY[48]
    keys = ("body_left", "body_right", "cone_right", "arc_cx")
    out = {k: left + g[k] * scale for k in keys}
    for k in ("body_top", "body_bottom", "cone_top", "cone_bottom", "arc_cy"):
        out[k] = top + g[k] * scale
    out["arc_width"] = g["arc_width"] * scale
    out["arcs"] = [(r * scale, a) for r, a in g["arcs"]]
    return out


def draw_splash(k=1):
    """The splash picture; k = 2 draws it twice as large for scaled screens."""
    W, H = SPLASH_W * k, SPLASH_H * k
    size = (W, H)
    img = Image.new("RGB", size)
    px = img.load()
    # a soft diagonal light from the top left over the trailer blue
    for y in range(H):
        for x in range(W):
            t = (x / W) * 0.55 + (y / H) * 0.45
            light = lerp((78, 122, 178), BLUE, min(1.0, t * 1.6))
            px[x, y] = lerp(light, (46, 80, 126), max(0.0, t - 0.55) * 1.2)

    scale, left, top = 2.6 * k, 16 * k, (88 - 24 * 2.6) * k
    g = splash_speaker_geometry(scale, left, top)
    # Wide, faint wave rings from the speaker across the picture.
    big, d = new_mask(size)
    for i in range(7):
        r = (64 + i * 34) * k
        draw_arc_stroke(d, g["arc_cx"], g["arc_cy"], r, 62, 1.6 * k)
    waves = reduce_mask(big, size)
    big, d = new_mask(size)
    draw_speaker(d, g, 0, 2.0 * k)
    shadow = reduce_mask(big, size)
    big, d = new_mask(size)
    draw_speaker(d, g)
    glyph = reduce_mask(big, size)
    for y in range(H):
        for x in range(W):
            c = px[x, y]
            fade = max(0.0, 1 - (x - g["arc_cx"]) / (380 * k))
            c = lerp(c, WHITE, waves.getpixel((x, y)) / 255 * 0.07 * fade)
            c = lerp(c, SHADOW, shadow.getpixel((x, y)) / 255 * 0.35)
            c = lerp(c, WHITE, glyph.getpixel((x, y)) / 255)
            px[x, y] = c

    d = ImageDraw.Draw(img)
    bold = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf"), 50 * k)
    plain = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans.ttf"), 17 * k)
    small = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans.ttf"), 11 * k)
    text_left, name_base = 162 * k, 84 * k
    # a soft shadow a little lower and to the right, then the name over it
    d.text((text_left + 1 * k, name_base + 2 * k), "Sonaro", font=bold,
           fill=lerp(BLUE, SHADOW, 0.6), anchor="ls")
    d.text((text_left, name_base), "Sonaro", font=bold, fill=WHITE, anchor="ls")
    d.line([(text_left + 2 * k, name_base + 12 * k), (W - 24 * k, name_base + 12 * k)],
           fill=lerp(BLUE, WHITE, 0.35), width=k)
    d.text((text_left + 2 * k, name_base + 34 * k), "Version 2.0", font=plain,
           fill=(214, 228, 244), anchor="ls")
    d.text((W - 16 * k, H - 14 * k), "Orvane Software", font=small,
           fill=(180, 202, 230), anchor="rs")
    # a thin darker frame so the borderless splash stands off any desktop
    d.rectangle([0, 0, W - 1, H - 1], outline=(34, 60, 98), width=k)
    return img


def write_bmp(path, img):
    w, h = img.size
    assert (w * 3) % 4 == 0, "rows would need fill bytes"
    rows = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            r, g, b = img.getpixel((x, y))
            rows += bytes((b, g, r))
    ppm = 7874   # 200 dots per inch
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), ppm, ppm, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + bytes(rows))


# --- Previews ----------------------------------------------------------------

def preview_sheet(tiles, zoom, bg):
    """The tiles enlarged side by side, and at their real size underneath."""
    width = sum(t.size[0] * zoom + 16 for t in tiles) + 16
    tallest = max(t.size[1] for t in tiles)
    sheet = Image.new("RGB", (width, tallest * zoom + 32 + tallest + 16), bg)
    x = 16
    for t in tiles:
        sheet.paste(t.resize((t.size[0] * zoom, t.size[1] * zoom), Image.NEAREST), (x, 16))
        sheet.paste(t, (x, tallest * zoom + 32))
        x += t.size[0] * zoom + 16
    return sheet


def write_previews(folder, icons, splash):
    os.makedirs(folder, exist_ok=True)
    for name, bg in (("light", (243, 243, 243)), ("dark", (32, 32, 32)),
                     ("blue", BLUE)):
        tiles = []
        for shown in [flatten_for_8bit(img) for img in icons] + icons:
            back = Image.new("RGBA", shown.size, bg + (255,))
            tiles.append(Image.alpha_composite(back, shown))
        preview_sheet(tiles, 8, bg).save(os.path.join(folder, "icons_%s.png" % name))
        small = [t for t in tiles if t.size[0] <= 32]
        preview_sheet(small, 16, bg).save(os.path.join(folder, "small_%s.png" % name))
    splash.save(os.path.join(folder, "splash.png"))
    splash.resize((SPLASH_W * 2, SPLASH_H * 2), Image.NEAREST).save(
        os.path.join(folder, "splash_x2.png"))


LINUX_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_linux_art(folder):
    """The hicolor icon sizes and the splash at one and two times its size."""
    for size in LINUX_ICON_SIZES:
        img = draw_icon16() if size == 16 else draw_icon_vector(size)
        out = os.path.join(folder, "icons", "%dx%d" % (size, size))
        os.makedirs(out, exist_ok=True)
        img.save(os.path.join(out, "sonaro.png"), optimize=True)
    draw_splash().save(os.path.join(folder, "splash.png"), optimize=True)
    draw_splash(2).save(os.path.join(folder, "splash@2x.png"), optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR",
                        help="also write enlarged PNG renders into DIR")
    parser.add_argument("--linux", action="store_true",
                        help="write the Linux edition's PNG icons and splash instead")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if args.linux:
        write_linux_art(os.path.join(root, "src", "linux", "resources"))
        return
    res = os.path.join(root, "src", "windows", "resources")
    icons = [draw_icon16(), draw_icon_vector(32), draw_icon_vector(48)]
    write_ico(os.path.join(res, "sonaro.ico"), icons)
    write_ico(os.path.join(res, "sonaro_muted.ico"), [draw_muted(i) for i in icons])
    splash = draw_splash()
    write_bmp(os.path.join(res, "splash.bmp"), splash)
    if args.preview:
        write_previews(args.preview, icons, splash)


if __name__ == "__main__":
    main()
