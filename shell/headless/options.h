// Command line of the headless host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    std::string dataDirectory;
    std::vector<uint32_t> pngFrames;  // sorted, no repeats
    std::string pngDirectory;
    int scale = 1;
    bool log = false;         // notable moments of the run on stderr
    uint32_t traceFirst = 1;  // frames whose key fields go to stderr (none by default)
    uint32_t traceLast = 0;
    bool help = false;
};

// The usage text, for --help and for a bad command line.
const char* HeadlessUsage();

// Parses argv[1..]; on a fault returns false with a message.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions* options,
                          std::string* error);
