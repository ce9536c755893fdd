/*
 * Loads a replay through ReadWholeFile, turning its result into a reason the player can read, and
 * picks the score out of a replay's bytes without decoding the play. ReplayPeekScore walks the
 * header layout that ReplayWriteFile lays down, so the two must change together.
 */
#include "shell/replay/replay_file.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "shell/replay/replay_load.h"

namespace {

// One static buffer for each caller of ReplayFileBuffer: a second load into it overwrites the
// first, along with whatever still points there.
std::array<uint8_t, REPLAY_MAX_BYTES> buffer;

bool Fail(ReplayError* error, const char* text) {
    std::snprintf(error->message, sizeof error->message, "%s", text);
    return false;
}

}  // namespace

uint8_t* ReplayFileBuffer() { return buffer.data(); }

bool ReplayLoadFile(const char* path, uint8_t* out, size_t capacity, size_t* size,
                    ReplayError* error) {
    switch (ReadWholeFile(path, out, capacity, size, error->message, sizeof error->message)) {
        case LOAD_OK:
            return true;
        case LOAD_TOO_LARGE:
            std::snprintf(error->message, sizeof error->message,
                          "it is larger than %zu KiB, more than any game needs", capacity >> 10);
            return false;
        case LOAD_NOT_REGULAR:
            return Fail(error, "it is not a regular file");
        case LOAD_FAILED:
            // ReadWholeFile was handed the message buffer, so no text is set here over what it
            // left.
            return false;
    }
    return false;
}

bool ReplayPeekScore(const uint8_t* bytes, size_t size, uint32_t* score) {
    constexpr size_t kCheck = 4;
    // Guarantees that the version's length byte and the check word exist before either is read.
    if (size < sizeof REPLAY_MAGIC + 5 + kCheck ||
        std::memcmp(bytes, REPLAY_MAGIC, sizeof REPLAY_MAGIC) != 0) {
        return false;
    }
    const uint32_t stored =
        static_cast<uint32_t>(bytes[size - 4]) | static_cast<uint32_t>(bytes[size - 3]) << 8 |
        static_cast<uint32_t>(bytes[size - 2]) << 16 | static_cast<uint32_t>(bytes[size - 1]) << 24;
    if (stored != ReplayCrc32(bytes, size - kCheck)) {
        return false;
    }
    // magic, format, rules, the version's length and text, start, flags,
    // frames, stage: then the score.
    const size_t versionLength = bytes[sizeof REPLAY_MAGIC + 4];
    // With a 5-character version the score starts 5 + 5 + 8 = 18 bytes after the magic.
    const size_t at = sizeof REPLAY_MAGIC + 5 + versionLength + 1 + 1 + 4 + 2;
    // The length byte can claim up to 255 characters, so the score's four bytes must be shown to
    // end before the check word.
    if (at + 4 > size - kCheck) {
        return false;
    }
    *score = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
             static_cast<uint32_t>(bytes[at + 2]) << 16 |
             static_cast<uint32_t>(bytes[at + 3]) << 24;
    return true;
}
