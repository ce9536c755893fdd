// Fuzz target for the check of a best-score file's bytes. Beyond "does not
// crash", every input is held to an independent reading of the format: the
// first two little-endian words are the score and SCORE_CHECK_BASE minus the
// score, anything after them is ignored, and a rejected file leaves the
// caller's value alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/highscore.h"

// DecodeHighScore shares its file with the loader and saver, which ask the host
// for the data folder. The fuzzer never calls them; this only satisfies the link.
const char* HostDataDirectory() { return ""; }

namespace {

uint32_t Word(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value * 256u + bytes[i];
    }
    return value;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    uint32_t score = kUntouched;
    const bool accepted = DecodeHighScore(data, size, &score);

    const bool valid = size >= 8 && Word(data + 4) == static_cast<uint32_t>(SCORE_CHECK_BASE - Word(data));
    Require(accepted == valid);
    if (!accepted) {
        Require(score == kUntouched);
        return 0;
    }
    Require(score == Word(data));

    // What the saver would write for this score reads back the same.
    uint8_t file[8];
    const uint32_t check = SCORE_CHECK_BASE - score;
    for (int i = 0; i < 4; ++i) {
        file[i] = static_cast<uint8_t>(score >> (8 * i));
        file[4 + i] = static_cast<uint8_t>(check >> (8 * i));
    }
    uint32_t again = 0;
    Require(DecodeHighScore(file, sizeof file, &again) && again == score);
    for (int i = 0; i < 8; ++i) {
        Require(file[i] == data[i]);
    }
    return 0;
}
