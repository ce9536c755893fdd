#include "play/tick.h"


#include "play/board.h"
#include "play/fall.h"
#include "play/hud.h"
#include "play/labels.h"
#include "play/move_display.h"
#include "play/stage_end.h"
#include "play/swap.h"
#include "play/title.h"
#include "play/screen_at.h"
#include "rules/state.h"

// Every step tests game.flags afresh, so a step that starts the next state
// lets that state's first frame run in the same tick.
void GameTick() {
    if ((game.flags & PF_TITLE) != 0) {
        DrawTitleScreen();
        PresentFrame();
        return;
    }
    ClearScreen();
    if ((game.flags & (PF_STAGE_CLEAR | PF_TIME_UP)) != 0) {
        if ((game.flags & PF_STAGE_CLEAR) != 0) {
            StageClearTick();
        }
    } else {
        DrawBoard();
        if ((game.flags & PF_TAP) != 0) {
            HandleTap(game.penX, game.penY);
            game.flags &= ~PF_TAP;
        }
        if ((game.flags & PF_DRAG) != 0) {
            HandleDrag(game.penX, game.penY);
        }
        if ((game.flags & PF_SELECTED) != 0) {
            DrawCursor();
        }
        if (game.swapPhase != 0) {
            AnimateSwap(game.swapPhase);
        }
        if ((game.flags & PF_FALLING) == 0 && (game.flags & PF_FLASHING) != 0) {
            AnimateFlash();
        }
        if ((game.flags & PF_FALLING) != 0) {
            AnimateFall();
        }
    }
    UpdateLabels();
    // Kept: the panel is drawn before the last unit goes, so the first
    // game-over frame shows "Time: 1".
    DrawHud();
    AdvanceHud();
    if ((game.flags & (PF_STAGE_CLEAR | PF_TIME_UP)) == 0) {
        UpdateTimeBar();
    }
    // Kept: this runs in the frame that time runs out too; its emptied rows
    // then stay empty through the game-over screen.
    if ((game.flags & PF_FALLING) == 0) {
        ReshuffleIfStuck();
    }
    if ((game.flags & PF_TIME_UP) != 0) {
        GameOverTick();
    }
    PresentFrame();
}
