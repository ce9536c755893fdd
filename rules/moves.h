// The scan for possible moves (shown and acted on by play/move_display.h).
#pragma once

#include <cstdint>

// Scan value of the cell at (col, row): bit 1 a same-month move, bit 2 a
// combo move. Cells holding no card take part in no pattern.
uint8_t MoveScanValue(int col, int row);

// Counts the cells with a same-month move and with a combo move.
void CountMoves();
