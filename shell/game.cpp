/*
 * Starts, drives and stops one game on behalf of a host, with the global game state as the meeting
 * point between the host's calls and the frame tick. GameInit comes first, then timer and pen
 * calls, and GameShutdown last. A New first captures a GameStart, then resets and deals. A replay
 * puts such a start back, with its opening picture, and goes through the same reset and deal, so
 * both begin alike.
 */
#include "shell/game.h"

#include <algorithm>
#include <iterator>

#include "play/screen_at.h"
#include "play/stage_end.h"
#include "play/stage_start.h"
#include "play/tick.h"
#include "play/title.h"
#include "render/framebuffer.h"
#include "rules/cards.h"
#include "rules/random.h"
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
bool framesRun = false;  // since GameInit: the back buffer holds a frame
GameStart lastStart{};

// The loops below run to LABEL_SLOTS but index the GameStart arrays, so a smaller count in the
// header would let them run past the end.
static_assert(GAME_START_MONTHS == MONTH_COUNT && GAME_START_KINDS == KIND_COUNT &&
              GAME_START_LABELS == LABEL_SLOTS);
// Label texts are copied as whole arrays in both directions, so a size difference would overrun
// one side.
static_assert(sizeof(GameStartLabel::text) == sizeof(FloatLabel::text));

// The stylus only records a pending point and a flag; the next frame handles
// them (play/swap.h).
void OnPenDown(uint32_t x, uint32_t y) {
    // A press dropped here leaves no tap, but GamePenPress has already marked the pen as held, so
    // a later move still records a drag.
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
    // GameShutdown leaves this flag as it was, so a second start has to clear it for its new back
    // buffer.
    framesRun = false;
    return 1;
}

bool GameReady() { return gameReady; }

bool GameOnTitle() { return !gameReady || (game.flags & PF_TITLE) != 0; }

// GameShutdown does not clear game.flags itself, so gameReady keeps a leftover PF_TIME_UP from
// counting.
bool GameIsOver() { return gameReady && (game.flags & PF_TIME_UP) != 0; }

bool GameStageClear() { return gameReady && (game.flags & PF_STAGE_CLEAR) != 0; }

// Needs no gameReady test: without a ready game GameOnTitle answers true, which makes this false.
bool GameInPlay() { return !GameOnTitle() && (game.flags & PF_TIME_UP) == 0; }

// The range test also turns away NO_SELECTION (99); *col and *row are then left untouched.
bool GameSelection(int* col, int* row) {
    if (game.selCol >= BOARD_COLUMNS || game.selRow >= BOARD_ROWS) {
        return false;
    }
    *col = game.selCol;
    *row = game.selRow;
    return true;
}

GameFacts GameReadFacts() {
    // Filled by position: the order must follow GameFacts, where neighbours of the same type could
    // be swapped without a compile error.
    return GameFacts{game.flags,     game.score,  game.highScore, game.stage,
                     game.timeLeft,  game.selCol, game.selRow,    game.swapPhase,
                     game.inputLocked};
}

void OnTimer(uint32_t timerId) {
    if (timerId == FRAME_TIMER_ID) {
        GameTick();
        framesRun = true;
    }
}

void GamePenPress(uint32_t x, uint32_t y) {
    game.penDown = 1;
    OnPenDown(x, y);
}

// Does not look at inputLocked. Tap and drag share one point, so a press at (10, 10) and a move to
// (30, 10) before the next frame leave both flags set with the point at (30, 10).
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
    // Taken before ResetToTitle and StartGame can change the state it records.
    lastStart = GameCurrentStart();
    ResetToTitle();
    StartGame();
}

// Refers to the one stored start, which the next New overwrites; a caller that needs it longer
// must copy it.
const GameStart& GameLastStart() { return lastStart; }

GameStart GameCurrentStart() {
    GameStart start{};
    start.highScore = game.highScore;
    start.random = GameRandState();
    start.monthOrder = game.monthOrder;
    start.kindOrder = game.kindOrder;
    start.penDown = game.penDown;
    start.penX = game.penX;
    start.penY = game.penY;
    start.swapCol = game.swapCol;
    start.swapRow = game.swapRow;
    start.rowRunStart = game.rowRunStart;
    start.colRunStart = game.colRunStart;
    start.rowRunLength = game.rowRunLength;
    start.colRunLength = game.colRunLength;
    for (int i = 0; i < LABEL_SLOTS; ++i) {
        const FloatLabel& label = game.labels[i];
        start.labels[i] = GameStartLabel{
            label.y, label.riseTick, label.colour, label.style, label.age, label.risePeriod, {}};
        std::copy(std::begin(label.text), std::end(label.text), start.labels[i].text.begin());
    }
    // The title flag alone is not enough: with frames run, the flag set and both counters 0, the
    // picture counts as OTHER; with titleTicks at 5 it counts as TITLE.
    const bool titleDrawn =
        (game.flags & PF_TITLE) != 0 && (game.titleTicks != 0 || game.titleSeed != 0);
    start.picture = !framesRun   ? START_PICTURE_BLACK
                    : titleDrawn ? START_PICTURE_TITLE
                                 : START_PICTURE_OTHER;
    start.titleTicks = game.titleTicks;
    start.titleSeed = game.titleSeed;
    start.titlePage = game.titlePage;
    return start;
}

// Leaves the picture and the title's counters alone; GameCommandNewFrom deals with those.
void GameApplyStart(const GameStart& start) {
    game.highScore = start.highScore;
    GameSrand(start.random);
    game.monthOrder = start.monthOrder;
    game.kindOrder = start.kindOrder;
    game.penDown = start.penDown;
    game.penX = start.penX;
    game.penY = start.penY;
    game.swapCol = start.swapCol;
    game.swapRow = start.swapRow;
    game.rowRunStart = start.rowRunStart;
    game.colRunStart = start.colRunStart;
    game.rowRunLength = start.rowRunLength;
    game.colRunLength = start.colRunLength;
    for (int i = 0; i < LABEL_SLOTS; ++i) {
        FloatLabel& label = game.labels[i];
        const GameStartLabel& kept = start.labels[i];
        label.y = kept.y;
        label.riseTick = kept.riseTick;
        label.colour = kept.colour;
        label.style = kept.style;
        label.age = kept.age;
        label.risePeriod = kept.risePeriod;
        std::copy(kept.text.begin(), kept.text.end(), std::begin(label.text));
    }
}

void GameCommandNewFrom(const GameStart& start) {
    if (!gameReady) {
        return;
    }
    // Must come before StartGame, which draws from the generator restored here.
    GameApplyStart(start);
    lastStart = start;
    // The picture the recorded deal began on.
    if (start.picture == START_PICTURE_TITLE) {
        game.flags = PF_TITLE;
        game.boardDim = 12;
        game.titleTicks = start.titleTicks;
        game.titleSeed = start.titleSeed;
        game.titlePage = start.titlePage;
        // Draws from the counters, so they are set first.
        RedrawTitleScreen();
    } else {
        ClearScreen();
    }
    ResetToTitle();
    StartGame();
}

void GameSetSoundAnswerFilter(uint8_t (*filter)(int32_t channel, uint8_t answer)) {
    SetSoundAnswerFilter(filter);
}

void GameShutdown() {
    if (gameReady) {
        // A game still running does not raise the best score here, though the file is written
        // either way.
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
    // With all three cleared, a second call releases nothing twice.
    gameReady = false;
    soundOpened = false;
    frameBufferMade = false;
}
