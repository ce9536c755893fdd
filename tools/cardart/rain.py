"""December: rain on the willow. The man under an umbrella (bright), the
swallow, the ribbon in the rain, the lightning."""
from cardlib import canvas, layer, bright, ribbon, put, PIC_W, PIC_H

GROUND = 'd'


def rain(pic, phase=0, over=(GROUND,)):
    """Slanting streaks, drawn only on the bare ground."""
    for y in range(PIC_H):
        for x in range(PIC_W):
            if (x + y + phase) % 6 == 0 and (y + (x + y + phase) // 6) % 3 != 2 and pic[y][x] in over:
                pic[y][x] = 'a'
    return pic


def willow(pic, strands):
    """Hanging willow strands: (top column, length, drift every n rows)."""
    for x0, length, drift in strands:
        for y in range(length):
            x = x0 - y // drift
            put(pic, x, y, 'G')
            if y % 3 == 1:
                put(pic, x - 1, y, 'g')
            elif y % 3 == 2:
                put(pic, x + 1, y, 'g')
    return pic


MAN = """
     kkkkk
   kkrrrrrkk
  krrrrrrrrrk
 krrRrrrrrRrrk
krRrrrrrrrrRrk
kkkkkkkBkkkkkk
    kkk B
   kkkkkB
   kqqqkB
   kqkqkB
    kqqkqk
   kooookk
  kooyoyok
  kouuuuuk
  koyooyok
 kooyooyok
 kooooooook
  kk    kk
"""

# The frog by the stream, sitting and facing out, big enough to read at the
# size of the screen: white eyes on top, a green body with a pale belly, the
# legs folded out to both sides.
FROG = """
ww   ww
wkGlGkw
GlllllG
GlzzzlG
lGlllGl
llGGGll
"""

SWALLOW = """
       kuk
      krrrk
  nnnnuwwwunnnn
 nuuuunwwwnuuuun
nuu   nwwwn   uun
nu     nwn     un
n      nun      n
       nun
      nn nn
     nn   nn
    n       n
"""


def man():
    pic = canvas(GROUND)
    willow(pic, [(15, 25, 8), (17, 22, 7)])
    rain(pic)
    layer(pic, MAN, 0, 6)
    layer(pic, FROG, 10, 18)
    bright(pic)
    return pic


def swallow():
    pic = canvas(GROUND)
    willow(pic, [(4, 25, 9), (10, 18, 8), (17, 25, 8)])
    rain(pic, 2)
    layer(pic, SWALLOW, 0, 6)
    return pic


def ribbon_card():
    pic = canvas(GROUND)
    willow(pic, [(12, 21, 9), (16, 25, 8), (18, 17, 7)])
    rain(pic, 1)
    ribbon(pic, 'r', 'R')
    return pic


BOLT = """
  zyz
 zyz
zyyz
 zyyz
  zyz
 zyz
zyz
yz
"""


def lightning():
    pic = canvas('x')
    for y in range(5):
        for x in range(PIC_W):
            if y < 3 or (x + y) % 3:
                put(pic, x, y, 'f' if (x * 3 + y) % 4 else 'h')
    layer(pic, BOLT, 2, 5)
    layer(pic, BOLT, 10, 4)
    layer(pic, BOLT, 6, 14)
    rain(pic, 3, over=('x',))
    return pic


def cards():
    return [man(), swallow(), ribbon_card(), lightning()]
