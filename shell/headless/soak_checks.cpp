/*
 * Tests the game record against a list of rules after a frame and leaves the record unchanged.
 * CheckSoakInvariants builds a Checker, which the board and label helpers share; a broken rule is
 * reported at once and counted, and the checks go on, so one bad frame can bring several reports.
 * Rules that span frames compare with the SoakWatch, which the caller must keep from one call to
 * the next, starting with seen false.
 */
#include "shell/headless/soak_checks.h"

#include <cstdio>
#include <cstring>

#include "rules/numbers.h"
#include "rules/state.h"

namespace {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
// A flag added to the game has to be added here too, or every frame that has it set is reported.
constexpr uint32_t kKnownFlags = PF_TITLE | PF_TAP | PF_DRAG | PF_SELECTED | PF_FALLING |
                                 PF_STAGE_CLEAR | PF_TIME_UP | PF_FLASHING;

struct Checker {
    uint32_t frame;
    int broken;
    void (*report)(uint32_t, const char*, void*);
    void* context;

    // printf-style, into a fixed buffer: the check runs during play.
    template <typename... Args>
    void Fail(const char* format, Args... args) {
        char text[200];
        std::snprintf(text, sizeof text, format, args...);
        ++broken;
        report(frame, text, context);
    }
    // Overload resolution prefers this one when there are no arguments, so a plain text does not
    // go through snprintf as a format.
    void Fail(const char* text) {
        ++broken;
        report(frame, text, context);
    }

    void Range(const char* name, long value, long low, long high) {
        if (value < low || value > high) {
            Fail("%s is %ld, outside %ld..%ld", name, value, low, high);
        }
    }
};

void CheckLabels(Checker* check) {
    for (int slot = 0; slot < LABEL_SLOTS; ++slot) {
        const FloatLabel& label = game.labels[slot];
        if (label.x == 0) {
            continue;
        }
        int width = 0;
        int height = 0;
        if (label.style == LABEL_DIGITS) {
            // The bounded length never reads past the array; a result equal to its size means
            // there is no terminator.
            const size_t length = strnlen(label.text, sizeof label.text);
            if (length == sizeof label.text) {
                check->Fail("label %d: digit text not terminated", slot);
                continue;
            }
            width = 12 * static_cast<int>(length) + 4;
            height = 16;
        } else if (label.style == LABEL_BANNER) {
            width = 96;
            height = 28;
        } else if (label.style <= 7) {
            width = 48;
            height = 24;
        } else {
            check->Fail("label %d: style %u is none of digits, banner, word 0..7", slot,
                        static_cast<unsigned>(label.style));
            continue;
        }
        // A label may touch the right and bottom edges: the digits "123" are 12 * 3 + 4 = 40 wide,
        // which fits at x 200 but not at 201.
        if (label.x < 0 || label.x + width > kScreenWidth || label.y < 2 ||
            label.y + height > kScreenHeight) {
            check->Fail("label %d (style %u) at (%d, %d) size %d x %d leaves the screen", slot,
                        static_cast<unsigned>(label.style), static_cast<int>(label.x),
                        static_cast<int>(label.y), width, height);
        }
    }
}

// Holes are allowed on the title screen, while cards fall, flash or swap, and while a stage or
// game ends; at other times each cell must be filled.
void CheckBoard(Checker* check) {
    const bool title = (game.flags & PF_TITLE) != 0;
    const bool moving =
        (game.flags & (PF_FALLING | PF_FLASHING | PF_STAGE_CLEAR | PF_TIME_UP)) != 0 ||
        game.swapPhase != 0;
    int empty = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const Card card = game.board[i];
        if (card == CARD_EMPTY) {
            ++empty;
        } else if (card >= CARD_COUNT) {
            check->Fail("cell %d holds %u, neither a card nor empty", i,
                        static_cast<unsigned>(card));
        }
        // The fault the soak can plant, a 7 in cell 0, trips this test.
        if (game.marks[i] > 2) {
            check->Fail("mark of cell %d is %u", i, static_cast<unsigned>(game.marks[i]));
        }
    }
    if (!title && !moving && empty > 0) {
        check->Fail("%d empty cells on a settled board", empty);
    }
}

}  // namespace

int CheckSoakInvariants(uint32_t frame, SoakWatch* watch,
                        void (*report)(uint32_t frame, const char* what, void* context),
                        void* context) {
    Checker check{frame, 0, report, context};

    if ((game.flags & ~kKnownFlags) != 0) {
        check.Fail("unknown flag bits 0x%x", static_cast<unsigned>(game.flags & ~kKnownFlags));
    }
    if ((game.flags & PF_STAGE_CLEAR) != 0 && (game.flags & PF_TIME_UP) != 0) {
        check.Fail("stage clear and time up at once");
    }
    check.Range("timeLeft", game.timeLeft, 0, TIME_FULL);
    check.Range("remain", game.remain, 0, STAGE_QUOTA);
    if (game.remain == 0 && (game.flags & (PF_TITLE | PF_STAGE_CLEAR)) == 0) {
        check.Fail("remain is 0 outside the stage clear");
    }
    check.Range("stageEndTicks", game.stageEndTicks, 0, 200);
    check.Range("gameOverTicks", game.gameOverTicks, 0, 400);
    check.Range("swapPhase", game.swapPhase, 0, 2);
    check.Range("swapFrame", game.swapFrame, 0, 7);
    check.Range("flashFrame", game.flashFrame, 0, 24);
    check.Range("fallFrame", game.fallFrame, 0, 4);
    check.Range("cursorBlink", game.cursorBlink, 0, 16);
    check.Range("comboBlink", static_cast<long>(game.comboBlink), 0, 20);
    check.Range("inputLocked", game.inputLocked, 0, 1);
    check.Range("penDown", game.penDown, 0, 1);
    check.Range("hintMonthCount", game.hintMonthCount, 0, BOARD_CELLS);
    check.Range("hintComboCount", game.hintComboCount, 0, BOARD_CELLS);
    check.Range("monthCount", game.monthCount, 7, 12);
    check.Range("kindCount", game.kindCount, 2, 4);
    if (game.selCol != NO_SELECTION && game.selCol >= BOARD_COLUMNS) {
        check.Fail("selCol is %u", static_cast<unsigned>(game.selCol));
    }
    // With the flag set both coordinates must be on the board; without it only the column is
    // looked at, and it may be NO_SELECTION. A bad column under the flag can break both rules and
    // count twice.
    if ((game.flags & PF_SELECTED) != 0 &&
        (game.selCol >= BOARD_COLUMNS || game.selRow >= BOARD_ROWS)) {
        check.Fail("a selection at (%u, %u)", static_cast<unsigned>(game.selCol),
                   static_cast<unsigned>(game.selRow));
    }
    CheckBoard(&check);
    CheckLabels(&check);

    if (watch->seen) {
        // A score may go back to 0 but not fall to anything else: 500 to 0 passes, 500 to 480 is
        // reported.
        if (game.score < watch->score && game.score != 0) {
            check.Fail("score fell from %u to %u", static_cast<unsigned>(watch->score),
                       static_cast<unsigned>(game.score));
        }
        if (game.highScore < watch->highScore) {
            check.Fail("high score fell from %u to %u", static_cast<unsigned>(watch->highScore),
                       static_cast<unsigned>(game.highScore));
        }
    }
    // Stored even when a rule broke, so a single drop is reported once and not again in each later
    // frame.
    watch->seen = true;
    watch->score = game.score;
    watch->highScore = game.highScore;
    return check.broken;
}
