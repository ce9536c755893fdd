// One copy per user: the lock, the request to come forward, and what the
// first copy refuses to act on.
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "rules/state.h"
#include "shell/desktop/display.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/single_instance.h"
#include "shell/host.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

class SingleInstance : public DesktopTest {
protected:
    // Runs `start` on a thread of its own, as a second program would, while
    // this one's loop goes on taking messages (no frame falls due: the loop's
    // clock stands); its result.
    template <typename Start>
    auto WhileTheFirstRuns(Start start) {
        auto result = std::async(std::launch::async, start);
        while (result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            Pump();
        }
        return result.get();
    }

    std::string SocketPath() const { return runtimeDirectory + "/tindara.socket"; }

    // Connects to the running copy and sends these bytes as they are.
    bool Send(const void* bytes, size_t length) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zeroed address and the count one short of the array keep a final zero byte; a longer
        // path would be cut to fit.
        std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // With no bytes to send, the connection is opened and closed again, which the copy sees as
        // an end of input with nothing before it.
        if (connected && length > 0) {
            EXPECT_EQ(write(fd, bytes, length), static_cast<ssize_t>(length));
        }
        close(fd);
        return connected;
    }
};

TEST_F(SingleInstance, ASecondStartRaisesTheFirstAndLeavesTheGameAlone) {
    Start();
    ClickSoftKey(0);
    Pump();
    const GameState before = game;
    const HostWindow first = mainWindow;
    const int raises = DisplayRaiseCount();

    LaunchOptions second = options;
    second.dataDirectory = dataDirectory + "/second";
    // The first copy answers, and the second start ends.
    // SDL keeps per-thread data for a thread it did not make until told.
    EXPECT_EQ(WhileTheFirstRuns([&second] {
                  const int created = CreateMainWindow(second, 1);
                  SDL_TLSCleanup();
                  return created;
              }),
              0);
    EXPECT_EQ(StartExitCode(), 0);
    EXPECT_EQ(mainWindow, first);
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
    EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0);
    struct stat info {};
    EXPECT_NE(stat(second.dataDirectory.c_str(), &info), 0) << "the second start touched its data folder";
}

TEST_F(SingleInstance, AFirstCopyBusyDealingStillAnswers) {
    // A deal settles pass by pass, presenting each, for up to a second or so
    // without a turn of the loop: a second start must still hear back.
    Start();
    const int raises = DisplayRaiseCount();
    auto answered =
        std::async(std::launch::async, [this] { return SendRaiseRequest(runtimeDirectory); });
    std::array<uint16_t, SCREEN_WIDTH * PICTURE_HEIGHT> picture{};
    while (answered.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
        HostPresent(mainWindow, picture.data());
    }
    EXPECT_TRUE(answered.get()) << "the second start gave up on a copy that was dealing";
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
}

TEST_F(SingleInstance, ARequestNobodyReadsIsNoAnswer) {
    // The first copy holds the lock and listens, but is stopped: its backlog
    // takes the calls, and nobody reads them. Each later start hears nothing
    // and runs by itself.
    ASSERT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST);
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        EXPECT_FALSE(SendRaiseRequest(runtimeDirectory))
            << "a request nobody read counted as answered";
    }
    ReleaseSingleInstance();
}

TEST_F(SingleInstance, TheLockIsHeldUntilTheEnd) {
    Start();
    // A second claim from the same process is turned away too, so no child is needed here.
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_SECOND);
    Finish();
    // This claim succeeds and leaves the test holding the lock, hence the release after it.
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST);
    ReleaseSingleInstance();
}

