/*
 * Plays the game with no window for a set number of frames and writes down what happened.
 * RunHeadless reads the script, readies the data folder and the outputs and starts the game; each
 * frame then delivers its events, fires the timer, tallies what changed, writes the digest and
 * pictures and calls the hook. The helpers work on the global records game and headless, and the
 * stream buffers and the autoplayer are single objects, so only one run can be under way at a
 * time.
 */
#include "shell/headless/run.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "rules/state.h"
#include "shell/game.h"
#include "shell/headless/autoplayer.h"
#include "shell/headless/digest.h"
#include "shell/headless/files.h"
#include "shell/headless/fsound_virtual.h"
#include "shell/headless/headless_host.h"
#include "shell/headless/script.h"
#include "tools/png/png_write.h"

namespace {

constexpr uint32_t kDefaultFrames = 3600;
constexpr int kMaxEventsPerFrame = 64;

// Output files get buffers of their own, so that writing to them during play
// never asks the heap for one.
std::array<char, 1 << 16> digestBuffer;
std::array<char, 1 << 16> recordBuffer;

struct Outputs {
    FILE* digest = nullptr;
    FILE* record = nullptr;
    bool failed = false;  // a write of either went wrong
};

// Returns null when the file cannot be opened. The stream uses the buffer until it is closed, so
// the buffer must outlive it and may not serve a second open stream.
FILE* OpenOutput(const std::string& path, std::array<char, 1 << 16>* buffer) {
    // Binary: the same bytes on every platform (no CR before each LF on Windows).
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::setvbuf(file, buffer->data(), _IOFBF, buffer->size());
    }
    return file;
}

// The data folder: the one asked for (made if missing), or a fresh one that
// is removed again at exit.
bool PrepareDataDirectory(const HeadlessOptions& options, bool* madeFresh) {
    std::string path = options.dataDirectory;
    *madeFresh = false;
    if (path.empty()) {
        if (!MakeFreshFolder(&path)) {
            return false;
        }
        *madeFresh = true;
    } else {
        std::error_code ec;
        // The outcome is judged by is_directory alone: a folder that already exists is fine, while
        // a path that names a plain file is turned down.
        std::filesystem::create_directories(path, ec);
        if (!std::filesystem::is_directory(path, ec)) {
            return false;
        }
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
    }
    // The terminator needs a byte too, so a path as long as the array is already too long. A cut
    // path would name another folder.
    if (path.size() >= sizeof(headless.dataDirectory)) {
        return false;
    }
    std::snprintf(headless.dataDirectory, sizeof(headless.dataDirectory), "%s", path.c_str());
    return true;
}

// The first source that has a tick wins: the option, the script's tick line, the autoplayer's
// seed, and 0 when there is none.
uint32_t StartTick(const HeadlessOptions& options, const InputScript& script) {
    if (options.tickGiven) {
        return options.tick;
    }
    if (script.hasTick) {
        return script.tick;
    }
    if (options.autoplay) {
        // Each seed starts at its own tick, so each deals its own first board.
        uint64_t z = options.seed + 0x9E3779B97F4A7C15ull;
        // Unsigned arithmetic wraps, so no seed is out of range. Multiplying carries differences
        // in the low bits upwards, which is why the upper half is kept: seeds 1 and 2 do not get
        // neighbouring ticks.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<uint32_t>(z >> 32);
    }
    return 0;
}

// Every write is checked (a full disk must not pass for a finished run);
// the flush at the close is checked in CloseOutputs.
void Record(Outputs* outputs, const InputEvent& event) {
    if (outputs->record == nullptr) {
        return;
    }
    char line[64];
    if (FormatInputEvent(event, line, sizeof line) > 0 && std::fputs(line, outputs->record) < 0) {
        outputs->failed = true;
    }
}

// Delivers one event as the desktop host's window procedure would. Returns
// false for exit.
bool Deliver(const InputEvent& event, RunStats* stats) {
    switch (event.kind) {
        case InputKind::Down:
            GamePenPress(event.x, event.y);
            break;
        case InputKind::Move:
            OnPenMove(event.x, event.y);
            break;
        case InputKind::Up:
            GamePenRelease();
            break;
        case InputKind::New:
            // Asked before the command goes in, which may change the answer. A New that comes
            // while the game is not ready is passed on but not counted.
            if (GameReady()) {
                ++stats->games;
            }
            GameCommandNew();
            break;
        case InputKind::About:
            // The about box shows nothing here; frames go on under it as they
            // do under the real one.
            break;
        case InputKind::Exit:
            return false;
    }
    return true;
}

// What the previous frame left, to see what this one changed.
struct Watch {
    uint32_t flags;
    uint16_t stage;
    int32_t reshuffled;
    uint8_t swapPhase;
};

