"""November: paulownia. The phoenix (bright) and three plain cards."""
from cardlib import canvas, layer, bright

LEAF = """
   hh   hh
  hhhh hhhh
 hhhhhhhhhhh
hhhhhdhhhhhh
hhhhhdhhhhhh
 hhhhdhhhhh
  hhhdhhhh
   hhdhhh
     d
"""

SPIKE = """
  v
 vpv
 vvv
vpvpv
 vvv
vvpvv
 vvv
  G
  G
"""

PHOENIX = """
            rr
           krrk
          kryrk
          kyyyo
         kgyk
        kggk
      kkgggk
    kkyyggggk
   kyyrrgggggk
  kyrryyrgggggk
 kgggyyrryggggk
kgg  kuuyyrrgk
gg  kuuvvyyrk
g  kuuvv  yyr
  kuvv     yr
 kuv        y
 uv
"""


def plain_a():
    pic = canvas()
    layer(pic, SPIKE, 2, 1)
    layer(pic, SPIKE, 7, 0)
    layer(pic, SPIKE, 12, 2)
    layer(pic, LEAF, 0, 10)
    layer(pic, LEAF, 6, 15)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, SPIKE, 6, 1)
    layer(pic, LEAF, 5, 9)
    layer(pic, LEAF, 0, 15)
    layer(pic, LEAF, 8, 16)
    return pic


def plain_c():
    pic = canvas('y')
    layer(pic, SPIKE, 1, 2)
    layer(pic, SPIKE, 11, 1)
    layer(pic, LEAF, 3, 12)
    return pic


def phoenix():
    pic = canvas()
    layer(pic, PHOENIX, 0, 2)
    layer(pic, LEAF, 6, 17)
    bright(pic)
    return pic


def cards():
    return [phoenix(), plain_c(), plain_a(), plain_b()]