TEST_F(SingleInstance, TheSocketIsOnlyTheUsers) {
    Start();
    struct stat info {};
    // lstat looks at the name itself, so a link to a socket elsewhere would fail the type check.
    ASSERT_EQ(lstat(SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the group's and others' bits: 0600 gives 0 and passes, 0660 gives 060 and
    // fails.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, getuid());
}

// The name becomes the end of the test's name, so it must be letters and digits. The bytes are a
// std::string because they may hold a zero byte.
struct WrongRequest {
    const char* name;
    std::string bytes;
};

class IgnoredRequest : public SingleInstance, public ::testing::WithParamInterface<WrongRequest> {};

TEST_P(IgnoredRequest, DoesNotRaiseTheWindow) {
    Start();
    const int raises = DisplayRaiseCount();
    ASSERT_TRUE(Send(GetParam().bytes.data(), GetParam().bytes.size()));
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises);
    // And the copy still answers a right one afterwards.
    ASSERT_TRUE(Send(RAISE_REQUEST, std::strlen(RAISE_REQUEST)));
    // The second raise proves that the wrong request neither stopped the listener nor left bytes
    // behind to spoil the next one.
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
}

// The row as CTest and a failing test name it.
void PrintTo(const WrongRequest& row, std::ostream* os) {
    *os << std::string(row.name);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, IgnoredRequest,
    ::testing::Values(WrongRequest{"Nothing", ""}, WrongRequest{"Other", "quit\n"},
                      WrongRequest{"Cut", std::string(RAISE_REQUEST, 5)},
                      WrongRequest{"TooLong", std::string(RAISE_REQUEST) + "quit\n"},
                      WrongRequest{"Binary", std::string("\0\xff\x01tindara: raise\n", 18)}),
    ::testing::PrintToStringParamName());

TEST_F(SingleInstance, ARequestFromAnotherUserIsRefused) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    Start();
    // Let the other user reach the socket, so that only the peer check stands.
    ASSERT_EQ(chmod(runtimeDirectory.c_str(), 0755), 0);
    // Connecting takes search permission on the folder, given by 0755, and write permission on the
    // socket, given here.
    ASSERT_EQ(chmod(SocketPath().c_str(), 0777), 0);
    const int raises = DisplayRaiseCount();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the group can't be changed.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        // Sent by hand: SendRaiseRequest itself speaks only to a copy of its own user's.
        _exit(Send(RAISE_REQUEST, std::strlen(RAISE_REQUEST)) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without this check a child that never connected would also leave the raise count alone, and
    // the test would pass for the wrong reason. Code 3 means the user could not be changed, 4 that
    // the connection failed.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's request did not get through to be refused";
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises);
}

// Runs `body` in a child that must end within `seconds`; its exit code, or
// -1 when it did not end by itself.
int InChild(const std::function<int()>& body, unsigned seconds = 10) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Nobody handles the alarm, so it kills the child. That is no normal exit and comes back
        // as -1, which no exit code from 0 to 255 can equal.
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives a listening socket, or -1. The bind creates the socket's file, so it fails when the path
// is already there.
int Listen(const std::string& path, int backlog) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectTo(const std::string& path) {
    // Non-blocking, so that a full backlog makes connect fail at once instead of waiting; the loop
    // that fills the backlog below ends on that failure.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendOn(int fd, const char* text) {
    // The other end may have closed already. Without the flag such a send would raise SIGPIPE and
    // end the whole test program; with it the send fails and the result is false.
    return send(fd, text, std::strlen(text), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(std::strlen(text));
}

TEST_F(SingleInstance, ARuntimeFolderOthersMayWriteInIsNotUsed) {
    // The modes open the folder to all, to all with the sticky bit, to the group, and to others
    // for reading and searching. The last gives no write permission and is turned down as well.
    for (const mode_t mode : {0777, 01777, 0770, 0705}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(runtimeDirectory.c_str(), mode), 0);
        const std::string folder = InstanceDirectory();
        EXPECT_NE(folder, runtimeDirectory);
        // An empty answer, meaning no folder, passes; a folder that is named must be private and
        // our own.
        if (!folder.empty()) {
            struct stat info {};
            ASSERT_EQ(lstat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 077, 0u);
            EXPECT_EQ(info.st_uid, getuid());
        }
    }
    ASSERT_EQ(chmod(runtimeDirectory.c_str(), 0700), 0);
    EXPECT_EQ(InstanceDirectory(), runtimeDirectory);
}