Watch Observe() {
    return Watch{game.flags, game.stage, game.reshuffled, game.swapPhase};
}

// Prints the record as it is at the call, so the "new game" line, noted before the command is
// delivered, still shows the old stage and score.
void Note(bool log, uint32_t frame, const char* what) {
    if (log) {
        std::fprintf(stderr,
                     "frame %" PRIu32 ": %s (stage %u, score %" PRIu32 ", time %" PRId32
                     ", remain %" PRId32 ")\n",
                     frame, what, static_cast<unsigned>(game.stage), game.score, game.timeLeft,
                     game.remain);
    }
}

// Compares the record from before the events with the one after the timer. Events count on a
// change, so a flag or phase that holds for many frames is counted once, and one that comes and
// goes within a single frame is missed.
void Tally(const Watch& before, uint32_t frame, bool log, RunStats* stats) {
    const uint32_t rising = game.flags & ~before.flags;
    if ((rising & PF_STAGE_CLEAR) != 0) {
        Note(log, frame, "stage clear begins");
    }
    if ((rising & PF_TIME_UP) != 0) {
        ++stats->gameOvers;
        Note(log, frame, "game over begins");
    }
    if ((rising & PF_TITLE) != 0) {
        Note(log, frame, "title screen");
    }
    // Neither side may be the title screen, so a deal from there does not pass for a cleared
    // stage. Going from stage 3 to 4 counts; dropping from 4 to 1 does not.
    if ((before.flags & PF_TITLE) == 0 && (game.flags & PF_TITLE) == 0 &&
        game.stage == before.stage + 1) {
        ++stats->stagesCleared;
        Note(log, frame, "next stage dealt");
    }
    if (game.reshuffled != 0 && before.reshuffled == 0) {
        ++stats->reshuffles;
        Note(log, frame, "stuck board reshuffled");
    }
    if (game.swapPhase == 1 && before.swapPhase != 1) {
        ++stats->swaps;
        // A drag that starts a swap clears the drag bit; a tap leaves it.
        const bool byDrag = (before.flags & PF_DRAG) != 0 && (game.flags & PF_DRAG) == 0;
        Note(log, frame, byDrag ? "swap starts by drag" : "swap starts by tap");
    }
    if (game.swapPhase == 2 && before.swapPhase != 2) {
        ++stats->turnBacks;
        Note(log, frame, "swap turns back");
    }
    if ((game.flags & PF_TITLE) == 0) {
        stats->highestStage = std::max<uint32_t>(stats->highestStage, game.stage);
    }
}

void Trace(uint32_t frame) {
    int empty = 0;
    for (Card card : game.board) {
        empty += card == CARD_EMPTY ? 1 : 0;
    }
    std::fprintf(stderr,
                 "frame %" PRIu32 ": flags 0x%03" PRIx32 " swap %u/%" PRId32
                 " flash %u fall %u locked %u"
                 " reshuffled %" PRId32 " sel %u,%u hints %u/%u empty %d time %" PRId32
                 " remain %" PRId32 " score %" PRIu32 "\n",
                 frame, game.flags, static_cast<unsigned>(game.swapPhase), game.swapFrame,
                 static_cast<unsigned>(game.flashFrame), static_cast<unsigned>(game.fallFrame),
                 static_cast<unsigned>(game.inputLocked), game.reshuffled,
                 static_cast<unsigned>(game.selCol), static_cast<unsigned>(game.selRow),
                 static_cast<unsigned>(game.hintMonthCount),
                 static_cast<unsigned>(game.hintComboCount), empty, game.timeLeft, game.remain,
                 game.score);
}

// One line a frame: frame number, then the hashes of game record and picture, the number of
// presents and the hash of the sound calls. The first line in which two runs differ names the
// frame where they part.
void WriteDigest(Outputs* outputs, uint32_t frame) {
    if (outputs->digest != nullptr &&
        std::fprintf(outputs->digest,
                     "%" PRIu32 " %016" PRIx64 " %016" PRIx64 " %" PRIu32 " %016" PRIx64 "\n", frame,
                     HashGameState(game), headless.frameHash, headless.framePresents,
                     HashSoundCalls(VirtualAudioFrameCalls())) < 0) {
        outputs->failed = true;
    }
}

bool WritePng(const HeadlessOptions& options, uint32_t frame) {
    char path[4200];
    std::snprintf(path, sizeof path, "%s/frame-%06" PRIu32 ".png", options.pngDirectory.c_str(),
                  frame);
    return WritePngRgb565(path, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH,
                          headless.presented.data(), options.scale);
}

