/*
 * Opens a path, checks on the descriptor that it is a regular file and reads to its end into the
 * caller's buffer, leaving the length zero unless all of it succeeded.
 */
#include "shell/replay/replay_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

LoadResult Failed(int error, char* why, size_t whyCapacity) {
    std::snprintf(why, whyCapacity, "%s", std::strerror(error));
    return LOAD_FAILED;
}

}  // namespace

LoadResult ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t* size, char* why,
                         size_t whyCapacity) {
    *size = 0;
    // Never blocks: a FIFO or a device under the name is refused, not waited on.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Failed(errno, why, whyCapacity);
    }
    struct stat info {};
    // Asked of the descriptor, not the path, so the file checked is the file read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return LOAD_NOT_REGULAR;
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
            // close may change errno, so the reason is kept first.
            const int error = errno;
            close(fd);
            return Failed(error, why, whyCapacity);
        }
        if (n == 0) {
            break;
        }
        // With capacity 4, a fifth byte lands in spare and ends here; a 4-byte file gets 0 above.
        if (got >= capacity) {
            close(fd);
            return LOAD_TOO_LARGE;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    *size = got;
    return LOAD_OK;
}
