#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "play/fall.h"
#include "play/board.h"
#include "render/framebuffer.h"
#include "rules/stage.h"
#include "shell/game.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Fall = GameTest;

// Runs AnimateFall for one whole pass of five frames.
void RunPass() {
    for (int f = 0; f < 5; ++f) {
        AnimateFall();
    }
}

TEST_F(Fall, TwoGapsInAColumnTakeTwoPasses) {
    StartQuietPlay();
    std::array<Card, 8> column{};
    for (int row = 0; row < 8; ++row) {
        column[row] = game.board[CellIndex(2, row)];
    }
    game.board[CellIndex(2, 3)] = CARD_EMPTY;
    game.board[CellIndex(2, 5)] = CARD_EMPTY;
    game.spawnRow[2] = 47;
    game.flags |= PF_FALLING;
    game.fallFrame = 0;
    RunPass();
    EXPECT_EQ(game.board[CellIndex(2, 0)], 47);
    EXPECT_EQ(game.board[CellIndex(2, 1)], column[0]);
    EXPECT_EQ(game.board[CellIndex(2, 2)], column[1]);
    EXPECT_EQ(game.board[CellIndex(2, 3)], column[2]);
    EXPECT_EQ(game.board[CellIndex(2, 4)], CARD_EMPTY);
    EXPECT_EQ(game.board[CellIndex(2, 5)], column[4]);
    EXPECT_EQ(game.board[CellIndex(2, 6)], column[6]);
    EXPECT_EQ(game.board[CellIndex(2, 7)], column[7]);
    EXPECT_NE(game.flags & PF_FALLING, 0u);
    RunPass();
    for (int row = 0; row < 8; ++row) {
        EXPECT_NE(game.board[CellIndex(2, row)], CARD_EMPTY) << "row " << row;
    }
    EXPECT_EQ(game.flags & PF_FALLING, 0u);
}

// One 24-pixel row of column `col`'s stripe of the back buffer.
std::array<uint16_t, 24> StripeRow(int col, int y) {
    std::array<uint16_t, 24> row{};
    const uint16_t* src = frameBuffer.pixels + y * 240 + 4 + 24 * col;
    std::copy(src, src + 24, row.begin());
    return row;
}

// The 32 rows of cell (col, row) as DrawBoard has just drawn it.
std::vector<std::array<uint16_t, 24>> CellPicture(int col, int row) {
    std::vector<std::array<uint16_t, 24>> rows;
    for (int y = 0; y < 32; ++y) {
        rows.push_back(StripeRow(col, 4 + 32 * row + y));
    }
    return rows;
}

TEST_F(Fall, ACellACardHasLeftIsBlankUntilTheNextCardArrives) {
    StartQuietPlay();
    // Column 3: card A in row 0, a gap, card B in row 2, a gap, then cards.
    // A and B (and the gap between them) slide one cell down in this pass.
    game.board[CellIndex(3, 1)] = CARD_EMPTY;
    game.board[CellIndex(3, 3)] = CARD_EMPTY;
    game.flags |= PF_FALLING;
    game.fallFrame = 0;
    DrawBoard();
    const auto a = CellPicture(3, 0);
    const auto blank = CellPicture(3, 1);
    const auto b = CellPicture(3, 2);
    const auto below = CellPicture(3, 4);
    for (int f = 0; f < 5; ++f) {
        DrawBoard();
        AnimateFall();
        // Top down from A's edge: A, the travelling gap, B, what is left of
        // the lowest gap, and the cards below it where they were. (Above A
        // the new card comes in with its transparent pixels.)
        const int top = 4 + 8 * f;
        for (int y = top; y < 4 + 32 * 5; ++y) {
            const int rel = y - top;
            const std::array<uint16_t, 24>* want;
            if (rel < 32) {
                want = &a[rel];
            } else if (rel < 64) {
                want = &blank[rel - 32];
            } else if (rel < 96) {
                want = &b[rel - 64];
            } else if (y < 4 + 32 * 4) {
                want = &blank[(y - 4) % 32];
            } else {
                want = &below[y - 4 - 32 * 4];
            }
            ASSERT_EQ(StripeRow(3, y), *want) << "frame " << f << ", y " << y;
        }
    }
}

