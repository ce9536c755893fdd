"""August: the black hill with pampas grass under a red sky. The full moon
(bright), the flying geese, two plain cards. The sky is a deeper red than the
frame, so that the frame, the bright mark's disc and the moon stand out on
it."""
from cardlib import canvas, layer, bright, put, PIC_W, PIC_H


def sky():
    """The red sky: darker than the frame and edged inside it with the frame's
    own dark outline colour, so that the card does not read as one red slab
    (the hill covers the band at the foot)."""
    pic = canvas('s')
    for x in range(PIC_W):
        put(pic, x, 0, 'O')
    for y in range(PIC_H):
        put(pic, 0, y, 'O')
        put(pic, PIC_W - 1, y, 'O')
    return pic


# Height of the hill's ridge (first black row) per column.
DOME = [12, 11, 10, 9, 9, 8, 8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 12]
LOW = [17, 16, 16, 15, 15, 15, 14, 14, 14, 14, 14, 14, 15, 15, 15, 16, 16]
SLOPE = [10, 10, 11, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17]


def hill(pic, ridge):
    """The black hill below the ridge, a fringe of grass blades along its top
    and a few blades catching the light on the slope."""
    for x in range(PIC_W):
        for y in range(ridge[x], PIC_H):
            put(pic, x, y, 'h')
        if x % 2 == 0:
            tall = 2 + (x // 2) % 2
            for k in range(1, tall + 1):
                put(pic, x, ridge[x] - k, 'f')
            put(pic, x + (1 if x % 4 == 0 else -1), ridge[x] - tall - 1, 'e')
        else:
            put(pic, x, ridge[x] - 1, 'f')
            put(pic, x, ridge[x] + 2, 'f')
    for x in range(1, PIC_W - 1, 4):
        for k in range(3):
            put(pic, x + k, ridge[x] + 6 + k, 'd')
    return pic


MOON = """
   zzzzz
  zwwwwwz
 zwwwwwwwz
zwwwwwwwwwz
zwwwwwwwwwz
zwwwwwwwwwz
zwwwwwwwwwz
zwwwwwwwwwz
 zwwwwwwwz
  zwwwwwz
   zzzzz
"""

# A goose flying left, one wing raised behind its neck.
GOOSE = """
      kk
     kk
    kkk
kk kkkkk
 kkkkkk
"""

def moon():
    pic = sky()
    layer(pic, MOON, 5, 1)
    hill(pic, LOW)
    bright(pic)
    return pic


def geese():
    pic = sky()
    layer(pic, GOOSE, 1, 0)
    layer(pic, GOOSE, 9, 3)
    layer(pic, GOOSE, 1, 7)
    hill(pic, [y + 1 for y in LOW])
    return pic


def plain_a():
    return hill(sky(), DOME)


def plain_b():
    return hill(sky(), SLOPE)


def cards():
    return [moon(), geese(), plain_a(), plain_b()]
