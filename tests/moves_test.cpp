#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <algorithm>

#include "play/move_display.h"
#include "render/framebuffer.h"
#include "rules/moves.h"
#include "rules/random.h"
#include "rules/resolve.h"
#include "rules/runs.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

TEST(Moves, QuietBoardHasNoMove) {
    ResetWorld();
    FillQuietBoard();
    CountMoves();
    EXPECT_EQ(game.hintMonthCount, 0);
    EXPECT_EQ(game.hintComboCount, 0);
    EXPECT_EQ(ResolveMatches(0), 0);
}

// Whether one swap of neighbours makes a run through a swapped cell: a
// same-month run (bit 1) or a combo run of three distinct members of a
// category other than 6 (bit 2), found by trying every swap.
uint8_t BruteForceMoves() {
    uint8_t found = 0;
    auto runThrough = [&](int col, int row) {
        const Card x = game.board[CellIndex(col, row)];
        auto line = [&](int dc, int dr) {
            for (int start = -2; start <= 0; ++start) {
                Card cards[3];
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const int c = col + (start + k) * dc;
                    const int r = row + (start + k) * dr;
                    if (c < 0 || c > 7 || r < 0 || r > 7) {
                        inside = false;
                        break;
                    }
                    cards[k] = game.board[CellIndex(c, r)];
                }
                if (!inside) {
                    continue;
                }
                if (CardMonth(cards[0]) == CardMonth(cards[1]) &&
                    CardMonth(cards[1]) == CardMonth(cards[2])) {
                    found |= 1;
                }
                const int category = cardCategory[x];
                if (category != 0 && category != 6 && cardCategory[cards[0]] == category &&
                    cardCategory[cards[1]] == category && cardCategory[cards[2]] == category) {
                    const auto& bits = comboMask[category - 1];
                    if (bits[cards[0]] != bits[cards[1]] && bits[cards[1]] != bits[cards[2]] &&
                        bits[cards[0]] != bits[cards[2]]) {
                        found |= 2;
                    }
                }
            }
        };
        line(1, 0);
        line(0, 1);
    };
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int c2 = col + dc;
                const int r2 = row + dr;
                if (c2 > 7 || r2 > 7) {
                    continue;
                }
                std::swap(game.board[CellIndex(col, row)], game.board[CellIndex(c2, r2)]);
                runThrough(col, row);
                runThrough(c2, r2);
                std::swap(game.board[CellIndex(col, row)], game.board[CellIndex(c2, r2)]);
            }
        }
    }
    return found;
}

TEST(Moves, CountsAgreeWithTryingEverySwap) {
    ResetWorld();
    GameSrand(7);
    int boards = 0;
    int monthBoards = 0;
    int comboBoards = 0;
    // A small pool makes moves of both kinds common, the whole deck makes them
    // rare; boards that already hold a
    // run are skipped, as play only ever scans settled boards.
    constexpr int kPool[] = {0, 1, 5, 8, 9, 4, 12, 29, 13, 17, 25, 28, 2, 6, 10, 14};
    for (int attempt = 0; attempt < 3000 && boards < 400; ++attempt) {
        for (Card& card : game.board) {
            card = static_cast<Card>(attempt % 2 == 0 ? kPool[GameRand() % 16] : GameRand() % 48);
        }
        if (ResolveMatches(0) != 0) {
            continue;
        }
        ++boards;
        CountMoves();
        const uint8_t expected = BruteForceMoves();
        EXPECT_EQ(game.hintMonthCount != 0, (expected & 1) != 0) << "board " << boards;
        EXPECT_EQ(game.hintComboCount != 0, (expected & 2) != 0) << "board " << boards;
        monthBoards += (expected & 1) != 0;
        comboBoards += (expected & 2) != 0;
    }
    // The sample must exercise both outcomes of both tests.
    EXPECT_GT(boards, 100);
    EXPECT_GT(monthBoards, 0);
    EXPECT_LT(monthBoards, boards);
    EXPECT_GT(comboBoards, 0);
    EXPECT_LT(comboBoards, boards);
}

struct PlacedCard {
    int col;
    int row;
    int card;
};

struct ExactCountCase {
    const char* what;
    std::vector<PlacedCard> cards;  // over the quiet board
    uint16_t monthCount;
    uint16_t comboCount;
    // Every anchor with a move and its scan value; all other cells have 0.
    std::vector<PlacedCard> anchors;  // card = the scan value
};

