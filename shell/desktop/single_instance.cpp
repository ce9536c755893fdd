#include "shell/desktop/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRequestLength = sizeof(RAISE_REQUEST) - 1;
// A client of ours writes its request as soon as it connects; give it this
// long, so that a silent connection cannot stall the game.
constexpr int kRequestWaitMs = 100;
constexpr int kConnectionsPerPoll = 4;

struct Instance {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
};

Instance instance;

// A folder we may keep a socket in: ours, a folder, and nobody else's to write.
bool SafeDirectory(const std::string& path, bool requirePrivate) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return false;
    }
    return !requirePrivate || (info.st_mode & 077) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == getuid();
}

// Reads the request of one connection, then closes it.
bool AnswerConnection(int fd) {
    bool valid = false;
    if (SameUser(fd)) {
        char buffer[kRequestLength + 1];
        size_t got = 0;
        // Read until the request is complete, the peer stops, or time is up;
        // one byte more than the request shows a request that is too long.
        while (got < sizeof buffer) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, kRequestWaitMs) <= 0) {
                break;
            }
            const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        valid = got == kRequestLength && std::memcmp(buffer, RAISE_REQUEST, kRequestLength) == 0;
    }
    close(fd);
    return valid;
}

}  // namespace

std::string InstanceDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && SafeDirectory(runtime, false)) {
        return runtime;
    }
    const std::string fallback = "/tmp/tindara-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // Someone else's folder, or one others may write in, is not ours to use.
    return SafeDirectory(fallback, true) ? fallback : std::string{};
}

InstanceClaim ClaimSingleInstance(const std::string& directory) {
    if (directory.empty()) {
        return INSTANCE_UNKNOWN;
    }
    const std::string lockPath = directory + "/tindara.lock";
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        return INSTANCE_UNKNOWN;
    }
    // A lock belongs to one open of the file, so even a second claim from the
    // same process finds it taken.
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(lockFd);
        return error == EWOULDBLOCK ? INSTANCE_SECOND : INSTANCE_UNKNOWN;
    }
    ReleaseSingleInstance();
    instance.lockFd = lockFd;

    // Holding the lock, any socket file left is a dead run's.
    instance.socketPath = directory + "/tindara.socket";
    sockaddr_un address{};
    if (!MakeAddress(instance.socketPath, &address)) {
        return INSTANCE_FIRST;
    }
    unlink(instance.socketPath.c_str());
    const int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) {
        return INSTANCE_FIRST;
    }
    const mode_t oldMask = umask(077);
    const bool bound = bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(oldMask);
    if (!bound || listen(listenFd, kConnectionsPerPoll) != 0) {
        close(listenFd);
        return INSTANCE_FIRST;
    }
    instance.listenFd = listenFd;
    return INSTANCE_FIRST;
}

bool SendRaiseRequest(const std::string& directory) {
    sockaddr_un address{};
    if (directory.empty() || !MakeAddress(directory + "/tindara.socket", &address)) {
        return false;
    }
    // The first copy may still be starting: try a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const bool sent = write(fd, RAISE_REQUEST, kRequestLength) ==
                              static_cast<ssize_t>(kRequestLength);
            close(fd);
            return sent;
        }
        close(fd);
        usleep(50 * 1000);
    }
    return false;
}

bool PollRaiseRequest() {
    if (instance.listenFd < 0) {
        return false;
    }
    bool raise = false;
    for (int i = 0; i < kConnectionsPerPoll; ++i) {
        const int fd = accept4(instance.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        raise = AnswerConnection(fd) || raise;
    }
    return raise;
}

void ReleaseSingleInstance() {
    if (instance.listenFd >= 0) {
        close(instance.listenFd);
        unlink(instance.socketPath.c_str());
    }
    if (instance.lockFd >= 0) {
        close(instance.lockFd);
    }
    instance = Instance{};
}
