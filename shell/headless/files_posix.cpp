// The headless host's files on POSIX systems: the input script, read without
// ever waiting on what is not a regular file, a fresh data folder, and the
// file size limit's signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/headless/files.h"
#include "shell/headless/script.h"

// A script: a readable regular file (not a folder, FIFO or device, which
// would read as nothing or never end) of at most SCRIPT_MAX_BYTES.
bool ReadScript(const std::string& path, std::string* text, std::string* why) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        close(fd);
        return false;
    }
    text->clear();
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *why = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        if (text->size() + static_cast<size_t>(n) > SCRIPT_MAX_BYTES) {
            *why = "larger than " + std::to_string(SCRIPT_MAX_BYTES >> 20) + " MiB";
            close(fd);
            return false;
        }
        text->append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool MakeFreshFolder(std::string* path) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                          "/tindara-headless-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return false;
    }
    *path = buffer.data();
    return true;
}

void IgnoreTheFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
