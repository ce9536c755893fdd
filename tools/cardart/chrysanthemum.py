"""September: chrysanthemum. The sake cup, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon

# Full flowers: petals radiating from a small heart, split by darker lines.
FLOWER = """
 YyYyY
YyyYyyY
yYyyyYy
yyyoyyy
yYyyyYy
YyyYyyY
 YyYyY
"""
SMALL = """
 yYy
yYyYy
yyoyy
yYyYy
 yYy
"""
RED = {'y': 'o', 'Y': 'r'}

# Lobed leaves around a stalk.
LEAVES = """
GG     GG
GgG   GgG
 GgG GgG
  GgGgG
GG GgG GG
GgGGgGGgG
 GggGggG
   GgG
    G
    G
    G
"""

# The red sake cup with a gold rim and foot; the character for long life on
# it is drawn large enough to read as a character at the size of the screen.
CUP = """
 kkkkkkkkkkkkkkk
kYYYYYYYYYYYYYYYk
kYrrrrrrrrrrrrrYk
kYrrrryyyyyrrrrYk
 kYrrrrryrrrrrYk
 kYrryyyyyyyrrYk
  kYrryryryrrYk
   kYryyyyyrYk
    kYYYYYYYk
     kkbbbkk
      kbbbk
    kkkkkkkkk
"""


def recoloured(art, mapping):
    return ''.join(mapping.get(c, c) for c in art)


def plain_a():
    pic = canvas()
    layer(pic, LEAVES, 0, 14)
    layer(pic, LEAVES, 7, 13)
    layer(pic, FLOWER, 5, 7)
    layer(pic, SMALL, 0, 11)
    layer(pic, recoloured(SMALL, RED), 11, 8)
    layer(pic, SMALL, 9, 1)
    layer(pic, recoloured(SMALL, RED), 2, 2)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, LEAVES, 2, 14)
    layer(pic, LEAVES, 8, 15)
    layer(pic, FLOWER, 1, 2)
    layer(pic, recoloured(FLOWER, RED), 9, 8)
    layer(pic, SMALL, 10, 1)
    layer(pic, SMALL, 2, 11)
    return pic


def sake_cup():
    pic = canvas()
    layer(pic, LEAVES, 0, 16)
    layer(pic, LEAVES, 8, 16)
    layer(pic, CUP, 0, 0)
    layer(pic, SMALL, 1, 14)
    layer(pic, recoloured(FLOWER, RED), 9, 13)
    return pic


def ribbon_card():
    # The ribbon hides the middle of the card, so the plant stands where it
    # leaves room: two whole yellow flowers above their leaves on the right, a
    # smaller one and leaves low on the left, and no red flower, which would
    # read as the maple's leaves beside the same blue ribbon.
    pic = canvas()
    layer(pic, LEAVES, 9, 15)
    layer(pic, LEAVES, -2, 17)
    layer(pic, FLOWER, 10, 1)
    layer(pic, FLOWER, 10, 9)
    layer(pic, SMALL, 0, 13)
    return ribbon(pic, 'u', 'n')


def cards():
    return [sake_cup(), ribbon_card(), plain_a(), plain_b()]
