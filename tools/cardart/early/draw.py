#!/usr/bin/env python3
"""Draws the card faces of months 0 to 5 as XPM files.

    python3 tools/cardart/early/draw.py [output folder]

The output folder defaults to assets/art/tiles. The pictures are in pine.py,
plum.py, cherry.py, clover.py, iris.py and peony.py; the frame, palette, ribbon,
bright mark and XPM output they share with the late months are in
tools/cardart/cardlib.py. The XPM files are the sources the build reads and may
be edited by hand afterwards; running this again overwrites such edits.
preview.py checks the files and draws pictures of them.
"""
import os
import sys

sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

from cardlib import TILES_FOLDER, write_months, check_palette
import pine, plum, cherry, clover, iris, peony

MONTHS = {0: pine, 1: plum, 2: cherry, 3: clover, 4: iris, 5: peony}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else TILES_FOLDER
    os.makedirs(out, exist_ok=True)
    problems = check_palette()
    problems += write_months(out, MONTHS)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
