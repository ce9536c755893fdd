#include "shell/headless/moves_finder.h"

#include <utility>

namespace {

struct Offset {
    int8_t row;
    int8_t col;
};

// One shape: the two cells that, with the anchor, line up after the swap of
// cells `from` and `to` (all offsets from the anchor, row first).
struct Shape {
    Offset a;
    Offset b;
    Offset from;
    Offset to;
};

constexpr std::array<Shape, 16> kShapes = {{
    {{0, 1}, {1, 2}, {1, 2}, {0, 2}},     // the far card moves up into the row
    {{0, 1}, {-1, 2}, {-1, 2}, {0, 2}},   // ... moves down into the row
    {{1, 1}, {1, 2}, {0, 0}, {1, 0}},     // the anchor moves down
    {{-1, 1}, {-1, 2}, {0, 0}, {-1, 0}},  // the anchor moves up
    {{1, 1}, {2, 0}, {1, 1}, {1, 0}},     // the middle card moves left into the column
    {{1, -1}, {2, 0}, {1, -1}, {1, 0}},   // ... moves right into the column
    {{-1, 1}, {0, 2}, {-1, 1}, {0, 1}},   // the middle card moves down into the row
    {{1, 1}, {0, 2}, {1, 1}, {0, 1}},     // ... moves up into the row
    {{0, 1}, {0, 3}, {0, 3}, {0, 2}},     // the fourth card moves left
    {{0, 2}, {0, 3}, {0, 0}, {0, 1}},     // the anchor moves right
    {{1, 0}, {3, 0}, {3, 0}, {2, 0}},     // the fourth card moves up
    {{2, 0}, {3, 0}, {0, 0}, {1, 0}},     // the anchor moves down
    {{1, 0}, {2, 1}, {2, 1}, {2, 0}},     // the bottom card moves left into the column
    {{1, 0}, {2, -1}, {2, -1}, {2, 0}},   // ... moves right into the column
    {{1, -1}, {2, -1}, {0, 0}, {0, -1}},  // the anchor moves left
    {{1, 1}, {2, 1}, {0, 0}, {0, 1}},     // the anchor moves right
}};

constexpr bool SameOffset(Offset p, Offset q) {
    return p.row == q.row && p.col == q.col;
}

// Where the card that stood at p stands after the shape's swap.
constexpr Offset AfterSwap(const Shape& shape, Offset p) {
    if (SameOffset(p, shape.from)) {
        return shape.to;
    }
    if (SameOffset(p, shape.to)) {
        return shape.from;
    }
    return p;
}

// Every shape's swap must join neighbours and line the three cards up in
// three cells next to one another, in a row or in a column.
constexpr bool ShapesLineUp() {
    for (const Shape& shape : kShapes) {
        const int dr = shape.to.row - shape.from.row;
        const int dc = shape.to.col - shape.from.col;
        if ((dr < 0 ? -dr : dr) + (dc < 0 ? -dc : dc) != 1) {
            return false;
        }
        const Offset x = AfterSwap(shape, Offset{0, 0});
        const Offset a = AfterSwap(shape, shape.a);
        const Offset b = AfterSwap(shape, shape.b);
        const bool sameRow = x.row == a.row && a.row == b.row;
        const bool sameCol = x.col == a.col && a.col == b.col;
        if (sameRow == sameCol) {
            return false;
        }
        const int p0 = sameRow ? x.col : x.row;
        const int p1 = sameRow ? a.col : a.row;
        const int p2 = sameRow ? b.col : b.row;
        const int low = p0 < p1 ? (p0 < p2 ? p0 : p2) : (p1 < p2 ? p1 : p2);
        const int high = p0 > p1 ? (p0 > p2 ? p0 : p2) : (p1 > p2 ? p1 : p2);
        if (high - low != 2 || p0 == p1 || p1 == p2 || p0 == p2) {
            return false;
        }
    }
    return true;
}
static_assert(ShapesLineUp(), "a move shape does not line up its cards");

bool OnBoard(int col, int row) {
    return col >= 0 && col < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS;
}

bool IsCard(Card card) {
    return card < CARD_COUNT;
}

// The kinds of run the anchor and the two cards make once lined up.
uint8_t ShapeKinds(Card x, Card a, Card b) {
    uint8_t kinds = 0;
    if (CardMonth(x) == CardMonth(a) && CardMonth(x) == CardMonth(b)) {
        kinds |= MOVE_MONTH;
    }
    const uint8_t category = cardCategory[x];
    // Animal runs need five cards, so three never make one.
    if (category != 0 && category != 6 && cardCategory[a] == category &&
        cardCategory[b] == category) {
        const auto& mask = comboMask[category - 1];
        if ((mask[x] & mask[a]) == 0 && (mask[x] & mask[b]) == 0 && (mask[a] & mask[b]) == 0) {
            kinds |= MOVE_COMBO;
        }
    }
    return kinds;
}

template <typename Visit>
void ForEachShape(const std::array<Card, BOARD_CELLS>& board, int col, int row, Visit visit) {
    const Card x = board[CellIndex(col, row)];
    if (!IsCard(x)) {
        return;
    }
    for (const Shape& shape : kShapes) {
        const int aCol = col + shape.a.col;
        const int aRow = row + shape.a.row;
        const int bCol = col + shape.b.col;
        const int bRow = row + shape.b.row;
        // The swap cells lie within the bounding box of the anchor and the
        // two cells, so these two checks keep the whole shape on the board.
        if (!OnBoard(aCol, aRow) || !OnBoard(bCol, bRow) ||
            !OnBoard(col + shape.from.col, row + shape.from.row) ||
            !OnBoard(col + shape.to.col, row + shape.to.row)) {
            continue;
        }
        const Card a = board[CellIndex(aCol, aRow)];
        const Card b = board[CellIndex(bCol, bRow)];
        if (!IsCard(a) || !IsCard(b)) {
            continue;
        }
        const uint8_t kinds = ShapeKinds(x, a, b);
        if (kinds != 0) {
            visit(shape, kinds);
        }
    }
}

}  // namespace

uint8_t ShapeScanValue(const std::array<Card, BOARD_CELLS>& board, int col, int row) {
    uint8_t value = 0;
    ForEachShape(board, col, row, [&](const Shape&, uint8_t kinds) { value |= kinds; });
    return value;
}

int FindBoardMoves(const std::array<Card, BOARD_CELLS>& board,
                   std::array<BoardMove, BOARD_SWAPS>* out) {
    // Kinds per swap, indexed by the first cell and the direction.
    std::array<uint8_t, BOARD_CELLS * 2> kindsBySwap{};
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            ForEachShape(board, col, row, [&](const Shape& shape, uint8_t kinds) {
                int fromCol = col + shape.from.col;
                int fromRow = row + shape.from.row;
                int toCol = col + shape.to.col;
                int toRow = row + shape.to.row;
                if (toCol < fromCol || toRow < fromRow) {
                    std::swap(fromCol, toCol);
                    std::swap(fromRow, toRow);
                }
                const bool down = toRow != fromRow;
                kindsBySwap[CellIndex(fromCol, fromRow) * 2 + (down ? 1 : 0)] |= kinds;
            });
        }
    }
    int count = 0;
    for (int key = 0; key < BOARD_CELLS * 2; ++key) {
        if (kindsBySwap[key] != 0) {
            const int cell = key / 2;
            (*out)[count++] = BoardMove{static_cast<uint8_t>(cell % BOARD_COLUMNS),
                                        static_cast<uint8_t>(cell / BOARD_COLUMNS), (key & 1) != 0,
                                        kindsBySwap[key]};
        }
    }
    return count;
}
