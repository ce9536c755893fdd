#!/usr/bin/env python3
"""Draws cards of two versions of the tile files side by side, to look at an
art change as the game shows it.

    python3 tools/cardart/compare.py BEFORE_FOLDER AFTER_FOLDER OUTPUT.png SCALE CARD...
    python3 tools/cardart/compare.py --masks BEFORE.xpm AFTER.xpm OUTPUT.png SCALE
    python3 tools/cardart/compare.py --font BEFORE.txt AFTER.txt OUTPUT.png SCALE TEXT...
    python3 tools/cardart/compare.py --icons BEFORE_FOLDER AFTER_FOLDER OUTPUT.png SCALE

CARD is a card code 0..47 (or 48 for the back). Writes one picture: the cards
of BEFORE_FOLDER in the top row and the same cards of AFTER_FOLDER under them,
each colour cut to RGB565 and back as the converter does, at SCALE (1 is the
size on the handheld's screen). With --masks, two mask files (such as
banners.xpm) side by side, ink in the colour of the floating labels (0xA51F),
outline black, filler grey. With --font, the TEXT lines set in two versions of
font.txt as the game sets them (6 pixels a character, a later character drawn
over the one before), before on the left, after on the right, white ink and
black outline on black. With --icons, tindara-16.png, -32.png and -48.png of
two icon folders, before in the top row, on grey; this one needs Debian's
python3-pil, the rest the standard library only.
"""
import os
import sys

from preview import TILE_W, TILE_H, read_xpm, to565, from565, write_png

GAP = (96, 96, 96)


def load(folder, code):
    if code == 48:
        img, x0 = read_xpm(os.path.join(folder, 'back.xpm')), 0
    else:
        img = read_xpm(os.path.join(folder, 'month_%02d.xpm' % (code // 4)))
        x0 = (code % 4) * TILE_W
    return [[from565(to565(p)) for p in row[x0:x0 + TILE_W]] for row in img]


def sheet(folders, codes):
    rows = []
    for folder in folders:
        tiles = [load(folder, c) for c in codes]
        rows.append([GAP] * (len(codes) * (TILE_W + 2) + 2))
        for y in range(TILE_H):
            row = [GAP, GAP]
            for t in tiles:
                row += t[y] + [GAP, GAP]
            rows.append(row)
    rows.append(rows[0])
    return rows


def masks(paths):
    ink, outline = from565(0xA51F), (0, 0, 0)
    images = [read_xpm(p) for p in paths]
    h = max(len(m) for m in images)
    rows = []
    for y in range(h + 4):
        row = [GAP, GAP]
        for m in images:
            for x in range(len(m[0])):
                v = m[y - 2][x] if 2 <= y < len(m) + 2 else None
                row.append(ink if v == 0xFFFFFF else outline if v == 0 else GAP)
            row += [GAP, GAP, GAP, GAP]
        rows.append(row)
    return rows


def font_lines(path, lines):
    art = open(path).read().split('\n')
    width = max(len(t) for t in lines) * 6 + 2
    rows = [[(0, 0, 0)] * width for _ in range(len(lines) * 11)]
    for n, text in enumerate(lines):
        for i, ch in enumerate(text):
            index = ord(ch) - 32
            if not 0 <= index < 95:
                continue
            for y in range(9):
                cells = art[(index // 16) * 9 + y][(index % 16) * 8:(index % 16) * 8 + 8]
                for x, c in enumerate(cells):
                    if c in '#.':
                        rows[n * 11 + 1 + y][6 * i + x] = (255, 255, 255) if c == '#' else (0, 0, 0)
    return rows


def fonts(paths, lines):
    images = [font_lines(p, lines) for p in paths]
    rows = [[GAP] * (sum(len(m[0]) for m in images) + 6)]
    for y in range(len(images[0])):
        rows.append([GAP, GAP] + images[0][y] + [GAP, GAP] + images[1][y] + [GAP, GAP])
    rows.append(rows[0])
    return rows


def icons(folders):
    from PIL import Image
    sizes = (16, 32, 48)
    width = sum(sizes) + 4 * (len(sizes) + 1)
    sheet = Image.new('RGBA', (width, 2 * (max(sizes) + 4) + 4), GAP + (255,))
    for row, folder in enumerate(folders):
        x = 4
        for size in sizes:
            icon = Image.open(os.path.join(folder, 'tindara-%d.png' % size)).convert('RGBA')
            sheet.alpha_composite(icon, (x, 4 + row * (max(sizes) + 4) + max(sizes) - size))
            x += size + 4
    pixels = list(sheet.convert('RGB').getdata())
    return [pixels[y * sheet.width:(y + 1) * sheet.width] for y in range(sheet.height)]


def main():
    if len(sys.argv) == 6 and sys.argv[1] == '--masks':
        write_png(sys.argv[4], masks(sys.argv[2:4]), int(sys.argv[5]))
        return 0
    if len(sys.argv) >= 7 and sys.argv[1] == '--font':
        write_png(sys.argv[4], fonts(sys.argv[2:4], sys.argv[6:]), int(sys.argv[5]))
        return 0
    if len(sys.argv) == 6 and sys.argv[1] == '--icons':
        write_png(sys.argv[4], icons(sys.argv[2:4]), int(sys.argv[5]))
        return 0
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    before, after, out, scale = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    codes = [int(c) for c in sys.argv[5:]]
    write_png(out, sheet([before, after], codes), scale)
    return 0


if __name__ == '__main__':
    sys.exit(main())
