// The record file on POSIX systems: open(2) with O_NOFOLLOW and O_NONBLOCK,
// then stdio on the descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/desktop/record_file.h"

namespace {

// Opens the record file as the best-score file is opened: never through a
// link planted under the name, never waiting (on a FIFO), and only when it is
// a regular file, which is then emptied. -1 with *why on failure.
int OpenRegularFile(const char* path, std::string* why) {
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A FIFO nobody reads (or a socket) gives ENXIO, a folder EISDIR, a link ELOOP.
        const bool notAFile = errno == ENXIO || errno == EISDIR;
        *why = notAFile         ? "not a regular file"
               : errno == ELOOP ? "a symbolic link"
                                : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        close(fd);
        return -1;
    }
    if (ftruncate(fd, 0) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::FILE* OpenRecordFile(const char* path, std::string* why) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        *why = std::strerror(errno);
        close(fd);
    }
    return file;
}
