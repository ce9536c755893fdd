// The replay build of the page (tindara_web_replay): the browser host with the
// headless runner's virtual clock, its silent audio library on that clock, and
// its frame digests, stepped one frame at a time by the browser tests
// (tests/web/replays.mjs), so that a replay gives the digests it gives there.
// In place of the page's own clock, shell/web/web_clock.cpp.
#include <emscripten.h>

#include <cinttypes>
#include <cstdio>

#include "rules/state.h"
#include "shell/game.h"
#include "shell/headless/digest.h"
#include "shell/headless/fsound_virtual.h"
#include "shell/headless/virtual_clock.h"
#include "shell/host.h"
#include "shell/web/web_host.h"

namespace {

struct ReplayClock {
    VirtualClock clock;
    uint64_t frameHash;  // of the pictures presented since the frame began
    uint32_t framePresents;
};

ReplayClock replay{};

uint32_t PeekClock() { return ClockPeek(&replay.clock); }

}  // namespace

void WebBeginEntry() {}

uint32_t GetTickCount() { return ClockRead(&replay.clock); }

void Sleep(uint32_t ms) { ClockAdvance(&replay.clock, ms); }

void WebPresented(const uint16_t* picture) {
    replay.frameHash = Fnv1a(replay.frameHash, picture, sizeof(uint16_t) * 240 * 320);
    ++replay.framePresents;
}

extern "C" {

// Before WebStart: the clock at the script's tick.
EMSCRIPTEN_KEEPALIVE void WebReplayStart(uint32_t tick) {
    ClockReset(&replay.clock, tick);
    replay.frameHash = FNV_OFFSET_BASIS;
    replay.framePresents = 0;
    VirtualAudioSetClock(PeekClock);
}

// A frame in two halves, so that the input of the frame comes in between, as
// the headless runner delivers it: the clock moves to the frame's start, then
// the input, then the timer. The second half returns the frame's digest line:
// "game-state hash, picture hash, presents, sound hash".
EMSCRIPTEN_KEEPALIVE void WebReplayFrameStart() {
    const uint32_t period = WebTimer().periodMs != 0 ? WebTimer().periodMs : CLOCK_FRAME_MS;
    ClockBeginFrame(&replay.clock, period);
    replay.frameHash = FNV_OFFSET_BASIS;
    replay.framePresents = 0;
    VirtualAudioBeginFrame();
}

EMSCRIPTEN_KEEPALIVE const char* WebReplayFrameEnd() {
    static char line[80];
    if (WebTimer().running) {
        OnTimer(WebTimer().id);
    }
    std::snprintf(line, sizeof line, "%016" PRIx64 " %016" PRIx64 " %" PRIu32 " %016" PRIx64,
                  HashGameState(game), replay.frameHash, replay.framePresents,
                  HashSoundCalls(VirtualAudioFrameCalls()));
    return line;
}

EMSCRIPTEN_KEEPALIVE const uint16_t* WebReplayPicture() { return WebLastPicture(); }

}  // extern "C"
