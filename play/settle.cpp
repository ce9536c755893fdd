/*
 * Settles a new board by repeating resolve, empty and refill until no run is left. All passes
 * happen inside one call, so it presents and paces its own frames.
 */
#include "play/settle.h"

#include "play/board.h"
#include "render/framebuffer.h"
#include "rules/resolve.h"
#include "rules/stage.h"
#include "rules/state.h"

namespace {

constexpr uint32_t kPassPauseMs = 100;
constexpr uint32_t kRowPauseMs = 30;

}  // namespace

void BusyWait(uint32_t ms) {
    const uint32_t start = GetTickCount();
    // The unsigned difference stays right when the tick wraps past zero.
    while (GetTickCount() - start <= ms) {
    }
}

void CollapseColumns() {
    // Bottom-up order matters: a gap takes the nearest card above, and the hole this leaves is
    // filled when its own row comes.
    for (int row = BOARD_ROWS - 1; row >= 0; --row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            Card& cell = game.board[CellIndex(col, row)];
            if (cell != CARD_EMPTY) {
                continue;
            }
            bool moved = false;
            for (int above = row - 1; above >= 0 && !moved; --above) {
                Card& source = game.board[CellIndex(col, above)];
                if (source != CARD_EMPTY) {
                    cell = source;
                    source = CARD_EMPTY;
                    moved = true;
                }
            }
            if (!moved) {
                // No card was found above, so the higher cells of this column are empty too and
                // also get new cards.
                cell = RandomCard();
            }
        }
        DrawBoard();
        PresentFrame();
        BusyWait(kRowPauseMs);
    }
}

int SettleBoard() {
    int emptied = 0;
    while (ResolveMatches(0) != 0) {
        PresentFrame();
        BusyWait(kPassPauseMs);
        for (int i = 0; i < BOARD_CELLS; ++i) {
            if (game.marks[i] != 0) {
                game.board[i] = CARD_EMPTY;
                game.marks[i] = 0;
                ++emptied;
            }
        }
        DrawBoard();
        CollapseColumns();
    }
    return emptied;
}
