// The host seam of shell/host.h on the headless host.
#include <cstring>

#include "shell/headless/digest.h"
#include "shell/headless/headless_host.h"

HeadlessHost headless;

// The settings hashPresents, tickFilter and dataDirectory are left as they are, so they carry over
// a reset.
void HeadlessReset(uint32_t startTick) {
    headless.window = HostWindowRecord{false, 0, 0};
    ClockReset(&headless.clock, startTick);
    headless.pixelsHeld = false;
    headless.presented.fill(0);
    headless.presentedTotal = 0;
    headless.frameHash = FNV_OFFSET_BASIS;
    headless.framePresents = 0;
}

void HeadlessBeginFrame() {
    // KillTimer leaves timerPeriodMs set, so a stopped timer's period still gives the frame
    // length; the default serves while the period is 0.
    const uint32_t period =
        headless.window.timerPeriodMs != 0 ? headless.window.timerPeriodMs : CLOCK_FRAME_MS;
    ClockBeginFrame(&headless.clock, period);
    headless.frameHash = FNV_OFFSET_BASIS;
    headless.framePresents = 0;
}

uint32_t HeadlessPeekClock() {
    return ClockPeek(&headless.clock);
}

uint32_t GetTickCount() {
    // The virtual clock moves as the game reads it (the audio library keeps
    // its time); a recording sees the tick, a replay gives its own.
    const uint32_t now = ClockRead(&headless.clock);
    return headless.tickFilter != nullptr ? headless.tickFilter(now) : now;
}

void Sleep(uint32_t ms) {
    ClockAdvance(&headless.clock, ms);
}

// One holder at a time: a second call gets null until the pixels are released. Each acquire starts
// from a zeroed buffer, so a frame must be drawn whole.
uint16_t* HostAcquirePixels() {
    if (headless.pixelsHeld) {
        return nullptr;
    }
    headless.pixelsHeld = true;
    headless.pixels.fill(0);
    return headless.pixels.data();
}

void HostReleasePixels(uint16_t* pixels) {
    if (pixels == headless.pixels.data()) {
        headless.pixelsHeld = false;
    }
}

void HostPresent(HostWindow, const uint16_t* pixels) {
    if (pixels == nullptr) {
        return;
    }
    std::memcpy(headless.presented.data(), pixels, sizeof(uint16_t) * SCREEN_PIXELS);
    if (headless.hashPresents) {
        // The hash runs on from one present to the next, so two presents in a frame both count,
        // and so does their order.
        headless.frameHash = Fnv1a(headless.frameHash, pixels, sizeof(uint16_t) * SCREEN_PIXELS);
    }
    ++headless.framePresents;
    ++headless.presentedTotal;
}

// There is one timer: a second call replaces the first even under another id, and KillTimer with
// the old id then does nothing.
void SetTimer(HostWindow window, uint32_t id, uint32_t periodMs) {
    if (window == nullptr) {
        return;
    }
    window->timerRunning = true;
    window->timerId = id;
    window->timerPeriodMs = periodMs;
}

void KillTimer(HostWindow window, uint32_t id) {
    if (window != nullptr && window->timerId == id) {
        window->timerRunning = false;
    }
}

const char* HostDataDirectory() {
    return headless.dataDirectory;
}
