// The headless host's side of the host seam: a virtual clock, a pixel store,
// a record of what each frame presented, and the data folder.
#pragma once

#include <array>
#include <cstdint>

#include "render/screen.h"
#include "shell/headless/virtual_clock.h"
#include "shell/host.h"

struct HostWindowRecord {
    bool timerRunning;
    uint32_t timerId;
    uint32_t timerPeriodMs;
};

struct HeadlessHost {
    HostWindowRecord window;
    VirtualClock clock;
    std::array<uint16_t, SCREEN_PIXELS> pixels;  // the back buffer the game draws into
    bool pixelsHeld;
    std::array<uint16_t, SCREEN_PIXELS> presented;  // the latest presented picture
    uint64_t presentedTotal;                        // presents since start-up
    bool hashPresents;                              // fold every present into frameHash
    uint64_t frameHash;        // FNV-1a of the pictures presented since HeadlessBeginFrame
    uint32_t framePresents;    // presents since HeadlessBeginFrame
    char dataDirectory[4096];  // no trailing separator
    // Sees every tick the game reads and gives the one it gets (the replays'
    // ReplayTick); nullptr: the clock's own.
    uint32_t (*tickFilter)(uint32_t tick);
};

extern HeadlessHost headless;

// Puts the host back to its start: clock at startTick, no timer, no presents.
void HeadlessReset(uint32_t startTick);

// Begins a frame on the clock and restarts the frame's present record.
void HeadlessBeginFrame();

// The clock as the host reads it, without moving it (for the audio library).
uint32_t HeadlessPeekClock();
