// One copy per user: the lock, the request to come forward, and what the
// first copy refuses to act on.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "rules/state.h"
#include "shell/desktop/display.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/single_instance.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

class SingleInstance : public DesktopTest {
protected:
    std::string SocketPath() const { return runtimeDirectory + "/tindara.socket"; }

    // Connects to the running copy and sends these bytes as they are.
    bool Send(const void* bytes, size_t length) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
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
    EXPECT_EQ(CreateMainWindow(second, 1), 0);
    EXPECT_EQ(mainWindow, first);
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
    EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0);
    struct stat info {};
    EXPECT_NE(stat(second.dataDirectory.c_str(), &info), 0) << "the second start touched its data folder";
}

TEST_F(SingleInstance, TheLockIsHeldUntilTheEnd) {
    Start();
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_SECOND);
    Finish();
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST);
    ReleaseSingleInstance();
}

TEST_F(SingleInstance, TheSocketIsOnlyTheUsers) {
    Start();
    struct stat info {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, getuid());
}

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
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, IgnoredRequest,
    ::testing::Values(WrongRequest{"Nothing", ""}, WrongRequest{"Other", "quit\n"},
                      WrongRequest{"Cut", std::string(RAISE_REQUEST, 5)},
                      WrongRequest{"TooLong", std::string(RAISE_REQUEST) + "quit\n"},
                      WrongRequest{"Binary", std::string("\0\xff\x01tindara: raise\n", 18)}),
    [](const ::testing::TestParamInfo<WrongRequest>& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, ARequestFromAnotherUserIsRefused) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    Start();
    // Let the other user reach the socket, so that only the peer check stands.
    ASSERT_EQ(chmod(runtimeDirectory.c_str(), 0755), 0);
    ASSERT_EQ(chmod(SocketPath().c_str(), 0777), 0);
    const int raises = DisplayRaiseCount();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        _exit(SendRaiseRequest(runtimeDirectory) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's request did not get through to be refused";
    Pump();
    EXPECT_EQ(DisplayRaiseCount(), raises);
}

TEST_F(SingleInstance, TheFallbackFolderMustBePrivate) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = InstanceDirectory();
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, getuid());
}

}  // namespace
