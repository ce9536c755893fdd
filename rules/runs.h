// Run detection through one cell: line scans of its row and its column that
// report at most one run per direction in the run-result fields of the game.
// Called only on a full board.
#pragma once

#include <cstdint>

// Same-month runs. Returns 1 when a row or column run was reported.
int FindMonthRuns(uint8_t col, uint8_t row);

// Combo runs of the cell's category. For a category-0 card it returns 0 and
// leaves the run-result fields as they were.
int FindComboRuns(uint8_t col, uint8_t row);
