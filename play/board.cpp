/*
 * Redraws the whole grid from game.board into the back buffer and presents nothing, so a step that
 * changes cards can call it again to show them in the same frame.
 */
#include "play/board.h"

#include "play/screen_at.h"
#include "render/draw.h"
#include "rules/state.h"

void DrawBoard() {
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            const Card card = game.board[CellIndex(col, row)];
            uint16_t* dst = CellAt(col, row);
            if (card == CARD_EMPTY) {
                DrawTile(TILE_BLANK, dst);
            } else if (game.boardDim == 0) {
                DrawTile(card, dst);
            } else {
                DrawTileDimmed(card, game.boardDim, dst);
            }
        }
    }
}
