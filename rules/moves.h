// The scan for possible moves, its display and the reshuffle of a stuck board.
#pragma once

#include <cstdint>

// Scan value of the cell at (col, row): bit 1 a same-month move, bit 2 a
// combo move. Cells holding no card take part in no pattern.
uint8_t MoveScanValue(int col, int row);

// Counts the cells with a same-month move and with a combo move.
void CountMoves();
// Frames every cell that has a move (light green month, light yellow combo).
void ShowMoves();
// When no move is left: empties four alternate rows and starts the refill.
void ReshuffleIfStuck();
