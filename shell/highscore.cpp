#include "shell/highscore.h"

#include <fcntl.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "rules/state.h"

// Plain POSIX calls: unlike stdio they need no heap, and the save runs at the
// end of a game, which must not allocate.

namespace {

constexpr size_t kPathCapacity = 4096;
constexpr const char* kTemporarySuffix = ".tmp";

// dir/name into out; false when it does not fit.
bool JoinPath(char* out, const char* name, const char* suffix) {
    const char* dir = HostDataDirectory();
    int written = 0;
    if (dir == nullptr || dir[0] == '\0') {
        written = std::snprintf(out, kPathCapacity, "%s%s", name, suffix);
    } else {
        written = std::snprintf(out, kPathCapacity, "%s/%s%s", dir, name, suffix);
    }
    return written > 0 && static_cast<size_t>(written) < kPathCapacity;
}

uint32_t ReadLittleEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void LoadHighScore() {
    game.highScore = DEFAULT_HIGH_SCORE;
    char path[kPathCapacity];
    if (!JoinPath(path, HIGH_SCORE_FILE, "")) {
        return;
    }
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        return;
    }
    uint8_t bytes[8];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    uint32_t score = 0;
    if (DecodeHighScore(bytes, got, &score)) {
        game.highScore = score;
    }
}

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

void SaveHighScore() {
    char finalPath[kPathCapacity];
    char temporaryPath[kPathCapacity];
    if (!JoinPath(finalPath, HIGH_SCORE_FILE, "") ||
        !JoinPath(temporaryPath, HIGH_SCORE_FILE, kTemporarySuffix)) {
        return;
    }
    uint8_t bytes[8];
    WriteLittleEndian(bytes, game.highScore);
    WriteLittleEndian(bytes + 4, SCORE_CHECK_BASE - game.highScore);

    const int fd = open(temporaryPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    // A file system that cannot sync at all (EINVAL) still gets the score.
    const bool written = WriteAll(fd, bytes, sizeof bytes) && (fsync(fd) == 0 || errno == EINVAL);
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporaryPath, finalPath) != 0) {
        unlink(temporaryPath);
    }
}
