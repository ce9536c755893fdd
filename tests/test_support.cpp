#include "tests/test_support.h"

#include <cstring>

#include "tests/fakehost/fake_host.h"

void ResetWorld() {
    FakeHostReset();
    std::memset(&game, 0, sizeof game);
    BuildComboMasks();
}

void FillQuietBoard() {
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            const int month = (col + 4 * row) % MONTH_COUNT;
            game.board[CellIndex(col, row)] = static_cast<Card>(month * 4 + 2 + ((col + row) & 1));
        }
    }
}

void PutRow(int row, int col, std::initializer_list<int> cards) {
    for (int card : cards) {
        game.board[CellIndex(col++, row)] = static_cast<Card>(card);
    }
}

void PutColumn(int col, int row, std::initializer_list<int> cards) {
    for (int card : cards) {
        game.board[CellIndex(col, row++)] = static_cast<Card>(card);
    }
}
