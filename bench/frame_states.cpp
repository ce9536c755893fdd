#include "bench/frame_states.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "play/labels.h"
#include "play/tick.h"
#include "render/framebuffer.h"
#include "render/screen.h"
#include "rules/moves.h"
#include "rules/resolve.h"
#include "shell/game.h"

namespace {

constexpr int kKinds = static_cast<int>(FRAME_KINDS.size());
constexpr int kMaxDrivenFrames = 1000;

// A resting board (no run on it) on which the move scan finds a move for 60
// cells, every cell that can start a move pattern. Found by a local search
// over random boards; BuildFrameStates checks both properties.
constexpr std::array<Card, BOARD_CELLS> kMovesEverywhere = {
    44, 45, 30, 47, 45, 28, 44, 44,  //
    2,  28, 41, 30, 28, 45, 44, 40,  //
    1,  42, 3,  42, 40, 44, 1,  44,  //
    19, 0,  43, 2,  17, 40, 0,  2,   //
    18, 28, 0,  47, 44, 1,  28, 0,   //
    3,  19, 46, 1,  17, 44, 0,  17,  //
    2,  17, 3,  2,  19, 16, 0,  19,  //
    18, 2,  18, 16, 0,  0,  17, 0,   //
};
constexpr int kMovesEverywhereCells = 60;

std::array<GameState, kKinds> snapshots;
bool built = false;

// One board's worth of tile pixels for the floor, not all zero.
std::array<uint8_t, BOARD_CELLS * CELL_WIDTH * CELL_HEIGHT * 2> floorBoard;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "frame states: %s\n", what);
    std::abort();
}

void Expect(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

GameState& Snapshot(FrameKind kind) {
    return snapshots[static_cast<size_t>(kind)];
}

// Ticks until done() holds, at most kMaxDrivenFrames frames.
template <typename Done>
void TickUntil(Done done, const char* what) {
    for (int i = 0; i < kMaxDrivenFrames; ++i) {
        if (done()) {
            return;
        }
        GameTick();
    }
    Fail(what);
}

// A stylus tap at the middle of a board cell, handled by the next frame.
void TapCell(int col, int row) {
    GamePenPress(static_cast<uint32_t>(BOARD_X + CELL_WIDTH * col + CELL_WIDTH / 2),
              static_cast<uint32_t>(BOARD_Y + CELL_HEIGHT * row + CELL_HEIGHT / 2));
    GameTick();
    GamePenRelease();
}

// True when exchanging the two cells would make a run.
bool SwapMakesRun(int colA, int rowA, int colB, int rowB) {
    const GameState keep = game;
    std::swap(game.board[CellIndex(colA, rowA)], game.board[CellIndex(colB, rowB)]);
    const bool run = ResolveMatches(0) != 0;
    game = keep;
    return run;
}

int CountFramedCells() {
    int framed = 0;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            framed += MoveScanValue(col, row) != 0 ? 1 : 0;
        }
    }
    return framed;
}

// Takes the snapshot. Its stage clock is set so far back that every frame run
// from it takes one time unit off: the same work in every repetition, however
// far the host clock has moved.
void Keep(FrameKind kind) {
    GameState& s = Snapshot(kind);
    s = game;
    s.lastTimeTick = GetTickCount() - 1000;
}

void DriveTitle() {
    TickUntil([] { return game.titleTicks == 5; }, "title never ticked");
    Expect((game.flags & PF_TITLE) != 0 && game.titlePage == 0, "not on the title's first page");
    Keep(FrameKind::Title);
    TickUntil([] { return game.titlePage == 8 && game.titleTicks == 5; },
              "title never reached its legend");
    Keep(FrameKind::Legend);
}

void StartPlay() {
    GameCommandNew();
    GameTick();
    GameTick();
    Expect((game.flags & (PF_TITLE | PF_FALLING | PF_FLASHING | PF_SELECTED)) == 0 &&
               game.swapPhase == 0,
           "the fresh game is not at rest");
    Expect(game.hintMonthCount + game.hintComboCount != 0, "the fresh board has no move");
}

void DriveSwapFlashFall() {
    int colA = -1, rowA = -1, colB = -1, rowB = -1;
    for (int row = 0; row < BOARD_ROWS && colA < 0; ++row) {
        for (int col = 0; col < BOARD_COLUMNS && colA < 0; ++col) {
            if (col + 1 < BOARD_COLUMNS && SwapMakesRun(col, row, col + 1, row)) {
                colA = col, rowA = row, colB = col + 1, rowB = row;
            } else if (row + 1 < BOARD_ROWS && SwapMakesRun(col, row, col, row + 1)) {
                colA = col, rowA = row, colB = col, rowB = row + 1;
            }
        }
    }
    Expect(colA >= 0, "no swap on the fresh board makes a run");
    TapCell(colA, rowA);
    Expect((game.flags & PF_SELECTED) != 0, "the first tap did not select");
    TapCell(colB, rowB);
    Expect(game.swapPhase == 1, "the second tap did not start a swap");
    TickUntil([] { return game.swapFrame == 3; }, "the swap never slid");
    Keep(FrameKind::Swap);
    TickUntil([] { return (game.flags & PF_FLASHING) != 0 && game.flashFrame == 12; },
              "the swap made no flash");
    Keep(FrameKind::Flash);
    TickUntil([] { return (game.flags & PF_FALLING) != 0 && game.fallFrame == 2; },
              "the flash made no fall");
    Keep(FrameKind::Fall);
}

