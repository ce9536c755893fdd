// The swaps a board allows, found with the game's own move scan patterns
// (MOVE_PATTERNS in rules/moves.h) and the swap each one names, so the
// autoplayer chooses among the moves the side panel counts.
#pragma once

#include <array>
#include <cstdint>

#include "rules/cards.h"
#include "rules/state.h"

// Bits of a move's kinds: the game's scan values (PatternKinds).
inline constexpr uint8_t MOVE_MONTH = 1;
inline constexpr uint8_t MOVE_COMBO = 2;

struct BoardMove {
    uint8_t col;  // the first cell; the second is right of it or below it
    uint8_t row;
    bool down;  // false: (col + 1, row); true: (col, row + 1)
    uint8_t kinds;
};

// A board has 7 * 8 horizontal and 8 * 7 vertical neighbour pairs.
inline constexpr int BOARD_SWAPS = 112;

// Every swap that makes a run by one of the shapes, each swap once with the
// kinds of all its shapes. Cells holding no card take part in no shape.
// Returns the count written to out.
int FindBoardMoves(const std::array<Card, BOARD_CELLS>& board,
                   std::array<BoardMove, BOARD_SWAPS>* out);

// The scan value of an anchor cell by the same shapes: bit 1 a same-month
// shape, bit 2 a combo shape.
uint8_t ShapeScanValue(const std::array<Card, BOARD_CELLS>& board, int col, int row);
