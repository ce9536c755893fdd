// What the page reads of the game after every entry, in one record on wasm
// memory (the page's status): where the game stands, for the page's own
// words and buttons (the live region, the record kept at once, the update
// notice between games), the host's mute and the replay watched.
#include <emscripten.h>

#include <cstdint>

#include "shell/game.h"
#include "shell/web/web_host.h"
#include "sound/fsound_output.h"

namespace {

// What the page sees of the game: the order of WebStatusRecord's fields is
// the page's (page/core.js).
enum PlayState : int32_t {
    STATE_NOT_STARTED,  // before WebStart, or GameInit failed
    STATE_TITLE,
    STATE_PLAYING,
    STATE_STAGE_CLEAR,
    STATE_GAME_OVER,
    STATE_ENDED,  // after Exit
};

struct WebStatusRecord {
    int32_t state;
    int32_t stage;
    uint32_t score;
    uint32_t best;  // the best score the game holds
    // The best score it holds at the end of a game over running now (the
    // score when it beats the best): what the page stores at once.
    uint32_t record;
    int32_t timeLeft;
    int32_t timerPeriod;  // ms while the frame timer runs, else 0
    int32_t muted;
    int32_t aboutOpen;
    // 0, or a replay is watched (1 plays, 2 played to its end, 3 went another
    // way): its game and its score are not the player's.
    int32_t watching;
};

WebStatusRecord status{};

PlayState State() {
    if (WebEnded() != 0) {
        return STATE_ENDED;
    }
    if (!GameReady()) {
        return STATE_NOT_STARTED;
    }
    if (GameOnTitle()) {
        return STATE_TITLE;
    }
    if (GameIsOver()) {
        return STATE_GAME_OVER;
    }
    return GameStageClear() ? STATE_STAGE_CLEAR : STATE_PLAYING;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const WebStatusRecord* WebStatus() {
    const WebTimerState timer = WebTimer();
    const PlayState state = State();
    const GameFacts facts = GameReadFacts();
    status.state = state;
    status.stage = static_cast<int32_t>(facts.stage);
    status.score = facts.score;
    status.best = facts.highScore;
    status.record = state == STATE_GAME_OVER && facts.score > facts.highScore ? facts.score
                                                                              : facts.highScore;
    status.timeLeft = facts.timeLeft;
    status.timerPeriod = timer.running ? static_cast<int32_t>(timer.periodMs) : 0;
    status.muted = SoundOutputMuted() ? 1 : 0;
    status.aboutOpen = WebAboutOpen();
    status.watching = WebWatchState();
    return &status;
}

// The host's mute, set (the page remembers it between visits).
EMSCRIPTEN_KEEPALIVE void WebSetMuted(int on) { SoundSetOutputMuted(on != 0); }

}  // extern "C"
