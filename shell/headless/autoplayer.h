// A player for the headless host: it watches the game record and answers
// with stylus and menu input, as a person at the screen would. It plays real
// moves by tap-tap and by drag, now and then tries a swap that turns back,
// waits, presses New, and plays each game at its own pace, so some games clear
// stages and others run out of time. Seeded with its own generator, so a run
// is the same for the same seed; it allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "shell/headless/moves_finder.h"
#include "shell/headless/script.h"

// How one game is played; drawn afresh at every New.
struct AutoPace {
    uint16_t thinkMin;  // frames from the board settling to the next move
    uint16_t thinkMax;
    uint16_t tapGapMax;      // frames between the two taps of a tap-tap swap
    uint16_t wrongPermille;  // a swap that makes no run
    uint16_t dragPermille;   // drag rather than tap-tap
    uint16_t idlePermille;   // a long pause instead of a move
    uint16_t idleMax;        // frames of such a pause
    uint16_t newPermille;    // press New instead of moving
};

inline constexpr int AUTOPLAY_PLAN_CAPACITY = 32;

struct Autoplayer {
    uint64_t random;
    AutoPace pace;
    int paceKind;  // 0 quick, 1 steady, 2 slow

    // Input planned for the coming frames, in frame order.
    std::array<InputEvent, AUTOPLAY_PLAN_CAPACITY> plan;
    int planHead;
    int planCount;

    // Waiting for the board to settle, then thinking.
    bool ready;
    uint32_t actAt;
    // The title screen or a stage end seen in the previous frame.
    bool onTitle;
    bool inStageEnd;
    uint16_t stage;  // the stage being played

    std::array<BoardMove, BOARD_SWAPS> moves;

    // What it did, for the summary.
    uint32_t swapsTried;
    uint32_t wrongSwapsTried;
    uint32_t dragSwaps;
    uint32_t newPresses;
    uint32_t strayTaps;
};

void AutoplayerStart(Autoplayer* player, uint64_t seed);

// The input for this frame, decided from the game record as the previous
// frame left it. Writes at most capacity events; returns how many.
int AutoplayerInput(Autoplayer* player, uint32_t frame, InputEvent* out, int capacity);
