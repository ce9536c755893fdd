#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "rules/runs.h"
#include "tests/test_support.h"
#include "tests/param_name.h"

namespace {

// Months of a row written as letters; each letter is a plain card of its own
// month (A = month 0, B = 1, ...), so only month runs can form.
void PutMonthRow(int row, const std::string& months) {
    for (int col = 0; col < 8; ++col) {
        game.board[CellIndex(col, row)] = static_cast<Card>((months[col] - 'A') * 4 + 2);
    }
}

struct MonthCase {
    const char* months;
    int col;
    int result;
    int start;   // meaningful when length != 0
    int length;  // 0: no run reported
};

class MonthRowRuns : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthRowRuns, ReportsTheRunTheLineScanFinds) {
    const MonthCase& c = GetParam();
    ResetWorld();
    FillQuietBoard();
    PutMonthRow(3, c.months);
    // The quiet board gives the column no run: only the row can report.
    EXPECT_EQ(FindMonthRuns(static_cast<uint8_t>(c.col), 3), c.result);
    EXPECT_EQ(game.rowRunLength, c.length);
    if (c.length != 0) {
        EXPECT_EQ(game.rowRunStart, c.start);
    }
    EXPECT_EQ(game.colRunLength, 0);
}

// The row as CTest and a failing test name it.
void PrintTo(const MonthCase& row, std::ostream* os) {
    *os << ParamName(std::string(row.months) + " at " + ParamNumber(row.col));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonthRowRuns,
    ::testing::Values(
        MonthCase{"AAABAAAA", 1, 1, 0, 3},  // closed by B, holds the cell
        MonthCase{"AAABAAAA", 5, 1, 4, 4},  // first run passed over, edge run reported
        MonthCase{"ABCDAAAA", 0, 1, 4, 4},  // end-of-line rule: cell not in the run
        MonthCase{"ABAAABCD", 0, 0, 0, 0},  // run 2..4 closed, does not hold column 0
        MonthCase{"ABAAABCD", 3, 1, 2, 3},
        MonthCase{"AAAAAAAA", 6, 1, 0, 8},
        MonthCase{"AABBCCDD", 0, 0, 0, 0},  // pairs never run
        MonthCase{"BAAABCDA", 7, 0, 0, 0},  // a lone edge card is no run
        MonthCase{"BCDEFAAA", 0, 0, 0, 0},  // B's month does not reach the edge run of A
        MonthCase{"BCDEFAAA", 6, 1, 5, 3}),
    testing::PrintToStringParamName());

TEST(MonthRuns, ColumnScanMirrorsTheRowScan) {
    ResetWorld();
    FillQuietBoard();
    // Column 2, rows 4..7 of month 5, cell at row 1 of month 5 too.
    for (int row : {1, 4, 5, 6, 7}) {
        game.board[CellIndex(2, row)] = 5 * 4 + 2;
    }
    game.board[CellIndex(2, 0)] = 0;
    EXPECT_EQ(FindMonthRuns(2, 1), 1);
    EXPECT_EQ(game.colRunStart, 4);
    EXPECT_EQ(game.colRunLength, 4);
}

TEST(MonthRuns, KindDoesNotMatterOnlyTheMonth) {
    ResetWorld();
    FillQuietBoard();
    PutRow(0, 2, {36, 37, 38, 39});  // the four maple cards
    EXPECT_EQ(FindMonthRuns(3, 0), 1);
    EXPECT_EQ(game.rowRunStart, 2);
    EXPECT_EQ(game.rowRunLength, 4);
}

TEST(MonthRuns, CrossingRunsReportBothDirections) {
    ResetWorld();
    FillQuietBoard();
    // Month 7 appears nowhere in column 2 or row 4 of the quiet board.
    PutRow(4, 1, {30, 30, 30});
    PutColumn(2, 2, {31, 31, 30, 31});
    EXPECT_EQ(FindMonthRuns(2, 4), 1);
    EXPECT_EQ(game.rowRunStart, 1);
    EXPECT_EQ(game.rowRunLength, 3);
    EXPECT_EQ(game.colRunStart, 2);
    EXPECT_EQ(game.colRunLength, 4);
}

struct ComboCase {
    std::vector<int> cards;  // row 0 from column 0; the rest is quiet board
    int col;
    int result;
    int start;
    int length;
};