TEST_F(Fall, GapInRowZeroIsFilledFromTheSpawnRow) {
    StartQuietPlay();
    const auto before = game.board;
    game.board[CellIndex(6, 0)] = CARD_EMPTY;
    game.spawnRow[6] = 46;
    game.flags |= PF_FALLING;
    RunPass();
    auto expected = before;
    expected[CellIndex(6, 0)] = 46;
    EXPECT_EQ(game.board, expected);
}

TEST_F(Fall, EveryPassRestartsTheFallSoundAndRedrawsTheSpawnRow) {
    StartQuietPlay();
    game.board[CellIndex(0, 4)] = CARD_EMPTY;
    game.board[CellIndex(0, 6)] = CARD_EMPTY;
    game.flags |= PF_FALLING;
    const auto spawnBefore = game.spawnRow;
    RunPass();
    EXPECT_NE(game.spawnRow, spawnBefore);  // all eight redrawn (the pool is 14 cards)
    RunPass();
    int fallStream = -1;
    for (const AudioCall& call : FakeAudioCalls()) {
        if (call.name == "FSOUND_Stream_Play" && call.channel == SND_FALL) {
            fallStream = call.stream;
        }
    }
    std::vector<std::string> fallCalls;
    for (const AudioCall& call : FakeAudioCalls()) {
        if (call.stream == fallStream || call.channel == SND_FALL) {
            fallCalls.push_back(call.name);
        }
    }
    EXPECT_EQ(fallCalls, (std::vector<std::string>{"FSOUND_Stream_Stop", "FSOUND_Stream_Play",
                                                   "FSOUND_Stream_Stop", "FSOUND_Stream_Play"}));
}

TEST_F(Fall, FlashDarkensTheMarkedCellsFor25Frames) {
    StartQuietPlay();
    game.marks.fill(0);
    game.marks[CellIndex(1, 1)] = 1;
    game.flags |= PF_FLASHING;
    game.flashFrame = 0;
    int flashFrames = 0;
    while ((game.flags & PF_FLASHING) != 0 && flashFrames < 30) {
        RunFrame();
        ++flashFrames;
    }
    EXPECT_EQ(flashFrames, 25);
    // The last flash frame also emptied the cell and started the fall.
    EXPECT_NE(game.flags & PF_FALLING, 0u);
    EXPECT_EQ(game.fallFrame, 1);
}

TEST_F(Fall, RunsAfterAReshuffleClearWithoutScore) {
    StartQuietPlay();
    game.score = 40;
    game.timeLeft = 100;
    game.remain = 60;
    game.labels = {};
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    // Every refill card is of one month: the refill makes runs.
    game.monthCount = 1;
    game.kindCount = 1;
    game.monthOrder[0] = 7;
    game.kindOrder[0] = 2;
    RunFrame();
    ASSERT_EQ(game.reshuffled, 1);
    FakeAudioClearCalls();
    for (int i = 0; i < 2000 && game.reshuffled != 0; ++i) {
        RunFrame();
        // Three passes bring month-7 cards into the top three rows; then put
        // the pool back so that the board can settle.
        if (i == 15) {
            game.monthCount = 7;
            game.kindCount = 2;
        }
    }
    EXPECT_EQ(game.reshuffled, 0);
    EXPECT_EQ(game.score, 40u);
    EXPECT_EQ(game.remain, 60);
    for (const FloatLabel& label : game.labels) {
        EXPECT_EQ(label.x, 0);
    }
    for (int channel : PlayedChannels()) {
        EXPECT_EQ(channel, SND_FALL);
    }
}

// ResetStage draws the spawn row before DealBoard sets the stage's month and
// kind orders, and only the end of a flash draws it again. At start-up the
// orders are all zeros, so a reshuffle before the first game's first flash
// brings eight copies of card 0 into row 0, as the game always has.
TEST_F(Fall, AReshuffleBeforeTheFirstFlashOfTheFirstGameBringsEightCardZeros) {
    GameCommandNew();
    for (Card card : game.spawnRow) {
        ASSERT_EQ(card, 0);
    }
    ASSERT_EQ(game.flags & (PF_FLASHING | PF_FALLING), 0u);
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    RunFrame();
    ASSERT_EQ(game.reshuffled, 1);
    RunFrames(5);  // the first pass
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(game.board[CellIndex(col, 0)], 0) << "column " << col;
    }
}

}  // namespace
