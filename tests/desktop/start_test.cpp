// Start-up where the machine is against it: no display, a data folder that is
// no folder, an environment that names no proper home.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/desktop/desktop_host.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/session_bus.h"
#include "shell/desktop/single_instance.h"
#include "shell/game.h"
#include "shell/host.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

// Runs `body` in a child that must end within `seconds`: a start that goes
// on into its message loop, or hangs, fails instead of stalling the test.
int InChild(const std::function<int()>& body, unsigned seconds = 10) {
    // The child gets copies of the environment, limits and fixture, so what `body` changes there
    // never reaches the parent or later tests. A captured stderr is shared through the inherited
    // descriptor, which lets the parent read what the child said.
    const pid_t pid = fork();
    if (pid == 0) {
        // SIGALRM's default action kills the child. It then has no exit status, so the parent gets
        // -1, which no normal exit gives, since those lie in 0 to 255.
        alarm(seconds);
        // _exit skips the exit handlers and static destructors copied from the test process, so
        // the child cannot clean up things the parent still uses.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using HostileStart = DesktopTest;

// The variables are removed before the fork so that the child inherits an environment with no
// display in it. The lock is then claimed from the parent once the child has gone.
TEST_F(HostileStart, WithoutADisplayItSaysSoAndEndsBeforeTakingTheLock) {
    // With no display to reach, SDL falls back to a driver that shows nothing.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    const int code = InChild([this] { return WinMain(options); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    // A child killed by the alarm gives -1, which is also not 0, so the check above alone would
    // pass a start that hung.
    EXPECT_NE(code, -1) << "it ran on unseen";
    EXPECT_NE(said.find("tindara: no display"), std::string::npos) << said;
    // glibc prints a null string argument as "(null)", so this catches a message built from a
    // missing reason.
    EXPECT_EQ(said.find("(null)"), std::string::npos) << said;
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST)
        << "a later start is turned away";
    ReleaseSingleInstance();
}

TEST_F(HostileStart, OutOfFileDescriptorsItSaysSoRatherThanNoDisplay) {
    // ulimit -n leaves one descriptor free: SDL cannot even reach a display.
    unsetenv("SDL_VIDEODRIVER");
    testing::internal::CaptureStderr();
    const int code = InChild([this] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // F_DUPFD from 0 returns the lowest free descriptor, which is closed again at once. The
        // limit is one above the highest number allowed: if 0 to 5 are open, lowest is 6 and the
        // limit 7, so only 6 can still be opened. Gaps higher up lie beyond the limit and do not
        // count. Only the soft limit is lowered, and only in the child.
        const int lowest = fcntl(STDERR_FILENO, F_DUPFD, 0);
        close(lowest);
        const rlimit tight{static_cast<rlim_t>(lowest) + 1, limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &tight);
        return WinMain(options);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("tindara: out of file descriptors"), std::string::npos) << said;
    EXPECT_EQ(said.find("no display ("), std::string::npos) << said;
}

TEST_F(HostileStart, TheDriverThatShowsNothingRunsWhenAskedForByName) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    Start();
    EXPECT_TRUE(GameReady());
}

TEST_F(HostileStart, ADataDirThatIsNoUsableFolderEndsWithCode2) {
    // Four ways to be unusable: a device, a plain file, a path below a plain file, and a name of
    // 5000 characters, longer than Linux file systems take.
    const std::string file = dataDirectory + "/a-file";
    std::filesystem::create_directories(dataDirectory);
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    for (const std::string& bad : {std::string("/dev/null"), file, file + "/below",
                                   dataDirectory + "/" + std::string(5000, 'x')}) {
        // Cut to 80 characters so that the very long name does not flood a failure report.
        SCOPED_TRACE(bad.substr(0, 80));
        options.dataDirectory = bad;
        testing::internal::CaptureStderr();
        const int code = InChild([this] { return WinMain(options); });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(said.find("is not a usable folder"), std::string::npos) << said;
        EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST) << "the lock was kept";
        // Given back in each round, or the next child would find the parent holding the claim.
        ReleaseSingleInstance();
    }
}

