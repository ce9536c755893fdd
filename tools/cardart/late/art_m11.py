"""December: rain on the willow. The man under an umbrella (bright), the
swallow, the ribbon in the rain, the lightning."""
from cardlib import canvas, layer, bright, ribbon, put, PIC_W, PIC_H


def rain(pic, phase=0, over=('x',)):
    for y in range(PIC_H):
        for x in range(PIC_W):
            if (x + y // 2 + phase) % 5 == 0 and y % 2 == 0 and pic[y][x] in over:
                pic[y][x] = 'a'
    return pic


def willow(pic, starts):
    for x0, length in starts:
        for y in range(length):
            x = x0 + (y // 6)
            put(pic, x, y, 'G' if y % 3 else 'g')
    return pic


MAN = """
    kkkkk
  kkrrrrrkk
 krrrrrrrrrk
krrrrrrrrrrrk
kkkkkkBkkkkkk
      B
     kqk
    kyykk
   kyyuyyk
   kyuuuyk
   kyuuuyk
   kyyuyyk
   kyyyyyk
    kk kk
"""

FROG = """
 ll
lkll
llll
l ll
"""

SWALLOW = """
kk
 kkk
  knkk      k
  krwnkk  kk
   kwwnnkkk
    kwwnkk
     kknk
       kk
"""


def man():
    pic = canvas('x')
    willow(pic, [(12, 20), (15, 24)])
    rain(pic)
    layer(pic, MAN, 1, 6)
    layer(pic, FROG, 12, 20)
    bright(pic)
    return pic


def swallow():
    pic = canvas('x')
    willow(pic, [(1, 22), (4, 16), (13, 24)])
    rain(pic, 2)
    layer(pic, SWALLOW, 2, 6)
    return pic


def ribbon_card():
    pic = canvas('x')
    willow(pic, [(9, 20), (13, 24), (16, 18)])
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
                put(pic, x, y, 'f' if (x * 3 + y) % 4 else 'd')
    layer(pic, BOLT, 2, 5)
    layer(pic, BOLT, 10, 4)
    layer(pic, BOLT, 6, 14)
    rain(pic, 3)
    return pic


def cards():
    return [man(), swallow(), ribbon_card(), lightning()]
