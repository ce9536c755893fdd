"""March: cherry blossom. The curtain (bright), the red poetry ribbon, two plain
cards."""
from cardlib import canvas, layer, stroke, bright, red_poetry_ribbon

# A cluster of blossoms: pale pink, pink edges, red hearts.
CLUSTER = """
  pqqp qqp
 pqqqqpqqqp
pqqrqqqqrqqp
pqqqqpqqqqqp
 pqqqpqqrqp
  ppqqqqpp
    pppp
"""
CLUSTER_SMALL = """
 pqqp
pqrqqp
pqqqrp
 pppp
"""

# The curtain: a black rod, a purple valance with pale dots, red cloth with
# dark edges, folds and a white crest, hanging clear of the ground.
CURTAIN = """
kkkkkkkkkkkkkkkkk
vvvvvvvvvvvvvvvvv
vqvvvqvvvqvvvqvvv
vvvvvvvvvvvvvvvvv
RrrPrrrrrrrrrPrrR
RrrPrrrwwwrrrPrrR
RrrPrrwrqrwrrPrrR
RrrPrrwqqqwrrPrrR
RrrPrrwrqrwrrPrrR
RrrPrrrwwwrrrPrrR
RrPrrrrrrrrrrrPrR
RrPrrPrrrrrPrrPrR
RRPRRPRRRRRPRRPRR
"""


def branch(pic, points, width=2):
    stroke(pic, points, 'T', width)
    return pic


def plain_a():
    pic = canvas()
    branch(pic, [(0, 22), (6, 15), (12, 8), (16, 5)])
    branch(pic, [(6, 15), (10, 20), (16, 22)], 1)
    layer(pic, CLUSTER, 5, 0)
    layer(pic, CLUSTER, 0, 9)
    layer(pic, CLUSTER_SMALL, 12, 9)
    layer(pic, CLUSTER, 5, 17)
    return pic


def plain_b():
    pic = canvas()
    branch(pic, [(16, 20), (10, 14), (5, 8), (0, 5)])
    branch(pic, [(9, 13), (6, 20), (3, 24)], 1)
    layer(pic, CLUSTER, 0, 0)
    layer(pic, CLUSTER_SMALL, 12, 3)
    layer(pic, CLUSTER, 6, 8)
    layer(pic, CLUSTER_SMALL, 0, 14)
    layer(pic, CLUSTER, 4, 18)
    return pic


def curtain():
    pic = canvas()
    branch(pic, [(4, 8), (10, 4), (16, 3)])
    layer(pic, CLUSTER, 6, 0)
    layer(pic, CLUSTER_SMALL, 1, 5)
    layer(pic, CURTAIN, 0, 10)
    bright(pic)
    return pic


def ribbon_card():
    pic = plain_b()
    red_poetry_ribbon(pic)
    return pic


def cards():
    return [curtain(), ribbon_card(), plain_a(), plain_b()]
