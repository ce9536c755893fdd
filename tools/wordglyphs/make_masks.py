#!/usr/bin/python3
"""Draws the first version of the mask sources in assets/art/.

The XPM files it writes are the sources the build reads; after running this,
clean them up by hand in any editor that keeps the palette. Running it again
overwrites those edits, so it is a starting point, not part of the build.

  tools/wordglyphs/make_masks.py [--out assets/art]

Needs Debian's python3-pil, fonts-noto-cjk (word glyphs) and fonts-dejavu-core
(banners and captions).
"""
import argparse
import os

from PIL import Image, ImageDraw, ImageFont

NOTO_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
NOTO_KR_INDEX = 1  # the Korean face in the collection
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
DEJAVU_BOLD_OBLIQUE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"

INK, OUTLINE = 255, 0
WORDS = ["三光", "四光", "五光", "고도리", "홍단", "청단", "초단", "열끝"]
BANNERS = ["Good!!", "Great!!", "Excellent"]

# Grey level = byte value; one XPM character per value.
CHARS = {255: "#", 0: ".", 100: " ", 135: "-", 136: " ", 90: " "}


def write_xpm(path, name, width, height, cells):
    values = sorted(set(cells), reverse=True)
    lines = ["/* XPM */", "static char *%s[] = {" % name,
             '"%d %d %d 1",' % (width, height, len(values))]
    for v in values:
        lines.append('"%s c #%02X%02X%02X",' % (CHARS[v], v, v, v))
    for y in range(height):
        row = "".join(CHARS[cells[y * width + x]] for x in range(width))
        lines.append('"%s"%s' % (row, "," if y + 1 < height else ""))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def render(text, font_path, index, box_w, box_h, threshold=110, keep_aspect=False):
    """Renders text 8x oversized, crops to its ink, scales into the box."""
    scale = 8
    font = ImageFont.truetype(font_path, box_h * scale, index=index)
    im = Image.new("L", (box_w * scale * 4, box_h * scale * 2), 0)
    ImageDraw.Draw(im).text((box_h * scale // 2, 0), text, font=font, fill=255)
    im = im.crop(im.getbbox())
    w, h = box_w, box_h
    if keep_aspect:
        w = min(box_w, round(im.width * box_h / im.height))
    im = im.resize((w, h), Image.BOX)
    return [[im.getpixel((x, y)) > threshold for x in range(w)] for y in range(h)]


def stamp(cells, width, ink_rows, left, top, outline8=True):
    """Puts ink at (left, top) and rings it with a one-pixel outline."""
    height = len(cells) // width
    for y, row in enumerate(ink_rows):
        for x, on in enumerate(row):
            if on:
                cells[(top + y) * width + left + x] = INK
    ring = []
    for y in range(height):
        for x in range(width):
            if cells[y * width + x] == INK:
                continue
            near = False
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if not outline8 and dx and dy:
                        continue
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < width and 0 <= ny < height and cells[ny * width + nx] == INK:
                        near = True
            if near:
                ring.append(y * width + x)
    for i in ring:
        cells[i] = OUTLINE


def word_glyphs():
    w, h = 48, 24
    out = []
    for word in WORDS:
        cells = [100] * (w * h)
        ink = render(word, NOTO_CJK_BOLD, NOTO_KR_INDEX, 43, 19)
        stamp(cells, w, ink, 2, 2)
        out += cells
    return out


def banners():
    w, h = 96, 28
    out = []
    for word in BANNERS:
        cells = [90] * (w * h)
        ink = render(word, DEJAVU_BOLD_OBLIQUE, 0, 90, 22, keep_aspect=True)
        left = (w - len(ink[0])) // 2
        stamp(cells, w, ink, left, 3)
        out += cells
    return out


def caption(text, w, h=16):
    cells = [0] * (w * h)
    ink = render(text, DEJAVU_BOLD, 0, w - 4, 14, threshold=120, keep_aspect=True)
    left = (w - len(ink[0])) // 2
    for y, row in enumerate(ink):
        for x, on in enumerate(row):
            if on:
                cells[(1 + y) * w + left + x] = INK
    return cells


def digits():
    w = 16
    out = []
    for d in range(10):
        cells = [136] * (w * w)
        for y in range(w):
            cells[y * w] = cells[y * w + 1] = 135
        ink = render(str(d), DEJAVU_BOLD, 0, 10, 14, keep_aspect=False)
        stamp(cells, w, ink, 3, 1)
        for y in range(w):
            for x in (0, 1):
                if cells[y * w + x] == 136:
                    cells[y * w + x] = 135
        out += cells
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "art"))
    args = parser.parse_args()
    write_xpm(os.path.join(args.out, "word_glyphs.xpm"), "word_glyphs", 48, 192, word_glyphs())
    write_xpm(os.path.join(args.out, "digits.xpm"), "digits", 16, 160, digits())
    write_xpm(os.path.join(args.out, "banners.xpm"), "banners", 96, 84, banners())
    write_xpm(os.path.join(args.out, "stage_clear.xpm"), "stage_clear", 132, 16,
              caption("Stage Clear!!", 132))
    write_xpm(os.path.join(args.out, "game_over.xpm"), "game_over", 91, 16,
              caption("TimeOver", 91))


if __name__ == "__main__":
    main()
