#include "shell/headless/autoplayer.h"

#include "rules/state.h"

namespace {

// splitmix64: small, fast, and good enough to vary a player.
uint64_t NextRandom(Autoplayer* player) {
    uint64_t z = (player->random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value in lo..hi, both included.
uint32_t Between(Autoplayer* player, uint32_t lo, uint32_t hi) {
    if (hi <= lo) {
        return lo;
    }
    return lo + static_cast<uint32_t>(NextRandom(player) % (hi - lo + 1));
}

bool Chance(Autoplayer* player, uint32_t permille) {
    return Between(player, 0, 999) < permille;
}

constexpr std::array<AutoPace, 3> kPaces = {{
    // quick: finds moves at once, rarely errs
    {3, 25, 6, 30, 400, 0, 0, 1},
    // steady: thinks a while, errs now and then, sometimes pauses
    {15, 140, 14, 100, 500, 20, 900, 2},
    // slow: long looks, many wrong tries, long pauses; the clock usually wins
    {250, 900, 30, 300, 500, 100, 3000, 1},
}};

void ChoosePace(Autoplayer* player) {
    const uint32_t pick = Between(player, 0, 99);
    player->paceKind = pick < 40 ? 0 : (pick < 70 ? 1 : 2);
    player->pace = kPaces[player->paceKind];
}

void ClearPlan(Autoplayer* player) {
    player->planHead = 0;
    player->planCount = 0;
}

bool PlanEmpty(const Autoplayer* player) {
    return player->planCount == 0;
}

// Inserts keeping frame order; events of one frame stay in the order given.
void Plan(Autoplayer* player, uint32_t frame, InputKind kind, uint16_t x = 0, uint16_t y = 0) {
    if (player->planHead + player->planCount >= AUTOPLAY_PLAN_CAPACITY) {
        // Compact to the front; the plan never holds more than a few gestures.
        for (int i = 0; i < player->planCount; ++i) {
            player->plan[i] = player->plan[player->planHead + i];
        }
        player->planHead = 0;
        if (player->planCount >= AUTOPLAY_PLAN_CAPACITY) {
            return;
        }
    }
    int at = player->planHead + player->planCount;
    while (at > player->planHead && player->plan[at - 1].frame > frame) {
        player->plan[at] = player->plan[at - 1];
        --at;
    }
    player->plan[at] = InputEvent{frame, kind, x, y};
    ++player->planCount;
}

struct Point {
    uint16_t x;
    uint16_t y;
};

// A point well inside the cell, as a stylus lands on it.
Point PointInCell(Autoplayer* player, int col, int row) {
    return Point{
        static_cast<uint16_t>(BOARD_X + CELL_WIDTH * col + Between(player, 3, CELL_WIDTH - 4)),
        static_cast<uint16_t>(BOARD_Y + CELL_HEIGHT * row + Between(player, 3, CELL_HEIGHT - 4))};
}

void PlanTap(Autoplayer* player, uint32_t frame, Point p) {
    Plan(player, frame, InputKind::Down, p.x, p.y);
    Plan(player, frame + Between(player, 0, 3), InputKind::Up);
}

void PlanTapTap(Autoplayer* player, uint32_t frame, int col1, int row1, int col2, int row2) {
    PlanTap(player, frame, PointInCell(player, col1, row1));
    // The second press comes in a later frame, so the first has been handled.
    const uint32_t second = frame + Between(player, 4, 4 + player->pace.tapGapMax);
    PlanTap(player, second, PointInCell(player, col2, row2));
}

void PlanDrag(Autoplayer* player, uint32_t frame, int col1, int row1, int col2, int row2) {
    const Point from = PointInCell(player, col1, row1);
    const Point to = PointInCell(player, col2, row2);
    Plan(player, frame, InputKind::Down, from.x, from.y);
    uint32_t at = frame + 1;
    if (Chance(player, 300)) {
        // The stylus wobbles inside the first cell before it sets off.
        const Point wobble = PointInCell(player, col1, row1);
        Plan(player, at++, InputKind::Move, wobble.x, wobble.y);
    }
    const int steps = static_cast<int>(Between(player, 1, 5));
    for (int i = 1; i <= steps; ++i) {
        const int x = from.x + (to.x - from.x) * i / steps;
        const int y = from.y + (to.y - from.y) * i / steps;
        Plan(player, at++, InputKind::Move, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    }
    Plan(player, at + Between(player, 0, 3), InputKind::Up);
}

void PlanSwap(Autoplayer* player, uint32_t frame, int col1, int row1, int col2, int row2) {
    ++player->swapsTried;
    if (Chance(player, 500)) {
        // Either card may be the one that is touched first.
        const int col = col1;
        const int row = row1;
        col1 = col2;
        row1 = row2;
        col2 = col;
        row2 = row;
    }
    if (Chance(player, player->pace.dragPermille)) {
        ++player->dragSwaps;
        PlanDrag(player, frame, col1, row1, col2, row2);
    } else {
        PlanTapTap(player, frame, col1, row1, col2, row2);
    }
}

bool IsMove(const Autoplayer* player, int count, int col, int row, bool down) {
    for (int i = 0; i < count; ++i) {
        const BoardMove& move = player->moves[i];
        if (move.col == col && move.row == row && move.down == down) {
            return true;
        }
    }
    return false;
}

// A swap the board does not allow, when one can be found quickly.
void PlanWrongSwap(Autoplayer* player, uint32_t frame, int count) {
    int col = 0;
    int row = 0;
    bool down = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        down = Chance(player, 500);
        col = static_cast<int>(Between(player, 0, down ? BOARD_COLUMNS - 1 : BOARD_COLUMNS - 2));
        row = static_cast<int>(Between(player, 0, down ? BOARD_ROWS - 2 : BOARD_ROWS - 1));
        if (!IsMove(player, count, col, row, down)) {
            break;
        }
    }
    ++player->wrongSwapsTried;
    PlanSwap(player, frame, col, row, down ? col : col + 1, down ? row + 1 : row);
}

// Answers a selection the player did not make in this turn (a stray tap
// during a refill): completes a move through it, or gets rid of it.
void PlanAroundSelection(Autoplayer* player, uint32_t frame, int count) {
    const int selCol = game.selCol;
    const int selRow = game.selRow;
    for (int i = 0; i < count; ++i) {
        const BoardMove& move = player->moves[i];
        const int otherCol = move.down ? move.col : move.col + 1;
        const int otherRow = move.down ? move.row + 1 : move.row;
        if (move.col == selCol && move.row == selRow) {
            PlanTap(player, frame, PointInCell(player, otherCol, otherRow));
            return;
        }
        if (otherCol == selCol && otherRow == selRow) {
            PlanTap(player, frame, PointInCell(player, move.col, move.row));
            return;
        }
    }
    if (Chance(player, 500)) {
        PlanTap(player, frame, PointInCell(player, selCol, selRow));
        return;
    }
    // A neighbour always ends the selection, with a swap.
    static constexpr std::array<std::array<int, 2>, 4> kSteps = {
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto& step = kSteps[Between(player, 0, 3)];
        const int col = selCol + step[0];
        const int row = selRow + step[1];
        if (col >= 0 && col < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS) {
            PlanTap(player, frame, PointInCell(player, col, row));
            return;
        }
    }
    PlanTap(player, frame, PointInCell(player, selCol, selRow));
}

void PlanTurn(Autoplayer* player, uint32_t frame) {
    const int count = FindBoardMoves(game.board, &player->moves);
    if ((game.flags & PF_SELECTED) != 0 && game.selCol < BOARD_COLUMNS &&
        game.selRow < BOARD_ROWS) {
        PlanAroundSelection(player, frame, count);
        return;
    }
    if (Chance(player, player->pace.newPermille)) {
        Plan(player, frame, InputKind::New);
        return;
    }
    if (Chance(player, 15)) {
        // A tap beside the board: on the side panel or under the time bar.
        const bool side = Chance(player, 500);
        const Point p = side ? Point{static_cast<uint16_t>(Between(player, 196, 239)),
                                     static_cast<uint16_t>(Between(player, 0, 319))}
                             : Point{static_cast<uint16_t>(Between(player, 0, 239)),
                                     static_cast<uint16_t>(Between(player, 260, 319))};
        PlanTap(player, frame, p);
        return;
    }
    if (count == 0 || Chance(player, player->pace.wrongPermille)) {
        PlanWrongSwap(player, frame, count);
        return;
    }
    // Month moves bring the stage on; a quick player looks for them first.
    int monthMoves = 0;
    for (int i = 0; i < count; ++i) {
        monthMoves += (player->moves[i].kinds & MOVE_MONTH) != 0 ? 1 : 0;
    }
    const bool preferMonth = monthMoves > 0 && Chance(player, player->paceKind == 0 ? 850 : 500);
    int pick = static_cast<int>(
        Between(player, 0, static_cast<uint32_t>(preferMonth ? monthMoves : count) - 1));
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (preferMonth && (player->moves[i].kinds & MOVE_MONTH) == 0) {
            continue;
        }
        if (pick-- == 0) {
            chosen = i;
            break;
        }
    }
    const BoardMove& move = player->moves[chosen];
    PlanSwap(player, frame, move.col, move.row, move.down ? move.col : move.col + 1,
             move.down ? move.row + 1 : move.row);
}

bool AcceptsMoves() {
    constexpr uint32_t kBusy = PF_TITLE | PF_STAGE_CLEAR | PF_TIME_UP | PF_FALLING | PF_FLASHING;
    return (game.flags & kBusy) == 0 && game.inputLocked == 0 && game.swapPhase == 0;
}

}  // namespace

void AutoplayerStart(Autoplayer* player, uint64_t seed) {
    *player = Autoplayer{};
    player->random = seed;
    ChoosePace(player);
}

int AutoplayerInput(Autoplayer* player, uint32_t frame, InputEvent* out, int capacity) {
    const bool title = (game.flags & PF_TITLE) != 0;
    const bool stageEnd = (game.flags & (PF_STAGE_CLEAR | PF_TIME_UP)) != 0;

    if (title && !player->onTitle) {
        // Back on the title screen (or at start-up): look at it, then New.
        ClearPlan(player);
        Plan(player, frame + Between(player, 20, 240), InputKind::New);
    }
    player->onTitle = title;

    if (stageEnd && !player->inStageEnd) {
        const bool clear = (game.flags & PF_STAGE_CLEAR) != 0;
        if (Chance(player, clear ? 50 : 40)) {
            // Impatient: New before the sequence is over.
            Plan(player, frame + Between(player, 2, clear ? 195 : 395), InputKind::New);
        }
        if (Chance(player, 200)) {
            ++player->strayTaps;
            PlanTap(player, frame + Between(player, 0, 150),
                    Point{static_cast<uint16_t>(Between(player, 0, 239)),
                          static_cast<uint16_t>(Between(player, 0, 319))});
        }
    }
    player->inStageEnd = stageEnd;

    if (!title && game.stage != player->stage) {
        // A new stage: a player who did well may tire and slow down.
        if (player->stage != 0 && game.stage == player->stage + 1 && player->paceKind != 2 &&
            Chance(player, 200)) {
            player->paceKind = 2;
            player->pace = kPaces[2];
        }
        player->stage = game.stage;
    }

    if (!title && !stageEnd && PlanEmpty(player)) {
        if (AcceptsMoves()) {
            if (!player->ready) {
                player->ready = true;
                player->actAt =
                    frame + Between(player, player->pace.thinkMin, player->pace.thinkMax);
                if (Chance(player, player->pace.idlePermille)) {
                    player->actAt +=
                        Between(player, player->pace.idleMax / 4, player->pace.idleMax);
                }
            }
            if (frame >= player->actAt) {
                player->ready = false;
                PlanTurn(player, frame);
            }
        } else {
            player->ready = false;
            if (Chance(player, 4)) {
                // A tap while the board is busy: usually dropped by the game.
                ++player->strayTaps;
                const int col = static_cast<int>(Between(player, 0, BOARD_COLUMNS - 1));
                const int row = static_cast<int>(Between(player, 0, BOARD_ROWS - 1));
                PlanTap(player, frame, PointInCell(player, col, row));
            }
        }
    }

    int written = 0;
    while (player->planCount > 0 && player->plan[player->planHead].frame <= frame &&
           written < capacity) {
        const InputEvent event = player->plan[player->planHead];
        ++player->planHead;
        --player->planCount;
        out[written++] = InputEvent{frame, event.kind, event.x, event.y};
        if (event.kind == InputKind::New) {
            // A new game: whatever was planned for the old one is dropped.
            ++player->newPresses;
            ClearPlan(player);
            ChoosePace(player);
            player->ready = false;
            break;
        }
    }
    if (player->planCount == 0) {
        player->planHead = 0;
    }
    return written;
}
