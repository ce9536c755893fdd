#include "shell/game.h"

#include "play/stage_end.h"
#include "play/stage_start.h"
#include "play/tick.h"
#include "render/framebuffer.h"
#include "rules/cards.h"
#include "rules/stage.h"
#include "rules/state.h"
#include "shell/highscore.h"
#include "sound/bank.h"

namespace {

// What GameInit got as far as making, so that shutdown after a failed start
// releases only that and never overwrites the stored best score.
bool frameBufferMade = false;
bool soundOpened = false;
bool gameReady = false;

// The stylus only records a pending point and a flag; the next frame handles
// them (play/swap.h).
void OnPenDown(uint32_t x, uint32_t y) {
    if (game.inputLocked != 0) {
        return;
    }
    game.flags |= PF_TAP;
    game.penX = static_cast<int32_t>(x);
    game.penY = static_cast<int32_t>(y);
}

}  // namespace

int GameInit(HostWindow window) {
    game.window = window;
    if (CreateFrameBuffer(window, &frameBuffer) == 0) {
        return 0;
    }
    frameBufferMade = true;
    if (InitSound() == 0) {
        return 0;
    }
    soundOpened = true;
    SetTimer(window, FRAME_TIMER_ID, FRAME_PERIOD_MS);
    BuildComboMasks();
    ResetToTitle();
    LoadHighScore();
    gameReady = true;
    return 1;
}

bool GameReady() { return gameReady; }

bool GameOnTitle() { return !gameReady || (game.flags & PF_TITLE) != 0; }

bool GameIsOver() { return gameReady && (game.flags & PF_TIME_UP) != 0; }

bool GameStageClear() { return gameReady && (game.flags & PF_STAGE_CLEAR) != 0; }

bool GameInPlay() { return !GameOnTitle() && (game.flags & PF_TIME_UP) == 0; }

bool GameSelection(int* col, int* row) {
    if (game.selCol >= BOARD_COLUMNS || game.selRow >= BOARD_ROWS) {
        return false;
    }
    *col = game.selCol;
    *row = game.selRow;
    return true;
}

GameFacts GameReadFacts() {
    return GameFacts{game.flags,     game.score,  game.highScore, game.stage,
                     game.timeLeft,  game.selCol, game.selRow,    game.swapPhase,
                     game.inputLocked};
}

void OnTimer(uint32_t timerId) {
    if (timerId == FRAME_TIMER_ID) {
        GameTick();
    }
}

void GamePenPress(uint32_t x, uint32_t y) {
    game.penDown = 1;
    OnPenDown(x, y);
}

void OnPenMove(uint32_t x, uint32_t y) {
    if (game.penDown == 0) {
        return;
    }
    game.flags |= PF_DRAG;
    game.penX = static_cast<int32_t>(x);
    game.penY = static_cast<int32_t>(y);
}

void GamePenRelease() { game.penDown = 0; }

bool GamePenHeld() { return game.penDown != 0; }

void GameCommandNew() {
    if (!gameReady) {
        return;
    }
    // A game over cut short still keeps the record it may have made.
    if ((game.flags & PF_TIME_UP) != 0) {
        RaiseHighScore();
        SaveHighScore();
    }
    ResetToTitle();
    StartGame();
}

void GameShutdown() {
    if (gameReady) {
        if ((game.flags & PF_TIME_UP) != 0) {
            RaiseHighScore();
        }
        SaveHighScore();
        KillTimer(game.window, FRAME_TIMER_ID);
    }
    if (soundOpened) {
        ShutdownSound();
    }
    if (frameBufferMade) {
        DestroyFrameBuffer(&frameBuffer);
    }
    gameReady = false;
    soundOpened = false;
    frameBufferMade = false;
}
