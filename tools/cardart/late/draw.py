#!/usr/bin/env python3
"""Draws the card tiles of months 6 to 11 and the card back as XPM files.

    python3 tools/cardart/late/draw.py [output folder]

The output folder defaults to assets/art/tiles. The XPM files are the sources
the build reads and may be edited by hand afterwards; running this again
overwrites such edits.
"""
import os
import sys

from cardlib import canvas, layer, ribbon, bright, tile, strip, write_xpm, check, check_palette, PIC_W, PIC_H
import art_m06, art_m07, art_m08, art_m09, art_m10, art_m11, art_back

MONTHS = {6: art_m06, 7: art_m07, 8: art_m08, 9: art_m09, 10: art_m10, 11: art_m11}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', '..', 'assets', 'art', 'tiles')
    os.makedirs(out, exist_ok=True)
    problems = check_palette()
    for month, module in MONTHS.items():
        pictures = module.cards()
        assert len(pictures) == 4
        for pic in pictures:
            assert len(pic) == PIC_H and all(len(r) == PIC_W for r in pic)
        name = 'month_%02d' % month
        rows = strip([tile(p) for p in pictures])
        path = os.path.join(out, name + '.xpm')
        write_xpm(path, name, rows)
        problems += check(rows, path)
    rows = strip([tile(art_back.card())])
    path = os.path.join(out, 'back.xpm')
    write_xpm(path, 'back', rows)
    problems += check(rows, path)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
