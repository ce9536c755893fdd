// tindara-soak: the headless host with the autoplayer for a long run, built
// with AddressSanitizer and UndefinedBehaviorSanitizer. After every frame it
// checks the game record; from the first frame on it counts heap
// allocations, of which there must be none. Exits nonzero on any fault.
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/state.h"
#include "shell/headless/alloc_count.h"
#include "shell/headless/options.h"
#include "shell/headless/run.h"
#include "shell/headless/soak_checks.h"

namespace {

constexpr uint32_t kDefaultSoakFrames = 200000;
// Limits only what is printed; faults beyond it still count towards the result.
constexpr uint64_t kMaxReports = 20;

// Filled by the frame hooks and read by main once the run is over. The allocation fields hold
// running totals, not the figures of a single frame.
struct Soak {
    SoakWatch watch;
    uint64_t invariantErrors;
    uint64_t reported;
    uint64_t allocationsBefore;  // counted up to the frame just checked
    uint64_t framesWithAllocation;
    AllocationCounts atLastFrame;  // shutdown, after the last frame, may allocate
};

// At file scope because the hooks are plain functions and get no context here. Static storage
// starts at zero, which the watch needs before its first frame and which gives the allocation
// total its starting point.
Soak soak;

// A fault planted in one frame (--plant-fault KIND FRAME), to show that the
// soak notices it: an operator new, a malloc of the program's own, an
// allocation inside the C library, a broken rule of the game record.
enum class Fault { None, New, Malloc, Libc, Invariant };
Fault plantedFault = Fault::None;
uint32_t plantedFrame = 0;
// Volatile, so the compiler must store the pointer and can't drop an allocation that is freed
// straight away.
void* volatile sink = nullptr;

// Each planted allocation is released at once: it raises the counters but leaves no leak for
// AddressSanitizer to report in its place.
void PlantFault() {
    switch (plantedFault) {
        case Fault::None:
            break;
        case Fault::New:
            sink = new int(1);
            delete static_cast<int*>(sink);
            break;
        case Fault::Malloc:
            sink = std::malloc(16);
            std::free(sink);
            break;
        case Fault::Libc:
            if (FILE* file = std::fopen("/dev/null", "r")) {
                std::fclose(file);
            }
            break;
        case Fault::Invariant:
            // Marks above 2 break a board rule, so the check that follows in the same frame
            // reports cell 0.
            game.marks[0] = 7;
            break;
    }
}

// Takes --plant-fault KIND FRAME out of the arguments.
bool TakePlantedFault(std::vector<const char*>* args, std::string* error) {
    // Starts at 1 to pass over the program name. If the option is absent, the arguments stay as
    // they are and the result is true.
    for (size_t i = 1; i < args->size(); ++i) {
        if (std::strcmp((*args)[i], "--plant-fault") != 0) {
            continue;
        }
        // Both words after the option must exist: with the option at index 1, at least four
        // arguments are needed.
        if (i + 2 >= args->size()) {
            *error = "--plant-fault needs a kind (new, malloc, libc, invariant) and a frame";
            return false;
        }
        const std::string kind = (*args)[i + 1];
        plantedFault = kind == "new"         ? Fault::New
                       : kind == "malloc"    ? Fault::Malloc
                       : kind == "libc"      ? Fault::Libc
                       : kind == "invariant" ? Fault::Invariant
                                             : Fault::None;
        char* end = nullptr;
        plantedFrame = static_cast<uint32_t>(std::strtoul((*args)[i + 2], &end, 10));
        // An unknown kind was mapped to None above and is refused here, together with a frame
        // number that has other characters behind it, such as "12x".
        if (plantedFault == Fault::None || end == nullptr || *end != '\0') {
            *error = "--plant-fault needs a kind (new, malloc, libc, invariant) and a frame";
            return false;
        }
        // Takes out the option and its two values, so the general option parser doesn't meet them.
        // Only the first --plant-fault is handled.
        args->erase(args->begin() + static_cast<long>(i), args->begin() + static_cast<long>(i) + 3);
        return true;
    }
    return true;
}

// The two sources are alternatives and must not be added up: an allocation seen by the hook may
// also be in the other counters and would count twice.
uint64_t AllocationTotal() {
    const AllocationCounts counts = AllocationCountsNow();
    // The allocator hook sees every allocation; without it, the two counters.
    return counts.allocatorSeen ? counts.allocator : counts.operatorNew + counts.mallocFamily;
}

// Matches the report callback of CheckSoakInvariants; the limit holds for the whole run, not for
// each frame.
void Report(uint32_t frame, const char* what, void*) {
    if (soak.reported < kMaxReports) {
        std::fprintf(stderr, "tindara-soak: frame %" PRIu32 ": %s\n", frame, what);
    }
    ++soak.reported;
}

// Arming here and not in main keeps the allocations of start-up out of the total.
void BeforeFirstFrame(void*) {
    AllocationCountingArm(true);
}

// The planted fault comes first so that the checks of the same frame can see it. The rule check
// runs while counting is armed, so it must not allocate either, or it would be counted as play.
void AfterFrame(uint32_t frame, void*) {
    if (plantedFault != Fault::None && frame == plantedFrame) {
        PlantFault();
    }
    soak.invariantErrors +=
        static_cast<uint64_t>(CheckSoakInvariants(frame, &soak.watch, Report, nullptr));
    const uint64_t total = AllocationTotal();
    // The total only grows, so a change means something was allocated since the last look. Totals
    // of 0, 3, 3, 5 over four frames give two frames with allocation and five allocations.
    if (total != soak.allocationsBefore) {
        // Only the first such frame is printed; the later ones appear as a count in the final
        // line.
        if (soak.framesWithAllocation == 0) {
            std::fprintf(stderr,
                         "tindara-soak: frame %" PRIu32 ": first heap allocation during play\n",
                         frame);
        }
        ++soak.framesWithAllocation;
        soak.allocationsBefore = total;
    }
    // Taken after each frame because the hook can't tell which one is the last; main reads
    // whatever the final call left.
    soak.atLastFrame = AllocationCountsNow();
}

}  // namespace

