#!/usr/bin/python3
"""Builds the mask sources in assets/art/ from the ink drawings in ink/.

Each file in ink/ holds the masks of one family as blocks of text rows
('#' ink, '.' nothing) separated by blank lines. This script adds the
one-pixel black outline around the ink (not for the captions, which are ink
on black) and the family's transparent filler, and writes the XPM files the
build reads:

  tools/wordglyphs/make_masks.py              ink/*.txt -> assets/art/*.xpm
  tools/wordglyphs/make_masks.py --out DIR    the same XPM files into DIR
  tools/wordglyphs/make_masks.py --render F   first draft of ink/F.txt (F:
                                              word_glyphs, stage_clear and
                                              game_over from a font, banners
                                              from BANNER_LETTERS below); keeps
                                              an existing file unless --force

The font drafts were cleaned up by hand afterwards; edit the ink files, not
the drafts. The banners are exactly their draft. Needs only Python 3 to build
the XPM files; --render of a font draft needs Debian's python3-pil,
fonts-noto-cjk and fonts-dejavu-core.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK_DIR = os.path.join(HERE, "ink")
ART_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art"))

NOTO_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
NOTO_KR_INDEX = 1  # the Korean face of the collection
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

INK, OUTLINE = 255, 0

# name: (mask width, height, count, filler, outlined)
FAMILIES = {
    "word_glyphs": (48, 24, 8, 100, True),
    "digits": (16, 16, 10, 136, True),
    "banners": (96, 28, 3, 90, True),
    "stage_clear": (132, 16, 1, None, False),
    "game_over": (91, 16, 1, None, False),
}
# The digits' padding columns 0-1 hold 135, the rest of their filler 136.
DIGIT_PADDING = 135

# One XPM character per byte value; the colour is the grey of that value.
CHARS = {255: "#", 0: ".", 100: " ", 136: " ", 135: "-", 90: " "}


def read_ink(name, width, height, count):
    path = os.path.join(INK_DIR, name + ".txt")
    blocks = [b for b in open(path).read().split("\n\n") if b.strip()]
    if len(blocks) != count:
        sys.exit("%s: %d blocks, expected %d" % (path, len(blocks), count))
    masks = []
    for n, block in enumerate(blocks):
        rows = block.strip("\n").split("\n")
        if len(rows) != height or any(len(r) != width for r in rows):
            sys.exit("%s: block %d is not %d x %d" % (path, n, width, height))
        for y, r in enumerate(rows):
            for x, c in enumerate(r):
                if c not in "#.":
                    sys.exit("%s: block %d (%d, %d): '%s'" % (path, n, x, y, c))
        masks.append([[c == "#" for c in r] for r in rows])
    return masks


def mask_cells(ink, filler, outlined, padding=None):
    height, width = len(ink), len(ink[0])
    cells = []
    for y in range(height):
        for x in range(width):
            if ink[y][x]:
                cells.append(INK)
            elif not outlined:
                cells.append(OUTLINE)
            elif any(0 <= x + dx < width and 0 <= y + dy < height and ink[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                cells.append(OUTLINE)
            elif padding is not None and x < 2:
                cells.append(padding)
            else:
                cells.append(filler)
    return cells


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


def build(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, (width, height, count, filler, outlined) in FAMILIES.items():
        cells = []
        padding = DIGIT_PADDING if name == "digits" else None
        for ink in read_ink(name, width, height, count):
            cells += mask_cells(ink, filler, outlined, padding)
        write_xpm(os.path.join(out_dir, name + ".xpm"), name, width, height * count, cells)
        print("wrote", os.path.join(out_dir, name + ".xpm"))


# --- the banner lettering ----------------------------------------------------------

# The upright letters of the banners, drawn for them: 3-pixel stems and
# 2-pixel curve tops and bottoms like the word glyphs and captions, capitals
# and ascenders 18 rows high, lower case 13. banner_ink() sets them 2 pixels
# apart on a common baseline and slants them by one pixel every four rows.
BANNER_LETTERS = {
    'G': """
...#####...
.#########.
####...####
###.....###
###.....###
###........
###........
###........
###...#####
###...#####
###.....###
###.....###
###.....###
###.....###
###.....###
####...####
.#########.
...#####...
""",
    'E': """
#########
#########
###......
###......
###......
###......
###......
###......
########.
########.
###......
###......
###......
###......
###......
###......
#########
#########
""",
    'o': """
..######..
.########.
####..####
###....###
###....###
###....###
###....###
###....###
###....###
###....###
####..####
.########.
..######..
""",
    'd': """
.......###
.......###
.......###
.......###
.......###
..########
.#########
####..####
###....###
###....###
###....###
###....###
###....###
###....###
###....###
####..####
.#########
..########
""",
    'a': """
.#######..
#########.
###...####
.......###
.......###
..########
.#########
####...###
###....###
###....###
###...####
.#########
..####.###
""",
    'r': """
###.####
########
#####...
####....
###.....
###.....
###.....
###.....
###.....
###.....
###.....
###.....
###.....
""",
    'e': """
..######..
.########.
####..####
###....###
###....###
##########
##########
###.......
###.......
###.......
####...###
.#########
..#######.
""",
    't': """
