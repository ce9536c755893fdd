"""June: red peony. The butterflies, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, blue_ribbon

PEONY = """
  PrrKrP
 PrKKrrrP
PrrrKrrrrP
PrKrrPrKrP
PrrPrrPrrP
 PPrrrrPP
  PPPPPP
"""
BUD = """
 PK
PrrP
 PP
"""
LEAF = """
  GG
 GgGG
GgGgGG
 GGgG
   GG
"""

# A butterfly seen from above: violet wings with pale blue, yellow hind wings.
BUTTERFLY = """
vv     vv
vcvv vvcv
vccvkvccv
 vvvkvvv
  yvkvy
 yyv vyy
  y   y
"""


def peony_plant(pic, x, y, mirror=False):
    layer(pic, LEAF, x - 2, y + 6)
    layer(pic, LEAF, x + 6, y + 5, mirror=True)
    layer(pic, LEAF, x + 2, y + 8)
    layer(pic, PEONY, x, y)
    return pic


def plain_a():
    pic = canvas()
    peony_plant(pic, 3, 2)
    peony_plant(pic, 6, 13)
    layer(pic, BUD, 0, 12)
    layer(pic, LEAF, 12, 1)
    layer(pic, LEAF, 0, 19)
    return pic


def plain_b():
    pic = canvas()
    peony_plant(pic, 7, 4)
    peony_plant(pic, 1, 14)
    layer(pic, BUD, 13, 16)
    layer(pic, LEAF, 0, 2)
    layer(pic, LEAF, 12, 20)
    return pic


def butterflies():
    pic = canvas()
    peony_plant(pic, 4, 13)
    layer(pic, BUD, 13, 12)
    layer(pic, LEAF, 0, 20)
    layer(pic, BUTTERFLY, 0, 1)
    layer(pic, BUTTERFLY, 8, 6)
    return pic


def ribbon_card():
    # Flowers where the ribbon leaves room: top right and bottom left.
    pic = canvas()
    peony_plant(pic, 7, 2)
    peony_plant(pic, 1, 14)
    layer(pic, BUD, 13, 16)
    layer(pic, LEAF, 12, 20)
    blue_ribbon(pic)
    return pic


def cards():
    return [butterflies(), ribbon_card(), plain_a(), plain_b()]
