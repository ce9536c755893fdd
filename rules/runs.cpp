#include "rules/runs.h"

#include "rules/state.h"

// The scans walk each line from index 0 with a counter rather than outward
// from the cell. So a run that reaches index 7 is reported even when it does
// not hold the examined cell, and a combo scan is repeated from later start
// positions because a repeated member both ends a run and is skipped. Those
// results are the game's rules; match resolution depends on them.

namespace {

// Cell i of the line through (col, row): along the row or down the column.
struct Line {
    bool alongRow;
    uint8_t col;
    uint8_t row;

    Card At(int i) const {
        return alongRow ? game.board[CellIndex(i, row)] : game.board[CellIndex(col, i)];
    }
    // Index of the examined cell within the line.
    int Own() const { return alongRow ? col : row; }
};

// One month scan of a line; returns the reported length, 0 for none.
uint8_t ScanMonthLine(const Line& line, int month, uint8_t& runStart) {
    int count = 0;
    for (int j = 0; j < BOARD_COLUMNS; ++j) {
        if (CardMonth(line.At(j)) == month) {
            if (count == 0) {
                runStart = static_cast<uint8_t>(j);
            }
            ++count;
            if (j == BOARD_COLUMNS - 1 && count >= 3) {
                return static_cast<uint8_t>(count);
            }
        } else {
            if (count >= 3 && runStart <= line.Own() && line.Own() < runStart + count) {
                return static_cast<uint8_t>(count);
            }
            count = 0;
        }
    }
    return 0;
}

// The combo scan of a line from every start position until one reports.
uint8_t ScanComboLine(const Line& line, int category, uint8_t& runStart) {
    const int minimum = category == 6 ? 5 : 3;
    const int lastStart = BOARD_COLUMNS - minimum;
    const auto& bitsOf = comboMask[static_cast<size_t>(category - 1)];
    for (int s = 0; s <= lastStart; ++s) {
        int count = 0;
        uint32_t bits = 0;
        for (int i = s; i < BOARD_COLUMNS; ++i) {
            const Card card = line.At(i);
            const uint32_t bit = bitsOf[card];
            if (cardCategory[card] == category && (bit & bits) == 0) {
                if (count == 0) {
                    runStart = static_cast<uint8_t>(i);
                }
                ++count;
                bits |= bit;
                if (i == BOARD_COLUMNS - 1 && count >= minimum) {
                    return static_cast<uint8_t>(count);
                }
            } else {
                if (count >= minimum && runStart <= line.Own() && line.Own() < runStart + count) {
                    return static_cast<uint8_t>(count);
                }
                count = 0;
                bits = 0;
            }
        }
    }
    return 0;
}

}  // namespace

int FindMonthRuns(uint8_t col, uint8_t row) {
    const int month = CardMonth(game.board[CellIndex(col, row)]);
    game.rowRunLength = 0;
    game.colRunLength = 0;
    game.rowRunLength = ScanMonthLine(Line{true, col, row}, month, game.rowRunStart);
    game.colRunLength = ScanMonthLine(Line{false, col, row}, month, game.colRunStart);
    return (game.rowRunLength != 0 || game.colRunLength != 0) ? 1 : 0;
}

int FindComboRuns(uint8_t col, uint8_t row) {
    const int category = cardCategory[game.board[CellIndex(col, row)]];
    // Kept: no card is of category 7, but the game tests for it as it does for 0.
    if (category == 0 || category == 7) {
        return 0;
    }
    game.rowRunLength = 0;
    game.colRunLength = 0;
    game.rowRunLength = ScanComboLine(Line{true, col, row}, category, game.rowRunStart);
    game.colRunLength = ScanComboLine(Line{false, col, row}, category, game.colRunStart);
    return (game.rowRunLength != 0 || game.colRunLength != 0) ? 1 : 0;
}