// Exact counts on boards worked out by hand. The quiet board has month
// (col + 4 * row) % 12 at every cell and no combo card, so in any three rows
// and four columns no month repeats; only the cards placed make moves, with
// the quiet cards of their months where those are in reach.
TEST(Moves, ExactCountsOnHandBuiltBoards) {
    const ExactCountCase cases[] = {
        {"one row move: (3, 0) moves left",
         {{0, 0, 34}, {1, 0, 35}, {3, 0, 34}},
         1,
         0,
         {{0, 0, 1}}},
        // (2, 1) under the gap: (0, 0) also anchors "moves up", (1, 0)
        // "(2, 1) moves up" with (3, 0), and (2, 1) "(3, 0) moves down" with
        // the quiet month-8 card at (4, 1). Anchors count, not swaps.
        {"one month, three anchors",
         {{0, 0, 34}, {1, 0, 35}, {3, 0, 34}, {2, 1, 34}},
         3,
         0,
         {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}}},
        {"plain red ribbons in a row: (4, 5) moves left",
         {{1, 5, 13}, {2, 5, 17}, {4, 5, 25}},
         0,
         1,
         {{1, 5, 2}}},
        {"birds in a column: (6, 4) moves up",
         {{6, 1, 29}, {6, 2, 4}, {6, 4, 12}},
         0,
         1,
         {{6, 1, 2}}},
        {"brights: (3, 3) moves up between (2, 2) and (4, 2)",
         {{2, 2, 0}, {3, 3, 8}, {4, 2, 28}},
         0,
         1,
         {{2, 2, 2}}},
        // Card 1 (month 0, a poetry ribbon) at (0, 3): with a month-0 card at
        // (0, 4) and the quiet one at (0, 6) a column move, with ribbons 5
        // and 9 at (1, 3) and (3, 3) a combo move. One cell, both counts.
        {"one anchor with both kinds",
         {{0, 3, 1}, {0, 4, 3}, {1, 3, 5}, {3, 3, 9}},
         1,
         1,
         {{0, 3, 3}}},
        {"all of these on one board",
         {{0, 0, 34},
          {1, 0, 35},
          {3, 0, 34},
          {2, 1, 34},
          {1, 5, 13},
          {2, 5, 17},
          {4, 5, 25},
          {0, 3, 1},
          {0, 4, 3},
          {1, 3, 5},
          {3, 3, 9}},
         4,
         2,
         {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {0, 3, 3}, {1, 5, 2}}},
        {"three animals and two brights make none",
         {{5, 5, 16}, {5, 6, 20}, {5, 7, 24}, {4, 0, 0}, {5, 0, 8}},
         0,
         0,
         {}},
    };
    for (const ExactCountCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        FillQuietBoard();
        for (const PlacedCard& p : c.cards) {
            game.board[CellIndex(p.col, p.row)] = static_cast<Card>(p.card);
        }
        ASSERT_EQ(ResolveMatches(0), 0) << "the board holds a run";
        CountMoves();
        EXPECT_EQ(game.hintMonthCount, c.monthCount);
        EXPECT_EQ(game.hintComboCount, c.comboCount);
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                int expected = 0;
                for (const PlacedCard& a : c.anchors) {
                    if (a.col == col && a.row == row) {
                        expected = a.card;
                    }
                }
                EXPECT_EQ(MoveScanValue(col, row), expected) << "cell " << col << "," << row;
            }
        }
    }
}

TEST(Moves, PatternsNeverReachAcrossTheEdge) {
    ResetWorld();
    FillQuietBoard();
    // Cards at (5, 0), (6, 0) and index 8, which a missing bound on the
    // "two apart in the row" pattern would read as (8, 0).
    PutRow(0, 5, {30, 31});
    game.board[8] = 30;
    // And (0, 3), (0, 4) with (7, 2): a pattern with a column offset of -1 from
    // column 0 would wrap to the row above.
    PutColumn(0, 3, {26, 27});
    game.board[CellIndex(7, 2)] = 26;
    EXPECT_EQ(MoveScanValue(5, 0), 0);
    EXPECT_EQ(MoveScanValue(0, 3), 0);
    EXPECT_EQ(MoveScanValue(0, 2), 0);
}

