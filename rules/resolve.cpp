/*
 * Clears the marks, then visits the full board cell by cell: the run finders leave what they see
 * in game, and the marking functions write it into game.marks and, when scoring is 1, award the
 * runs that marked something new. Points and time are added along the way; the quota, the card
 * points and the time cap are settled at the end. Month and combo searches share the same run
 * fields, so one result must be marked before the next search.
 */
#include "rules/resolve.h"

#include <cstdio>

#include "rules/labels.h"
#include "rules/numbers.h"
#include "rules/runs.h"
#include "rules/state.h"
#include "sound/bank.h"

namespace {

constexpr uint16_t kShortRunColour = 0xFE16;
constexpr uint16_t kLongRunColour = 0xFFD0;
constexpr int32_t kBannerX = 56;
constexpr int32_t kBannerY = 96;
constexpr uint16_t kBannerColour = 0xA51F;

struct ComboAward {
    int sound;
    uint16_t colour;
    int style;  // word glyph; category 1 picks by length
};

// Categories 1..6.
constexpr std::array<ComboAward, 6> kComboAwards = {{
    {SND_COMBO_CAT1, 0xE7FC, 0},
    {SND_COMBO, 0x2604, 6},
    {SND_COMBO, 0x211F, 5},
    {SND_COMBO, 0xF904, 4},
    {SND_COMBO_CAT5, 0x27FF, 3},
    {SND_COMBO, 0xF904, 7},
}};

void FillDigitLabel(int32_t x, int32_t y, uint8_t length) {
    FloatLabel& label = game.labels[FindFreeLabelSlot()];
    PlaceLabel(label, x, y, length == 3 ? kShortRunColour : kLongRunColour, LABEL_DIGITS, 2);
    std::snprintf(label.text, sizeof label.text, "%d", length);
}

// Marks the cells of one run with `mark`; true when a cell was unmarked before.
// Month runs count their newly marked cells towards the stage quota.
bool MarkCells(int col, int row, int stepCol, int stepRow, uint8_t length, uint8_t mark,
               bool countCleared) {
    bool fresh = false;
    for (int k = 0; k < length; ++k) {
        uint8_t& cell = game.marks[CellIndex(col + k * stepCol, row + k * stepRow)];
        // A run is found again from its other cells, but only the first visit meets a zero mark,
        // so it is paid once. Likewise a cell where two month runs cross counts once towards the
        // quota.
        if (cell == 0) {
            fresh = true;
            if (countCleared) {
                ++game.newlyCleared;
            }
        }
        // The last mark wins: a month card then taken by a combo run goes from 1 to 2.
        cell = mark;
    }
    return fresh;
}

}  // namespace

int MarkMonthRun(uint8_t col, uint8_t row, int scoring) {
    int result = 0;
    const bool pay = scoring == 1;
    if (game.rowRunLength != 0) {
        const bool fresh = MarkCells(game.rowRunStart, row, 1, 0, game.rowRunLength, 1, pay);
        if (fresh && pay) {
            // Half the run's width past its start, less 6: start 2, length 3 gives x = 48 + 36 - 6
            // = 78.
            FillDigitLabel(24 * game.rowRunStart + 12 * game.rowRunLength - 6, 32 * row + 8,
                           game.rowRunLength);
            result = 1;
        }
    }
    if (game.colRunLength != 0) {
        const bool fresh = MarkCells(col, game.colRunStart, 0, 1, game.colRunLength, 1, pay);
        if (fresh && pay) {
            FillDigitLabel(24 * col + 6, 32 * game.colRunStart + 16 * game.colRunLength + 2,
                           game.colRunLength);
            result += 1;
        }
    }
    return result;
}

int MarkComboRun(uint8_t col, uint8_t row, int scoring, int category) {
    int result = 0;
    const bool pay = scoring == 1;
    if (game.rowRunLength != 0) {
        const uint8_t start = game.rowRunStart;
        const uint8_t length = game.rowRunLength;
        // MarkCells stands left of the && so that the cells are marked even when nothing is paid.
        // A run whose cells all had marks already, month marks included, earns nothing.
        if (MarkCells(start, row, 1, 0, length, 2, false) && pay) {
            AwardCombo(start + 1, row, category, length);
            result = 1;
        }
    }
    if (game.colRunLength != 0) {
        const uint8_t start = game.colRunStart;
        const uint8_t length = game.colRunLength;
        if (MarkCells(col, start, 0, 1, length, 2, false) && pay) {
            AwardCombo(col, start + 1, category, length);
            result += 1;
        }
    }
    return result;
}

void AwardCombo(int labelCol, int labelRow, int category, int length) {
    if (category < 1 || category > static_cast<int>(kComboAwards.size())) {
        return;
    }
    const ComboAward& award = kComboAwards[static_cast<size_t>(category - 1)];
    int style = award.style;
    if (category == 1) {
        // The five members of category 1 cannot repeat within a run, so after 3 and 4 only length
        // 5 is left.
        style = length == 3 ? 0 : (length == 4 ? 1 : 2);
    }
    PlayEffect(award.sound);
    SpawnLabel(labelCol, labelRow, award.colour, 2, style);
    // Only the extra for long runs; ResolveMatches adds the base from categoryScore, so length 4
    // makes 100 + 10.
    if (category == 1) {
        if (length == 4) {
            game.score += FOUR_BRIGHTS_BONUS;
        } else if (length != 3) {
            game.score += FIVE_BRIGHTS_BONUS;
        }
    }
}

int ResolveMatches(int scoring) {
    game.marks.fill(0);
    game.newlyCleared = 0;
    int runs = 0;
    for (uint8_t col = 0; col < BOARD_COLUMNS; ++col) {
        for (uint8_t row = 0; row < BOARD_ROWS; ++row) {
            if (FindMonthRuns(col, row) != 0) {
                const int n = MarkMonthRun(col, row, scoring);
                runs += n;
                game.timeLeft += MONTH_RUN_TIME * n;
            }
            if (FindComboRuns(col, row) != 0) {
                const int category = cardCategory[game.board[CellIndex(col, row)]];
                // n is 2 when a row run and a column run are both awarded: in category 5 that is
                // 40 units of time and 100 points.
                const int n = MarkComboRun(col, row, scoring, category);
                game.timeLeft += COMBO_RUN_TIME * n;
                runs += n;
                game.score += static_cast<uint32_t>(n * categoryScore[category]);
            }
        }
    }
    game.score += MONTH_CARD_POINTS * game.newlyCleared;
    // The count is for the whole pass, not one run: 3 cards pay 3, but two separate runs of 3 pay
    // 12.
    if (game.newlyCleared > DOUBLE_AFTER_CARDS) {
        game.score += MONTH_CARD_POINTS * game.newlyCleared;
    }
    game.remain -= static_cast<int32_t>(game.newlyCleared);
    if (game.remain <= 0) {
        game.remain = 0;
        game.flags |= PF_STAGE_CLEAR;
    }
    // Capped only after every run has paid: 150 units plus 10 and 20 end at 160.
    if (game.timeLeft > TIME_FULL) {
        game.timeLeft = TIME_FULL;
    }
    int total = 0;
    for (uint8_t mark : game.marks) {
        total += mark;
    }
    // A pass without scoring still leaves its marks and total, but places no banner and plays no
    // sound.
    if (scoring == 0) {
        return total;
    }
    if (runs > 1) {
        PlaceLabel(game.labels[BANNER_SLOT], kBannerX, kBannerY, kBannerColour, LABEL_BANNER, 1);
    }
    if (total != 0) {
        PlayEffect(SND_CLEAR);
    }
    return total;
}