// False when any write, the last flush or the close failed.
bool CloseOutputs(Outputs* outputs) {
    bool ok = !outputs->failed;
    // Each check stands left of the &&, so it runs even when ok is already false and both files
    // get closed. ferror has to come first, as the stream is gone after fclose, which can itself
    // fail while flushing.
    for (FILE* file : {outputs->digest, outputs->record}) {
        if (file != nullptr) {
            ok = std::ferror(file) == 0 && ok;
            ok = std::fclose(file) == 0 && ok;
        }
    }
    *outputs = Outputs{};
    return ok;
}

// A data folder made for this run goes again with everything in it.
void RemoveFreshDataDirectory(bool fresh) {
    // Removes the path that PrepareDataDirectory stored. A folder named in the options stays, and
    // a failed removal does not change the exit code.
    if (fresh) {
        std::error_code ec;
        std::filesystem::remove_all(headless.dataDirectory, ec);
    }
}

Autoplayer player;

}  // namespace

// The script is checked before anything is created, so a bad one leaves nothing behind. Once the
// data folder stands, an early return has to close the open outputs and then remove a fresh
// folder, after GameShutdown if GameInit was called. The stats are still all zero then.
int RunHeadless(const HeadlessOptions& options, const RunHooks& hooks, RunStats* stats) {
    *stats = RunStats{};

    InputScript script;
    if (!options.inputPath.empty()) {
        std::string text;
        std::string why;
        if (!ReadScript(options.inputPath, &text, &why)) {
            std::fprintf(stderr, "tindara-headless: cannot read %s: %s\n",
                         options.inputPath.c_str(), why.c_str());
            return 2;
        }
        ScriptError error;
        if (!ParseInputScript(text, &script, &error)) {
            std::fprintf(stderr, "%s:%d: %s\n", options.inputPath.c_str(), error.line,
                         error.message.c_str());
            return 2;
        }
        // Frames never go backwards in a script, so the last event has the highest. The bound also
        // keeps the + 1 below from overflowing.
        if (!script.events.empty() && script.events.back().frame >= HEADLESS_MAX_FRAMES) {
            std::fprintf(stderr, "%s: frame %" PRIu32 " is past the last a run has (%" PRIu32 ")\n",
                         options.inputPath.c_str(), script.events.back().frame,
                         HEADLESS_MAX_FRAMES - 1);
            return 2;
        }
    }
    uint32_t frames = kDefaultFrames;
    if (options.framesGiven) {
        frames = options.frames;
    } else if (!script.events.empty()) {
        // Frames count from 0, hence the + 1. If the last event is an exit at frame 1200, the loop
        // is set for 1201 frames but stops with 1200 run.
        frames = script.events.back().frame + 1;
    }

    bool freshDataDirectory = false;
    if (!PrepareDataDirectory(options, &freshDataDirectory)) {
        std::fprintf(stderr, "tindara-headless: cannot make the data folder\n");
        return 2;
    }
    if (!options.pngDirectory.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.pngDirectory, ec);
    }

    Outputs outputs;
    if (!options.digestPath.empty() &&
        (outputs.digest = OpenOutput(options.digestPath, &digestBuffer)) == nullptr) {
        std::fprintf(stderr, "tindara-headless: cannot write %s\n", options.digestPath.c_str());
        RemoveFreshDataDirectory(freshDataDirectory);
        return 2;
    }
    if (!options.recordPath.empty() &&
        (outputs.record = OpenOutput(options.recordPath, &recordBuffer)) == nullptr) {
        std::fprintf(stderr, "tindara-headless: cannot write %s\n", options.recordPath.c_str());
        CloseOutputs(&outputs);
        RemoveFreshDataDirectory(freshDataDirectory);
        return 2;
    }

    const uint32_t tick = StartTick(options, script);
    // The tick is written even when it came from a seed, so that the recording alone, read back as
    // a script, starts at the same tick.
    if (outputs.record != nullptr &&
        std::fprintf(outputs.record, "# tindara-headless input recording\ntick %" PRIu32 "\n",
                     tick) < 0) {
        outputs.failed = true;
    }
    HeadlessReset(tick);
    headless.hashPresents = outputs.digest != nullptr;
    VirtualAudioSetClock(HeadlessPeekClock);
    if (options.autoplay) {
        AutoplayerStart(&player, options.seed);
    }

    if (GameInit(&headless.window) == 0) {
        std::fprintf(stderr, "tindara-headless: the game could not start\n");
        GameShutdown();
        CloseOutputs(&outputs);
        RemoveFreshDataDirectory(freshDataDirectory);
        return 1;
    }

    // The soak starts counting heap allocations in this hook, so set-up that needs the heap
    // belongs before it. The loop uses a fixed array and the parsed script.
    if (hooks.beforeFirstFrame != nullptr) {
        hooks.beforeFirstFrame(hooks.context);
    }

    size_t nextScripted = 0;
    std::array<InputEvent, kMaxEventsPerFrame> autoEvents;
    auto pngAt = options.pngFrames.begin();
    bool picturesFailed = false;
    bool running = true;
    for (uint32_t frame = 0; frame < frames && running; ++frame) {
        HeadlessBeginFrame();
        VirtualAudioBeginFrame();
        const Watch before = Observe();

        const InputEvent* events = nullptr;
        size_t eventCount = 0;
        if (options.autoplay) {
            eventCount = static_cast<size_t>(AutoplayerInput(&player, frame, autoEvents.data(),
                                                             static_cast<int>(autoEvents.size())));
            events = autoEvents.data();
        } else {
            while (nextScripted < script.events.size() &&
                   script.events[nextScripted].frame < frame) {
                ++nextScripted;
            }
            // Takes the events that share this frame. With events at frames 0, 40, 40 and 41,
            // frame 40 starts at index 1, stops at index 3 and delivers two.
            const size_t first = nextScripted;
            while (nextScripted < script.events.size() &&
                   script.events[nextScripted].frame == frame) {
                ++nextScripted;
            }
            events = script.events.data() + first;
            eventCount = nextScripted - first;
        }
        for (size_t i = 0; i < eventCount && running; ++i) {
            // Recorded before delivery, so an exit is in the recording too and a replay ends there
            // as well. Events after it in the same frame are neither recorded nor delivered.
            Record(&outputs, events[i]);
            if (events[i].kind == InputKind::New) {
                Note(options.log, frame, "new game");
            }
            running = Deliver(events[i], stats);
        }
        // An exit comes before this frame's timer, so the frame is not counted in framesRun and
        // gets no digest line, picture or hook call.
        if (!running) {
            break;
        }

        if (headless.window.timerRunning) {
            OnTimer(headless.window.timerId);
        }
        stats->framesRun = frame + 1;
        Tally(before, frame, options.log, stats);
        if (frame >= options.traceFirst && frame <= options.traceLast) {
            Trace(frame);
        }
        WriteDigest(&outputs, frame);
        // The list must be ascending, as the iterator only moves forward. A written entry is
        // passed over in the next frame along with its duplicates: for 10, 10, 20 frame 10 is
        // written once.
        while (pngAt != options.pngFrames.end() && *pngAt < frame) {
            ++pngAt;
        }
        if (pngAt != options.pngFrames.end() && *pngAt == frame) {
            if (!WritePng(options, frame)) {
                std::fprintf(stderr,
                             "tindara-headless: cannot write the picture of frame %" PRIu32 "\n",
                             frame);
                picturesFailed = true;
            }
        }
        // Last in the frame, so what a hook changes in the game record does not show in this
        // frame's digest or tallies.
        if (hooks.afterFrame != nullptr) {
            hooks.afterFrame(frame, hooks.context);
        }
    }

    if (options.log) {
        std::fprintf(stderr, "sounds started: %" PRIu32 "\n", VirtualAudioPlayCount());
    }
    GameShutdown();
    if (options.autoplay) {
        stats->autoSwaps = player.swapsTried;
        stats->autoWrongSwaps = player.wrongSwapsTried;
        stats->autoDragSwaps = player.dragSwaps;
        stats->autoStrayTaps = player.strayTaps;
    }
    // CloseOutputs must stay on the left: after a failed picture it would otherwise be skipped and
    // the files left open.
    const bool outputsOk = CloseOutputs(&outputs) && !picturesFailed;
    RemoveFreshDataDirectory(freshDataDirectory);
    if (!outputsOk) {
        std::fprintf(stderr, "tindara-headless: writing an output file failed\n");
        return 2;
    }
    return 0;
}

// Stage, score and high score come from the live game record, not from stats, so this has to be
// called before another run starts.
std::string RunSummary(const HeadlessOptions& options, const RunStats& stats) {
    char line[512];
    int used = std::snprintf(
        line, sizeof line, "frames %" PRIu32 "  stage %u  score %" PRIu32 "  high score %" PRIu32,
        stats.framesRun, static_cast<unsigned>(game.stage), game.score, game.highScore);
    // snprintf returns the length it wanted, not what it wrote. The test keeps line + used inside
    // the array and the remaining size from wrapping round.
    if (options.autoplay && used > 0 && static_cast<size_t>(used) < sizeof line) {
        std::snprintf(line + used, sizeof line - used,
                      "  games %" PRIu32 "  stages cleared %" PRIu32 "  highest stage %" PRIu32
                      "  game overs %" PRIu32 "  reshuffles %" PRIu32 "  swaps %" PRIu32
                      " (%" PRIu32 " turned back, %" PRIu32 " by drag)",
                      stats.games, stats.stagesCleared, stats.highestStage, stats.gameOvers,
                      stats.reshuffles, stats.swaps, stats.turnBacks, stats.autoDragSwaps);
    }
    return line;
}
