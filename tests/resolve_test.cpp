/*
 * Puts chosen cards on a board that has no matches, runs one ResolveMatches pass and checks what
 * it leaves behind in the shared game record and the fake audio log. A month run marks its cells 1
 * and pays per card, while a combo run marks them 2 and pays by category. Labels, quota and time
 * come from the same pass. Since a pass changes the record, the tests that loop over cases call
 * SetUp again before placing the next cards. The award test also needs InitSound after that, so
 * that it can tell the streams apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/resolve.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

// An x of 0 marks a free label slot. The pointers lead into game.labels itself, so they show the
// record as it is when read, not a snapshot, and a live banner is among them.
std::vector<const FloatLabel*> LiveLabels() {
    std::vector<const FloatLabel*> live;
    for (const FloatLabel& label : game.labels) {
        if (label.x != 0) {
            live.push_back(&label);
        }
    }
    return live;
}

class Resolve : public ::testing::Test {
protected:
    // The quiet board must come after ResetWorld, which would otherwise undo it. Time starts at
    // 100, well under the cap of 160, so that a single run's gain of 10 or 20 shows in full, and a
    // quota of 60 leaves room to count down.
    void SetUp() override {
        ResetWorld();
        FillQuietBoard();
        game.remain = 60;
        game.timeLeft = 100;
        game.score = 0;
    }
};

TEST_F(Resolve, QuietBoardMarksNothing) {
    EXPECT_EQ(ResolveMatches(1), 0);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.timeLeft, 100);
    EXPECT_TRUE(PlayedChannels().empty());
    EXPECT_TRUE(LiveLabels().empty());
}

// Cards 30 and 31 are both month 7, since a month is card / 4. Three cells pay one point each,
// take three off the quota and win back 10 units of time. The label is centred on the run: 24 * 3
// is its left edge, 12 * 3 half its width, and 6 less gives x 102.
TEST_F(Resolve, RowRunOfThree) {
    PutRow(2, 3, {30, 30, 31});  // month 7, absent from row 2 of the quiet board
    EXPECT_EQ(ResolveMatches(1), 3);
    EXPECT_EQ(game.newlyCleared, 3u);
    EXPECT_EQ(game.score, 3u);
    EXPECT_EQ(game.timeLeft, 110);
    EXPECT_EQ(game.remain, 57);
    for (int col = 3; col <= 5; ++col) {
        EXPECT_EQ(game.marks[CellIndex(col, 2)], 1);
    }
    const auto labels = LiveLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->x, 24 * 3 + 12 * 3 - 6);
    EXPECT_EQ(labels[0]->y, 32 * 2 + 8);
    EXPECT_EQ(labels[0]->colour, 0xFE16);
    EXPECT_EQ(labels[0]->style, LABEL_DIGITS);
    EXPECT_EQ(labels[0]->risePeriod, 2);
    EXPECT_STREQ(labels[0]->text, "3");
    EXPECT_EQ(game.labels[BANNER_SLOT].x, 0);
    EXPECT_EQ(PlayedChannels(), std::vector<int>{SND_CLEAR});
}

// Four cards in one pass pay double, 4 * 2 = 8, where three pay just 3. The label still shows the
// number of cards, not the points, but in another colour.
TEST_F(Resolve, RunOfFourCountsTwice) {
    PutRow(2, 3, {30, 30, 31, 30});
    ResolveMatches(1);
    EXPECT_EQ(game.score, 8u);
    const auto labels = LiveLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_STREQ(labels[0]->text, "4");
    EXPECT_EQ(labels[0]->colour, 0xFFD0);
}

TEST_F(Resolve, CrossingRunsGetTheBanner) {
    // Row 4 columns 1..3 and column 2 rows 3..5 of month 7, crossing at (2, 4).
    PutRow(4, 1, {30, 30, 30});
    PutColumn(2, 3, {31, 30, 31});
    EXPECT_EQ(ResolveMatches(1), 5);
    // The shared cell counts once, so 3 + 3 - 1 = 5 cells are cleared, and five cards pay double.
    // Time is won per run instead: 100 + 10 + 10 = 120.
    EXPECT_EQ(game.score, 10u);
    EXPECT_EQ(game.timeLeft, 120);
    EXPECT_EQ(game.remain, 55);
    // The banner is live too, so the digit labels are counted by style. Both say 3, the length of
    // their own run, though five cells were cleared.
    int digitLabels = 0;
    for (const FloatLabel* label : LiveLabels()) {
        if (label->style == LABEL_DIGITS) {
            ++digitLabels;
            EXPECT_STREQ(label->text, "3");
        }
    }
    EXPECT_EQ(digitLabels, 2);
    const FloatLabel& banner = game.labels[BANNER_SLOT];
    EXPECT_EQ(banner.x, 56);
    EXPECT_EQ(banner.y, 96);
    EXPECT_EQ(banner.colour, 0xA51F);
    EXPECT_EQ(banner.style, LABEL_BANNER);
    EXPECT_EQ(banner.risePeriod, 1);
}

// Combo cells weigh 2 in the returned total, hence 3 * 2 = 6. They pay the category's 25 points
// and 20 units of time, but count neither as newly cleared nor towards the quota.
TEST_F(Resolve, ComboOfPoetryRibbons) {
    PutRow(5, 2, {1, 5, 9});
    EXPECT_EQ(ResolveMatches(1), 6);
    EXPECT_EQ(game.score, 25u);
    EXPECT_EQ(game.timeLeft, 120);
    EXPECT_EQ(game.remain, 60);
    EXPECT_EQ(game.newlyCleared, 0u);
    const auto labels = LiveLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->style, 4);
    EXPECT_EQ(labels[0]->colour, 0xF904);
    EXPECT_EQ(labels[0]->x, 24 * 3 - 8);  // over the run's second cell
    EXPECT_EQ(labels[0]->y, 32 * 5 + 12);
    EXPECT_EQ(PlayedChannels(), (std::vector<int>{SND_COMBO, SND_CLEAR}));
}

struct BrightCase {
    std::vector<int> cards;
    uint32_t score;
    uint16_t style;
};

TEST_F(Resolve, BrightsByLength) {
    // The longer runs add a bonus to the base of 10: 100 for four brights and 500 for five. The
    // time won stays at 20 whatever the length, and the style moves up by one with each step.
    const BrightCase cases[] = {
        {{0, 8, 28}, 10, 0}, {{0, 8, 28, 40}, 110, 1}, {{0, 8, 28, 40, 44}, 510, 2}};
    for (const BrightCase& c : cases) {
        SetUp();
        // The sounds of the case before must be gone, or PlayedChannels would list them along with
        // this one's.
        FakeAudioClearCalls();
        for (size_t i = 0; i < c.cards.size(); ++i) {
            game.board[CellIndex(static_cast<int>(i), 6)] = static_cast<Card>(c.cards[i]);
        }
        ResolveMatches(1);
        EXPECT_EQ(game.score, c.score) << c.cards.size() << " brights";
        EXPECT_EQ(game.timeLeft, 120);
        const auto labels = LiveLabels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->style, c.style);
        EXPECT_EQ(labels[0]->colour, 0xE7FC);
        EXPECT_EQ(PlayedChannels(), (std::vector<int>{SND_COMBO_CAT1, SND_CLEAR}));
    }
}

TEST_F(Resolve, FourOverlappingRibbonRuns) {
    PutRow(0, 0, {1, 5, 9, 1, 5, 9});
    // Every three neighbours here are the full set (1 5 9, 5 9 1, 9 1 5, 1 5 9), so four runs pay
    // 4 * 25 points and 4 * 20 units of time. Starting from 0 keeps the sum of 80 clear of the
    // cap; from 100 it would reach 180 and be cut to 160.
    game.timeLeft = 0;
    ResolveMatches(1);
    EXPECT_EQ(game.score, 100u);
    EXPECT_EQ(game.timeLeft, 80);
    std::vector<int> xs;
    for (const FloatLabel* label : LiveLabels()) {
        if (label->style == 4) {
            xs.push_back(label->x);
        }
    }
    EXPECT_EQ(xs, (std::vector<int>{16, 40, 64, 88}));
    EXPECT_EQ(game.labels[BANNER_SLOT].style, LABEL_BANNER);
    EXPECT_EQ(game.labels[BANNER_SLOT].x, 56);
}

TEST_F(Resolve, ComboMarkedFirstCountsOnlyTheMonthRunsFreshCells) {
    // Ribbons 1, 5, 9 in row 0; two more cards of month 1 under card 5.
    PutRow(0, 0, {1, 5, 9});
    PutColumn(1, 1, {6, 7, 46});  // the quiet board's month 1 at (1, 3) would lengthen the run
    ResolveMatches(1);
    // The month run is cards 5, 6 and 7, but the ribbons have already marked card 5, so two cells
    // are fresh. That gives 25 + 2 = 27 points and a quota of 60 - 2 = 58. Both runs still win
    // their time: 100 + 20 + 10 = 130.
    EXPECT_EQ(game.newlyCleared, 2u);
    EXPECT_EQ(game.score, 27u);
    EXPECT_EQ(game.remain, 58);
    EXPECT_EQ(game.timeLeft, 130);
    // The cell of both runs ends with the mark of the last run through it:
    // (1, 0) is visited for its month run and then its combo run.
    EXPECT_EQ(game.marks[CellIndex(1, 0)], 2);
    EXPECT_EQ(game.marks[CellIndex(1, 1)], 1);
    EXPECT_EQ(game.marks[CellIndex(0, 0)], 2);
}

// With 0 as argument the pass finds and weighs the same runs, five month cells and three combo
// cells, yet leaves points, quota, time, labels and sound alone.
TEST_F(Resolve, WithoutScoringOnlyMarks) {
    PutRow(4, 1, {30, 30, 30});
    PutColumn(2, 3, {31, 30, 31});
    PutRow(7, 0, {1, 5, 9});
    game.timeLeft = 150;
    EXPECT_EQ(ResolveMatches(0), 5 + 6);
    EXPECT_EQ(game.newlyCleared, 0u);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.remain, 60);
    EXPECT_EQ(game.timeLeft, 150);
    EXPECT_TRUE(LiveLabels().empty());
    EXPECT_TRUE(PlayedChannels().empty());
}

// A quota already at 0 raises the stage-clear flag even though this pass finds no run and scores
// nothing.
TEST_F(Resolve, QuotaTestRunsEvenWithoutScoring) {
    game.remain = 0;
    EXPECT_EQ(ResolveMatches(0), 0);
    EXPECT_NE(game.flags & PF_STAGE_CLEAR, 0u);
}

TEST_F(Resolve, TimeIsCappedAfterThePass) {
    PutRow(4, 1, {30, 30, 30});
    PutColumn(2, 3, {31, 30, 31});
    // The two runs win 20 units, so 155 would become 175; the bar stops at 160.
    game.timeLeft = 155;
    ResolveMatches(1);
    EXPECT_EQ(game.timeLeft, 160);
}

TEST_F(Resolve, QuotaNeverGoesBelowZero) {
    PutRow(4, 1, {30, 30, 30});
    PutColumn(2, 3, {31, 30, 31});
    // Five cells are cleared against a quota of 2, which stops at 0 instead of wrapping or going
    // negative. The cards beyond the quota are still paid.
    game.remain = 2;
    ResolveMatches(1);
    EXPECT_EQ(game.remain, 0);
    EXPECT_NE(game.flags & PF_STAGE_CLEAR, 0u);
    EXPECT_EQ(game.score, 10u);
}

// Three month cells at 1 and three combo cells at 2 make 9.
TEST_F(Resolve, TotalWeighsComboMarksDouble) {
    PutRow(2, 0, {30, 30, 30});
    PutRow(6, 4, {13, 17, 25});
    EXPECT_EQ(ResolveMatches(1), 9);
}

}  // namespace

namespace {

// The fake library's number of a bank sound's stream, found by playing it.
int StreamOf(int sound) {
    FSOUND_Stream_Play(sound, sfx[sound].stream);
    const int stream = FakeAudioCalls().back().stream;
    FSOUND_StopSound(sound);
    // The probe's own calls must not stay in the log, where the award test would take them for
    // sounds of the pass. The sound bank has to be loaded before this is called.
    FakeAudioClearCalls();
    return stream;
}

struct ComboAwardCase {
    const char* what;
    int row;
    int col;  // the run's first cell
    std::vector<int> cards;
    int sound;  // bank sound, played on the channel of the same number
    uint16_t glyph;
    uint16_t colour;
    uint32_t score;
};

// One awarded combo run of every category: its sound, its word label (glyph,
// colour and place over the run's second cell) and its points.
TEST_F(Resolve, EveryCategorysAward) {
    const ComboAwardCase cases[] = {
        {"three brights", 0, 5, {0, 8, 28}, SND_COMBO_CAT1, 0, 0xE7FC, 10},
        {"plain red ribbons", 1, 4, {13, 17, 25}, SND_COMBO, 6, 0x2604, 25},
        {"blue ribbons", 3, 0, {21, 33, 37}, SND_COMBO, 5, 0x211F, 25},
        {"poetry ribbons", 6, 5, {1, 5, 9}, SND_COMBO, 4, 0xF904, 25},
        {"birds", 2, 2, {29, 4, 12}, SND_COMBO_CAT5, 3, 0x27FF, 50},
        {"five animals", 7, 0, {16, 20, 24, 32, 36}, SND_COMBO, 7, 0xF904, 100},
        {"six animals", 4, 1, {45, 16, 20, 24, 32, 36}, SND_COMBO, 7, 0xF904, 100},
    };
    for (const ComboAwardCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_EQ(InitSound(), 1);
        const int stream = StreamOf(c.sound);
        const int clearStream = StreamOf(SND_CLEAR);
        for (size_t i = 0; i < c.cards.size(); ++i) {
            game.board[CellIndex(c.col + static_cast<int>(i), c.row)] =
                static_cast<Card>(c.cards[i]);
        }
        EXPECT_EQ(ResolveMatches(1), 2 * static_cast<int>(c.cards.size()));
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.timeLeft, 120);
        EXPECT_EQ(game.remain, 60);

        std::vector<std::pair<int, int>> plays;  // channel, stream
        for (const AudioCall& call : FakeAudioCalls()) {
            if (call.name == "FSOUND_Stream_Play") {
                plays.emplace_back(call.channel, call.stream);
            }
        }
        // The order counts: the award's sound comes first and the clear sound second, each on its
        // own channel. Comparing streams as well catches a right channel that plays the wrong
        // sound.
        EXPECT_EQ(plays,
                  (std::vector<std::pair<int, int>>{{c.sound, stream}, {SND_CLEAR, clearStream}}));

        const auto labels = LiveLabels();
        ASSERT_EQ(labels.size(), 1u) << "one award, no banner";
        EXPECT_EQ(labels[0]->style, c.glyph);
        EXPECT_EQ(labels[0]->colour, c.colour);
        // For the three brights at column 5 the second cell is column 6, so x is 24 * 6 - 8 = 136.
        EXPECT_EQ(labels[0]->x, c.col == 0 ? 16 : 24 * (c.col + 1) - 8);
        EXPECT_EQ(labels[0]->y, 32 * c.row + 12);
        EXPECT_EQ(labels[0]->risePeriod, 2);
        ShutdownSound();
    }
}

}  // namespace

namespace {

struct ColumnLabelCase {
    const char* what;
    int col;
    int start;  // the run's top row
    std::vector<int> cards;
    int x;  // where its one label lies
    int y;
    uint16_t style;
    uint16_t colour;
    const char* text;  // of a digit label
};

// A column run's label: the digit label beside the middle of the run, the
// word of a combo over the run's second cell (x 8 in the first column).
TEST_F(Resolve, ColumnRunLabelsLieWhereTheRunIs) {
    // Digit labels sit at 24 * col + 6 and 32 * start + 16 * length + 2: three cards from row 2
    // give 64 + 48 + 2 = 114. Combo words sit at 24 * col - 8 and 32 * (start + 1) + 12, so
    // ribbons from row 4 give 172. In column 0 that x would be -8, off the left edge, and 8 is
    // used.
    const ColumnLabelCase cases[] = {
        {"three of a month", 0, 2, {30, 31, 30}, 6, 114, LABEL_DIGITS, 0xFE16, "3"},
        {"four of a month", 5, 0, {30, 31, 30, 31}, 126, 66, LABEL_DIGITS, 0xFFD0, "4"},
        {"five of a month", 6, 3, {31, 30, 31, 30, 31}, 150, 178, LABEL_DIGITS, 0xFFD0, "5"},
        {"poetry ribbons in the first column", 0, 4, {1, 5, 9}, 8, 172, 4, 0xF904, nullptr},
        {"plain red ribbons", 6, 0, {13, 17, 25}, 136, 44, 6, 0x2604, nullptr},
        {"five animals", 2, 3, {16, 20, 24, 32, 36}, 40, 140, 7, 0xF904, nullptr},
    };
    for (const ColumnLabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (size_t i = 0; i < c.cards.size(); ++i) {
            game.board[CellIndex(c.col, c.start + static_cast<int>(i))] =
                static_cast<Card>(c.cards[i]);
        }
        ASSERT_NE(ResolveMatches(1), 0);
        const auto labels = LiveLabels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->x, c.x);
        EXPECT_EQ(labels[0]->y, c.y);
        EXPECT_EQ(labels[0]->style, c.style);
        EXPECT_EQ(labels[0]->colour, c.colour);
        // Combo cases carry no text, as their word is chosen by the style.
        if (c.text != nullptr) {
            EXPECT_STREQ(labels[0]->text, c.text);
        }
    }
}

}  // namespace
