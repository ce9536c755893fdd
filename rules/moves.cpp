#include "rules/moves.h"

#include <array>

#include "rules/state.h"

namespace {

// The two other cells of a pattern as (row offset, column offset), and the
// anchor positions for which both lie on the board.
struct Pattern {
    int8_t rowA, colA, rowB, colB;
    int8_t minRow, maxRow, minCol, maxCol;
};

// Every shape in which one swap of neighbours completes a run of three with
// the anchor as the leftmost (row runs) or topmost (column runs) card.
constexpr std::array<Pattern, 16> kPatterns = {{
    {0, 1, 1, 2, 0, 6, 0, 5},
    {0, 1, -1, 2, 1, 7, 0, 5},
    {1, 1, 1, 2, 0, 6, 0, 5},
    {-1, 1, -1, 2, 1, 7, 0, 5},
    {1, 1, 2, 0, 0, 5, 0, 6},
    {1, -1, 2, 0, 0, 5, 1, 7},
    {-1, 1, 0, 2, 1, 7, 0, 5},
    {1, 1, 0, 2, 0, 6, 0, 5},
    {0, 1, 0, 3, 0, 7, 0, 4},
    {0, 2, 0, 3, 0, 7, 0, 4},
    {1, 0, 3, 0, 0, 4, 0, 7},
    {2, 0, 3, 0, 0, 4, 0, 7},
    {1, 0, 2, 1, 0, 5, 0, 6},
    {1, 0, 2, -1, 0, 5, 1, 7},
    {1, -1, 2, -1, 0, 5, 1, 7},
    {1, 1, 2, 1, 0, 5, 0, 6},
}};

bool SameMonth(Card x, Card a, Card b) {
    return CardMonth(x) == CardMonth(a) && CardMonth(x) == CardMonth(b);
}

bool ComboMove(Card x, Card a, Card b) {
    const int category = cardCategory[x];
    if (category == 0 || category == 6) {
        return false;  // an animal run needs five cards, never one swap's three
    }
    if (cardCategory[a] != category || cardCategory[b] != category) {
        return false;
    }
    const auto& bits = comboMask[static_cast<size_t>(category - 1)];
    return (bits[x] & bits[a]) == 0 && (bits[x] & bits[b]) == 0 && (bits[a] & bits[b]) == 0;
}

}  // namespace

uint8_t MoveScanValue(int col, int row) {
    const Card x = game.board[CellIndex(col, row)];
    if (x >= CARD_COUNT) {
        return 0;
    }
    uint8_t value = 0;
    for (const Pattern& p : kPatterns) {
        if (row < p.minRow || row > p.maxRow || col < p.minCol || col > p.maxCol) {
            continue;
        }
        const Card a = game.board[CellIndex(col + p.colA, row + p.rowA)];
        const Card b = game.board[CellIndex(col + p.colB, row + p.rowB)];
        // Empty cells (only ever seen by the game-over display) take part in no pattern.
        if (a >= CARD_COUNT || b >= CARD_COUNT) {
            continue;
        }
        if (SameMonth(x, a, b)) {
            value |= 1;
        }
        if (ComboMove(x, a, b)) {
            value |= 2;
        }
    }
    return value;
}

void CountMoves() {
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            const uint8_t value = MoveScanValue(col, row);
            if ((value & 1) != 0) {
                ++game.hintMonthCount;
            }
            if ((value & 2) != 0) {
                ++game.hintComboCount;
            }
        }
    }
}
