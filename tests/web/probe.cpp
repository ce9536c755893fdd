// The browser tests' window on the game, linked only into their own pages
// (site-probe/, site-replay/), never into the players' page: a few fields of
// the game record to read, and a few to set so that a test reaches a game
// over, a stage clear or a record in seconds instead of minutes of play.
// The page calls these through its queue like any entry.
#include <emscripten.h>

#include "rules/state.h"

namespace {

enum Field : int {
    FIELD_FLAGS,
    FIELD_SCORE,
    FIELD_HIGH_SCORE,
    FIELD_STAGE,
    FIELD_SELECTION,  // column | row << 8
    FIELD_SWAP_PHASE,
    FIELD_INPUT_LOCKED,
    FIELD_TIME_LEFT,
    FIELD_REMAIN,
    FIELD_GAME_OVER_TICKS,
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int WebProbeField(int which) {
    switch (which) {
        case FIELD_FLAGS:
            return static_cast<int>(game.flags);
        case FIELD_SCORE:
            return static_cast<int>(game.score);
        case FIELD_HIGH_SCORE:
            return static_cast<int>(game.highScore);
        case FIELD_STAGE:
            return static_cast<int>(game.stage);
        case FIELD_SELECTION:
            return static_cast<int>(game.selCol) | static_cast<int>(game.selRow) << 8;
        case FIELD_SWAP_PHASE:
            return static_cast<int>(game.swapPhase);
        case FIELD_INPUT_LOCKED:
            return static_cast<int>(game.inputLocked);
        case FIELD_TIME_LEFT:
            return static_cast<int>(game.timeLeft);
        case FIELD_REMAIN:
            return static_cast<int>(game.remain);
        case FIELD_GAME_OVER_TICKS:
            return static_cast<int>(game.gameOverTicks);
        default:
            return -1;
    }
}

// Sets a field; 1 when it is one that can be set.
EMSCRIPTEN_KEEPALIVE int WebProbeSet(int which, int value) {
    switch (which) {
        case FIELD_FLAGS:
            game.flags = static_cast<uint32_t>(value);
            return 1;
        case FIELD_SCORE:
            game.score = static_cast<uint32_t>(value);
            return 1;
        case FIELD_HIGH_SCORE:
            game.highScore = static_cast<uint32_t>(value);
            return 1;
        case FIELD_TIME_LEFT:
            game.timeLeft = value;
            return 1;
        case FIELD_REMAIN:
            game.remain = value;
            return 1;
        default:
            return 0;
    }
}

}  // extern "C"
