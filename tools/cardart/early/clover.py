"""April: black bush clover. The cuckoo, the plain red ribbon, two plain
cards."""
from tiles import canvas, layer, line, plain_red_ribbon

# A spray hanging from the top: black stem, alternate soft black leaves with
# a grey gleam, tapering to the tip.
SPRAY = """
  k
 Hk
HdkH
 HkdH
  kH
 Hk
HdkH
 HkdH
  kH
 Hk
 dkH
  kH
  k
  H
"""
SPRAY_SHORT = """
  k
 Hk
HdkH
 HkdH
  kH
 Hk
 dkH
  k
  H
"""

# The arching stem along the top from which the sprays hang.
TOP = """
kkk            kk
  kkkk      kkk
     kkkkkkk
"""

# The cuckoo flying to the left, wings raised, tail out behind.
CUCKOO = """
   kk        kk
   kyk      kyyk
    kyk    kyyYk
    kyyk  kyyYk
  kkkyyykkyyYk
 kyykyyyyyyYk
ookwyyyyyyYYkk
 kyyyyyyyyyyYYk
  kkyyyyyyyYkkkk
    kkkkkkkk
"""


def sprays(pic, long, short):
    for x, y in long:
        layer(pic, SPRAY, x, y)
    for x, y in short:
        layer(pic, SPRAY_SHORT, x, y)
    return pic


def plain_a():
    pic = canvas()
    layer(pic, TOP, 0, 0)
    sprays(pic, [(0, 1), (7, 2), (13, 1), (3, 10), (10, 11)], [(4, 2), (10, 2)])
    return pic


def plain_b():
    pic = canvas()
    layer(pic, TOP, 0, 0, mirror=True)
    sprays(pic, [(1, 1), (9, 2), (5, 9), (12, 10)], [(5, 2), (13, 1), (0, 13)])
    return pic


def cuckoo():
    pic = canvas()
    layer(pic, TOP, 0, 0)
    sprays(pic, [(0, 1), (13, 1), (7, 2)], [(4, 2), (10, 2)])
    layer(pic, CUCKOO, 0, 13)
    return pic


def ribbon_card():
    pic = plain_a()
    plain_red_ribbon(pic)
    return pic


def cards():
    return [cuckoo(), ribbon_card(), plain_a(), plain_b()]
