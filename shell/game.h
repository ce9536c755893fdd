// The game side of the application shell: what every host calls.
//
// A host must (on its one thread):
//  1. call GameInit(window) once, after the window exists and can be presented to;
//  2. deliver OnTimer(id) for the timer that GameInit starts (SetTimer, id 1, 16 ms);
//  3. on stylus press call GamePenPress(x, y), on stylus move OnPenMove(x, y), on
//     release GamePenRelease() (x, y: client pixels of the 240 x 320 picture,
//     0..65535);
//  4. on CMD_NEW call GameCommandNew(); on CMD_ABOUT show its about box; on
//     CMD_EXIT or IDOK end the program;
//  5. after the last message, call GameShutdown();
//  6. show the picture whenever HostPresent is called.
#pragma once

#include <cstdint>

#include "shell/host.h"

inline constexpr uint32_t CMD_NEW = 40010;
inline constexpr uint32_t CMD_ABOUT = 40003;
inline constexpr uint32_t CMD_EXIT = 40004;
inline constexpr uint32_t IDOK = 1;
inline constexpr uint32_t FRAME_TIMER_ID = 1;
inline constexpr uint32_t FRAME_PERIOD_MS = 16;

// Builds the back buffer and font, opens the sounds, starts the frame timer,
// builds the combo tables, shows the title and loads the best score. Stops at
// the first step that fails and returns 0; 1 when the game is ready.
int GameInit(HostWindow window);

// True once GameInit has succeeded (and until GameShutdown).
bool GameReady();

// Runs one frame for the frame timer (FRAME_TIMER_ID); any other id does nothing.
void OnTimer(uint32_t timerId);

// The stylus. A press marks the stylus as held and records a pending tap; a
// move with the stylus held records a pending drag; a release only marks the
// stylus as lifted. The next frame consumes what was recorded.
void GamePenPress(uint32_t x, uint32_t y);
void OnPenMove(uint32_t x, uint32_t y);
void GamePenRelease();

// True while the stylus is held, as the game sees it (moves matter only then).
bool GamePenHeld();

// The "New" command: a fresh game at stage 1 with score 0, from any state.
// Does nothing when GameInit did not succeed, since the back buffer or the
// sounds a game needs may be missing.
void GameCommandNew();

// --- what a host may ask: read-only, between entries -----------------------------

// True while the title screen shows, and before a successful GameInit: there
// is no board to play on.
bool GameOnTitle();

// True from the frame the time runs out to the end of the game-over sequence:
// the score is final.
bool GameIsOver();

// True from a stage's quota met to the next stage's first frame.
bool GameStageClear();

// True while a game is being played: off the title, and before its
// game-over sequence (a stage clear and the about box count as play).
bool GameInPlay();

// The cell the player picked last, while it lies on the board (selected, or
// the first cell of a running swap): true with *col and *row set.
bool GameSelection(int* col, int* row);

// A few of the game's figures, for a host's tests of what its input did.
struct GameFacts {
    uint32_t flags;  // the play-state bits (PF_TITLE, PF_TIME_UP, ...)
    uint32_t score;
    uint32_t highScore;
    uint32_t stage;
    int32_t timeLeft;  // time bar units
    uint8_t selCol;  // NO_SELECTION (99) when none
    uint8_t selRow;
    uint8_t swapPhase;  // 0: no swap runs
    uint8_t inputLocked;
};
GameFacts GameReadFacts();

// Saves the best score, stops the timer, closes the sounds and frees the back
// buffer. After a failed GameInit it releases only what was made and never
// writes the best-score file, which was never loaded.
void GameShutdown();
