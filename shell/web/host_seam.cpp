// The host seam in the browser: the tick, sleeping, the pixels, the picture,
// the frame timer and the data folder.
#include <emscripten.h>

#include <array>
#include <cstring>

#include "shell/host.h"
#include "shell/web/web_host.h"

#ifdef TINDARA_WEB_REPLAY
#include "shell/headless/digest.h"
#include "shell/headless/virtual_clock.h"
#endif

namespace {

constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 320;
constexpr int kPicturePixels = kPictureWidth * kPictureHeight;

#ifndef TINDARA_WEB_REPLAY
// Reads of the tick within one entry that never yield: a frame reads it a few
// times (the time bar, the deal's seed); only the settle's waits read it in
// a loop.
constexpr uint32_t kFreeReads = 8;
#endif

struct Seam {
    std::array<uint16_t, kPicturePixels> pixels;  // the game's back buffer, static
    bool held;
    uint32_t readsThisEntry;
    const uint16_t* last;  // the picture presented last
    WebTimerState timer;
#ifdef TINDARA_WEB_REPLAY
    VirtualClock clock;
    uint64_t frameHash;
    uint32_t framePresents;
#endif
};

Seam seam{};

}  // namespace

void WebBeginEntry() { seam.readsThisEntry = 0; }

uint32_t GetTickCount() {
#ifdef TINDARA_WEB_REPLAY
    return ClockRead(&seam.clock);
#else
    // A settle waits on the tick inside one entry and presents as it goes.
    // Giving the browser its turn on every read past the first few lets it
    // show those pictures as they come and keeps the page alive; the entry
    // resumes where it was (ASYNCIFY).
    if (++seam.readsThisEntry > kFreeReads) {
        emscripten_sleep(0);
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
#endif
}

void Sleep(uint32_t ms) {
#ifdef TINDARA_WEB_REPLAY
    ClockAdvance(&seam.clock, ms);
#else
    emscripten_sleep(ms);
#endif
}

uint16_t* HostAcquirePixels() {
    if (seam.held) {
        return nullptr;
    }
    seam.held = true;
    seam.pixels.fill(0);
    return seam.pixels.data();
}

void HostReleasePixels(uint16_t* pixels) {
    if (pixels == seam.pixels.data()) {
        seam.held = false;
        seam.last = nullptr;
    }
}

void HostPresent(HostWindow, const uint16_t* pixels) {
    if (pixels == nullptr) {
        return;
    }
    seam.last = pixels;
#ifdef TINDARA_WEB_REPLAY
    seam.frameHash = Fnv1a(seam.frameHash, pixels, sizeof(uint16_t) * kPicturePixels);
    ++seam.framePresents;
#endif
    WebTakePicture(pixels);
}

void SetTimer(HostWindow window, uint32_t id, uint32_t periodMs) {
    if (window == &webWindow) {
        seam.timer = WebTimerState{true, id, periodMs};
    }
}

void KillTimer(HostWindow window, uint32_t id) {
    if (window == &webWindow && seam.timer.id == id) {
        seam.timer.running = false;
    }
}

WebTimerState WebTimer() { return seam.timer; }

const char* HostDataDirectory() { return WEB_DATA_DIRECTORY; }

const uint16_t* WebLastPicture() { return seam.last; }

#ifdef TINDARA_WEB_REPLAY
void WebReplayReset(uint32_t startTick) {
    ClockReset(&seam.clock, startTick);
    seam.frameHash = FNV_OFFSET_BASIS;
    seam.framePresents = 0;
}

void WebReplayBeginFrame() {
    ClockBeginFrame(&seam.clock, seam.timer.periodMs != 0 ? seam.timer.periodMs : CLOCK_FRAME_MS);
    seam.frameHash = FNV_OFFSET_BASIS;
    seam.framePresents = 0;
}

uint64_t WebReplayFrameHash() { return seam.frameHash; }
uint32_t WebReplayFramePresents() { return seam.framePresents; }

// The audio library's clock: the virtual one, not moved by reading it.
uint32_t WebReplayPeekClock() { return ClockPeek(&seam.clock); }
#endif
