"""The card back: a fine diamond lattice on red inside the usual frame."""
from cardlib import canvas, PIC_W, PIC_H


def card():
    pic = canvas('i')
    for y in range(PIC_H):
        for x in range(PIC_W):
            # lines one pixel wide on both diagonals, a dark dot in each diamond
            u, v = (x + y + 2) % 6, (x - y + 2) % 6
            if u == 0 or v == 0:
                pic[y][x] = 'j'
            elif u == 3 and v == 3:
                pic[y][x] = 't'
    return pic
