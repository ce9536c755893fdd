#include "play/move_display.h"

#include "play/board.h"
#include "play/hud.h"
#include "play/labels.h"
#include "render/draw.h"
#include "render/framebuffer.h"
#include "rules/moves.h"
#include "rules/random.h"
#include "rules/state.h"

namespace {

constexpr uint16_t kMonthMoveFrame = 0x67AC;
constexpr uint16_t kComboMoveFrame = 0xFFEC;

}  // namespace

void ShowMoves() {
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            const uint8_t value = MoveScanValue(col, row);
            if (value != 0) {
                DrawCellFrame(col, row, value == 1 ? kMonthMoveFrame : kComboMoveFrame,
                              frameBuffer.pixels);
            }
        }
    }
}

void ReshuffleIfStuck() {
    if (game.hintMonthCount != 0 || game.hintComboCount != 0) {
        return;
    }
    const int start = GameRand() % 2;
    for (int row = start; row < BOARD_ROWS; row += 2) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            game.board[CellIndex(col, row)] = CARD_EMPTY;
        }
    }
    DrawBoard();
    UpdateLabels();
    DrawHud();
    AdvanceHud();
    PresentFrame();
    game.reshuffled = 1;
    game.flags |= PF_FALLING;
    game.fallFrame = 0;
    // The refill runs on a board with holes: no swap may start until it has
    // settled (which unlocks input), so drop the selection and lock input.
    // A running swap keeps its cells.
    if (game.swapPhase == 0) {
        game.flags &= ~PF_SELECTED;
        game.selCol = NO_SELECTION;
        game.cursorBlink = 0;
    }
    game.inputLocked = 1;
}
