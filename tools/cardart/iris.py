"""May: blue iris. The plank bridge, the plain red ribbon, two plain cards."""
from cardlib import canvas, layer, stroke, plain_red_ribbon

# An iris flower: blue falls with pale standards, a yellow signal.
FLOWER = """
 c   c
 uc cu
  ucu
uuuyuuu
 VuuuV
  VgV
   g
"""

# Sword leaves growing from the bottom.
LEAVES = """
 G     g
 gG   gG
 gG  gG
 gG  gG
 Gg  Gg  g
 Gg gG  gG
 Gg gG  gG
  GggG gG
  GgGgGgG
"""

# The plank bridge from the side: two staggered decks on posts standing in
# the water.
BRIDGE = """
AAAAAAAAAAk
bbBbbBbbbbk
kkkkkkkkkkk
 B    B  AAAAAAAA
 B    B  bbBbbBbb
 B    B  kkkkkkkk
 B    B   B    B
"""
WATER = """
ccccccccccccccccc
cuuccccccuucccccc
ccccccuuccccccuuc
cccccccccccccccwc
cuucccccccuuccccc
ccccwccccccccuucc
"""


def iris(pic, x, y, ground):
    """A flower with its top-left at (x, y) on a stem down to row ground."""
    stroke(pic, [(x + 3, y + 7), (x + 3, ground)], 'g')
    layer(pic, FLOWER, x, y)
    return pic


def plain_a():
    pic = canvas()
    iris(pic, 0, 2, 18)
    iris(pic, 8, 7, 18)
    iris(pic, 3, 11, 18)
    layer(pic, LEAVES, 0, 16)
    layer(pic, LEAVES, 8, 16)
    return pic


def plain_b():
    pic = canvas()
    iris(pic, 9, 3, 18)
    iris(pic, 1, 6, 18)
    iris(pic, 8, 10, 18)
    layer(pic, LEAVES, 6, 16)
    layer(pic, LEAVES, -2, 16)
    return pic


def bridge():
    pic = canvas()
    iris(pic, 1, 0, 12)
    iris(pic, 9, 1, 12)
    layer(pic, WATER, 0, 17)
    layer(pic, BRIDGE, 0, 10)
    layer(pic, LEAVES, -4, 16)
    layer(pic, LEAVES, 10, 16)
    return pic


def ribbon_card():
    # Flowers where the ribbon leaves room: top right and bottom left.
    pic = canvas()
    iris(pic, 10, 1, 18)
    iris(pic, 0, 12, 18)
    iris(pic, 10, 9, 18)
    layer(pic, LEAVES, -3, 16)
    layer(pic, LEAVES, 8, 16)
    plain_red_ribbon(pic)
    return pic


def cards():
    return [bridge(), ribbon_card(), plain_a(), plain_b()]
