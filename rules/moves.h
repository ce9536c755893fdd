// The scan for possible moves (shown and acted on by play/move_display.h).
#pragma once

#include <array>
#include <cstdint>

#include "rules/cards.h"

// One shape of the move scan: the two other cells of a run of three, with the
// anchor as its leftmost (row runs) or topmost (column runs) card, once one
// swap of neighbours (from, to) has lined them up; and the anchor positions
// for which the shape lies on the board. Offsets are from the anchor, row first.
struct MovePattern {
    int8_t rowA, colA, rowB, colB;
    int8_t fromRow, fromCol, toRow, toCol;
    int8_t minRow, maxRow, minCol, maxCol;
};

// Every shape in which one swap of neighbours completes a run of three.
// clang-format off
inline constexpr std::array<MovePattern, 16> MOVE_PATTERNS = {{
    {0, 1, 1, 2,     1, 2, 0, 2,    0, 6, 0, 5},  // the far card moves up into the row
    {0, 1, -1, 2,    -1, 2, 0, 2,   1, 7, 0, 5},  // ... moves down into the row
    {1, 1, 1, 2,     0, 0, 1, 0,    0, 6, 0, 5},  // the anchor moves down
    {-1, 1, -1, 2,   0, 0, -1, 0,   1, 7, 0, 5},  // the anchor moves up
    {1, 1, 2, 0,     1, 1, 1, 0,    0, 5, 0, 6},  // the middle card moves left into the column
    {1, -1, 2, 0,    1, -1, 1, 0,   0, 5, 1, 7},  // ... moves right into the column
    {-1, 1, 0, 2,    -1, 1, 0, 1,   1, 7, 0, 5},  // the middle card moves down into the row
    {1, 1, 0, 2,     1, 1, 0, 1,    0, 6, 0, 5},  // ... moves up into the row
    {0, 1, 0, 3,     0, 3, 0, 2,    0, 7, 0, 4},  // the fourth card moves left
    {0, 2, 0, 3,     0, 0, 0, 1,    0, 7, 0, 4},  // the anchor moves right
    {1, 0, 3, 0,     3, 0, 2, 0,    0, 4, 0, 7},  // the fourth card moves up
    {2, 0, 3, 0,     0, 0, 1, 0,    0, 4, 0, 7},  // the anchor moves down
    {1, 0, 2, 1,     2, 1, 2, 0,    0, 5, 0, 6},  // the bottom card moves left into the column
    {1, 0, 2, -1,    2, -1, 2, 0,   0, 5, 1, 7},  // ... moves right into the column
    {1, -1, 2, -1,   0, 0, 0, -1,   0, 5, 1, 7},  // the anchor moves left
    {1, 1, 2, 1,     0, 0, 0, 1,    0, 5, 0, 6},  // the anchor moves right
}};
// clang-format on

// What three cards make once lined up: bit 1 all of one month, bit 2 a combo
// move (three different members of one category; never the animals, whose
// run needs five).
uint8_t PatternKinds(Card x, Card a, Card b);

// Scan value of the cell at (col, row): bit 1 a same-month move, bit 2 a
// combo move. Cells holding no card take part in no pattern.
uint8_t MoveScanValue(int col, int row);

// Counts the cells with a same-month move and with a combo move.
void CountMoves();