int main(int argc, char** argv) {
    AllocationCountingSetUp();
    // Past the file size limit (ulimit -f) a write fails, as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    HeadlessOptions options;
    std::string error;
    std::vector<const char*> args(argv, argv + argc);
    if (!TakePlantedFault(&args, &error) ||
        !ParseHeadlessOptions(static_cast<int>(args.size()), args.data(), &options, &error)) {
        std::fprintf(stderr, "tindara-soak: %s\n%s", error.c_str(), HeadlessUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(
            "tindara-soak: the options of tindara-headless; default --autoplay 1 --frames 200000\n",
            stdout);
        std::fputs(HeadlessUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tindara-soak %s\n", TINDARA_VERSION);
        return 0;
    }
    if (!options.inputPath.empty()) {
        std::fprintf(stderr, "tindara-soak: plays with the autoplayer only, not a script\n");
        return 2;
    }
    if (!options.autoplay) {
        options.autoplay = true;
        options.seed = 1;
    }
    if (!options.framesGiven) {
        options.frames = kDefaultSoakFrames;
        options.framesGiven = true;
    }
    if (!options.pngFrames.empty()) {
        std::fprintf(stderr, "tindara-soak: --png writes pictures during play, which allocates\n");
        return 2;
    }

    RunHooks hooks;
    hooks.beforeFirstFrame = BeforeFirstFrame;
    hooks.afterFrame = AfterFrame;
    RunStats stats;
    const int code = RunHeadless(options, hooks, &stats);
    AllocationCountingArm(false);
    if (code != 0) {
        return code;
    }

    const AllocationCounts counts = soak.atLastFrame;
    const uint64_t allocations = soak.allocationsBefore;
    std::printf("%s\n", RunSummary(options, stats).c_str());
    std::printf("soak: frames %" PRIu32 "  games %" PRIu32 "  highest stage %" PRIu32
                "  stages cleared %" PRIu32 "  game overs %" PRIu32 "  invariant errors %" PRIu64
                "  allocations %" PRIu64 " in %" PRIu64 " frames (operator new %" PRIu64
                ", malloc family %" PRIu64 ", %s)\n",
                stats.framesRun, stats.games, stats.highestStage, stats.stagesCleared,
                stats.gameOvers, soak.invariantErrors, allocations, soak.framesWithAllocation,
                counts.operatorNew, counts.mallocFamily,
                counts.allocatorSeen ? "allocator hook on" : "no allocator hook");
    const bool ok =
        soak.invariantErrors == 0 && allocations == 0 && stats.framesRun == options.frames;
    if (!ok) {
        std::printf("soak: FAILED\n");
    }
    return ok ? 0 : 1;
}
