"""September: chrysanthemum. The sake cup, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon

FLOWER = """
 Y y Y
YyyyyyY
 yyoyy
yyoooyy
 yyoyy
YyyyyyY
 Y y Y
"""

SMALL = """
 yYy
yyoyy
Yooo Y
yyoyy
 yYy
"""

LEAVES = """
  G    G
 GgG  GgG
GggG GggGG
 GgGGGgG
  GgGgG
   GGG
    G
    G
    G
"""

CUP = """
  kkkkkkkkkkk
 kYrrrrrrrrrYk
kYrrrryyyrrrrYk
kYrrrrryrrrrrYk
kYrrryyyyyrrrYk
 kYrrrryrrrrYk
  kYYrrrrrYYk
   kkYYYYYkk
     kbbbk
    kkkkkkk
"""


def plain_a():
    pic = canvas()
    layer(pic, LEAVES, 0, 14)
    layer(pic, LEAVES, 7, 12)
    layer(pic, FLOWER, 5, 6)
    layer(pic, SMALL, 0, 10)
    layer(pic, SMALL, 11, 2)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, LEAVES, 3, 15)
    layer(pic, LEAVES, 8, 16)
    layer(pic, FLOWER, 1, 3)
    layer(pic, FLOWER, 9, 9)
    layer(pic, SMALL, 2, 12)
    return pic


def sake_cup():
    pic = canvas()
    layer(pic, LEAVES, 0, 16)
    layer(pic, LEAVES, 8, 16)
    layer(pic, CUP, 1, 2)
    layer(pic, SMALL, 0, 14)
    layer(pic, FLOWER, 9, 13)
    return pic


def ribbon_card():
    pic = plain_a()
    ribbon(pic, 'u', 'n')
    return pic


def cards():
    return [sake_cup(), ribbon_card(), plain_a(), plain_b()]
