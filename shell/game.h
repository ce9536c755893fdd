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

#include <array>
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

// --- a game's start and the audio library's answers, for replays ---------------

// What a new game takes over from the play before it, beyond what New sets
// afresh: the best score, the generator and the deal's orders (the spawn row
// is drawn before the deal reseeds), the stylus, and the fields that keep what
// they last held until they are next written (a free label's fields, the
// swap's cells, the run scan's starts). Started from the same GameStart, with
// the same ticks, answers and input, a game is the same game frame for frame.
inline constexpr int GAME_START_MONTHS = 12;
inline constexpr int GAME_START_KINDS = 4;
inline constexpr int GAME_START_LABELS = 64;

struct GameStartLabel {  // a label slot, all but its x (0 at every start: free)
    int32_t y;
    uint32_t riseTick;
    uint16_t colour;
    uint16_t style;
    uint16_t age;
    uint16_t risePeriod;
    std::array<char, 8> text;
};

// The picture in the back buffer when the New came, which the deal's first
// pictures show until the board is drawn over it.
enum GameStartPicture : uint8_t {
    START_PICTURE_BLACK,  // no frame yet since GameInit
    START_PICTURE_TITLE,  // a title frame, drawn again from the title's counters
    START_PICTURE_OTHER,  // a frame of play or of its end, not kept: black instead
};

struct GameStart {
    uint32_t highScore;
    uint32_t random;  // the generator's state
    std::array<uint8_t, GAME_START_MONTHS> monthOrder;
    std::array<uint8_t, GAME_START_KINDS> kindOrder;
    int32_t penDown;
    int32_t penX;
    int32_t penY;
    uint8_t swapCol;
    uint8_t swapRow;
    uint8_t rowRunStart;
    uint8_t colRunStart;
    uint8_t rowRunLength;
    uint8_t colRunLength;
    std::array<GameStartLabel, GAME_START_LABELS> labels;
    uint8_t picture;      // GameStartPicture
    uint16_t titleTicks;  // the title's counters after its last frame
    uint8_t titleSeed;
    uint8_t titlePage;
};

// The start of the game the last New began, taken after a game over that New
// cut short has kept its record.
const GameStart& GameLastStart();
// The start as it stands now (right after GameInit: what a recording of the
// whole run starts from).
GameStart GameCurrentStart();
// Puts a start in place (right after GameInit, for a replay of a whole run).
void GameApplyStart(const GameStart& start);
// The New command of a replay: a fresh game from `start`, as the recorded one
// began. Does nothing when GameInit did not succeed.
void GameCommandNewFrom(const GameStart& start);

// Lets a host see, and replace, each answer the audio library gives the game
// (whether a channel still plays): they hang on the sound device's clock.
// nullptr: the library's own answers.
void GameSetSoundAnswerFilter(uint8_t (*filter)(int32_t channel, uint8_t answer));

// Saves the best score, stops the timer, closes the sounds and frees the back
// buffer. After a failed GameInit it releases only what was made and never
// writes the best-score file, which was never loaded.
void GameShutdown();