class ComboRowRuns : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboRowRuns, ReportsTheRunOfTheRepeatedPasses) {
    const ComboCase& c = GetParam();
    ResetWorld();
    FillQuietBoard();
    for (size_t i = 0; i < c.cards.size(); ++i) {
        game.board[CellIndex(static_cast<int>(i), 0)] = static_cast<Card>(c.cards[i]);
    }
    EXPECT_EQ(FindComboRuns(static_cast<uint8_t>(c.col), 0), c.result);
    EXPECT_EQ(game.rowRunLength, c.length);
    if (c.length != 0) {
        EXPECT_EQ(game.rowRunStart, c.start);
    }
}

// Category-0 fillers: 2, 3, 6 (kinds 2 and 3) of different months.
// The row as CTest and a failing test name it.
void PrintTo(const ComboCase& row, std::ostream* os) {
    std::string cards = "cards";
    for (int card : row.cards) {
        // Appended in two steps: GCC 12's -O3 for ARM64 warns falsely (-Wrestrict)
        // on " " + a temporary string.
        cards += ' ';
        cards += ParamNumber(card);
    }
    *os << ParamName(cards + " at " + ParamNumber(row.col));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboRowRuns,
    ::testing::Values(
        ComboCase{{0, 8, 0, 28, 40, 2, 7, 10}, 1, 1, 1, 4},  // found by the pass from 1
        ComboCase{{0, 8, 0, 28, 40, 2, 7, 10}, 2, 1, 1, 4},
        ComboCase{{0, 8, 0, 28, 40, 2, 7, 10}, 0, 0, 0, 0},  // the first 0 is in no run
        ComboCase{{1, 5, 9, 1, 5, 9, 2, 7}, 0, 1, 0, 3},     // four overlapping runs
        ComboCase{{1, 5, 9, 1, 5, 9, 2, 7}, 3, 1, 1, 3},
        ComboCase{{1, 5, 9, 1, 5, 9, 2, 7}, 4, 1, 2, 3},
        ComboCase{{1, 5, 9, 1, 5, 9, 2, 7}, 5, 1, 3, 3},
        ComboCase{{16, 20, 24, 32, 2, 7, 10, 11}, 0, 0, 0, 0},  // animals need five
        ComboCase{{16, 20, 24, 32, 36, 45, 2, 7}, 3, 1, 0, 6},
        ComboCase{{0, 5, 2, 3, 8, 28, 40, 44}, 0, 1, 4, 4},  // end-of-line rule
        ComboCase{{0, 8, 0, 2, 7, 10, 11, 14}, 0, 0, 0, 0},  // 0, 8, 0 repeats a member
        ComboCase{{13, 17, 25, 2, 7, 10, 11, 14}, 2, 1, 0, 3},
        ComboCase{{13, 21, 25, 2, 7, 10, 11, 14}, 0, 0, 0, 0}),
    testing::PrintToStringParamName());  // categories 2 and 3 mixed

TEST(ComboRuns, CategoryZeroCardLeavesTheFieldsAlone) {
    ResetWorld();
    FillQuietBoard();
    game.rowRunStart = 5;
    game.rowRunLength = 3;
    game.colRunStart = 1;
    game.colRunLength = 4;
    game.board[CellIndex(0, 0)] = 2;
    EXPECT_EQ(FindComboRuns(0, 0), 0);
    EXPECT_EQ(game.rowRunStart, 5);
    EXPECT_EQ(game.rowRunLength, 3);
    EXPECT_EQ(game.colRunStart, 1);
    EXPECT_EQ(game.colRunLength, 4);
}

TEST(ComboRuns, ColumnRunOfBirds) {
    ResetWorld();
    FillQuietBoard();
    PutColumn(6, 2, {29, 4, 12});
    EXPECT_EQ(FindComboRuns(6, 3), 1);
    EXPECT_EQ(game.rowRunLength, 0);
    EXPECT_EQ(game.colRunStart, 2);
    EXPECT_EQ(game.colRunLength, 3);
}

TEST(ComboRuns, NoMonthRunFromComboCards) {
    ResetWorld();
    FillQuietBoard();
    PutRow(1, 0, {1, 5, 9});  // three poetry ribbons of three months
    EXPECT_EQ(FindMonthRuns(1, 1), 0);
    EXPECT_EQ(FindComboRuns(1, 1), 1);
}

}  // namespace
