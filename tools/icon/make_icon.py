#!/usr/bin/python3
"""Draws the application icon: the January bright card, a crane under the red
sun over pine, as one card standing upright.

  tools/icon/make_icon.py [FOLDER]   writes tindara-16.png, -32.png, -48.png and
                                     -256.png into FOLDER (default assets/icon)

The 16 and 32 pixel icons are drawn pixel by pixel below so that they stay
crisp; 48 and 256 are drawn from shapes at 8x and scaled down. The build reads
tindara-32.png for the window icon compiled into the program. Needs Debian's
python3-pil.
"""
import os
import sys

from PIL import Image, ImageDraw

ICON_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "assets", "icon"))

PALETTE = {
    ".": (0, 0, 0, 0),          # transparent
    "o": (0x5C, 0x0A, 0x0C, 255),  # card outline, dark red
    "L": (0xF0, 0x58, 0x4C, 255),  # frame, lit top
    "R": (0xD0, 0x20, 0x1C, 255),  # frame
    "w": (0xF4, 0xEE, 0xDC, 255),  # warm white ground
    "S": (0xE8, 0x24, 0x20, 255),  # sun
    "s": (0xFF, 0x70, 0x48, 255),  # sun highlight
    "W": (0xFC, 0xFC, 0xFC, 255),  # crane
    "k": (0x10, 0x14, 0x18, 255),  # crane neck and tail
    "c": (0xE0, 0x20, 0x20, 255),  # crane crown
    "g": (0x1C, 0x5A, 0x28, 255),  # pine, dark
    "G": (0x3C, 0x90, 0x40, 255),  # pine
}

ICON_16 = """
...oooooooooo...
..oLLLLLLLLLLo..
..oRwwwwwwwwRo..
..oRwwSSSwwwRo..
..oRwSSSSSwwRo..
..oRwSSSSSwwRo..
..oRwwSSSwwcRo..
..oRwwwwwwwkRo..
..oRwwWWWWkwRo..
..oRwkWWWWwwRo..
..oRwwwkwkwwRo..
..oRGGwwwwwGRo..
..oRgGGGGGGgRo..
..oRRRRRRRRRRo..
..oRRRRRRRRRRo..
...oooooooooo...
"""

ICON_32 = """
.......oooooooooooooooooo.......
......oLLLLLLLLLLLLLLLLLLo......
.....oLLLLLLLLLLLLLLLLLLLLo.....
.....oRRRRRRRRRRRRRRRRRRRRo.....
.....oRRwwwwwwwwwwwwwwwwRRo.....
.....oRRwwwwwwwwwwwwwwwwRRo.....
.....oRRwwwwwwSSSSwwwwwwRRo.....
.....oRRwwwwwSSSSSSwwwwwRRo.....
.....oRRwwwwSSsSSSSSwwwwRRo.....
.....oRRwwwSSssSSSSSSwwwRRo.....
.....oRRwwwSSsSSSSSSSwwwRRo.....
.....oRRwwwSSSSSSSSSSwwwRRo.....
.....oRRwwwSSSSSSSSSSwwwRRo.....
.....oRRwwwwSSSSSSSSwwwwRRo.....
.....oRRwwwwwSSSSSSwwwcwRRo.....
.....oRRwwwwwwSSSSwwwwkkRRo.....
.....oRRwwwwwwwwwwwwwkwwRRo.....
.....oRRwwwwwwwwwwwwwkwwRRo.....
.....oRRwwwwwwwwwwwwkwwwRRo.....
.....oRRwwwwwWWWWWWWkwwwRRo.....
.....oRRwwwkWWWWWWWWWwwwRRo.....
.....oRRwwkkWWWWWWWWwwwwRRo.....
.....oRRwwwkkWWWWWwwwwwwRRo.....
.....oRRwwwwwwwkwkwwwwwwRRo.....
.....oRRwGGwwwwkwkwwwGGwRRo.....
.....oRRGGGGwwwkwkwwGGGGRRo.....
.....oRRgGGGGGwwwwwGGGGgRRo.....
.....oRRggGGGGGGGGGGGGggRRo.....
.....oRRRRRRRRRRRRRRRRRRRRo.....
.....oRRRRRRRRRRRRRRRRRRRRo.....
......oRRRRRRRRRRRRRRRRRRo......
.......oooooooooooooooooo.......
"""


def from_ascii(art):
    rows = art.strip("\n").split("\n")
    size = len(rows)
    assert all(len(r) == size for r in rows), [len(r) for r in rows]
    im = Image.new("RGBA", (size, size))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            im.putpixel((x, y), PALETTE[ch])
    return im


def from_shapes(size):
    """The same card drawn with shapes on a 256 grid, 8x oversampled."""
    s = size * 8 / 256.0
    big = Image.new("RGBA", (size * 8, size * 8), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def box(x0, y0, x1, y1):
        return [x0 * s, y0 * s, x1 * s, y1 * s]

    def pts(*xy):
        return [(xy[i] * s, xy[i + 1] * s) for i in range(0, len(xy), 2)]

    d.rounded_rectangle(box(40, 6, 216, 250), radius=18 * s, fill=PALETTE["o"][:3])
    d.rounded_rectangle(box(46, 12, 210, 244), radius=13 * s, fill=PALETTE["R"][:3])
    d.rounded_rectangle(box(46, 12, 210, 30), radius=13 * s, fill=PALETTE["L"][:3])
    d.rectangle(box(46, 24, 210, 34), fill=PALETTE["R"][:3])
    d.rectangle(box(62, 34, 194, 222), fill=PALETTE["w"][:3])
    # The sun.
    d.ellipse(box(74, 44, 162, 132), fill=PALETTE["S"][:3])
    d.ellipse(box(88, 58, 112, 82), fill=PALETTE["s"][:3])
    # The crane: body, wing, tail, neck with crown and beak, legs.
    d.ellipse(box(96, 140, 158, 176), fill=PALETTE["W"][:3], outline=PALETTE["k"][:3],
              width=int(3 * s))
    d.polygon(pts(100, 150, 76, 166, 84, 174, 106, 168), fill=PALETTE["k"][:3])
    d.line(pts(150, 150, 164, 132, 172, 116, 178, 104), fill=PALETTE["k"][:3], width=int(9 * s),
           joint="curve")
    d.ellipse(box(172, 94, 188, 110), fill=PALETTE["c"][:3])
    d.polygon(pts(186, 100, 200, 94, 188, 106), fill=PALETTE["k"][:3])
    d.line(pts(122, 174, 118, 204), fill=PALETTE["k"][:3], width=int(5 * s))
    d.line(pts(134, 174, 138, 204), fill=PALETTE["k"][:3], width=int(5 * s))
    # Pine on the ground.
    for cx, cy, rx, ry in ((82, 206, 24, 14), (174, 206, 24, 14), (128, 214, 56, 10)):
        d.ellipse(box(cx - rx, cy - ry, cx + rx, cy + ry), fill=PALETTE["G"][:3])
    d.rectangle(box(62, 212, 194, 222), fill=PALETTE["g"][:3])
    return big.resize((size, size), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ICON_DIR
    os.makedirs(out, exist_ok=True)
    images = {16: from_ascii(ICON_16), 32: from_ascii(ICON_32), 48: from_shapes(48),
              256: from_shapes(256)}
    for size, im in images.items():
        path = os.path.join(out, "tindara-%d.png" % size)
        im.save(path)
        print("wrote", path)


if __name__ == "__main__":
    main()
