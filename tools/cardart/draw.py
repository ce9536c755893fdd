#!/usr/bin/env python3
"""Draws every card face and the card back as the XPM files the build reads.

    python3 tools/cardart/draw.py [output folder]

Writes month_00.xpm .. month_11.xpm and back.xpm into the output folder, which
defaults to assets/art/tiles. Each month's pictures are in the module named
after its plant (MONTHS below); the frame, palette, ribbon, bright mark and XPM
output they share are in cardlib.py. The XPM files may be edited by hand
afterwards; running this again overwrites such edits. preview.py checks the
files and draws pictures of them. Returns 1 if a check fails.
"""
import os
import sys

from cardlib import TILES_FOLDER, write_months, write_tiles, check_palette
import pine, plum, cherry, black_clover, iris, peony
import red_clover, pampas, chrysanthemum, maple, paulownia, rain, back

MONTHS = {0: pine, 1: plum, 2: cherry, 3: black_clover, 4: iris, 5: peony,
          6: red_clover, 7: pampas, 8: chrysanthemum, 9: maple, 10: paulownia, 11: rain}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else TILES_FOLDER
    os.makedirs(out, exist_ok=True)
    problems = check_palette()
    problems += write_months(out, MONTHS)
    problems += write_tiles(out, 'back', [back.card()])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