.###...
.###...
.###...
.###...
.###...
#######
#######
.###...
.###...
.###...
.###...
.###...
.###...
.###...
.###...
.######
..#####
""",
    'x': """
###....###
.###..###.
.###..###.
.###..###.
..######..
...####...
...####...
..######..
.###..###.
.###..###.
.###..###.
###....###
###....###
""",
    'c': """
..######.
.########
####...##
###......
###......
###......
###......
###......
###......
###......
####...##
.########
..######.
""",
    'l': """
###
###
###
###
###
###
###
###
###
###
###
###
###
###
###
###
###
###
""",
    'n': """
###.####..
#########.
####..####
###....###
###....###
###....###
###....###
###....###
###....###
###....###
###....###
###....###
###....###
""",
    '!': """
###
###
###
###
###
###
###
###
###
###
###
###
.#.
...
...
###
###
###
""",
}
BANNER_WORDS = ["Good!!", "Great!!", "Excellent"]
BANNER_GAP, BANNER_CAP, BANNER_TOP, BANNER_SLANT = 2, 18, 5, 4


def banner_ink(text, width=96, height=28):
    """The ink drawing of one banner: the word set upright, slanted, and
    centred in the mask with its capitals starting at row BANNER_TOP."""
    rows = [[] for _ in range(BANNER_CAP)]
    for i, ch in enumerate(text):
        glyph = BANNER_LETTERS[ch].strip("\n").split("\n")
        glyph = ["." * len(glyph[0])] * (BANNER_CAP - len(glyph)) + glyph
        for y in range(BANNER_CAP):
            rows[y] += list("." * BANNER_GAP * (i > 0) + glyph[y])
    slant = BANNER_CAP // BANNER_SLANT
    word_width = len(rows[0]) + slant
    left = (width - word_width) // 2
    grid = [["."] * width for _ in range(height)]
    for y, row in enumerate(rows):
        shift = (BANNER_CAP - y) // BANNER_SLANT
        for x, c in enumerate(row):
            grid[BANNER_TOP + y][left + shift + x] = c
    return "\n".join("".join(r) for r in grid)


# --- first drafts from fonts ------------------------------------------------------

def render(text, font_path, index, box_w, box_h, threshold=128, keep_aspect=True):
    """Renders text 16x oversized, crops to its ink and scales it into the box."""
    from PIL import Image, ImageDraw, ImageFont
    scale = 16
    font = ImageFont.truetype(font_path, box_h * scale, index=index)
    im = Image.new("L", (box_h * scale * (len(text) + 2), box_h * scale * 2), 0)
    ImageDraw.Draw(im).text((box_h * scale // 2, box_h * scale // 4), text, font=font, fill=255)
    im = im.crop(im.getbbox())
    w, h = box_w, box_h
    if keep_aspect:
        s = min(box_w / im.width, box_h / im.height)
        w, h = max(1, round(im.width * s)), max(1, round(im.height * s))
    im = im.resize((w, h), Image.BOX)
    return [[im.getpixel((x, y)) > threshold for x in range(w)] for y in range(h)]


def place(width, height, pieces):
    grid = [["."] * width for _ in range(height)]
    for ink, left, top in pieces:
        for y, row in enumerate(ink):
            for x, on in enumerate(row):
                if on:
                    grid[top + y][left + x] = "#"
    return "\n".join("".join(r) for r in grid)


def draft(name):
    blocks = []
    if name == "word_glyphs":
        for word in ["三光", "四光", "五光", "고도리", "홍단", "청단", "초단", "열끝"]:
            cell, gap = (20, 2) if len(word) == 2 else (13, 2)
            left = (48 - len(word) * cell - (len(word) - 1) * gap) // 2
            pieces = []
            for i, ch in enumerate(word):
                ink = render(ch, NOTO_CJK_BOLD, NOTO_KR_INDEX, cell, 19, keep_aspect=False)
                pieces.append((ink, left + i * (cell + gap), 2))
            blocks.append(place(48, 24, pieces))
    elif name == "banners":
        blocks = [banner_ink(word) for word in BANNER_WORDS]
    elif name in ("stage_clear", "game_over"):
        text, width = ("Stage Clear!!", 132) if name == "stage_clear" else ("TimeOver", 91)
        ink = render(text, DEJAVU_BOLD, 0, width - 2, 15)
        blocks.append(place(width, 16, [(ink, (width - len(ink[0])) // 2, 0)]))
    else:
        sys.exit("no font draft for " + name)
    return "\n\n".join(blocks) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", metavar="NAME")
    parser.add_argument("--force", action="store_true")
    parser.add_argument("--out", metavar="DIR", default=ART_DIR)
    args = parser.parse_args()
    if args.render:
        path = os.path.join(INK_DIR, args.render + ".txt")
        if os.path.exists(path) and not args.force:
            sys.exit(path + " exists (it may hold hand edits); use --force to replace it")
        os.makedirs(INK_DIR, exist_ok=True)
        with open(path, "w") as f:
            f.write(draft(args.render))
        print("wrote", path)
    else:
        build(args.out)


if __name__ == "__main__":
    main()
