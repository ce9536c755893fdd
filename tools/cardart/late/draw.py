#!/usr/bin/env python3
"""Draws the card tiles of months 6 to 11 and the card back as XPM files.

    python3 tools/cardart/late/draw.py [output folder]

The output folder defaults to assets/art/tiles. The pictures are in art_m06.py
to art_m11.py and art_back.py; the frame, palette, ribbon, bright mark and XPM
output they share with the early months are in tools/cardart/cardlib.py. The
XPM files are the sources the build reads and may be edited by hand afterwards;
running this again overwrites such edits.
"""
import os
import sys

sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

from cardlib import TILES_FOLDER, write_months, write_tiles, check_palette
import art_m06, art_m07, art_m08, art_m09, art_m10, art_m11, art_back

MONTHS = {6: art_m06, 7: art_m07, 8: art_m08, 9: art_m09, 10: art_m10, 11: art_m11}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else TILES_FOLDER
    os.makedirs(out, exist_ok=True)
    problems = check_palette()
    problems += write_months(out, MONTHS)
    problems += write_tiles(out, 'back', [art_back.card()])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
