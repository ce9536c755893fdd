// The headless host's side of the host seam (shell/headless/host_seam.cpp), as
// the game calls it.
#include <gtest/gtest.h>

#include "shell/headless/headless_host.h"
#include "shell/host.h"

namespace {

// InitSound's pause between tries of the audio library: Sleep moves the
// clock on at once, by what it was asked, and the reads after it stand again.
TEST(HeadlessHostSeam, SleepMovesTheClockOnAtOnce) {
    HeadlessReset(10);
    HeadlessBeginFrame();
    ASSERT_EQ(GetTickCount(), 10u);
    Sleep(100);
    EXPECT_EQ(HeadlessPeekClock(), 110u);
    EXPECT_EQ(GetTickCount(), 110u);
    Sleep(0);
    EXPECT_EQ(GetTickCount(), 110u);
}

}  // namespace