void DriveLabels() {
    StartPlay();
    // The word glyphs are the largest ordinary labels (48 x 24); the banner
    // slot holds the banner, as after a double run.
    for (int i = 0; i < BANNER_SLOT; ++i) {
        SpawnLabel(i % BOARD_COLUMNS, (i / BOARD_COLUMNS) % BOARD_ROWS, 0xF904, 2, i % 8);
    }
    FloatLabel& banner = game.labels[BANNER_SLOT];
    banner = FloatLabel{56, 96, 0, 0xA51F, LABEL_BANNER, 0, 1, {}};
    for (const FloatLabel& label : game.labels) {
        Expect(label.x != 0, "a label slot stayed free");
    }
    Keep(FrameKind::Labels);
}

void DriveStageClear() {
    StartPlay();
    // What a scored run that meets the quota leaves behind.
    game.remain = 0;
    game.flags |= PF_STAGE_CLEAR;
    TickUntil([] { return game.stageEndTicks == 50; }, "the stage clear never ran");
    Keep(FrameKind::StageClear);
}

void DriveGameOver() {
    StartPlay();
    game.board = kMovesEverywhere;
    game.marks.fill(0);
    Expect(ResolveMatches(0) == 0, "the board of moves holds a run");
    game.marks.fill(0);
    CountMoves();
    Expect(CountFramedCells() == kMovesEverywhereCells, "the board of moves lost its moves");
    // The last unit of time runs out in the next frame.
    game.timeLeft = 1;
    game.lastTimeTick = GetTickCount() - 1000;
    GameTick();
    Expect((game.flags & PF_TIME_UP) != 0, "the time did not run out");
    TickUntil([] { return game.gameOverTicks == 50; }, "the game over never ran");
    Keep(FrameKind::GameOver);
}

uint32_t PictureDigest() {
    uint32_t digest = 2166136261u;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        digest = (digest ^ frameBuffer.pixels[i]) * 16777619u;
    }
    return digest;
}

// One frame of the snapshot must leave it in the same kind of state with its
// own counter one step on, and running it again must draw the same picture;
// otherwise the repetitions would measure something else.
void CheckSteady(FrameKind kind, bool (*stillTheSame)(const GameState& before),
                 const char* what) {
    RunFrameOf(kind);
    const uint32_t first = PictureDigest();
    Expect(game.flags == FrameStateOf(kind).flags && stillTheSame(FrameStateOf(kind)), what);
    RunFrameOf(kind);
    Expect(PictureDigest() == first, what);
}

}  // namespace

void BuildFrameStates() {
    if (built) {
        return;
    }
    for (size_t i = 0; i < floorBoard.size(); ++i) {
        floorBoard[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    if (GameInit(nullptr) != 1) {
        Fail("GameInit failed on the benchmark host");
    }
    DriveTitle();
    StartPlay();
    Keep(FrameKind::Rest);
    DriveSwapFlashFall();
    DriveLabels();
    DriveStageClear();
    DriveGameOver();
    built = true;

    CheckSteady(
        FrameKind::Title,
        [](const GameState& s) {
            return game.titleTicks == s.titleTicks + 1 && game.titlePage == s.titlePage;
        },
        "a title frame did not stay on its page");
    CheckSteady(
        FrameKind::Legend,
        [](const GameState& s) {
            return game.titleTicks == s.titleTicks + 1 && game.titlePage >= 8;
        },
        "a legend frame did not stay on its page");
    CheckSteady(
        FrameKind::Rest,
        [](const GameState& s) { return game.board == s.board && game.swapPhase == 0; },
        "a resting frame changed the board");
    CheckSteady(
        FrameKind::Swap,
        [](const GameState& s) { return game.swapPhase == 1 && game.swapFrame == s.swapFrame + 1; },
        "a swap frame did not slide one step");
    CheckSteady(
        FrameKind::Flash, [](const GameState& s) { return game.flashFrame == s.flashFrame + 1; },
        "a flash frame did not flash one step");
    CheckSteady(
        FrameKind::Fall, [](const GameState& s) { return game.fallFrame == s.fallFrame + 1; },
        "a fall frame did not fall one step");
    CheckSteady(
        FrameKind::Labels,
        [](const GameState& s) {
            for (size_t i = 0; i < s.labels.size(); ++i) {
                if (game.labels[i].x == 0 || game.labels[i].age != s.labels[i].age + 1) {
                    return false;
                }
            }
            return true;
        },
        "a label frame lost a label");
    CheckSteady(
        FrameKind::StageClear,
        [](const GameState& s) { return game.stageEndTicks == s.stageEndTicks + 1; },
        "a stage-clear frame did not advance one step");
    CheckSteady(
        FrameKind::GameOver,
        [](const GameState& s) {
            return game.gameOverTicks == s.gameOverTicks + 1 &&
                   CountFramedCells() == kMovesEverywhereCells;
        },
        "a game-over frame did not advance one step");
}

const GameState& FrameStateOf(FrameKind kind) {
    return snapshots[static_cast<size_t>(kind)];
}

void RunFrameOf(FrameKind kind) {
    game = FrameStateOf(kind);
    GameTick();
}

int FramedCells() {
    return kMovesEverywhereCells;
}

void FloorFrame() {
    std::memset(frameBuffer.pixels, 0, SCREEN_BYTES);
    std::memcpy(frameBuffer.pixels, floorBoard.data(), floorBoard.size());
}
