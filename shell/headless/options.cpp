/*
 * Turns the command line into a HeadlessOptions and supplies the usage text. ParseHeadlessOptions
 * walks the arguments once, matching each against the known options and taking the values that
 * follow it; numbers go through ParseUnsigned and frame lists through ParseFrameList, which both
 * refuse bad text without a message, and the option's branch then words the error. Results gather
 * in a local copy that reaches the caller when the whole line is good. Whether the build has a PNG
 * writer decides both the usage text and whether --png is taken.
 */
#include "shell/headless/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/png/png_write.h"

namespace {

static_assert(HEADLESS_MAX_FRAMES == 10000000 && HEADLESS_MAX_LISTED_FRAMES == 100000,
              "the messages below give the numbers");

template <typename T>
bool ParseUnsigned(std::string_view text, T max, T* value) {
    // Refuses an empty text and a leading sign or space; the test of end below refuses trailing
    // text such as "12x".
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    // Parsed in 64 bits and then held against max, so that a number too large for T is refused
    // instead of cut: 4294967296 would turn into 0 in 32 bits.
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() ||
        parsed > static_cast<uint64_t>(max)) {
        return false;
    }
    *value = static_cast<T>(parsed);
    return true;
}

// "12,40-45,300": single frames and inclusive ranges, frames below
// HEADLESS_MAX_FRAMES, at most HEADLESS_MAX_LISTED_FRAMES of them (a repeat
// counts again, so the list never grows past that).
bool ParseFrameList(std::string_view text, std::vector<uint32_t>* frames) {
    constexpr uint32_t kLastFrame = HEADLESS_MAX_FRAMES - 1;
    // Takes one item off the front per turn: "12,40-45" gives 12 to 12, then 40 to 45, seven
    // frames in all. Without a further comma text becomes empty and the loop ends.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t dash = item.find('-');
        uint32_t first = 0;
        uint32_t last = 0;
        if (dash == std::string_view::npos) {
            if (!ParseUnsigned<uint32_t>(item, kLastFrame, &first)) {
                return false;
            }
            last = first;
        } else if (!ParseUnsigned<uint32_t>(item.substr(0, dash), kLastFrame, &first) ||
                   !ParseUnsigned<uint32_t>(item.substr(dash + 1), kLastFrame, &last) ||
                   last < first) {
            return false;
        }
        // last - first is one less than the number of frames, hence >=: on an empty list 0-99999
        // passes and 0-100000 does not. Checking before the push keeps the size within the cap, so
        // the subtraction on the right cannot wrap.
        if (last - first >= HEADLESS_MAX_LISTED_FRAMES - frames->size()) {
            return false;
        }
        for (uint64_t f = first; f <= last; ++f) {
            frames->push_back(static_cast<uint32_t>(f));
        }
        // After "12," nothing is left and the loop would end as if the list were complete. An
        // empty item in the middle already fails in ParseUnsigned.
        if (comma != std::string_view::npos && text.empty()) {
            return false;
        }
    }
    // std::unique drops neighbouring repeats, so the sort has to come first: "5,3-6" ends up as 3,
    // 4, 5, 6.
    std::sort(frames->begin(), frames->end());
    frames->erase(std::unique(frames->begin(), frames->end()), frames->end());
    return !frames->empty();
}

// The text comes in parts so that the PNG lines can follow the build. Its numbers are written by
// hand and must change along with the limits and defaults.
constexpr const char* kUsageTop =
    "usage: tindara-headless [options]\n"
    "  --frames N            run N frames, at most 10000000 (default: to the script's last\n"
    "                        event, or 3600)\n"
    "  --input FILE          play the input script FILE (its format: man tindara-headless)\n"
    "  --autoplay SEED       let the autoplayer play, seeded with SEED\n"
    "  --tick N              millisecond tick at start-up (default: the script's, or 0;\n"
    "                        with --autoplay, taken from the seed)\n"
    "  --digest FILE         write one line per frame: frame, game-state hash, picture hash,\n"
    "                        presents\n"
    "  --record FILE         write every input of the run as an input script\n";
constexpr const char* kUsagePng =
    "  --png FRAMES DIR      write the picture of those frames (e.g. 10,200-210) to DIR\n"
    "  --scale S             PNG pixel scale, 1..8 (default 1)\n";
constexpr const char* kUsageNoPng =
    "  --png, --scale        not in this build, which has no PNG writer (the Windows one);\n"
    "                        the Linux build writes the same pictures\n";
