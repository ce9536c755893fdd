"""April: black bush clover. The cuckoo, the plain red ribbon, two plain
cards."""
from cardlib import canvas, layer, plain_red_ribbon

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
SPRAY_LONG = """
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
HdkH
 HkdH
  kH
 Hk
 dkH
  kH
  k
  H
"""

# The arching stem along the top from which the sprays hang.
TOP = """
kkk            kk
  kkkk      kkk
     kkkkkkk
"""

# The cuckoo flying to the left, its wing swept up and back.
CUCKOO = """
           kkkk
         kkyyyk
        kyyyYk
  kkk  kyyyYk
 kyyykkyyyyYk
okwkyyyyyyYYkkkk
 kyyyyyyyyyyyYYYk
  kYyyyyyyyYYkkkk
   kkYYyyyYkk
     kkkkkk
"""


def sprays(pic, *placed):
    """placed: (spray, x, y) triples."""
    for art, x, y in placed:
        layer(pic, art, x, y)
    return pic


L, M, S = SPRAY_LONG, SPRAY, SPRAY_SHORT


def plain_a():
    pic = canvas()
    layer(pic, TOP, 0, 0)
    sprays(pic, (L, 0, 1), (S, 4, 2), (M, 7, 3), (S, 10, 2), (L, 13, 1), (S, 4, 13), (S, 10, 15))
    return pic


def plain_b():
    pic = canvas()
    layer(pic, TOP, 0, 0, mirror=True)
    sprays(pic, (M, 0, 1), (L, 4, 2), (S, 8, 3), (M, 10, 2), (S, 13, 1), (S, 1, 15), (M, 9, 11))
    return pic


def cuckoo():
    pic = canvas()
    layer(pic, TOP, 0, 0)
    sprays(pic, (M, 0, 1), (S, 4, 2), (M, 7, 2), (S, 10, 2), (M, 13, 1))
    layer(pic, CUCKOO, 0, 14)
    return pic


def ribbon_card():
    pic = plain_a()
    plain_red_ribbon(pic)
    return pic


def cards():
    return [cuckoo(), ribbon_card(), plain_a(), plain_b()]
