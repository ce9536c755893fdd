/*
 * Reads and sleeps push one shared tick forward within a frame; ClockBeginFrame then moves it to
 * the next frame's start and renews the free reads.
 */
#include "shell/headless/virtual_clock.h"

void ClockReset(VirtualClock* clock, uint32_t start) {
    clock->now = start;
    clock->readsThisFrame = 0;
    clock->frameStart = start;
    clock->started = false;
}

uint32_t ClockRead(VirtualClock* clock) {
    // The first eight reads of a frame leave the tick alone; the ninth adds 1.
    if (clock->readsThisFrame >= CLOCK_FREE_READS) {
        clock->now += 1;
    } else {
        ++clock->readsThisFrame;
    }
    return clock->now;
}

uint32_t ClockPeek(const VirtualClock* clock) {
    return clock->now;
}

void ClockAdvance(VirtualClock* clock, uint32_t ms) {
    clock->now += ms;
}

uint32_t ClockBeginFrame(VirtualClock* clock, uint32_t periodMs) {
    if (clock->started) {
        const uint32_t due = clock->frameStart + periodMs;
        // Unsigned difference, so that a wrap of the tick changes nothing.
        const bool overran = static_cast<uint32_t>(clock->now - clock->frameStart) > periodMs;
        // From start 100 with period 16, now 110 gives 116 but now 130 stays 130, so the clock
        // never steps back.
        clock->frameStart = overran ? clock->now : due;
    } else {
        clock->frameStart = clock->now;
        clock->started = true;
    }
    clock->now = clock->frameStart;
    clock->readsThisFrame = 0;
    return clock->frameStart;
}
