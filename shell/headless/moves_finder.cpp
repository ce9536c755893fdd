/*
 * Finds the swaps on a board that bring three matching cards into line. ForEachShape tries the
 * MOVE_PATTERNS on one anchor cell and hands each match to a visitor; ShapeScanValue merges the
 * matches of one cell, while FindBoardMoves goes over the whole board and merges them per swap,
 * since several anchors and shapes can name the same one. A compile-time check on the pattern
 * table backs this up, so a pattern that does not line up its cards stops the build.
 */
#include "shell/headless/moves_finder.h"

#include <utility>

#include "rules/moves.h"

namespace {

// Every pattern's swap must join neighbours and line the three cards up in
// three cells next to one another, in a row or in a column; the autoplayer
// plays those swaps.
struct Offset {
    int row;
    int col;
};

constexpr bool SameOffset(Offset p, Offset q) {
    return p.row == q.row && p.col == q.col;
}

// Where the card that stood at p stands after the pattern's swap.
constexpr Offset AfterSwap(const MovePattern& pattern, Offset p) {
    const Offset from{pattern.fromRow, pattern.fromCol};
    const Offset to{pattern.toRow, pattern.toCol};
    if (SameOffset(p, from)) {
        return to;
    }
    if (SameOffset(p, to)) {
        return from;
    }
    return p;
}

constexpr bool PatternsLineUp() {
    for (const MovePattern& pattern : MOVE_PATTERNS) {
        const int dr = pattern.toRow - pattern.fromRow;
        const int dc = pattern.toCol - pattern.fromCol;
        // The row and column distances must add up to 1: a step right (0, 1) passes, a diagonal
        // (1, 1) gives 2 and no move at all gives 0.
        if ((dr < 0 ? -dr : dr) + (dc < 0 ? -dc : dc) != 1) {
            return false;
        }
        const Offset x = AfterSwap(pattern, Offset{0, 0});
        const Offset a = AfterSwap(pattern, Offset{pattern.rowA, pattern.colA});
        const Offset b = AfterSwap(pattern, Offset{pattern.rowB, pattern.colB});
        const bool sameRow = x.row == a.row && a.row == b.row;
        const bool sameCol = x.col == a.col && a.col == b.col;
        // Equal when the cards share neither a row nor a column, or when they share both and so
        // stand on one cell; neither is a line.
        if (sameRow == sameCol) {
            return false;
        }
        const int p0 = sameRow ? x.col : x.row;
        const int p1 = sameRow ? a.col : a.row;
        const int p2 = sameRow ? b.col : b.row;
        const int low = p0 < p1 ? (p0 < p2 ? p0 : p2) : (p1 < p2 ? p1 : p2);
        const int high = p0 > p1 ? (p0 > p2 ? p0 : p2) : (p1 > p2 ? p1 : p2);
        // A span of 2 alone is not enough: 0, 2, 2 has it too, hence the tests for distinct
        // places. 1, 0, 2 passes and 0, 1, 3 fails with a span of 3.
        if (high - low != 2 || p0 == p1 || p1 == p2 || p0 == p2) {
            return false;
        }
        // The swap's cells lie within the bounding box of the anchor and the
        // two cells, so a pattern within its bounds swaps on the board.
        for (const Offset cell : {Offset{pattern.fromRow, pattern.fromCol},
                                  Offset{pattern.toRow, pattern.toCol}}) {
            const int top = pattern.rowA < pattern.rowB ? pattern.rowA : pattern.rowB;
            const int bottom = pattern.rowA > pattern.rowB ? pattern.rowA : pattern.rowB;
            const int left = pattern.colA < pattern.colB ? pattern.colA : pattern.colB;
            const int right = pattern.colA > pattern.colB ? pattern.colA : pattern.colB;
            // The 0 stands for the anchor, which is at (0, 0): with rowA and rowB both 1, the swap
            // may use rows 0 and 1.
            if (cell.row < (top < 0 ? top : 0) || cell.row > (bottom > 0 ? bottom : 0) ||
                cell.col < (left < 0 ? left : 0) || cell.col > (right > 0 ? right : 0)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(PatternsLineUp(), "a move pattern does not line up its cards");

template <typename Visit>
void ForEachShape(const std::array<Card, BOARD_CELLS>& board, int col, int row, Visit visit) {
    const Card x = board[CellIndex(col, row)];
    if (x >= CARD_COUNT) {
        return;
    }
    for (const MovePattern& pattern : MOVE_PATTERNS) {
        // Tested before the other two cells are read, as their offsets could otherwise lead off
        // the board or, at a side edge, into another row.
        if (row < pattern.minRow || row > pattern.maxRow || col < pattern.minCol ||
            col > pattern.maxCol) {
            continue;
        }
        const Card a = board[CellIndex(col + pattern.colA, row + pattern.rowA)];
        const Card b = board[CellIndex(col + pattern.colB, row + pattern.rowB)];
        if (a >= CARD_COUNT || b >= CARD_COUNT) {
            continue;
        }
        const uint8_t kinds = PatternKinds(x, a, b);
        if (kinds != 0) {
            visit(pattern, kinds);
        }
    }
}

}  // namespace

uint8_t ShapeScanValue(const std::array<Card, BOARD_CELLS>& board, int col, int row) {
    uint8_t value = 0;
    ForEachShape(board, col, row, [&](const MovePattern&, uint8_t kinds) { value |= kinds; });
    return value;
}

int FindBoardMoves(const std::array<Card, BOARD_CELLS>& board,
                   std::array<BoardMove, BOARD_SWAPS>* out) {
    // Kinds per swap, indexed by the first cell and the direction.
    std::array<uint8_t, BOARD_CELLS * 2> kindsBySwap{};
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            ForEachShape(board, col, row, [&](const MovePattern& pattern, uint8_t kinds) {
                int fromCol = col + pattern.fromCol;
                int fromRow = row + pattern.fromRow;
                int toCol = col + pattern.toCol;
                int toRow = row + pattern.toRow;
                // Puts the left or upper cell first, so that a swap named from either end gets the
                // same key. The cells differ in one coordinate, so exchanging both pairs is right
                // in either case.
                if (toCol < fromCol || toRow < fromRow) {
                    std::swap(fromCol, toCol);
                    std::swap(fromRow, toRow);
                }
                const bool down = toRow != fromRow;
                // Two keys per cell, right then down: column 2, row 1 is cell 10 on 8 columns, so
                // its swap to the right has key 20 and its swap down key 21.
                kindsBySwap[CellIndex(fromCol, fromRow) * 2 + (down ? 1 : 0)] |= kinds;
            });
        }
    }
    int count = 0;
    // Walking the keys in order lists moves by row, then column, right before down, whatever the
    // order of the pattern table.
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
