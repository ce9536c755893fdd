#include <gtest/gtest.h>

#include "rules/random.h"
#include "rules/resolve.h"
#include "rules/settle.h"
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

}  // namespace
