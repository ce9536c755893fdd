/*
 * Blocks until the new board has settled, and only then drops the title flag and counts the moves.
 */
#include "play/stage_start.h"

#include "play/board.h"
#include "play/settle.h"
#include "render/framebuffer.h"
#include "rules/moves.h"
#include "rules/stage.h"
#include "rules/state.h"

void StartGame() {
    ResetStage();
    game.boardDim = 0;
    DealBoard();
    SettleBoard();
    game.flags &= ~PF_TITLE;
    DrawBoard();
    CountMoves();
    PresentFrame();
}
