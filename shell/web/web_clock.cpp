// The page's clock: the tick, sleeping, and where an entry gives the browser
// its turn. (The replay build of the browser tests has the virtual clock of
// tests/web/replay_clock.cpp instead.)
#include <emscripten.h>

#include "shell/host.h"
#include "shell/web/web_host.h"

namespace {

// Reads of the tick within one entry that never yield: a frame reads it a few
// times (the time bar, the deal's seed); only the settle's waits read it in
// a loop.
constexpr uint32_t kFreeReads = 8;

uint32_t readsThisEntry = 0;

}  // namespace

void WebBeginEntry() { readsThisEntry = 0; }

uint32_t GetTickCount() {
    // A settle waits on the tick inside one entry and presents as it goes.
    // Giving the browser its turn on every read past the first few lets it
    // show those pictures as they come and keeps the page alive; the entry
    // resumes where it was (ASYNCIFY).
    if (++readsThisEntry > kFreeReads) {
        emscripten_sleep(0);
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void Sleep(uint32_t ms) { emscripten_sleep(ms); }

void WebPresented(const uint16_t*) {}
