/*
 * Finds the possible moves without swapping anything: for each cell, CountMoves has MoveScanValue
 * try the patterns that fit on the board there, and PatternKinds judges the three cards each would
 * line up. The kinds found are ORed together, so a cell counts at most once per kind, however many
 * moves it has.
 */
#include "rules/moves.h"

#include <array>

#include "rules/state.h"

namespace {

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
    // Each member has its own bit within the category, so a shared bit means the same member
    // twice: bits 1, 2, 1 fail on x and b.
    return (bits[x] & bits[a]) == 0 && (bits[x] & bits[b]) == 0 && (bits[a] & bits[b]) == 0;
}

}  // namespace

uint8_t PatternKinds(Card x, Card a, Card b) {
    return static_cast<uint8_t>((SameMonth(x, a, b) ? 1 : 0) | (ComboMove(x, a, b) ? 2 : 0));
}

uint8_t MoveScanValue(int col, int row) {
    const Card x = game.board[CellIndex(col, row)];
    // CARD_EMPTY is 99, past the end of the 48-entry card tables.
    if (x >= CARD_COUNT) {
        return 0;
    }
    uint8_t value = 0;
    for (const MovePattern& p : MOVE_PATTERNS) {
        // Must come before the board reads: a pattern reaching three columns right stops at column
        // 4, so its last card is in column 7.
        if (row < p.minRow || row > p.maxRow || col < p.minCol || col > p.maxCol) {
            continue;
        }
        const Card a = game.board[CellIndex(col + p.colA, row + p.rowA)];
        const Card b = game.board[CellIndex(col + p.colB, row + p.rowB)];
        // Empty cells (only ever seen by the game-over display) take part in no pattern.
        if (a >= CARD_COUNT || b >= CARD_COUNT) {
            continue;
        }
        value |= PatternKinds(x, a, b);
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
