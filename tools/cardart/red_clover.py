"""July: red bush clover. The boar, the plain red ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon, put

CLUSTER = """
 m
mpm
mmm
 m
"""
LEAF_L = """
gg
 gl
"""
LEAF_R = """
 gg
lg
"""


def spray(pic, x0, y0, reach, length, flowers=(4, 9, 14)):
    """A spray hanging from (x0, y0): the stem arches sideways by reach pixels
    (negative to the left) and droops for length rows, with leaves on
    alternating sides and crimson clusters hanging from some of its nodes and
    its tip."""
    side = 1 if reach >= 0 else -1
    points = []
    for t in range(length + 1):
        u = t / length
        points.append((x0 + round(reach * (1 - (1 - u) ** 2)), y0 + t))
    for x, y in points:
        put(pic, x, y, 'G')
    for t in range(2, length, 2):
        x, y = points[t]
        if (t // 2) % 2:
            layer(pic, LEAF_L, x - 2, y - 1)
        else:
            layer(pic, LEAF_R, x + 1, y - 1)
    for t in list(flowers) + [length]:
        if t <= length:
            x, y = points[t]
            layer(pic, CLUSTER, x - 1 + side * (t != length), y)
    return pic


BOAR = """
    kk k k k k
   kBBkBkBkBkkk
   kBBBBBBBBBBBk
  kBByBBBBBBBBBBk
 kBBBBBBBBBBBBBBk
kbbBBBBBBBBBBBBBk
kbkwBBBBBBBBBBBkk
 k wkbBBBBBBbbk k
    kBkbbbbkBk
   kBk    kBk
  kbk    kbk
  kk     kk
"""


def plain_a():
    pic = canvas()
    spray(pic, 1, 0, 5, 19, flowers=(5, 11, 15))
    spray(pic, 7, 0, 6, 14, flowers=(4, 9))
    spray(pic, 13, 0, 2, 21, flowers=(3, 8, 14, 18))
    return pic


def plain_b():
    pic = canvas()
    spray(pic, 15, 0, -6, 18, flowers=(5, 11, 14))
    spray(pic, 9, 0, -7, 12, flowers=(4, 8))
    spray(pic, 3, 0, -1, 21, flowers=(3, 9, 15, 18))
    spray(pic, 12, 2, -1, 16, flowers=(6, 11))
    return pic


def boar():
    pic = canvas()
    spray(pic, 1, 0, 5, 11, flowers=(5,))
    spray(pic, 15, 0, -5, 10, flowers=(4,))
    spray(pic, 8, 0, 1, 7, flowers=())
    layer(pic, BOAR, 0, 13)
    return pic


def ribbon_card():
    pic = plain_b()
    ribbon(pic, 'r', 'R')
    return pic


def cards():
    return [boar(), ribbon_card(), plain_a(), plain_b()]
