#include "shell/replay/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::array<uint8_t, REPLAY_MAX_BYTES> buffer;

bool Fail(ReplayError* error, const char* text) {
    std::snprintf(error->message, sizeof error->message, "%s", text);
    return false;
}

}  // namespace

uint8_t* ReplayFileBuffer() { return buffer.data(); }

bool ReplayLoadFile(const char* path, uint8_t* out, size_t capacity, size_t* size,
                    ReplayError* error) {
    *size = 0;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Fail(error, "it is not a regular file");
    }
    size_t got = 0;
    for (;;) {
        uint8_t spare = 0;
        // One byte past the capacity tells an oversized file from a full one.
        uint8_t* into = got < capacity ? out + got : &spare;
        const size_t want = got < capacity ? capacity - got : 1;
        const ssize_t n = read(fd, into, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int why = errno;
            close(fd);
            return Fail(error, std::strerror(why));
        }
        if (n == 0) {
            break;
        }
        if (got >= capacity) {
            close(fd);
            std::snprintf(error->message, sizeof error->message,
                          "it is larger than %zu KiB, more than any game needs", capacity >> 10);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    *size = got;
    return true;
}

bool ReplayPeekScore(const uint8_t* bytes, size_t size, uint32_t* score) {
    constexpr size_t kCheck = 4;
    if (size < sizeof REPLAY_MAGIC + 5 + kCheck ||
        std::memcmp(bytes, REPLAY_MAGIC, sizeof REPLAY_MAGIC) != 0) {
        return false;
    }
    const uint32_t stored = static_cast<uint32_t>(bytes[size - 4]) |
                            static_cast<uint32_t>(bytes[size - 3]) << 8 |
                            static_cast<uint32_t>(bytes[size - 2]) << 16 |
                            static_cast<uint32_t>(bytes[size - 1]) << 24;
    if (stored != ReplayCrc32(bytes, size - kCheck)) {
        return false;
    }
    // magic, format, rules, the version's length and text, start, flags,
    // frames, stage: then the score.
    const size_t versionLength = bytes[sizeof REPLAY_MAGIC + 4];
    const size_t at = sizeof REPLAY_MAGIC + 5 + versionLength + 1 + 1 + 4 + 2;
    if (at + 4 > size - kCheck) {
        return false;
    }
    *score = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
             static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    return true;
}
