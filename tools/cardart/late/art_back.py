"""The card back: a fine diamond lattice on red inside the usual frame."""
from cardlib import canvas, PIC_W, PIC_H


def card():
    pic = canvas('i')
    for y in range(PIC_H):
        for x in range(PIC_W):
            if (x + y) % 4 == 0 or (x - y) % 4 == 0:
                pic[y][x] = 'j'
            elif (x + y) % 4 == 2 and (x - y) % 4 == 2:
                pic[y][x] = 't'
    return pic