TEST_F(HostileStart, ARelativeDataHomeIsNotTakenFromTheWorkingFolder) {
    const std::string home = dataDirectory + "/home";
    const std::string working = dataDirectory + "/working";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(working);
    // With no folder given in the options, the choice falls to the environment set in the child.
    options.dataDirectory.clear();
    testing::internal::CaptureStderr();
    // CreateMainWindow is called rather than WinMain because it returns without running a message
    // loop. Codes 9 and 8 tell a failed chdir from a failed window.
    const int code = InChild([&] {
        if (chdir(working.c_str()) != 0) {
            return 9;
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", "relative", 1);
        if (CreateMainWindow(options, 1) != 1) {
            return 8;
        }
        GameShutdown();
        CloseDesktop();
        return 0;
    });
    const std::string said = testing::internal::GetCapturedStderr();
    // The checks after this one look at what the child left on disk, which means nothing unless it
    // got through, so a failure stops here.
    ASSERT_EQ(code, 0) << said;
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/share/Tindara/tindara.dat"));
    // Taken against the working folder, "relative" would have become a folder inside it, so it
    // must still be empty.
    EXPECT_TRUE(std::filesystem::is_empty(working));
    EXPECT_NE(said.find("XDG_DATA_HOME is not an absolute path"), std::string::npos) << said;
    EXPECT_NE(said.find(home + "/.local/share/Tindara"), std::string::npos) << said;
}

// The order is XDG_DATA_HOME, then HOME, then the account's home, and the first absolute path
// wins. The first gets "/Tindara" added directly, the other two "/.local/share/Tindara". An unset
// or empty XDG_DATA_HOME is passed over silently, while HOME missing is noted. With nothing left
// the folder is empty.
TEST(DataFolder, OnlyAbsolutePathsCountAndAnyOtherChoiceIsSaid) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        const char* folder;
        const char* note;  // a part of it; "" for none
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/acct", "/x/data/Tindara", ""},
        {nullptr, "/home/u", "/acct", "/home/u/.local/share/Tindara", ""},
        {"", "/home/u", "/acct", "/home/u/.local/share/Tindara", ""},
        {"rel", "/home/u", "/acct", "/home/u/.local/share/Tindara",
         "XDG_DATA_HOME is not an absolute"},
        {nullptr, nullptr, "/acct", "/acct/.local/share/Tindara", "HOME is not set"},
        {nullptr, "", "/acct", "/acct/.local/share/Tindara", "HOME is not set"},
        {nullptr, "home", "/acct", "/acct/.local/share/Tindara", "HOME is not an absolute"},
        {nullptr, nullptr, nullptr, "", "HOME is not set"},
    };
    for (const Case& c : cases) {
        std::string note;
        EXPECT_EQ(DataFolderFor(c.xdg, c.home, c.account, &note), c.folder)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
        // Split in two because find("") succeeds on any string, so an unwanted note would pass
        // unseen.
        if (c.note[0] == '\0') {
            EXPECT_TRUE(note.empty()) << note;
        } else {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        }
    }
}

TEST(SessionBus, OnlyWhenThereIsNoBusIsTheAddressSetToNone) {
    struct Case {
        const char* address;
        bool busAtRuntimeFolder;
        bool setToNone;
    };
    const Case cases[] = {
        {nullptr, false, true},
        {"", false, true},
        {nullptr, true, false},
        {"unix:path=/run/user/1000/bus", false, false},
        {"unix:path=/run/user/1000/bus", true, false},
    };
    for (const Case& c : cases) {
        // Only whether a string comes back is compared, not its text. An empty address counts as
        // unset, and a bus at the runtime folder is enough to leave the address alone.
        const char* set = SessionBusAddressToSet(c.address, c.busAtRuntimeFolder);
        EXPECT_EQ(set != nullptr, c.setToNone)
            << (c.address ? c.address : "(unset)") << " " << c.busAtRuntimeFolder;
    }
}

}  // namespace
