// settings.ini on POSIX systems: open(2) with O_NONBLOCK, then fstat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "shell/desktop/settings_file.h"

// Never waits on, nor follows into, anything but a regular file.
SettingsFileRead ReadSettingsFile(const std::string& path, std::string* text) {
    // Opening a FIFO for reading would otherwise wait for a writer, and O_NOCTTY keeps a
    // terminal's name from giving the process a controlling terminal.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? READ_MISSING : READ_FAILED;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return READ_FAILED;
    }
    std::array<char, 4096> buffer{};
    text->clear();
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            close(fd);
            return READ_FAILED;
        }
        // The size is tested before appending, so full reads stop at 16 x 4096 = 65536 bytes;
        // short reads can overshoot by less than one buffer. Longer files are cut there and still
        // count as read.
        if (n == 0 || text->size() >= SETTINGS_LONGEST_FILE) {
            break;
        }
        text->append(buffer.data(), static_cast<size_t>(n));
    }
    close(fd);
    return READ_DONE;
}
