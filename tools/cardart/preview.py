#!/usr/bin/env python3
"""Checks the month files and draws pictures of them as the game will show them.

    python3 tools/cardart/preview.py OUTPUT_FOLDER [TILES_FOLDER]

Reads every tiles/month_NN.xpm there is (TILES_FOLDER defaults to
assets/art/tiles), cuts each colour to RGB565 and back as the converter does,
and checks that the gutter is exactly black and that no face pixel becomes the
transparent key. Writes into OUTPUT_FOLDER:

    month_NN.png   the month's four tiles at 6x
    sheet.png      every month present, one row each, at 3x
    board.png      a 240 x 320 screen with an 8 x 8 board of random cards of
                   the months present, at 2x, the way the game lays them out
    board_dim.png  the same board darkened as the title screen shows it

Needs nothing beyond the Python standard library. Returns 1 if a check fails.
"""
import os
import random
import re
import struct
import sys
import zlib

TILE_W, TILE_H = 24, 32


def read_xpm(path):
    text = open(path).read()
    strings = re.findall(r'"([^"]*)"', text)
    w, h, n, cpp = (int(v) for v in strings[0].split())
    assert cpp == 1, path
    colours = {}
    for s in strings[1:1 + n]:
        key, rest = s[0], s[1:].split()
        assert rest[0] == 'c', path
        colours[key] = int(rest[1][1:], 16)
    rows = strings[1 + n:1 + n + h]
    assert len(rows) == h and all(len(r) == w for r in rows), path
    return [[colours[k] for k in r] for r in rows]


def to565(rgb):
    r, g, b = rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)


def from565(v):
    r, g, b = v >> 11, (v >> 5) & 0x3F, v & 0x1F
    return (r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2)


def darken565(v, k):
    # The game's darkening: each channel c becomes c - (c * k >> 4).
    r, g, b = v >> 11, (v >> 5) & 0x3F, v & 0x1F
    return (r - (r * k >> 4)) << 11 | (g - (g * k >> 4)) << 5 | (b - (b * k >> 4))


def check(path, img):
    problems = []
    for y, row in enumerate(img):
        for x, rgb in enumerate(row):
            gutter = x % TILE_W == TILE_W - 1 or y == TILE_H - 1
            if gutter and rgb != 0:
                problems.append('%s: gutter pixel (%d, %d) is #%06X' % (path, x, y, rgb))
            if not gutter and to565(rgb) == 0:
                problems.append('%s: face pixel (%d, %d) becomes the key' % (path, x, y))
    return problems


def write_png(path, pixels, scale=1):
    """pixels: rows of (r, g, b)."""
    h, w = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        line = bytearray()
        for p in row:
            line += bytes(p) * scale
        for _ in range(scale):
            raw += b'\0' + line
    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w * scale, h * scale, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    out = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    tiles_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', '..', 'assets', 'art', 'tiles')
    os.makedirs(out, exist_ok=True)
    problems = []
    tiles = {}   # card code -> rows of RGB565
    months = []
    for month in range(12):
        path = os.path.join(tiles_dir, 'month_%02d.xpm' % month)
        if not os.path.exists(path):
            continue
        img = read_xpm(path)
        if len(img) != TILE_H or len(img[0]) != 4 * TILE_W:
            problems.append('%s: not 96 x 32' % path)
            continue
        problems += check(path, img)
        months.append(month)
        q = [[to565(p) for p in row] for row in img]
        write_png(os.path.join(out, 'month_%02d.png' % month), [[from565(v) for v in row] for row in q], 6)
        for kind in range(4):
            tiles[month * 4 + kind] = [row[kind * TILE_W:(kind + 1) * TILE_W] for row in q]
    if months:
        grey = (96, 96, 96)
        sheet = []
        for month in months:
            for y in range(TILE_H):
                sheet.append(sum(([from565(v) for v in tiles[month * 4 + k][y]] for k in range(4)), []))
            sheet.append([grey] * (4 * TILE_W))
        write_png(os.path.join(out, 'sheet.png'), sheet, 3)
        rng = random.Random(7)
        codes = sorted(tiles)
        board = [rng.choice(codes) for _ in range(64)]
        for name, k in (('board.png', 0), ('board_dim.png', 12)):
            screen = [[0] * 240 for _ in range(320)]
            for i, code in enumerate(board):
                x0, y0 = 4 + 24 * (i % 8), 4 + 32 * (i // 8)
                for y in range(TILE_H):
                    for x in range(TILE_W):
                        v = tiles[code][y][x]
                        screen[y0 + y][x0 + x] = darken565(v, k) if k else v
            write_png(os.path.join(out, name), [[from565(v) for v in row] for row in screen], 2)
    for p in problems:
        print(p)
    print('months checked: %s; %d problem(s)' % (months, len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
