// Command line of the headless host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The longest run (about 44 hours of play at 16 ms a frame): frame counts go
// up to it and frame numbers below it, so that counting never wraps.
inline constexpr uint32_t HEADLESS_MAX_FRAMES = 10000000;
// The most frames --png and --trace list.
inline constexpr size_t HEADLESS_MAX_LISTED_FRAMES = 100000;

struct HeadlessOptions {
    uint32_t frames = 0;
    bool framesGiven = false;
    std::string inputPath;
    bool autoplay = false;
    uint64_t seed = 0;
    bool tickGiven = false;
    uint32_t tick = 0;
    std::string digestPath;
    std::string recordPath;
    std::string replayPath;      // --replay: play a replay file
    bool verify = false;         // --verify: play it and check its header
    std::string saveReplayPath;  // --save-replay: the whole run as a replay file
    bool keepReplays = false;    // --keep-replays: every game kept in the data folder
    std::string dataDirectory;
    std::vector<uint32_t> pngFrames;  // sorted, no repeats
    std::string pngDirectory;
    int scale = 1;
    bool log = false;         // notable moments of the run on stderr
    uint32_t traceFirst = 1;  // frames whose key fields go to stderr (none by default)
    uint32_t traceLast = 0;
    bool help = false;
    bool version = false;
};

// The usage text, for --help and for a bad command line.
const char* HeadlessUsage();

// Parses argv[1..]; on a fault returns false with a message.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions* options,
                          std::string* error);
