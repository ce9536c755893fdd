"""November: paulownia. The phoenix (bright) and three plain cards."""
from cardlib import canvas, layer, bright

# A broad paulownia leaf, black with dark green veins, pointing up.
LEAF = """
    hhh
  hhhhhhh
 hhhhGhhhh
hhhhhGhhhhh
hhhGhGhGhhh
hhhhGGGhhhh
hhhhhGhhhhh
 hhhhGhhhh
  hhh hhh
     G
     G
"""

# The smaller side leaf of the crest, leaning outwards.
SIDE_LEAF = """
 hh
hhhh
hhhhh
hhGhhh
 hhGhhh
  hhGhh
   hhGh
     G
"""

# An upright flower cluster on its stalk; the crest's middle one is taller.
SPIKE = """
 v
vpv
vvv
pvp
vvv
vpv
 G
 G
"""
TALL_SPIKE = """
 v
vpv
vvv
pvp
vvv
vpv
vvv
pvp
 G
 G
"""

# The phoenix over the paulownia, kept to a few colours so that it reads at
# the size of the screen: a red crest and a yellow head turned to the right,
# one wing raised behind it in green and yellow, the other spread to the left
# in bands of yellow, green and blue with its feathers apart, a red body and a
# tail of red and blue plumes falling to the right. It keeps to the top of the
# card, so the paulownia below shows a whole leaf and a flower stalk.
PHOENIX = """
       g g  r r
       gggg krkr
        gygkyyyk
        gyykykoo
         gykyyk
         gyyyyk
         gyrrrk
  yyyyy kgrrrk
 yggggyykrrrrk
guuuugggyrrrrk
 uuuuuuukrrrk
  u u u krrrrk
         kuurrk
          kuurrk
           kuuyk
            kyk
             k
"""


def crest(pic, x0, y0):
    """Three flower stalks over three leaves, as on the family crest."""
    layer(pic, SPIKE, x0 + 1, y0 + 2)
    layer(pic, TALL_SPIKE, x0 + 6, y0)
    layer(pic, SPIKE, x0 + 11, y0 + 2)
    layer(pic, SIDE_LEAF, x0, y0 + 10)
    layer(pic, SIDE_LEAF, x0 + 9, y0 + 10, mirror=True)
    layer(pic, LEAF, x0 + 2, y0 + 9)
    return pic


def plain_a():
    pic = canvas()
    crest(pic, 1, 2)
    return pic


def plain_b():
    pic = canvas()
    layer(pic, TALL_SPIKE, 1, 1)
    layer(pic, LEAF, 6, 2)
    layer(pic, SPIKE, 13, 15)
    layer(pic, LEAF, 0, 13)
    return pic


def plain_c():
    pic = canvas('y')
    crest(pic, 1, 4)
    return pic


def phoenix():
    pic = canvas()
    layer(pic, LEAF, 0, 14)
    layer(pic, SPIKE, 13, 17)
    layer(pic, PHOENIX, 0, 0)
    bright(pic)
    return pic


def cards():
    return [phoenix(), plain_c(), plain_a(), plain_b()]