TEST(Moves, CombosNeedThreeDistinctMembersOutsideTheAnimals) {
    struct Case {
        int a, b, c;
        uint8_t expected;
    };
    const Case cases[] = {
        {13, 17, 25, 2},  // plain red ribbons: a combo move
        {16, 20, 24, 0},  // animals need five, never one swap's three
        {1, 1, 9, 0},     // the same member twice
        {0, 8, 28, 2},    // brights
        {1, 5, 13, 0},    // mixed categories
    };
    for (const Case& c : cases) {
        ResetWorld();
        FillQuietBoard();
        // Pattern 9 at anchor (1, 5): (1, 5), (2, 5) and (4, 5), the last moving left.
        game.board[CellIndex(1, 5)] = static_cast<Card>(c.a);
        game.board[CellIndex(2, 5)] = static_cast<Card>(c.b);
        game.board[CellIndex(4, 5)] = static_cast<Card>(c.c);
        EXPECT_EQ(MoveScanValue(1, 5) & 2, c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Moves, EmptyCellsTakePartInNoPattern) {
    ResetWorld();
    FillQuietBoard();
    // Empty cells in the shapes of moves would otherwise read as three cards
    // of one month: a row shape, a column shape and an L shape.
    PutRow(3, 0, {CARD_EMPTY, CARD_EMPTY, 2, CARD_EMPTY});
    PutColumn(5, 2, {CARD_EMPTY, CARD_EMPTY, 2, CARD_EMPTY});
    PutRow(6, 1, {CARD_EMPTY, CARD_EMPTY});
    game.board[CellIndex(3, 7)] = CARD_EMPTY;
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(MoveScanValue(col, 3), 0) << col;
    }
    CountMoves();
    EXPECT_EQ(game.hintMonthCount, 0);
}

using MovesOnScreen = GameTest;

TEST_F(MovesOnScreen, ShowMovesFramesByKind) {
    StartQuietPlay();
    // A combo move anchored at (1, 5): ribbons 13, 17 and 25 with 25 moving left.
    game.board[CellIndex(1, 5)] = 13;
    game.board[CellIndex(2, 5)] = 17;
    game.board[CellIndex(4, 5)] = 25;
    // And a month move at the same anchor: (2, 6) moving left under it.
    game.board[CellIndex(2, 6)] = 14;
    game.board[CellIndex(1, 7)] = 15;
    ASSERT_EQ(ResolveMatches(0), 0);
    ASSERT_EQ(MoveScanValue(1, 5), 3);
    std::fill(frameBuffer.pixels, frameBuffer.pixels + 240 * 320, 0);
    ShowMoves();
    int monthFrames = 0;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const uint8_t value = MoveScanValue(col, row);
            const uint16_t corner = frameBuffer.pixels[(4 + 32 * row) * 240 + 4 + 24 * col];
            const uint16_t inside = frameBuffer.pixels[(4 + 32 * row + 5) * 240 + 4 + 24 * col + 5];
            const uint16_t expected = value == 0 ? 0 : (value == 1 ? 0x67AC : 0xFFEC);
            EXPECT_EQ(corner, expected) << col << "," << row << " value " << int(value);
            EXPECT_EQ(inside, 0) << col << "," << row;
            monthFrames += value == 1;
        }
    }
    EXPECT_GT(monthFrames, 0);
}

TEST_F(MovesOnScreen, StuckBoardIsReshuffledInTheFrameItIsFound) {
    StartQuietPlay();
    RunFrame();
    EXPECT_EQ(game.flags & PF_FALLING, 0u);  // the spare move keeps it from being stuck
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    const int presents = FakeHostPresentCount();
    RunFrame();
    EXPECT_NE(game.flags & PF_FALLING, 0u);
    EXPECT_EQ(game.reshuffled, 1);
    EXPECT_EQ(game.fallFrame, 0);
    // The emptied rows are all even or all odd.
    int emptyRows = 0;
    int parity = -1;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            empty += game.board[CellIndex(col, row)] == CARD_EMPTY;
        }
        ASSERT_TRUE(empty == 0 || empty == 8) << "row " << row;
        if (empty == 8) {
            ++emptyRows;
            if (parity < 0) {
                parity = row % 2;
            }
            EXPECT_EQ(row % 2, parity);
        }
    }
    EXPECT_EQ(emptyRows, 4);
    // Its own redraw is presented at once, before the frame's own present.
    EXPECT_EQ(FakeHostPresentCount(), presents + 2);
}

}  // namespace
