"""What every card tile of the deck shares: the palette, the red frame, the
bright mark, the ribbon, drawing helpers, XPM output and the checks the
converter will make.

Each month's pictures are in the module named after its plant, the card back
in back.py; draw.py imports them all and writes the files.

A picture is drawn on a 17 x 25 canvas (the area inside the red frame) from
layers of ASCII art in which every character is a palette key and a space is
transparent. The frame and the black gutter are added when the tile is built.
"""
import os

PIC_W, PIC_H = 17, 25          # picture area inside the frame
PIC_X, PIC_Y = 3, 3            # its top-left pixel within the tile
TILE_W, TILE_H = 24, 32

# Where the build reads the tiles from.
TILES_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            '..', '..', 'assets', 'art', 'tiles')

# One key per colour for the whole deck, so a hand edit can copy pixels between
# files. A file lists the colours it uses in this order, so moving a key here
# changes the XPM files.
PALETTE = {
    '#': '#000000',  # gutter only: 0 is the transparent key, never inside a face
    'C': '#3A0608',  # frame corner
    'O': '#5C0A0C',  # frame outline
    'F': '#D0201C',  # frame
    '1': '#F0584C',  # frame top, row 1
    '2': '#E03A30',  # frame top, row 2
    '.': '#F4EEDC',  # warm white ground
    'k': '#101418',  # ink
    'G': '#1C5A28',  # dark green
    'g': '#3C9040',  # green
    'l': '#7CC050',  # light green
    'B': '#6A3C1C',  # brown
    'b': '#A0703C',  # light brown
    'r': '#D82020',  # red
    'p': '#F090A8',  # pink
    'q': '#F8C8D0',  # light pink
    'w': '#FCFCFC',  # white
    'y': '#F8D020',  # yellow
    'o': '#F08020',  # orange
    'u': '#2848C8',  # blue
    'c': '#70A8E8',  # light blue
    'v': '#6030A0',  # purple
    'e': '#808488',  # grey
    'd': '#404448',  # dark grey
    'h': '#181C20',  # black hill
    's': '#981A16',  # red sky, darker than the frame
    'D': '#E02020',  # bright disc
    'R': '#801010',  # dark red: disc rim, ribbon edge
    'n': '#182C78',  # dark blue: blue ribbon edge
    # from here on the colours of a few pictures each
    'm': '#C0244C',  # crimson: red bush clover flowers (July)
    'x': '#2A3036',  # rain ground, darker than dark grey
    'a': '#9CB4C8',  # rain streaks
    'f': '#5C6064',  # mid grey: pampas tufts, rain cloud
    'z': '#F8E8A0',  # pale yellow: moon shade, lightning glow
    't': '#8C1C14',  # dark red: dots of the back
    'i': '#B81814',  # back ground
    'j': '#E8483C',  # back pattern light
    'T': '#3C2414',  # dark bark: plum and cherry branches
    'P': '#A81830',  # crimson: plum shade, peony depth, curtain folds
    'W': '#C8C0B0',  # light grey: shade of white feathers, bridge wood light
    'V': '#3C1C70',  # deep purple: iris shade
    'H': '#283038',  # soft black: black bush clover leaves (April)
    'K': '#E86060',  # light red: peony highlight
    'Y': '#C89818',  # dark gold: bird shade, chrysanthemum petals, cup rim
    'A': '#D8C8A0',  # sand: shade of the ground, bridge planks light
}


def rgb565(hex_colour):
    v = int(hex_colour[1:], 16)
    r, g, b = v >> 16, (v >> 8) & 0xFF, v & 0xFF
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)


def canvas(ground='.'):
    return [[ground] * PIC_W for _ in range(PIC_H)]


def put(pic, x, y, key):
    if 0 <= x < PIC_W and 0 <= y < PIC_H and key != ' ':
        pic[y][x] = key


def layer(pic, art, x0=0, y0=0, mirror=False, recolour=None, onto=None):
    """Draws ASCII art with its top-left at (x0, y0); spaces are transparent.

    recolour maps keys of the art to other keys, so one shape serves in
    several colours. With onto, only pixels that are now one of those keys are
    painted, so a branch can pass behind the leaves already drawn."""
    rows = art.strip('\n').split('\n') if isinstance(art, str) else art
    width = max(len(r) for r in rows)
    for dy, row in enumerate(rows):
        row = row.ljust(width)
        if mirror:
            row = row[::-1]
        for dx, key in enumerate(row):
            if recolour:
                key = recolour.get(key, key)
            x, y = x0 + dx, y0 + dy
            if onto is None or (0 <= x < PIC_W and 0 <= y < PIC_H and pic[y][x] in onto):
                put(pic, x, y, key)
    return pic


