// What the best-score file means, on every platform; reading and writing it
// is each platform's own (highscore_posix.cpp, highscore_windows.cpp).
#include "shell/highscore.h"

namespace {

uint32_t ReadLittleEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool DecodeHighScore(const uint8_t* bytes, size_t count, uint32_t* score) {
    if (count < 8) {
        return false;
    }
    const uint32_t stored = ReadLittleEndian(bytes);
    if (ReadLittleEndian(bytes + 4) != SCORE_CHECK_BASE - stored) {
        return false;
    }
    *score = stored;
    return true;
}