TEST_F(SingleInstance, AnotherUsersLockAndListenerAreNotTrusted) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    // Another user got in first: made tindara.lock, holds it, and listens on
    // tindara.socket, counting what it hears.
    ASSERT_EQ(chmod(runtimeDirectory.c_str(), 0777), 0);
    // The child sends one byte through ready once its listener stands, and one letter through
    // heard for each caller.
    int ready[2];
    int heard[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(heard), 0);
    const pid_t other = fork();
    if (other == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        const int lock = open((runtimeDirectory + "/tindara.lock").c_str(), O_RDWR | O_CREAT, 0666);
        const int listener = Listen(SocketPath(), 8);
        if (lock < 0 || flock(lock, LOCK_EX) != 0 || listener < 0) {
            _exit(4);
        }
        chmod(SocketPath().c_str(), 0777);
        (void)!write(ready[1], "r", 1);
        alarm(10);
        char byte = 0;
        for (;;) {
            const int client = accept(listener, nullptr, nullptr);
            const ssize_t n = read(client, &byte, 1);
            (void)!write(heard[1], n > 0 ? "y" : "n", 1);
            close(client);
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Closed again once the other user's files are in place, so the folder's mode looks right and
    // what is left to notice is who owns the lock and the socket.
    ASSERT_EQ(chmod(runtimeDirectory.c_str(), 0700), 0);
    // Whatever else the claim answers is accepted; what must not happen is taking the other user
    // for a first copy and giving way.
    EXPECT_NE(ClaimSingleInstance(runtimeDirectory), INSTANCE_SECOND)
        << "another user's lock turned us away";
    ReleaseSingleInstance();
    EXPECT_FALSE(SendRaiseRequest(runtimeDirectory)) << "the request went to another user";
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // The child is dead, so this is the last writing end. While it stayed open, the loop below
    // would wait for more instead of reaching the end.
    close(heard[1]);
    std::string told;
    while (read(heard[0], &byte, 1) == 1) {
        told += byte;
    }
    // An n is allowed, as it stands for a caller that left without sending: "nn" passes, "ny"
    // fails.
    EXPECT_EQ(told.find('y'), std::string::npos) << "the other user heard: " << told;
}

TEST_F(SingleInstance, AStalledFirstCopyDoesNotHangALaterStart) {
    // The first copy holds the lock, but is stopped: its socket's backlog is
    // full and nobody takes a call.
    const int lock = open((runtimeDirectory + "/tindara.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const int listener = Listen(SocketPath(), 0);
    ASSERT_GE(listener, 0);
    std::vector<int> waiting;
    // A backlog of 0 can still let a caller in, so the queue is filled until a connection is
    // refused; the limit of 64 ends the loop if none is.
    for (int fd = ConnectTo(SocketPath()); fd >= 0 && waiting.size() < 64;
         fd = ConnectTo(SocketPath())) {
        waiting.push_back(fd);
    }
    // Captured before the fork, so the child writes into the same capture and the parent can read
    // what it said.
    testing::internal::CaptureStderr();
    // The child turns the 1 that stands for a running start into exit code 0. A start that gave
    // way ends with 1, and one that hung is killed and gives -1.
    const int code = InChild([this] { return CreateMainWindow(options, 1) == 1 ? 0 : 1; });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << "the start did not go on by itself";
    EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
    for (int fd : waiting) {
        close(fd);
    }
    close(listener);
    close(lock);
}

TEST_F(SingleInstance, AClientIsNeverWaitedOnAndDroppedWhenItDawdles) {
    Start();
    const int raises = DisplayRaiseCount();
    // Connected, silent: the frames go on, and the request may still come.
    const int slow = ConnectTo(SocketPath());
    ASSERT_GE(slow, 0);
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises);
    ASSERT_TRUE(SendOn(slow, RAISE_REQUEST));
    close(slow);
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises + 1) << "a request that came a frame late was lost";

    // One that dawdles past its time is dropped: what it sends after is not heard.
    const int late = ConnectTo(SocketPath());
    ASSERT_GE(late, 0);
    Pump();
    // The pump before this lets the copy take the call, so the wait of 700 ms counts against this
    // client's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Pump();
    // The result is left unchecked, because the copy may have closed its end by now and the send
    // may fail.
    SendOn(late, RAISE_REQUEST);
    close(late);
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
    ASSERT_TRUE(Send(RAISE_REQUEST, std::strlen(RAISE_REQUEST)));
    Pump();
    // One more than before, not two: the fresh request was heard and the late one did not turn up
    // behind it.
    EXPECT_EQ(DisplayRaiseCount(), raises + 2);
}

TEST_F(SingleInstance, TheFallbackFolderMustBePrivate) {
    unsetenv("XDG_RUNTIME_DIR");
    // With the variable gone the folder has to come from elsewhere, and it must meet the same
    // demands of owner and mode.
    const std::string folder = InstanceDirectory();
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST_F(SingleInstance, WhenTheCheckCannotBeMadeTheStartSaysWhyOnce) {
    // Something that is not a lock file holds the lock's name: the game runs,
    // without the check, and says so.
    ASSERT_EQ(mkdir((runtimeDirectory + "/tindara.lock").c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "tindara: the single-instance check is off: ";
    EXPECT_NE(said.find(line + "cannot open " + runtimeDirectory + "/tindara.lock"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
}

TEST_F(SingleInstance, AFallbackFolderThatIsNotOursTurnsTheCheckOffAndSaysWhy) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder of another user's";
    }
    // With no usable runtime folder, the lock goes in ROOT/tindara-UID; here
    // another user made that name first, or left it open to all.
    const std::string root = MakeTemporaryFolder("fallback");
    const std::string folder = root + "/tindara-" + std::to_string(getuid());
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* why;
    };
    const Case cases[] = {
        {"another user's", 65534, 0700, "belongs to another user"},
        {"open to all", getuid(), 0777, "is not private"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), c.mode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        ASSERT_EQ(chown(folder.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        std::string why;
        EXPECT_EQ(InstanceDirectoryFor(nullptr, root, &why), "");
        EXPECT_NE(why.find(folder + " " + c.why), std::string::npos) << why;
        rmdir(folder.c_str());
    }
    // A usable runtime folder is taken as it is, and nothing is said.
    std::string why;
    EXPECT_EQ(InstanceDirectoryFor(runtimeDirectory.c_str(), root, &why), runtimeDirectory);
    EXPECT_EQ(why, "");
    RemoveFolder(root);
}

}  // namespace
