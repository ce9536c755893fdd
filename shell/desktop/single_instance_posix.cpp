#include "shell/desktop/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <time.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRequestLength = sizeof(RAISE_REQUEST) - 1;
// A client of ours writes its request as soon as it connects; one that has
// not finished within this long is dropped. Nothing ever waits for it: the
// game thread only reads what has already come.
constexpr uint64_t kRequestDeadlineMs = 500;
constexpr int kConnectionsPerPoll = 4;
constexpr int kClientSlots = 4;
// A second start gives a first copy that does not take its call (stopped,
// hung) this long in all, then starts on its own.
constexpr int kConnectTries = 20;
constexpr useconds_t kConnectPauseUs = 50 * 1000;

struct Client {
    int fd = -1;
    uint64_t deadline = 0;
    size_t got = 0;
    std::array<char, kRequestLength + 1> bytes{};
};

struct Instance {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    std::array<Client, kClientSlots> clients;
};

Instance instance;

uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// A folder we may keep a lock and a socket in: a folder of ours that nobody
// else may write in (else another user could take the names first).
bool SafeDirectory(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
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

void DropClient(Client* client) {
    close(client->fd);
    *client = Client{};
}

// Takes what a client has sent so far, without waiting. True when it is done
// with a well-formed request (it is dropped then, as when it is done with
// anything else or its time is up).
bool ServeClient(Client* client, uint64_t now) {
    // One byte more than the request shows a request that is too long.
    bool ended = false;
    while (client->got < client->bytes.size()) {
        const ssize_t n = read(client->fd, client->bytes.data() + client->got,
                               client->bytes.size() - client->got);
        if (n > 0) {
            client->got += static_cast<size_t>(n);
            continue;
        }
        ended = n == 0 || (errno != EAGAIN && errno != EINTR);
        break;
    }
    const bool complete = client->got == kRequestLength &&
                          std::memcmp(client->bytes.data(), RAISE_REQUEST, kRequestLength) == 0;
    if (ended || client->got > kRequestLength || now >= client->deadline) {
        DropClient(client);
        return complete;
    }
    return false;
}

}  // namespace

std::string InstanceDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && SafeDirectory(runtime)) {
        return runtime;
    }
    const std::string fallback = "/tmp/tindara-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // Someone else's folder, or one others may write in, is not ours to use.
    return SafeDirectory(fallback) ? fallback : std::string{};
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
    // Only a lock of ours says that a copy of ours runs.
    struct stat info {};
    if (fstat(lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(lockFd);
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
    // The first copy may still be starting: try a few times, never blocking,
    // since a copy that is stopped never takes the call.
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        if (attempt > 0) {
            usleep(kConnectPauseUs);
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return false;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            continue;
        }
        // Only a copy of this user's hears where this user is.
        const bool sent = SameUser(fd) && write(fd, RAISE_REQUEST, kRequestLength) ==
                                              static_cast<ssize_t>(kRequestLength);
        close(fd);
        return sent;
    }
    return false;
}

bool PollRaiseRequest() {
    if (instance.listenFd < 0) {
        return false;
    }
    // A few new clients a call, into free slots only: a flood waits in the
    // socket's small backlog instead of in this frame. Asked on every turn
    // of the message loop, and nearly always nobody is there: a poll says so
    // without the socket and file that a failing accept makes and frees in
    // the kernel.
    const uint64_t now = NowMs();
    pollfd waiting{instance.listenFd, POLLIN, 0};
    const bool knocking = poll(&waiting, 1, 0) > 0;
    int accepted = 0;
    for (Client& client : instance.clients) {
        if (!knocking || client.fd >= 0 || accepted == kConnectionsPerPoll) {
            continue;
        }
        const int fd = accept4(instance.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            break;
        }
        ++accepted;
        if (!SameUser(fd)) {
            close(fd);  // dropped unread
            continue;
        }
        client.fd = fd;
        client.deadline = now + kRequestDeadlineMs;
    }
    bool raise = false;
    for (Client& client : instance.clients) {
        if (client.fd >= 0) {
            raise = ServeClient(&client, now) || raise;
        }
    }
    return raise;
}

void ReleaseSingleInstance() {
    for (Client& client : instance.clients) {
        if (client.fd >= 0) {
            DropClient(&client);
        }
    }
    if (instance.listenFd >= 0) {
        close(instance.listenFd);
        unlink(instance.socketPath.c_str());
    }
    if (instance.lockFd >= 0) {
        close(instance.lockFd);
    }
    instance = Instance{};
}
