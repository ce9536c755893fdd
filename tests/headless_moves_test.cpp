#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "rules/moves.h"
#include "rules/resolve.h"
#include "play/settle.h"
#include "play/stage_start.h"
#include "shell/game.h"
#include "shell/headless/autoplayer.h"
#include "shell/headless/moves_finder.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

struct Swap {
    int col1, row1, col2, row2;
};

Swap Cells(const BoardMove& move) {
    return Swap{move.col, move.row, move.down ? move.col : move.col + 1,
                move.down ? move.row + 1 : move.row};
}

void Exchange(const Swap& swap) {
    std::swap(game.board[CellIndex(swap.col1, swap.row1)],
              game.board[CellIndex(swap.col2, swap.row2)]);
}

std::vector<BoardMove> Moves() {
    std::array<BoardMove, BOARD_SWAPS> found;
    const int count = FindBoardMoves(game.board, &found);
    return std::vector<BoardMove>(found.begin(), found.begin() + count);
}

TEST(HeadlessMoves, AQuietBoardHasNone) {
    ResetWorld();
    FillQuietBoard();
    EXPECT_TRUE(Moves().empty());
}

struct PlacedShape {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // (col, row) of three cards
    std::vector<int> cards;                  // empty: three cards of one month
    Swap expected;
    uint8_t kinds;
};

void PrintTo(const PlacedShape& shape, std::ostream* out) {
    *out << shape.name;
}

// Writes the three cards; without cards of its own, the shape takes the
// first month whose cards make no other move with the quiet board around them.
void PlaceShape(const PlacedShape& shape) {
    for (int month = 0; month < MONTH_COUNT; ++month) {
        FillQuietBoard();
        std::vector<int> cards = shape.cards;
        if (cards.empty()) {
            cards = {month * 4 + 2, month * 4 + 3, month * 4 + 2};
        }
        for (size_t i = 0; i < shape.cells.size(); ++i) {
            game.board[CellIndex(shape.cells[i].first, shape.cells[i].second)] =
                static_cast<Card>(cards[i]);
        }
        std::array<BoardMove, BOARD_SWAPS> found;
        if (!shape.cards.empty() || FindBoardMoves(game.board, &found) <= 1) {
            return;
        }
    }
}

class HeadlessMoveShapes : public testing::TestWithParam<PlacedShape> {};

