/*
 * Holds the rule tables, the README's numbers, the random generator and the stage set-up to fixed
 * expectations. The stage tests work on the shared game record: the stage number decides how many
 * months and kinds are in play, ResetStage applies that, and DealBoard then shuffles both orders
 * and draws the cards from their first entries. A deal takes its seed from the clock, so the fake
 * clock has to be set before DealBoard runs. Several tests first fill fields with values the reset
 * should replace or keep, so that an untouched field can be told from one that was set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/cards.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/stage.h"
#include "tests/fakehost/fake_host.h"
#include "tests/source_texts.h"
#include "tests/test_support.h"

namespace {

TEST(Cards, MaskBitsAreDistinctWithinACategoryAndZeroOutsideIt) {
    ResetWorld();
    // Rows of comboMask are numbered from 0 and categories from 1. No card is in category 7, so
    // its row has to be zero throughout.
    for (int category = 1; category <= 7; ++category) {
        uint32_t seen = 0;
        for (int card = 0; card < CARD_COUNT; ++card) {
            const uint8_t bit = comboMask[category - 1][card];
            if (cardCategory[card] != category) {
                EXPECT_EQ(bit, 0) << "card " << card << " category row " << category;
                continue;
            }
            ASSERT_NE(bit, 0) << "member " << card << " has no bit";
            // Taking 1 away flips the lowest set bit and those below it, so the AND is 0 just for
            // a single bit: 4 & 3 is 0, but 6 & 5 is 4. With one separate bit per member, a set of
            // cards can be kept as an OR of their bits.
            EXPECT_EQ(bit & (bit - 1), 0) << "more than one bit for card " << card;
            EXPECT_EQ(seen & bit, 0u) << "bit shared in category " << category;
            seen |= bit;
        }
    }
}

// The list's first entry stands for category 0 and stays empty, so that the index is the category
// number. A card found in none of the sets is expected to be 0.
TEST(Cards, CategoryMembersAndScores) {
    // Members as the rules name them; everything else is category 0.
    const std::array<std::set<int>, 7> members = {{
        {},
        {0, 8, 28, 40, 44},
        {13, 17, 25},
        {21, 33, 37},
        {1, 5, 9},
        {29, 4, 12},
        {16, 20, 24, 32, 36, 45},
    }};
    for (int card = 0; card < CARD_COUNT; ++card) {
        int expected = 0;
        for (int category = 1; category <= 6; ++category) {
            if (members[category].count(card) != 0) {
                expected = category;
            }
        }
        EXPECT_EQ(cardCategory[card], expected) << "card " << card;
        if (card % 4 >= 2) {
            EXPECT_EQ(cardCategory[card], 0) << "plain card " << card;
        }
    }
    // Cards 41 and 45 hold the same place in their months, 10 and 11, yet just the second is in a
    // set.
    EXPECT_EQ(cardCategory[41], 0);
    EXPECT_EQ(cardCategory[45], 6);
}

// The README tells a player the rules' numbers; they must be the game's. Each
// row of its points table is matched by its words to the points the code
// pays, and its prose on the time bar to the time numbers.
std::vector<std::pair<std::string, std::string>> ReadmePointsRows() {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(README_TEXT);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line == "| what | points |") {
            inTable = true;
            continue;
        }
        // Lines before the table and the dashed line under its header are passed over. The first
        // line after that which is no table row ends the reading, so later tables do not get in.
        // Without the exact header the result is empty, and the caller's size check fails.
        if (!inTable || line.rfind("|---", 0) == 0) {
            continue;
        }
        if (line.empty() || line[0] != '|') {
            break;
        }
        const size_t bar = line.find(" | ");
        // Cuts off the outer bars and their spaces. In "| three brights | 10 |" the inner bar is
        // found at 15, so the words are 13 characters from 2 and the points 22 - 15 - 5 = 2
        // characters from 18.
        rows.emplace_back(line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5));
    }
    return rows;
}

// Lets a sentence be found though the README wraps it over several lines. One newline becomes one
// space, so an indented continuation line would leave extra spaces and not match.
std::string Flowed(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST(ReadmeNumbers, ThePointsTableIsWhatTheGamePays) {
    // With 1 point a card and doubling after 3 cards this reads "1 (2 when one move clears more
    // than 3)", the wording the README's cell must have.
    const std::string month = std::to_string(MONTH_CARD_POINTS) + " (" +
                              std::to_string(2 * MONTH_CARD_POINTS) +
                              " when one move clears more than " +
                              std::to_string(DOUBLE_AFTER_CARDS) + ")";
    // Rows are compared by position, so this list follows the README's order and not that of the
    // category numbers. A new row in the table needs its entry here at the same place.
    const std::pair<const char*, std::string> expected[] = {
        {"each card cleared by a month run", month},
        {"three brights", std::to_string(categoryScore[1])},
        {"four brights", std::to_string(categoryScore[1] + FOUR_BRIGHTS_BONUS)},
        {"five brights", std::to_string(categoryScore[1] + FIVE_BRIGHTS_BONUS)},
        {"the red poetry ribbons", std::to_string(categoryScore[4])},
        {"the blue ribbons", std::to_string(categoryScore[3])},
        {"the plain red ribbons", std::to_string(categoryScore[2])},
        {"the three birds", std::to_string(categoryScore[5])},
        {"five or six different animal cards", std::to_string(categoryScore[6])},
    };
    const auto rows = ReadmePointsRows();
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), std::size(expected)) << "a row of the README's points table has no "
                                                   "number of rules/numbers.h, or one is missing";
    for (size_t i = 0; i < rows.size(); ++i) {
        // A match at position 0 means the row begins with these words; the README may add more
        // after them, such as the cards' names.
        EXPECT_EQ(rows[i].first.rfind(expected[i].first, 0), 0u)
            << "row " << i << " is \"" << rows[i].first << "\"";
        EXPECT_EQ(rows[i].second, expected[i].second) << rows[i].first;
    }
}

TEST(ReadmeNumbers, TheTimeBarIsAsTheReadmeSays) {
    const std::string sentence = "A month run wins back " + std::to_string(MONTH_RUN_TIME) +
                                 " units of time, a set run " + std::to_string(COMBO_RUN_TIME) +
                                 "; the time bar holds " + std::to_string(TIME_FULL) +
                                 " units and loses one every half second.";
    EXPECT_NE(Flowed(README_TEXT).find(sentence), std::string::npos) << sentence;
    EXPECT_EQ(TIME_UNIT_MS, 500u) << "the README says half a second";
    EXPECT_NE(Flowed(README_TEXT).find("half the time left is paid as a bonus"), std::string::npos);
    // The bonus is the time left shifted right by this many bits, so 1 means half: 160 units would
    // give 80.
    EXPECT_EQ(STAGE_BONUS_SHIFT, 1) << "the README says half the time left";
}

TEST(Random, ClassicLinearCongruentialSequence) {
    GameSrand(1);
    // The first values of the classic generator seeded with 1.
    EXPECT_EQ(GameRand(), 41);
    EXPECT_EQ(GameRand(), 18467);
    EXPECT_EQ(GameRand(), 6334);
    // A seed with all bits set makes the generator's arithmetic overflow at once. The values must
    // still never be negative, since the deal takes them modulo a count and uses the result as an
    // index.
    GameSrand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GAME_RAND_MAX);
    }
}

struct StageRow {
    uint16_t stage;
    int32_t months;
    int32_t kinds;
};

// Stages past 16 keep the full pool of 12 months and 4 kinds, and so does stage 0, which is not
// treated as stage 1. The pool at stage 1 is 7 * 2 = 14 different cards, at stage 16 it is 48.
TEST(Stage, ParametersByStage) {
    const StageRow rows[] = {{1, 7, 2},   {2, 7, 3},   {3, 7, 4},   {4, 8, 2},   {5, 8, 4},
                             {6, 9, 2},   {7, 9, 4},   {8, 10, 2},  {9, 10, 3},  {10, 10, 4},
                             {11, 11, 2}, {12, 11, 3}, {13, 11, 4}, {14, 12, 2}, {15, 12, 3},
                             {16, 12, 4}, {17, 12, 4}, {0, 12, 4},  {65535, 12, 4}};
    for (const StageRow& row : rows) {
        game.stage = row.stage;
        ApplyStageParameters();
        EXPECT_EQ(game.monthCount, row.months) << "stage " << row.stage;
        EXPECT_EQ(game.kindCount, row.kinds) << "stage " << row.stage;
    }
}

TEST(Stage, ResetStageSetsItsFieldsAndLeavesTheRest) {
    ResetWorld();
    FakeClockSet(123456);
    game.stage = 4;
    game.score = 777;
    game.highScore = 900;
    game.boardDim = 12;
    game.hintComboCount = 9;
    game.hintMonthCount = 5;
    game.penDown = 1;
    game.penX = 50;
    game.swapCol = 3;
    // These flags must all go, while penDown below is kept: a pen held through the reset is still
    // down afterwards.
    game.flags = PF_TAP | PF_DRAG | PF_SELECTED | PF_FLASHING;
    game.remain = 3;
    game.timeLeft = 12;
    game.selCol = 2;
    game.inputLocked = 1;
    game.swapPhase = 2;
    game.titleSeed = 200;
    game.board.fill(7);
    game.labels[5].x = 40;

    ResetStage();

    EXPECT_EQ(game.flags, 0u);
    // The months and kinds follow from stage 4, set above, which shows that the reset applies the
    // stage parameters itself.
    EXPECT_EQ(game.monthCount, 8);
    EXPECT_EQ(game.kindCount, 2);
    EXPECT_EQ(game.remain, 60);
    EXPECT_EQ(game.timeLeft, 160);
    EXPECT_EQ(game.lastTimeTick, 123456u);
    // 99 lies outside the 12 by 12 range of any board index and so stands for no selection.
    EXPECT_EQ(game.selCol, 99);
    EXPECT_EQ(game.selRow, 99);
    EXPECT_EQ(game.inputLocked, 0);
    EXPECT_EQ(game.swapPhase, 0);
    // The two hint counts differ here: the month count is cleared and the combo count, checked
    // below, is left as it was.
    EXPECT_EQ(game.hintMonthCount, 0);
    EXPECT_EQ(game.titleSeed, 0);
    // Untouched by a stage reset.
    EXPECT_EQ(game.stage, 4);
    EXPECT_EQ(game.score, 777u);
    EXPECT_EQ(game.highScore, 900u);
    EXPECT_EQ(game.boardDim, 12);
    EXPECT_EQ(game.hintComboCount, 9);
    EXPECT_EQ(game.penDown, 1);
    EXPECT_EQ(game.penX, 50);
    EXPECT_EQ(game.swapCol, 3);
    EXPECT_EQ(game.board[10], 7);
    EXPECT_EQ(game.labels[5].x, 40);
}

TEST(Stage, RandomCardBeforeTheFirstDealIsCardZero) {
    ResetWorld();
    ResetToTitle();  // as at start-up: the orders are still all zeros
    for (Card card : game.spawnRow) {
        EXPECT_EQ(card, 0);
    }
    // Stage 16 opens every index of both orders. As all entries are still 0, any draw gives 0 * 4
    // + 0, which is card 0.
    game.stage = 16;
    ApplyStageParameters();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RandomCard(), 0);
    }
}

TEST(Stage, ResetToTitleClearsTheGame) {
    ResetWorld();
    game.score = 500;
    game.stage = 7;
    game.boardDim = 0;
    game.board.fill(3);
    game.marks.fill(2);
    for (FloatLabel& label : game.labels) {
        label.x = 10;
    }
    game.highScore = 321;
    ResetToTitle();
    EXPECT_EQ(game.flags, PF_TITLE);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.stage, 1);
    EXPECT_EQ(game.boardDim, 12);
    // Seven months belong to stage 1, so the stage parameters were applied again after the stage
    // went back from 7. The best score is the one value set above that survives.
    EXPECT_EQ(game.monthCount, 7);
    EXPECT_EQ(game.highScore, 321u);
    for (int i = 0; i < BOARD_CELLS; ++i) {
        EXPECT_EQ(game.board[i], CARD_EMPTY);
        EXPECT_EQ(game.marks[i], 0);
    }
    for (const FloatLabel& label : game.labels) {
        EXPECT_EQ(label.x, 0);
    }
}

// The order matters: ResetStage reads the stage to size the pool, and DealBoard takes its seed
// from the tick. ResetWorld keeps anything of an earlier deal out. The board is returned as a
// copy, while the shuffled orders stay in the game record for the caller to read.
std::array<Card, BOARD_CELLS> DealAt(uint32_t tick, uint16_t stage) {
    ResetWorld();
    game.stage = stage;
    ResetStage();
    FakeClockSet(tick);
    DealBoard();
    return game.board;
}

TEST(Stage, DealIsDeterminedByTickAndStage) {
    const auto first = DealAt(4242, 1);
    // Copies, because the next DealAt overwrites the orders in the record.
    const auto orderMonths = game.monthOrder;
    const auto orderKinds = game.kindOrder;
    EXPECT_EQ(DealAt(4242, 1), first);
    EXPECT_EQ(game.monthOrder, orderMonths);
    EXPECT_EQ(game.kindOrder, orderKinds);
    EXPECT_NE(DealAt(4243, 1), first);
}

TEST(Stage, DealDrawsOnlyFromTheStagePool) {
    for (uint16_t stage : {1, 2, 4, 9, 15, 16}) {
        DealAt(1000 + stage * 7919u, stage);
        // The orders are permutations.
        auto months = game.monthOrder;
        // Sorting is done on copies; the pool below depends on the shuffled order in the record.
        auto kinds = game.kindOrder;
        std::sort(months.begin(), months.end());
        std::sort(kinds.begin(), kinds.end());
        for (int i = 0; i < 12; ++i) {
            ASSERT_EQ(months[i], i);
        }
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(kinds[i], i);
        }
        // The pool is the first monthCount months and the first kindCount kinds after the shuffle.
        // A card is month * 4 + kind, so card 30 belongs if month 7 and kind 2 are both in it.
        const std::set<int> poolMonths(game.monthOrder.begin(),
                                       game.monthOrder.begin() + game.monthCount);
        const std::set<int> poolKinds(game.kindOrder.begin(),
                                      game.kindOrder.begin() + game.kindCount);
        std::set<int> distinct;
        for (Card card : game.board) {
            ASSERT_LT(card, 48);
            EXPECT_EQ(poolMonths.count(card / 4), 1u) << "stage " << stage;
            EXPECT_EQ(poolKinds.count(card % 4), 1u) << "stage " << stage;
            distinct.insert(card);
        }
        EXPECT_LE(static_cast<int>(distinct.size()), game.monthCount * game.kindCount);
    }
}

TEST(Stage, DealFollowsTheOrderOfDraws) {
    // Replays the documented draw order with the generator itself: 32 rounds
    // of four swaps' values, then per card two dropped values, a month and a kind.
    DealAt(99, 3);
    std::array<uint8_t, 12> months{};
    std::array<uint8_t, 4> kinds{};
    for (uint8_t i = 0; i < 12; ++i) {
        months[i] = i;
    }
    for (uint8_t i = 0; i < 4; ++i) {
        kinds[i] = i;
    }
    // Seeding again comes after DealAt, which has already drawn from this same generator. The seed
    // is the deal's clock tick.
    GameSrand(99);
    for (int pass = 0; pass < 32; ++pass) {
        // Each draw has a statement of its own, since the order of evaluation inside one
        // expression is not fixed. Equal indices swap nothing but still use up their two values.
        const int a = GameRand() % 4;
        const int b = GameRand() % 4;
        std::swap(kinds[a], kinds[b]);
        const int c = GameRand() % 12;
        const int d = GameRand() % 12;
        std::swap(months[c], months[d]);
    }
    EXPECT_EQ(game.monthOrder, months);
    EXPECT_EQ(game.kindOrder, kinds);
    for (int i = 0; i < BOARD_CELLS; ++i) {
        // The two dropped values must be drawn, or each month and kind would be read from the
        // wrong place in the sequence. Month comes before kind, and the moduli 7 and 4 are the
        // pool of stage 3.
        GameRand();
        GameRand();
        const int m = GameRand() % 7;
        const int k = GameRand() % 4;
        ASSERT_EQ(game.board[i], months[m] * 4 + kinds[k]) << "cell " << i;
    }
}

}  // namespace
