// The headless host's run: start-up as the desktop host does it, then per
// frame the input of that frame (from a script or the autoplayer) and the
// frame timer, then shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "shell/headless/options.h"

struct RunStats {
    uint32_t framesRun;
    uint32_t games;          // New commands that started a game
    uint32_t stagesCleared;  // stage clears that went on to the next stage
    uint32_t highestStage;
    uint32_t gameOvers;
    uint32_t reshuffles;
    uint32_t swaps;
    uint32_t turnBacks;
    // The autoplayer's own count, when it played.
    uint32_t autoSwaps;
    uint32_t autoWrongSwaps;
    uint32_t autoDragSwaps;
    uint32_t autoStrayTaps;
};

// Called around the frames, for the soak: before the first frame (start-up is
// over) and after every frame.
struct RunHooks {
    void (*beforeFirstFrame)(void* context) = nullptr;
    void (*afterFrame)(uint32_t frame, void* context) = nullptr;
    void* context = nullptr;
};

// Runs the whole program. Returns the exit code: 0 after a full run, 1 when
// the game could not start, 2 for a bad script or an unwritable output. The
// summary line and any fault go to stdout / stderr.
int RunHeadless(const HeadlessOptions& options, const RunHooks& hooks, RunStats* stats);

// The one-line summary of a run.
std::string RunSummary(const HeadlessOptions& options, const RunStats& stats);
