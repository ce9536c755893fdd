// The page's clock: the tick, sleeping, and where an entry gives the browser
// its turn. (The replay build of the browser tests has the virtual clock of
// tests/web/replay_clock.cpp instead.)
#include <emscripten.h>

#include "shell/host.h"
#include "shell/replay/replay_session.h"
#include "shell/web/web_host.h"

namespace {

// Reads of the tick within one entry that never yield: a frame reads it a few
// times (the time bar, the deal's seed); only the settle's waits read it in
// a loop.
constexpr uint32_t kFreeReads = 8;

// A replay watched gives the game its own ticks; its settles keep their
// pace: a read waits until the real clock has come as far, at the watching
// speed, since the entry's first read. A wait past this is a recording that
// stood (the page hidden): not waited out again.
constexpr uint32_t kLongestPaceMs = 3000;

uint32_t readsThisEntry = 0;
bool paceAnchored = false;
uint32_t paceTick = 0;
double paceReal = 0;
int watchSpeed = 1;

uint32_t Now() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

uint32_t Paced(uint32_t tick) {
    if (!paceAnchored) {
        paceAnchored = true;
        paceTick = tick;
        paceReal = emscripten_get_now();
        return tick;
    }
    const double ahead = static_cast<double>(tick - paceTick) / watchSpeed;
    if (ahead <= kLongestPaceMs) {
        const double wait = paceReal + ahead - emscripten_get_now();
        if (wait >= 1) {
            emscripten_sleep(static_cast<unsigned>(wait));
        }
    }
    return tick;
}

}  // namespace

void WebBeginEntry() {
    readsThisEntry = 0;
    paceAnchored = false;
}

uint32_t GetTickCount() {
    if (ReplayWatching()) {
        return Paced(ReplayTick(Now()));
    }
    // A settle waits on the tick inside one entry and presents as it goes.
    // Giving the browser its turn on every read past the first few lets it
    // show those pictures as they come and keeps the page alive; the entry
    // resumes where it was (ASYNCIFY).
    if (++readsThisEntry > kFreeReads) {
        emscripten_sleep(0);
    }
    return ReplayTick(Now());
}

void WebSetWatchSpeed(int speed) { watchSpeed = speed > 0 ? speed : 1; }

void Sleep(uint32_t ms) { emscripten_sleep(ms); }

void WebPresented(const uint16_t*) {}