constexpr const char* kUsageBottom =
    "  --data-dir DIR        folder of the best-score file (default: a fresh folder under\n"
    "                        $TMPDIR or /tmp, removed at exit)\n"
    "  --log                 report stage clears, game overs, reshuffles ... on stderr\n"
    "  --trace FIRST-LAST    print the play-state fields of those frames on stderr\n"
    "  --help                this text\n"
    "  --version             the version\n";

}  // namespace

const char* HeadlessUsage() {
    // Static, so that the pointer returned stays valid after the call.
    static const std::string usage =
        std::string(kUsageTop) + (PngWriterAvailable() ? kUsagePng : kUsageNoPng) + kUsageBottom;
    return usage.c_str();
}

bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions* options,
                          std::string* error) {
    // On a fault the caller's options stay untouched. An option given twice takes its last value.
    HeadlessOptions parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Counts the arguments after i, so it must be called before i moves on. It does not look
        // at them: a following word that starts with dashes is taken as the value.
        auto value = [&](int n) -> bool {
            if (i + n >= argc) {
                *error = std::string(arg) + " needs " + (n == 1 ? "a value" : "two values");
                return false;
            }
            return true;
        };
        // Returns false so that a branch can report and leave in one statement. arg still names
        // the option after i has moved to its value.
        auto bad = [&](const char* what) {
            *error = std::string(arg) + ": " + what;
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a fault later in the line still wins over the help.
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else if (arg == "--frames") {
            if (!value(1))
                return false;
            if (!ParseUnsigned<uint32_t>(argv[++i], HEADLESS_MAX_FRAMES, &parsed.frames)) {
                return bad("not a frame count (0..10000000)");
            }
            parsed.framesGiven = true;
        } else if (arg == "--input") {
            if (!value(1))
                return false;
            parsed.inputPath = argv[++i];
        } else if (arg == "--autoplay") {
            if (!value(1))
                return false;
            if (!ParseUnsigned<uint64_t>(argv[++i], UINT64_MAX, &parsed.seed)) {
                return bad("not a seed (0..18446744073709551615)");
            }
            parsed.autoplay = true;
        } else if (arg == "--tick") {
            if (!value(1))
                return false;
            if (!ParseUnsigned<uint32_t>(argv[++i], UINT32_MAX, &parsed.tick)) {
                return bad("not a tick (0..4294967295)");
            }
            parsed.tickGiven = true;
        } else if (arg == "--digest") {
            if (!value(1))
                return false;
            parsed.digestPath = argv[++i];
        } else if (arg == "--record") {
            if (!value(1))
                return false;
            parsed.recordPath = argv[++i];
        } else if (arg == "--data-dir") {
            if (!value(1))
                return false;
            parsed.dataDirectory = argv[++i];
        } else if (arg == "--png") {
            // Comes before the values are looked at, so that the message gives the real reason
            // even when they are absent or wrong.
            if (!PngWriterAvailable()) {
                return bad(
                    "this build has no PNG writer (the Windows one); the Linux build "
                    "writes the same pictures");
            }
            if (!value(2))
                return false;
            // ParseFrameList appends and counts what is already there against its cap, so a second
            // --png must start from an empty list.
            parsed.pngFrames.clear();
            if (!ParseFrameList(argv[i + 1], &parsed.pngFrames)) {
                return bad(
                    "frames are a list like 10,200-210 of at most 100000 frames below "
                    "10000000");
            }
            parsed.pngDirectory = argv[i + 2];
            // Skips the two values read above; the loop's own step then reaches the next option.
            i += 2;
        } else if (arg == "--scale") {
            if (!value(1))
                return false;
            // ParseUnsigned checks the upper bound, so 0 needs its own test.
            if (!ParseUnsigned<int>(argv[++i], 8, &parsed.scale) || parsed.scale < 1) {
                return bad("scale is 1..8");
            }
        } else if (arg == "--log") {
            parsed.log = true;
        } else if (arg == "--trace") {
            if (!value(1))
                return false;
            std::vector<uint32_t> frames;
            if (!ParseFrameList(argv[++i], &frames)) {
                return bad(
                    "frames are a range like 480-520 of at most 100000 frames below "
                    "10000000");
            }
            // Just the ends are kept, so "5,9" traces 5 to 9 with the frames between. A list that
            // parsed is not empty, so both ends exist.
            parsed.traceFirst = frames.front();
            parsed.traceLast = frames.back();
        } else {
            *error = "unknown option " + std::string(arg);
            return false;
        }
    }
    // Checked after the loop, so that the order of the two options does not matter.
    if (parsed.autoplay && !parsed.inputPath.empty()) {
        *error = "--input and --autoplay cannot be used together";
        return false;
    }
    *options = std::move(parsed);
    return true;
}
