// The headless host's millisecond clock: it moves only when the run moves it,
// so a run is the same on every machine and at any speed.
//
// Frames fall due every 16 ms. Code that reads the tick a few times in a frame
// sees it stand still; code that keeps reading it (a busy wait) sees it move on
// by 1 ms per read, so the wait ends after as many reads as it waits
// milliseconds. A frame that was held up by such a wait starts late, as a
// frame after a slow one does on a real machine.
#pragma once

#include <cstdint>

inline constexpr uint32_t CLOCK_FRAME_MS = 16;
// Reads per frame that leave the clock standing.
inline constexpr uint32_t CLOCK_FREE_READS = 8;

struct VirtualClock {
    uint32_t now;
    uint32_t readsThisFrame;
    uint32_t frameStart;
    bool started;  // a frame has begun
};

// Sets the clock to start (the first frame will begin there).
void ClockReset(VirtualClock* clock, uint32_t start);

// The tick as the game reads it (GetTickCount): may advance the clock.
uint32_t ClockRead(VirtualClock* clock);

// The tick without counting as a read (for the host's own bookkeeping).
uint32_t ClockPeek(const VirtualClock* clock);

// Moves the clock on by ms (Sleep).
void ClockAdvance(VirtualClock* clock, uint32_t ms);

// Begins a frame: periodMs after the previous frame began, or now if the
// previous frame overran that. Returns the frame's start time.
uint32_t ClockBeginFrame(VirtualClock* clock, uint32_t periodMs = CLOCK_FRAME_MS);
