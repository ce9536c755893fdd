"""February: plum blossom. The bush warbler, the red poetry ribbon, two plain
cards."""
from cardlib import canvas, layer, stroke, red_poetry_ribbon

# Round five-petal blossoms, red with pink petal edges and a yellow heart, on
# a dark branch: round and edged in pink where the maple leaves of October are
# pointed and red, orange or yellow.
BLOSSOM = """
 prp
prrrp
rryrr
prrrp
 prp
"""
BLOSSOM_SMALL = """
 pr
pryr
rrrp
 rp
"""
BUD = "r"

# Olive-green bush warbler perched, facing left.
WARBLER = """
   GGG
  GgggG
 ykgggGG
yyGgggGGG
  lllgGGGG
  lllggGGGG
   llgg  GGG
    kk     G
"""


def branch(pic, points, width=2):
    stroke(pic, points, 'T', width)
    return pic


def flowers(pic, big, small, buds=()):
    for x, y in big:
        layer(pic, BLOSSOM, x, y)
    for x, y in small:
        layer(pic, BLOSSOM_SMALL, x, y)
    for x, y in buds:
        layer(pic, BUD, x, y)
    return pic


def plain_a():
    pic = canvas()
    branch(pic, [(0, 24), (5, 17), (9, 10), (15, 2)])
    branch(pic, [(6, 15), (14, 14), (16, 12)], 1)
    branch(pic, [(9, 10), (4, 5), (3, 1)], 1)
    flowers(pic, [(7, 7), (1, 16), (12, 10), (10, 0)], [(2, 3), (14, 5), (6, 12)], [(4, 1), (16, 11), (0, 21)])
    return pic


def plain_b():
    pic = canvas()
    branch(pic, [(16, 23), (11, 17), (7, 12), (1, 8)])
    branch(pic, [(9, 14), (6, 19), (3, 24)], 1)
    branch(pic, [(7, 12), (9, 5), (13, 1)], 1)
    flowers(pic, [(2, 5), (8, 2), (11, 14), (3, 18)], [(7, 9), (13, 19), (0, 11)], [(12, 1), (5, 22), (15, 16)])
    return pic


def warbler():
    pic = canvas()
    branch(pic, [(0, 19), (6, 17), (12, 15), (16, 15)])
    branch(pic, [(8, 16), (12, 21), (13, 24)], 1)
    branch(pic, [(3, 18), (2, 23)], 1)
    flowers(pic, [(1, 1), (11, 2), (12, 17)], [(6, 4), (1, 21), (15, 8)], [(4, 7), (9, 0), (7, 21)])
    layer(pic, WARBLER, 3, 9)
    return pic


def ribbon_card():
    pic = plain_b()
    red_poetry_ribbon(pic)
    return pic


def cards():
    return [warbler(), ribbon_card(), plain_a(), plain_b()]
