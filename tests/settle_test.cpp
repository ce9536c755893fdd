#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/random.h"
#include "rules/resolve.h"
#include "play/settle.h"
#include "play/stage_start.h"
#include "rules/moves.h"
#include "rules/stage.h"
#include "shell/game.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Settle = GameTest;

TEST_F(Settle, CollapseKeepsOrderAndDrawsNewCardsLowestGapFirst) {
    StartQuietPlay();
    // Column 3 holds a, b, empty, c, d, empty, e, f.
    const Card a = 2, b = 7, c = 10, d = 15, e = 18, f = 23;
    PutColumn(3, 0, {a, b, CARD_EMPTY, c, d, CARD_EMPTY, e, f});
    GameSrand(555);
    const int presents = FakeHostPresentCount();
    CollapseColumns();
    EXPECT_EQ(FakeHostPresentCount(), presents + 8);
    GameSrand(555);
    const Card new1 = RandomCard();
    const Card new2 = RandomCard();
    const Card expected[] = {new2, new1, a, b, c, d, e, f};
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(game.board[CellIndex(3, row)], expected[row]) << "row " << row;
    }
}

TEST_F(Settle, CollapseOfAFullBoardStillPresentsEightFrames) {
    StartQuietPlay();
    const auto before = game.board;
    const int presents = FakeHostPresentCount();
    CollapseColumns();
    EXPECT_EQ(FakeHostPresentCount(), presents + 8);
    EXPECT_EQ(game.board, before);
}

TEST_F(Settle, BoardWithoutRunReturnsAtOnce) {
    StartQuietPlay();
    const uint32_t clock = FakeClockNow();
    const int presents = FakeHostPresentCount();
    EXPECT_EQ(SettleBoard(), 0);
    EXPECT_EQ(FakeHostPresentCount(), presents);
    EXPECT_LE(FakeClockNow() - clock, 1u);
}

TEST_F(Settle, FreshDealsSettleWithoutReward) {
    StartQuietPlay();
    int settledWithWork = 0;
    for (uint32_t tick = 1; tick < 40; ++tick) {
        ResetToTitle();
        game.score = 77;
        FakeClockSet(tick * 104729u);
        ResetStage();
        game.labels = {};
        DealBoard();
        const int32_t time = game.timeLeft;
        const int32_t remain = game.remain;
        const int emptied = SettleBoard();
        settledWithWork += emptied > 0;
        EXPECT_EQ(ResolveMatches(0), 0) << "tick " << tick;
        for (Card card : game.board) {
            ASSERT_NE(card, CARD_EMPTY);
        }
        for (uint8_t mark : game.marks) {
            ASSERT_EQ(mark, 0);
        }
        EXPECT_EQ(game.score, 77u);
        EXPECT_EQ(game.timeLeft, time);
        EXPECT_EQ(game.remain, remain);
        for (const FloatLabel& label : game.labels) {
            EXPECT_EQ(label.x, 0);
        }
    }
    EXPECT_GT(settledWithWork, 0);  // most deals of 14 cards hold runs
}

// Every settling pass presents the picture as it stands (the runs still on
// the board), waits a little over 100 ms on the tick, then collapses in 8
// presented row frames about 30 ms apart.
TEST_F(Settle, EachPassShowsOnePictureAndPausesBeforeCollapsing) {
    StartQuietPlay();
    PutRow(2, 3, {30, 30, 31});  // month 7, absent from row 2 of the quiet board
    const std::vector<uint16_t> before = FakeHostLastFrame();
    ASSERT_FALSE(before.empty());
    FakeHostKeepFrames(true);
    const size_t first = FakeHostPresentTimes().size();
    GameSrand(99);
    EXPECT_GT(SettleBoard(), 0);
    const std::vector<uint32_t> times(
        FakeHostPresentTimes().begin() + static_cast<std::ptrdiff_t>(first),
        FakeHostPresentTimes().end());
    const auto& frames = FakeHostFrames();
    ASSERT_EQ(frames.size(), times.size());
    ASSERT_FALSE(times.empty());
    ASSERT_EQ(times.size() % 9, 0u) << "one picture and 8 row frames a pass";
    for (size_t pass = 0; pass < times.size() / 9; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const size_t shown = pass * 9;
        // The back buffer as it was: before settling, or the last row frame.
        EXPECT_TRUE(frames[shown] == (pass == 0 ? before : frames[shown - 1]));
        if (pass > 0) {
            const uint32_t sinceLastRow = times[shown] - times[shown - 1];
            EXPECT_GE(sinceLastRow, 31u);
            EXPECT_LE(sinceLastRow, 34u);
        }
        const uint32_t pause = times[shown + 1] - times[shown];
        EXPECT_GE(pause, 101u);
        EXPECT_LE(pause, 104u);
        for (size_t row = 1; row < 8; ++row) {
            const uint32_t step = times[shown + row + 1] - times[shown + row];
            EXPECT_GE(step, 31u) << "row frame " << row;
            EXPECT_LE(step, 34u) << "row frame " << row;
        }
    }
    // The run was still there in the first picture and gone from the next.
    const int runPixel = (4 + 32 * 2 + 16) * 240 + 4 + 24 * 4 + 12;
    EXPECT_EQ(frames[0][runPixel], before[runPixel]);
    EXPECT_NE(frames[1][runPixel], before[runPixel]);
}

TEST(BusyWait, WaitsMoreThanTheGivenTimeAcrossTheWrap) {
    for (uint32_t start : {0u, 1000u, 0xFFFFFFF0u}) {
        ResetWorld();
        FakeClockSet(start);
        BusyWait(30);
        EXPECT_GE(FakeClockNow() - start, 31u) << start;
        EXPECT_LE(FakeClockNow() - start, 32u) << start;
    }
}

TEST_F(Settle, StartGameDealsAPlayableUndimmedStage) {
    FakeClockSet(31337);
    GameCommandNew();
    EXPECT_EQ(game.flags & PF_TITLE, 0u);
    EXPECT_EQ(game.boardDim, 0);
    EXPECT_EQ(game.stage, 1);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(ResolveMatches(0), 0);
    const uint16_t month = game.hintMonthCount;
    const uint16_t combo = game.hintComboCount;
    CountMoves();
    EXPECT_EQ(game.hintMonthCount, month);
    EXPECT_EQ(game.hintComboCount, combo);
}

// The time bar's clock starts in ResetStage, before the deal settles, and the
// settle busy-waits between the passes it presents. A settle of 500 ms or more
// costs the stage its first unit in its first frame: a stage usually opens at
// 159, as the game always has.
TEST_F(Settle, TheStageClockRunsWhileTheDealSettles) {
    uint32_t tick = 1000;
    for (;; tick += 16) {
        ASSERT_LT(tick, 200000u) << "no deal settles for 500 ms";
        FakeClockSet(tick);
        GameCommandNew();
        if (FakeClockNow() - game.lastTimeTick >= 500) {
            break;
        }
    }
    EXPECT_LT(game.lastTimeTick - tick, 16u) << "the clock started after the settle";
    EXPECT_EQ(game.timeLeft, 160);
    RunFrame();
    EXPECT_EQ(game.timeLeft, 159);
}

}  // namespace
