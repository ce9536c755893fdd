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
constexpr size_t kAnswerLength = sizeof(RAISE_ANSWER) - 1;
// A client of ours writes its request as soon as it connects; one that has
// not finished within this long is dropped. Nothing ever waits for it: the
// game thread only reads what has already come.
constexpr uint64_t kRequestDeadlineMs = 500;
constexpr int kConnectionsPerPoll = 4;
constexpr int kClientSlots = 4;
// A second start gives the first copy this long in all to take its call and
// answer it (a stopped or hung one never does), then starts on its own. The
// first may still be starting: a refused call is tried again after a pause.
constexpr uint64_t kAnswerWithinMs = 1000;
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

void Explain(std::string* why, const std::string& text) {
    if (why != nullptr) {
        *why = text;
    }
}

// A folder we may keep a lock and a socket in: a folder of ours that nobody
// else may write in (else another user could take the names first). When it
// is not, *why says what is wrong with it.
bool SafeDirectory(const std::string& path, std::string* why) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        Explain(why, path + ": " + std::strerror(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        Explain(why, path + " is not a folder");
    } else if (info.st_uid != getuid()) {
        Explain(why, path + " belongs to another user");
    } else if ((info.st_mode & 077) != 0) {
        Explain(why, path + " is not private: others may write in it");
    } else {
        return true;
    }
    return false;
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

// Tells a client that its request was heard; never waits, and a client that
// is gone already costs nothing (no SIGPIPE).
void Answer(int fd) {
    const ssize_t ignored = send(fd, RAISE_ANSWER, kAnswerLength, MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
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
        if (complete) {
            Answer(client->fd);
        }
        DropClient(client);
        return complete;
    }
    return false;
}

// Waits until `deadline` at most for the first copy's answer on `fd`; true
// when it came, whole and right.
bool AwaitAnswer(int fd, uint64_t deadline) {
    std::array<char, kAnswerLength + 1> answer{};
    size_t got = 0;
    for (uint64_t now = NowMs(); now < deadline; now = NowMs()) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t n = read(fd, answer.data() + got, answer.size() - got);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            break;  // the first copy is done talking
        }
        got += static_cast<size_t>(n);
        if (got == answer.size()) {
            return false;  // longer than any answer
        }
    }
    return got == kAnswerLength && std::memcmp(answer.data(), RAISE_ANSWER, kAnswerLength) == 0;
}

}  // namespace

std::string InstanceDirectoryFor(const char* runtime, const std::string& fallbackRoot,
                                 std::string* why) {
    if (runtime != nullptr && runtime[0] == '/' && SafeDirectory(runtime, nullptr)) {
        return runtime;
    }
    const std::string fallback = fallbackRoot + "/tindara-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        Explain(why, "cannot make " + fallback + ": " + std::strerror(errno));
        return {};
    }
    // Someone else's folder, or one others may write in, is not ours to use.
    return SafeDirectory(fallback, why) ? fallback : std::string{};
}

std::string InstanceDirectory(std::string* why) {
    return InstanceDirectoryFor(std::getenv("XDG_RUNTIME_DIR"), "/tmp", why);
}

InstanceClaim ClaimSingleInstance(const std::string& directory, std::string* why) {
    if (directory.empty()) {
        return INSTANCE_UNKNOWN;
    }
    const std::string lockPath = directory + "/tindara.lock";
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        Explain(why, "cannot open " + lockPath + ": " + std::strerror(errno));
        return INSTANCE_UNKNOWN;
    }
    // Only a lock of ours says that a copy of ours runs.
    struct stat info {};
    if (fstat(lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        Explain(why, lockPath + " is not a file of this user's");
        close(lockFd);
        return INSTANCE_UNKNOWN;
    }
    // A lock belongs to one open of the file, so even a second claim from the
    // same process finds it taken.
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Explain(why, "cannot lock " + lockPath + ": " + std::strerror(error));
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
    // Nothing here blocks: a stopped copy's socket takes the call into its
    // backlog and never reads it, so only its answer counts.
    const uint64_t deadline = NowMs() + kAnswerWithinMs;
    for (bool first = true; NowMs() < deadline; first = false) {
        if (!first) {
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
        // Only a copy of this user's hears where this user is. The request
        // ends with the end of what we send.
        const bool sent = SameUser(fd) &&
                          send(fd, RAISE_REQUEST, kRequestLength, MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(kRequestLength) &&
                          shutdown(fd, SHUT_WR) == 0;
        const bool answered = sent && AwaitAnswer(fd, deadline);
        close(fd);
        return answered;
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

int RaiseRequestFd() { return instance.listenFd; }

bool RaiseRequestsOpen() {
    for (const Client& client : instance.clients) {
        if (client.fd >= 0) {
            return true;
        }
    }
    return false;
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
