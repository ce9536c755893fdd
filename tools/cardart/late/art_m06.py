"""July: red bush clover. The boar, the plain red ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon

# A drooping spray: dark stem, small leaves, crimson flower clusters.
SPRAY = """
G
Gg  gg
 Ggg
 Gg   m
gG   mpm
 G  Gmm
  GG  m
 g G
gg G mm
   GGmpm
  g G m
 gg Gm
   mmm
   mpm
    m
"""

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
    layer(pic, SPRAY, 0, 0)
    layer(pic, SPRAY, 6, 2)
    layer(pic, SPRAY, 10, 0, mirror=True)
    layer(pic, SPRAY, 2, 10)
    layer(pic, SPRAY, 9, 10, mirror=True)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, SPRAY, 1, 0)
    layer(pic, SPRAY, 9, 0, mirror=True)
    layer(pic, SPRAY, 5, 9)
    layer(pic, SPRAY, 0, 11, mirror=True)
    return pic


def boar():
    pic = canvas()
    layer(pic, SPRAY, 0, 0)
    layer(pic, SPRAY, 9, 0, mirror=True)
    layer(pic, BOAR, 0, 14)
    return pic


def ribbon_card():
    pic = plain_b()
    ribbon(pic, 'r', 'R')
    return pic


def cards():
    return [boar(), ribbon_card(), plain_a(), plain_b()]
