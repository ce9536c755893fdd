// Game states that each make one kind of frame, for measuring what a frame of
// that kind costs. Each state is reached by driving the game on the benchmark
// host (taps, ticks) from a fresh start and then kept as a snapshot; running
// the snapshot's frame and restoring it again gives the same frame every time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/state.h"

enum class FrameKind : uint8_t {
    Title,       // the title screen, credit page
    Legend,      // the title screen, a page of the scoring legend
    Rest,        // play, nothing moving: board, panel, time bar
    Swap,        // a swap sliding (its fourth of eight frames)
    Flash,       // the flash of a scored run, with its fresh labels
    Fall,        // the refill falling, with the labels of the run
    Labels,      // play at rest with all 64 label slots live
    StageClear,  // the stage-clear sequence, dimmed board and caption
    GameOver,    // the game-over sequence with move frames over the board
};

struct FrameKindName {
    FrameKind kind;
    std::string_view name;
};

inline constexpr std::array<FrameKindName, 9> FRAME_KINDS = {{
    {FrameKind::Title, "title"},
    {FrameKind::Legend, "legend"},
    {FrameKind::Rest, "rest"},
    {FrameKind::Swap, "swap"},
    {FrameKind::Flash, "flash"},
    {FrameKind::Fall, "fall"},
    {FrameKind::Labels, "labels"},
    {FrameKind::StageClear, "stage_clear"},
    {FrameKind::GameOver, "game_over"},
}};

// Starts the game on the benchmark host and drives it into every state; the
// first call does the work, later calls return at once. Aborts with a message
// when the game does not reach a state as expected, so a change in the game
// cannot quietly turn a measured frame into another kind.
void BuildFrameStates();

// The snapshot whose next frame is one frame of that kind.
const GameState& FrameStateOf(FrameKind kind);

// Restores the snapshot and runs one frame of it.
void RunFrameOf(FrameKind kind);

// Board cells that the game-over frame draws a move frame around (the most
// the move scan can report: 60, since a pattern's first card is never in the
// bottom-right 2 x 2 corner).
int FramedCells();

// The floor a frame is compared with: the clear of the whole screen
// (153,600 bytes) and one board's worth of tile pixels (98,304 bytes) copied.
void FloorFrame();