def stroke(pic, points, key, width=1, onto=None):
    """A polyline through the points, sampled at even steps along each
    segment's longer axis and rounded to the nearest pixel (a half pixel goes
    to the even side, as Python rounds); width 2 thickens it to the right.
    With onto, only pixels that are now one of those keys are painted, so a
    twig can pass behind the leaves already drawn. The branches of the pine,
    cherry and iris were drawn with exactly this rounding: a Bresenham line
    sets other pixels on some slopes."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = int(round(x0 + (x1 - x0) * i / n))
            y = int(round(y0 + (y1 - y0) * i / n))
            for w in range(width):
                if onto is None or (0 <= x + w < PIC_W and 0 <= y < PIC_H and pic[y][x + w] in onto):
                    put(pic, x + w, y, key)
    return pic


def disc(pic, cx, cy, radius, key, rim=None):
    """A filled disc centred on (cx, cy), which may be a half pixel."""
    r2 = radius * radius
    inner = (radius - 1) * (radius - 1)
    for y in range(PIC_H):
        for x in range(PIC_W):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= r2:
                put(pic, x, y, rim if rim and d2 > inner else key)
    return pic


# The ribbon has one shape and place on every ribbon card of the deck: a strip
# four pixels wide hanging from a knot near the top left, slanting down to the
# right across the picture, with a dark edge so it reads on any plant.
# E is the edge, K the knot, X the body.
RIBBON = [
    "  E E     ",
    " EKEKE    ",
    "  EKKE    ",
    "  EKKKE   ",
    "  EXXXXE  ",
    "  EXXXXE  ",
    "  EXXXXE  ",
    "   EXXXXE ",
    "   EXXXXE ",
    "   EXXXXE ",
    "   EXXXXE ",
    "    EXXXXE",
    "    EXXXXE",
    "    EXXXXE",
    "    EXXXXE",
    "     EXXXXE",
    "     EXXXXE",
    "     EXXXXE",
    "     EXXXXE",
    "      EXXXXE",
    "      EXXXXE",
    "      EXXEXE",
    "      EXE EE",
    "       E   ",
]
RIBBON_X, RIBBON_Y = 1, 1
WRITING_ROWS = (6, 7, 10, 11, 14, 15, 18)


def ribbon(pic, body, edge, writing=None):
    """The ribbon in the given colours; writing, if given, marks the strip
    with short strokes down its middle (the poem)."""
    for dy, row in enumerate(RIBBON):
        for dx, key in enumerate(row):
            x, y = RIBBON_X + dx, RIBBON_Y + dy
            if key in 'EK':
                put(pic, x, y, edge)
            elif key == 'X':
                put(pic, x, y, body)
    if writing:
        for dy in WRITING_ROWS:
            first = RIBBON[dy].index('X')
            put(pic, RIBBON_X + first + 1 + dy % 2, RIBBON_Y + dy, writing)
    return pic


def red_poetry_ribbon(pic):
    return ribbon(pic, 'r', 'R', writing='k')


def plain_red_ribbon(pic):
    return ribbon(pic, 'r', 'R')


def blue_ribbon(pic):
    return ribbon(pic, 'u', 'n')


# The mark of a bright card: a small red disc with the character for light in
# white, always in the top-left corner of the picture. At this size the
# character keeps its three short strokes over a crossbar and the two legs
# below, the right one turning out at the foot. The dark rim keeps the disc
# apart from red grounds.
BRIGHT = [
    " RRRRR ",
    "RwDwDwR",
    "RDDwDDR",
    "RwwwwwR",
    "RDwDwDR",
    "RwDDwwR",
    " RRRRR ",
]


def bright(pic):
    return layer(pic, BRIGHT, 0, 0)


def tile(pic):
    """The 24 x 32 tile: the shared red frame around the picture, black gutter."""
    assert len(pic) == PIC_H and all(len(r) == PIC_W for r in pic)
    t = [['#'] * TILE_W for _ in range(TILE_H)]
    for y in range(31):
        for x in range(23):
            if x in (0, 22) or y in (0, 30):
                t[y][x] = 'O'
            elif y == 1:
                t[y][x] = '1'
            elif y == 2:
                t[y][x] = '2'
            elif x in (1, 2, 20, 21) or y in (28, 29):
                t[y][x] = 'F'
            else:
                t[y][x] = pic[y - PIC_Y][x - PIC_X]
    for x, y in ((0, 0), (22, 0), (0, 30), (22, 30)):
        t[y][x] = 'C'
    return t


def strip(tiles):
    """Sets tiles side by side into one image (rows of keys)."""
    return [''.join(''.join(t[y]) for t in tiles) for y in range(TILE_H)]


def write_xpm(path, name, rows):
    order = list(PALETTE)
    used = sorted({k for r in rows for k in r}, key=order.index)
    out = ['/* XPM */', 'static char *%s[] = {' % name,
           '"%d %d %d 1",' % (len(rows[0]), len(rows), len(used))]
    out += ['"%s c %s",' % (k, PALETTE[k]) for k in used]
    out += ['"%s",' % r for r in rows]
    out[-1] = out[-1][:-1]
    out.append('};')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def check(rows, path):
    """The gutter is exactly black and no face pixel becomes the colour key."""
    problems = []
    for y, r in enumerate(rows):
        for x, k in enumerate(r):
            gutter = x % TILE_W == TILE_W - 1 or y == TILE_H - 1
            if gutter and PALETTE[k] != '#000000':
                problems.append('%s: gutter pixel (%d, %d) is %s' % (path, x, y, PALETTE[k]))
            if not gutter and rgb565(PALETTE[k]) == 0:
                problems.append('%s: face pixel (%d, %d) keys out' % (path, x, y))
    return problems


def check_palette():
    """Distinct keys must stay distinct colours after the 5-6-5 cut."""
    seen = {}
    problems = []
    for k, c in PALETTE.items():
        v = rgb565(c)
        if v in seen:
            problems.append('keys %r and %r become the same RGB565 value' % (seen[v], k))
        seen[v] = k
    return problems


def write_tiles(folder, name, pictures):
    """Frames the pictures, sets them side by side, writes folder/name.xpm and
    returns the problems check() finds in it."""
    rows = strip([tile(p) for p in pictures])
    path = os.path.join(folder, name + '.xpm')
    write_xpm(path, name, rows)
    return check(rows, path)


def write_months(out, months):
    """Writes month_NN.xpm for every month -> module (whose cards() gives the
    four pictures) into out; returns the problems found."""
    problems = []
    for month, module in months.items():
        pictures = module.cards()
        if len(pictures) != 4:
            problems.append('month %d: %d cards' % (month, len(pictures)))
            continue
        problems += write_tiles(out, 'month_%02d' % month, pictures)
    return problems
