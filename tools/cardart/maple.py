"""October: maple. The deer, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon, line

LEAF = """
r r r
rrrrr
 rrr
rrrrr
  B
"""
LEAF_O = LEAF.replace('r', 'o')

DEER = """
B  B
BB B B
 BBBB
  kbbk
 kbbbbk
kwbbbkk
 kkbbk
   kbbk
    kbbkkkkkkkk
    kbbbbbbbbbbk
    kbbwbbwbbwbkk
    kbbbbwbbwbbbk
     kbbbbbbbbbk
     kbk kk kbk
     kbk  kk kbk
     kk   k   kk
"""


def branch(pic, paths, leaves):
    """Leaves first, then their twigs and the branches behind them.

    leaves: (x, y, red or orange, the branch point its twig runs to)."""
    for x, y, orange, _ in leaves:
        layer(pic, LEAF_O if orange else LEAF, x, y)
    for x, y, _, attach in leaves:
        line(pic, [(x + 2, y + 4), attach], 'B', onto='.')
    for path in paths:
        line(pic, path, 'B', onto='.')
    return pic


def plain_a():
    return branch(canvas(),
                  [[(0, 2), (6, 6), (11, 8), (16, 9)], [(0, 17), (8, 15), (16, 17)]],
                  [(0, 5, False, (3, 4)), (4, 0, True, (6, 6)), (9, 2, False, (11, 8)),
                   (13, 3, True, (15, 9)), (5, 8, True, (7, 7)), (11, 10, False, (12, 9)),
                   (1, 11, False, (3, 16)), (8, 9, False, (8, 15)), (12, 13, True, (14, 16)),
                   (3, 17, True, (5, 16)), (10, 18, False, (10, 16))])


def plain_b():
    return branch(canvas(),
                  [[(16, 1), (10, 5), (5, 11), (0, 13)], [(10, 5), (13, 12), (16, 16)]],
                  [(11, 0, True, (12, 4)), (5, 1, False, (9, 6)), (0, 5, True, (4, 11)),
                   (7, 8, False, (8, 8)), (12, 7, False, (12, 9)), (2, 12, False, (3, 12)),
                   (9, 13, True, (13, 12)), (13, 14, False, (16, 16)), (4, 18, True, (6, 19)),
                   (10, 19, False, (9, 18))])


def deer():
    pic = branch(canvas(),
                 [[(16, 0), (10, 3), (5, 2)]],
                 [(5, 0, True, (7, 2)), (11, 0, False, (12, 2)), (12, 4, True, (13, 2)),
                  (1, 20, True, (3, 24)), (12, 20, False, (14, 24))])
    layer(pic, DEER, 0, 8)
    return pic


def ribbon_card():
    return ribbon(plain_b(), 'u', 'n')


def cards():
    return [deer(), ribbon_card(), plain_a(), plain_b()]
