"""January: pine. The crane under the red sun (bright), the red poetry ribbon,
two plain cards."""
from cardlib import canvas, layer, disc, stroke, bright, red_poetry_ribbon

# Flat layered needle clumps, dark green with lighter needles.
CLUMP = """
  kGGGGk
 kGgGgGGk
kGgGgGgGGk
 kkkkkkkk
"""
CLUMP_SMALL = """
 kGGGk
kGgGgGk
 kkkkk
"""

# A low grassy bank at the foot of the tree on the plain cards.
BANK = """
     lglgl
  lglgGgGglgl
lgGgGGGGGGGGgGgl
"""

# Standing crane facing left: red crown, black neck, white body, black tail.
CRANE = """
    rr
  kkkk
eekkk
    kk
    kk
     kk
    ekkwe
   ewwwwwe
  ewwwwwwwwkk
  ewwwwwwwwkkk
  eWwwwwwwkkkk
   eWWwwwwkkk
    eeWWWkk
       e e
       e e
       e  e
      ee  ee
"""


def trunk(pic, points):
    stroke(pic, points, 'B', 2)
    return pic


def plain_a():
    pic = canvas()
    trunk(pic, [(4, 24), (5, 18), (8, 12), (9, 6), (8, 2)])
    stroke(pic, [(8, 12), (3, 9)], 'B')
    stroke(pic, [(9, 8), (13, 6)], 'B')
    layer(pic, CLUMP, 4, 0)
    layer(pic, CLUMP, 0, 7)
    layer(pic, CLUMP, 8, 5)
    layer(pic, CLUMP_SMALL, 9, 12)
    layer(pic, CLUMP, 1, 14)
    layer(pic, BANK, 0, 22)
    return pic


def plain_b():
    pic = canvas()
    trunk(pic, [(11, 24), (10, 17), (7, 11), (6, 4)])
    stroke(pic, [(8, 13), (13, 10)], 'B')
    layer(pic, CLUMP, 1, 1)
    layer(pic, CLUMP_SMALL, 9, 3)
    layer(pic, CLUMP, 7, 8)
    layer(pic, CLUMP, 0, 11)
    layer(pic, CLUMP_SMALL, 10, 15)
    layer(pic, BANK, 1, 22, mirror=True)
    return pic


def crane():
    pic = canvas()
    disc(pic, 11, 6, 5.6, 'r')
    trunk(pic, [(0, 21), (3, 19), (5, 20)])
    layer(pic, CLUMP, 0, 17)
    layer(pic, CLUMP, 8, 21)
    layer(pic, CRANE, 2, 7)
    bright(pic)
    return pic


def ribbon_card():
    pic = plain_b()
    red_poetry_ribbon(pic)
    return pic


def cards():
    return [crane(), ribbon_card(), plain_a(), plain_b()]
