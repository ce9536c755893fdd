/*
 * Plays out a clear in two phases kept in game.flags, each stepped once a frame by GameTick. The
 * flash darkens the cells in game.marks, then empties them and hands over to the fall, which
 * lowers cards one cell a pass until no gap is left. The full board is then resolved again: a new
 * run goes back to the flash, otherwise input opens.
 */
#include "play/fall.h"

#include "play/board.h"
#include "render/draw.h"
#include "play/screen_at.h"
#include "rules/moves.h"
#include "rules/resolve.h"
#include "rules/stage.h"
#include "rules/state.h"
#include "sound/bank.h"

namespace {

constexpr int kFlashFrames = 25;
constexpr int kFlashDarken = 8;
constexpr int kFallFrames = 5;
constexpr int kFallStep = 8;  // pixels a frame

void DrawSpawnRow() {
    for (Card& card : game.spawnRow) {
        card = RandomCard();
    }
}

bool BoardHasGap() {
    for (Card card : game.board) {
        if (card == CARD_EMPTY) {
            return true;
        }
    }
    return false;
}

}  // namespace

void AnimateFlash() {
    for (int col = 0; col < BOARD_COLUMNS; ++col) {
        for (int row = 0; row < BOARD_ROWS; ++row) {
            if (game.marks[CellIndex(col, row)] != 0) {
                DrawTileDimmed(game.board[CellIndex(col, row)], kFlashDarken,
                               CellAt(col, row, 0));
            }
        }
    }
    game.flashFrame += 1;
    if (game.flashFrame < kFlashFrames) {
        return;
    }
    game.flashFrame = 0;
    game.flags = (game.flags & ~PF_FLASHING) | PF_FALLING;
    game.fallFrame = 0;
    // AnimateFall runs later in this same tick and shows these cards from its first frame, so the
    // row must be filled before this returns.
    DrawSpawnRow();
    for (int col = 0; col < BOARD_COLUMNS; ++col) {
        for (int row = 0; row < BOARD_ROWS; ++row) {
            if (game.marks[CellIndex(col, row)] != 0) {
                game.board[CellIndex(col, row)] = CARD_EMPTY;
            }
        }
    }
    DrawBoard();
}

void AnimateFall() {
    const int f = game.fallFrame;
    if (f == 0) {
        RestartEffect(SND_FALL);
    }
    // Every card above a column's lowest gap slides down one cell. The cells
    // they leave are blanked first, so that a column with several gaps does
    // not show a card both where it was and where it is going.
    for (int col = 0; col < BOARD_COLUMNS; ++col) {
        int lowestGap = -1;
        for (int row = BOARD_ROWS - 1; row >= 0 && lowestGap < 0; --row) {
            if (game.board[CellIndex(col, row)] == CARD_EMPTY) {
                lowestGap = row;
            }
        }
        if (lowestGap < 0) {
            continue;
        }
        for (int above = lowestGap - 1; above >= 0; --above) {
            DrawTile(TILE_BLANK, CellAt(col, above));
        }
        for (int above = lowestGap - 1; above >= 0; --above) {
            const Card card = game.board[CellIndex(col, above)];
            if (card != CARD_EMPTY) {
                DrawTile(card, CellAt(col, above, kFallStep * f));
            }
        }
        // The new card enters from y = -28, above the buffer, and needs clipping: the five frames
        // put it at -28, -20, -12, -4 and 4.
        DrawTileClipped(game.spawnRow[col], BOARD_X + CELL_WIDTH * col, kFallStep * f - 28,
                        frameBuffer.pixels);
    }
    game.fallFrame += 1;
    if (game.fallFrame < kFallFrames) {
        return;
    }
    game.flags &= ~PF_FALLING;
    game.fallFrame = 0;
    // Going bottom-up, each gap takes the cell above and leaves that one empty in turn. From the
    // top, A, gap, B, gap becomes new, A, gap, B: only the lowest gap closes in a pass.
    for (int row = BOARD_ROWS - 1; row >= 0; --row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            Card& cell = game.board[CellIndex(col, row)];
            if (cell != CARD_EMPTY) {
                continue;
            }
            if (row == 0) {
                cell = game.spawnRow[col];
            } else {
                Card& above = game.board[CellIndex(col, row - 1)];
                cell = above;
                above = CARD_EMPTY;
            }
        }
    }
    DrawSpawnRow();
    if (BoardHasGap()) {
        game.flags |= PF_FALLING;
        return;
    }
    // game.reshuffled stays set through chained passes, so runs made by a reshuffle's refill
    // resolve with 0, the argument SettleBoard uses to settle without reward.
    if (ResolveMatches(game.reshuffled == 0 ? 1 : 0) != 0) {
        game.flags |= PF_FLASHING;
        game.flashFrame = 0;
        return;
    }
    game.inputLocked = 0;
    DrawBoard();
    // ReshuffleIfStuck reads these counts later in the same tick, so they must describe the
    // settled board.
    CountMoves();
    game.reshuffled = 0;
}
