"""October: maple. The deer, the blue ribbon, two plain cards."""
from cardlib import canvas, layer, ribbon, stroke

# Maple leaves are pointed stars of five lobes on a thin brown stalk, in red,
# orange and yellow, so that they never read as the round plum blossoms of
# February. SMALL is the same leaf in five pixels.
LEAF = """
   r
r  r  r
rr r rr
 rrrrr
rrrrrrr
  rBr
   B
"""
SMALL = """
  r
r r r
rrrrr
 rrr
  B
"""
COLOURS = {'r': {}, 'o': {'r': 'o'}, 'y': {'r': 'y'}}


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
    """Leaves first, then their stalks and the branches behind them.

    leaves: (x, y, colour r, o or y, small, the branch point its stalk runs
    to from the foot of the leaf)."""
    for x, y, colour, small, _ in leaves:
        layer(pic, SMALL if small else LEAF, x, y, recolour=COLOURS[colour])
    for x, y, _, small, attach in leaves:
        foot = (x + 2, y + 4) if small else (x + 3, y + 6)
        stroke(pic, [foot, attach], 'B', onto='.')
    for path in paths:
        stroke(pic, path, 'B', onto='.')
    return pic


def plain_a():
    return branch(canvas(),
                  [[(0, 10), (6, 11), (11, 10), (16, 12)], [(0, 22), (8, 20), (16, 21)]],
                  [(0, 1, 'r', False, (3, 10)), (9, 0, 'o', False, (11, 10)),
                   (6, 6, 'y', True, (8, 11)), (1, 12, 'o', False, (4, 21)),
                   (10, 12, 'r', False, (12, 20)), (7, 18, 'r', True, (9, 20))])


def plain_b():
    return branch(canvas(),
                  [[(16, 2), (10, 6), (5, 12), (0, 14)], [(8, 8), (12, 15), (16, 17)]],
                  [(1, 0, 'o', False, (6, 10)), (10, 0, 'r', True, (10, 6)),
                   (0, 14, 'r', False, (2, 14)), (9, 9, 'y', False, (12, 15)),
                   (4, 18, 'o', False, (7, 24)), (12, 18, 'r', True, (14, 16))])


def deer():
    pic = branch(canvas(),
                 [[(16, 8), (11, 7), (6, 8)]],
                 [(4, 1, 'o', False, (7, 8)), (10, 0, 'r', False, (12, 7)),
                  (1, 20, 'y', True, (3, 24)), (12, 20, 'r', True, (14, 24))])
    layer(pic, DEER, 0, 8)
    return pic


def ribbon_card():
    # Whole leaves where the ribbon leaves room, top right and low on the
    # left, on branches that pass behind it; red and orange only, so that no
    # yellow leaf beside the blue ribbon reads as September's chrysanthemum.
    pic = branch(canvas(),
                 [[(16, 9), (11, 8), (7, 10), (0, 12)], [(0, 23), (5, 21), (16, 24)]],
                 [(9, 0, 'r', False, (12, 8)), (10, 10, 'o', False, (13, 8)),
                  (1, 14, 'r', True, (3, 21)), (0, 18, 'o', False, (2, 23)),
                  (12, 18, 'r', True, (14, 23))])
    return ribbon(pic, 'u', 'n')


def cards():
    return [deer(), ribbon_card(), plain_a(), plain_b()]
