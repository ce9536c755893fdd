/*
 * Checks a simulated tick that moves through calls instead of real time. Each case resets a clock
 * and begins a frame; the first CLOCK_FREE_READS reads after that leave the tick alone, and
 * further ones add 1 ms each. A busy wait can therefore finish without a real delay, and later
 * cases show how such a wait shifts the frames that follow.
 */
#include <gtest/gtest.h>

#include "shell/headless/virtual_clock.h"

namespace {

// The shape of every busy wait in the game: read the tick until more than
// ms have passed. Returns the number of reads.
uint32_t BusyWaitReads(VirtualClock* clock, uint32_t ms) {
    uint32_t reads = 1;
    const uint32_t start = ClockRead(clock);
    while (static_cast<uint32_t>(ClockRead(clock) - start) <= ms) {
        ++reads;
    }
    // The read that ended the loop was not counted inside it, hence the extra one.
    return reads + 1;
}

TEST(HeadlessClock, AFewReadsInAFrameLeaveTheClockStanding) {
    VirtualClock clock;
    ClockReset(&clock, 5000);
    ClockBeginFrame(&clock);
    for (uint32_t i = 0; i < CLOCK_FREE_READS; ++i) {
        EXPECT_EQ(ClockRead(&clock), 5000u);
    }
    EXPECT_EQ(ClockRead(&clock), 5001u);
    EXPECT_EQ(ClockPeek(&clock), 5001u);
    EXPECT_EQ(ClockPeek(&clock), 5001u) << "peeking must not move the clock";
}

TEST(HeadlessClock, ABusyWaitEndsOnceItsTimeHasPassed) {
    for (uint32_t ms : {0u, 1u, 30u, 100u}) {
        VirtualClock clock;
        ClockReset(&clock, 1000);
        ClockBeginFrame(&clock);
        const uint32_t reads = BusyWaitReads(&clock, ms);
        EXPECT_EQ(ClockPeek(&clock), 1000u + ms + 1) << "wait of " << ms;
        // For a wait of 30 the free reads all give 1000, then 31 more reach 1031, the first tick
        // with over 30 ms gone.
        EXPECT_EQ(reads, CLOCK_FREE_READS + ms + 1) << "wait of " << ms;
    }
}

TEST(HeadlessClock, ABusyWaitAcrossTheWrapOfTheTickEnds) {
    VirtualClock clock;
    ClockReset(&clock, 0xFFFFFFF0u);
    ClockBeginFrame(&clock);
    BusyWaitReads(&clock, 100);
    // The unsigned sum wraps round to 85.
    EXPECT_EQ(ClockPeek(&clock), 0xFFFFFFF0u + 101u);
}

TEST(HeadlessClock, FramesFallDueEverySixteenMilliseconds) {
    VirtualClock clock;
    ClockReset(&clock, 200);
    EXPECT_EQ(ClockBeginFrame(&clock), 200u);
    ClockRead(&clock);
    EXPECT_EQ(ClockBeginFrame(&clock), 216u);
    EXPECT_EQ(ClockBeginFrame(&clock), 232u);
    EXPECT_EQ(ClockRead(&clock), 232u);
}

TEST(HeadlessClock, AFrameHeldUpByAWaitStartsLateAndTheNextOnesFollowIt) {
    VirtualClock clock;
    ClockReset(&clock, 0);
    ClockBeginFrame(&clock);
    BusyWaitReads(&clock, 340);  // settling a deal
    // The frame due at 16 was overtaken, so it starts at 341 and the next is due 16 later, not at
    // 32.
    EXPECT_EQ(ClockBeginFrame(&clock), 341u);
    EXPECT_EQ(ClockBeginFrame(&clock), 357u);
}

TEST(HeadlessClock, ReadsMoveTheClockLessThanAFrameDoNotDelayTheNextFrame) {
    VirtualClock clock;
    ClockReset(&clock, 0);
    ClockBeginFrame(&clock);
    for (int i = 0; i < 20; ++i) {
        ClockRead(&clock);
    }
    // Without this guard, a clock that never moved would pass too.
    ASSERT_GT(ClockPeek(&clock), 0u);
    EXPECT_EQ(ClockBeginFrame(&clock), 16u);
}

TEST(HeadlessClock, TheFrameLengthFollowsTheTimerPeriod) {
    VirtualClock clock;
    ClockReset(&clock, 0);
    ClockBeginFrame(&clock, 40);
    EXPECT_EQ(ClockBeginFrame(&clock, 40), 40u);
}

}  // namespace
