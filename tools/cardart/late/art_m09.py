"""October: maple. The deer, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon

LEAF = """
r r r
rrrrr
 rrr
rrrrr
  B
"""

LEAF_O = """
o o o
ooooo
 ooo
ooooo
  B
"""

BRANCH = """
BBB
   BB
     BBB  BB
        BB
"""

DEER = """
 B B
BkBkB
 kbbk
kwbbbk
 kkbbk
    kbk
    kbbkkkkkkk
    kbbbbbbbbbbk
    kbwbbwbbwbk
     kbbbbbbbbk
     kbk   kbk
     kbk   kbk
     kk    kk
"""


def plain_a():
    pic = canvas()
    layer(pic, BRANCH, 0, 2)
    layer(pic, BRANCH, 3, 12)
    for x, y, leaf in ((1, 0, LEAF), (7, 1, LEAF_O), (12, 3, LEAF), (2, 6, LEAF_O), (9, 7, LEAF),
                       (4, 11, LEAF), (11, 12, LEAF_O), (0, 16, LEAF), (7, 16, LEAF_O), (12, 18, LEAF)):
        layer(pic, leaf, x, y)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, BRANCH, 2, 5)
    for x, y, leaf in ((0, 1, LEAF_O), (6, 0, LEAF), (11, 2, LEAF_O), (4, 6, LEAF), (10, 8, LEAF),
                       (1, 11, LEAF), (8, 13, LEAF_O), (3, 18, LEAF_O), (11, 19, LEAF)):
        layer(pic, leaf, x, y)
    return pic


def deer():
    pic = canvas()
    for x, y, leaf in ((0, 0, LEAF), (6, 0, LEAF_O), (12, 1, LEAF), (9, 5, LEAF_O)):
        layer(pic, leaf, x, y)
    layer(pic, DEER, 0, 10)
    return pic


def ribbon_card():
    pic = plain_b()
    ribbon(pic, 'u', 'n')
    return pic


def cards():
    return [deer(), ribbon_card(), plain_a(), plain_b()]