// One shape on a quiet board gives exactly its swap.
TEST_P(HeadlessMoveShapes, FindTheOneSwapThatLinesTheCardsUp) {
    const PlacedShape& shape = GetParam();
    ResetWorld();
    PlaceShape(shape);
    const std::vector<BoardMove> moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    const Swap swap = Cells(moves[0]);
    EXPECT_EQ(swap.col1, shape.expected.col1);
    EXPECT_EQ(swap.row1, shape.expected.row1);
    EXPECT_EQ(swap.col2, shape.expected.col2);
    EXPECT_EQ(swap.row2, shape.expected.row2);
    EXPECT_EQ(moves[0].kinds, shape.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HeadlessMoveShapes,
    testing::Values(
        PlacedShape{"FarCardUpIntoTheRow", {{2, 3}, {3, 3}, {4, 4}}, {}, {4, 3, 4, 4}, MOVE_MONTH},
        PlacedShape{
            "CardSlidesLeftAlongTheRow", {{0, 0}, {1, 0}, {3, 0}}, {}, {2, 0, 3, 0}, MOVE_MONTH},
        PlacedShape{
            "AnchorMovesRightAlongTheRow", {{4, 5}, {6, 5}, {7, 5}}, {}, {4, 5, 5, 5}, MOVE_MONTH},
        PlacedShape{"BottomCardMovesRightIntoTheColumn",
                    {{6, 2}, {6, 3}, {5, 4}},
                    {},
                    {5, 4, 6, 4},
                    MOVE_MONTH},
        PlacedShape{
            "CardMovesUpIntoTheColumnsEnd", {{7, 4}, {7, 5}, {7, 7}}, {}, {7, 6, 7, 7}, MOVE_MONTH},
        // Red poetry ribbons 1, 5, 9: three members of one category.
        PlacedShape{"ComboMiddleCardMovesDown",
                    {{1, 2}, {2, 1}, {3, 2}},
                    {1, 5, 9},
                    {2, 1, 2, 2},
                    MOVE_COMBO}),
    [](const testing::TestParamInfo<PlacedShape>& info) { return std::string(info.param.name); });

// Three cards of one category that one swap would line up in row 0 (the
// third comes up from row 1), yet make no move.
struct NoMove {
    const char* name;
    std::array<int, 3> cards;
};

void PrintTo(const NoMove& row, std::ostream* os) { *os << row.name; }

class HeadlessNoMove : public testing::TestWithParam<NoMove> {};

TEST_P(HeadlessNoMove, ThreeCardsOfOneCategoryMakeNoMove) {
    ResetWorld();
    FillQuietBoard();
    PutRow(0, 0, {GetParam().cards[0], GetParam().cards[1]});
    game.board[CellIndex(2, 1)] = static_cast<Card>(GetParam().cards[2]);
    EXPECT_TRUE(Moves().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HeadlessNoMove,
    testing::Values(NoMove{"ThreeAnimalsOfTheFiveARunNeeds", {16, 20, 24}},
                    NoMove{"ARepeatedRibbon", {1, 5, 1}},
                    NoMove{"ARepeatedBright", {0, 8, 0}}),
    testing::PrintToStringParamName());

// On real settled boards, every swap found makes a run, every swap not found
// makes none (or only an animal run, which takes five cards), and the shapes
// give each cell the game's own scan value.
class HeadlessMovesOnDeals : public GameTest {};

TEST_F(HeadlessMovesOnDeals, AgreeWithTheGamesRules) {
    int movesSeen = 0;
    for (uint32_t deal = 0; deal < 60; ++deal) {
        // Stages 1 to 17: every size of card pool.
        FakeClockSet(1000 + deal * 7919u);
        game.stage = static_cast<uint16_t>(1 + deal % 17);
        StartGame();
        ASSERT_EQ(ResolveMatches(0), 0) << "a settled board holds no run";

        for (int row = 0; row < BOARD_ROWS; ++row) {
            for (int col = 0; col < BOARD_COLUMNS; ++col) {
                ASSERT_EQ(ShapeScanValue(game.board, col, row), MoveScanValue(col, row))
                    << "deal " << deal << " cell " << col << "," << row;
            }
        }

        const std::vector<BoardMove> moves = Moves();
        movesSeen += static_cast<int>(moves.size());
        for (int down = 0; down < 2; ++down) {
            for (int row = 0; row < BOARD_ROWS - down; ++row) {
                for (int col = 0; col < BOARD_COLUMNS - (1 - down); ++col) {
                    const Swap swap{col, row, down ? col : col + 1, down ? row + 1 : row};
                    const bool listed =
                        std::any_of(moves.begin(), moves.end(), [&](const BoardMove& m) {
                            return m.col == col && m.row == row && m.down == (down == 1);
                        });
                    Exchange(swap);
                    const int marked = ResolveMatches(0);
                    bool onlyAnimals = true;
                    for (int i = 0; i < BOARD_CELLS; ++i) {
                        if (game.marks[i] != 0 &&
                            (game.marks[i] != 2 || cardCategory[game.board[i]] != 6)) {
                            onlyAnimals = false;
                        }
                    }
                    Exchange(swap);
                    if (listed) {
                        EXPECT_NE(marked, 0)
                            << "deal " << deal << ": listed swap " << col << "," << row
                            << (down ? " down" : " right") << " makes no run";
                    } else if (marked != 0) {
                        EXPECT_TRUE(onlyAnimals)
                            << "deal " << deal << ": swap " << col << "," << row
                            << (down ? " down" : " right") << " makes a run but is not listed";
                    }
                }
            }
        }
    }
    EXPECT_GT(movesSeen, 60) << "the deals should offer moves to check";
}

// The autoplayer, given a settled board with exactly one move, goes for it:
// through the stylus, with a tap on each cell or a drag from one to the other.
class HeadlessAutoplayer : public GameTest {};

TEST_F(HeadlessAutoplayer, PlaysAMoveTheBoardOffers) {
    StartQuietPlay();  // the spare moves sit in the bottom right corner
    const std::vector<BoardMove> moves = Moves();
    ASSERT_FALSE(moves.empty());
    ASSERT_LE(moves.size(), 3u);
    auto cellOf = [](const InputEvent& e) {
        const int col = (e.x - 4) / 24;
        const int row = (e.y - 4) / 32;
        return e.x >= 4 && e.y >= 4 && col < 8 && row < 8 ? std::make_pair(col, row)
                                                          : std::make_pair(-1, -1);
    };
    auto isMove = [&](std::pair<int, int> a, std::pair<int, int> b) {
        return std::any_of(moves.begin(), moves.end(), [&](const BoardMove& m) {
            const Swap s = Cells(m);
            const auto c1 = std::make_pair(s.col1, s.row1);
            const auto c2 = std::make_pair(s.col2, s.row2);
            return (a == c1 && b == c2) || (a == c2 && b == c1);
        });
    };

    int gestures = 0;
    int playedIt = 0;
    constexpr int kSeeds = 40;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        Autoplayer player;
        AutoplayerStart(&player, seed);
        std::vector<InputEvent> events;
        // The record stays as it is, so the player sees a ready board throughout.
        for (uint32_t frame = 0; frame < 3000 && events.size() < 12; ++frame) {
            InputEvent out[16];
            const int n = AutoplayerInput(&player, frame, out, 16);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(out[i].frame, frame);
                events.push_back(out[i]);
            }
        }
        ASSERT_FALSE(events.empty()) << "seed " << seed << " never acted on a ready board";
        if (events.front().kind != InputKind::Down) {
            continue;  // a New
        }
        // The gesture ends on a second cell: the last move before the
        // release of a drag, or the second press of a tap-tap.
        const InputEvent* last = nullptr;
        bool released = false;
        for (size_t i = 1; i < events.size() && last == nullptr; ++i) {
            const InputEvent& e = events[i];
            if (e.kind == InputKind::Up) {
                if (i > 1 && events[i - 1].kind == InputKind::Move) {
                    last = &events[i - 1];
                }
                released = true;
            } else if (e.kind == InputKind::Down && released) {
                last = &e;
            }
        }
        ASSERT_NE(last, nullptr) << "seed " << seed;
        ++gestures;
        playedIt += isMove(cellOf(events.front()), cellOf(*last)) ? 1 : 0;
    }
    // Now and then a wrong swap or a tap beside the board; mostly the move.
    EXPECT_GE(gestures, kSeeds * 3 / 4);
    EXPECT_GE(playedIt, gestures * 2 / 3) << "of " << gestures << " gestures";
}

TEST_F(HeadlessAutoplayer, TouchesNothingWhileTheBoardIsBusyButNowAndThenTaps) {
    StartQuietPlay();
    game.inputLocked = 1;
    game.swapPhase = 1;
    Autoplayer player;
    AutoplayerStart(&player, 9);
    int downs = 0;
    int otherInput = 0;
    for (uint32_t frame = 0; frame < 20000; ++frame) {
        InputEvent out[16];
        const int n = AutoplayerInput(&player, frame, out, 16);
        for (int i = 0; i < n; ++i) {
            if (out[i].kind == InputKind::Down) {
                ++downs;
            } else if (out[i].kind != InputKind::Up) {
                ++otherInput;
            }
        }
    }
    EXPECT_EQ(otherInput, 0) << "no drag, New or other command while a swap runs";
    EXPECT_GT(downs, 0) << "an occasional tap during the lock";
    EXPECT_LT(downs, 200) << "only an occasional one";
}

}  // namespace
