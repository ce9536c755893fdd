// The best-score file's POSIX save: other users, permissions, links, FIFOs,
// descriptors running out, long paths, and kills at any instant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "tests/highscore_support.h"

namespace {

// Runs `body` in a child process that must end within `seconds` (a call that
// blocks for ever fails the test instead of hanging it). The child's exit code,
// or -1 when it did not end normally.
int InChild(const std::function<int()>& body, unsigned seconds = 5) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user the file-permission cases run as: root is not bound by
// permissions, so as root the child becomes nobody.
constexpr uid_t kNobody = 65534;
bool BecomeOtherUser() {
    if (geteuid() != 0) {
        return true;
    }
    return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}
uid_t OtherUser() { return geteuid() == 0 ? kNobody : geteuid(); }

TEST_F(HighScore, ReadOnlyFolderRewritesAWritableFileInPlaceAndKeepsAReadOnlyOne) {
    // The folder takes no new file; whether the score is kept depends on the
    // file itself being writable.
    for (const bool fileWritable : {true, false}) {
        SCOPED_TRACE(fileWritable ? "writable file" : "read-only file");
        std::filesystem::remove(ScorePath());
        WriteBytes(ScorePath(), Encode(700, SCORE_CHECK_BASE - 700));
        ASSERT_EQ(chown(ScorePath().c_str(), OtherUser(), static_cast<gid_t>(-1)), 0);
        chmod(ScorePath().c_str(), fileWritable ? 0644 : 0444);
        chmod(FakeHostDataDirectory(), 0555);
        const int code = InChild([] {
            if (!BecomeOtherUser()) {
                return 9;
            }
            LoadHighScore();
            game.highScore = 800;
            SaveHighScore();
            return 0;
        });
        chmod(FakeHostDataDirectory(), 0700);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(StoredScore(ScorePath()), fileWritable ? 800 : 700);
        EXPECT_EQ(ReadBytes(ScorePath()).size(), 8u);
        EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
        chmod(ScorePath().c_str(), 0644);
    }
}

TEST_F(HighScore, LinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    const std::string victim = std::string(FakeHostDataDirectory()) + "/victim";
    for (const bool victimExists : {false, true}) {
        SCOPED_TRACE(victimExists ? "link to a file" : "dangling link");
        std::filesystem::remove(victim);
        if (victimExists) {
            WriteBytes(victim, {'k', 'e', 'e', 'p'});
        }
        std::filesystem::remove(TemporaryPath());
        std::filesystem::create_symlink(victim, TemporaryPath());
        game.highScore = 4321;
        SaveHighScore();
        EXPECT_EQ(std::filesystem::exists(victim), victimExists);
        if (victimExists) {
            EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(ScorePath())));
        EXPECT_EQ(StoredScore(ScorePath()), 4321);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TemporaryPath())));
    }
}

TEST_F(HighScore, FifoUnderEitherNameIsNeverWaitedOn) {
    // Under the file's own name: no file to load, nothing saved, said once.
    ASSERT_EQ(mkfifo(ScorePath().c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(InChild([] {
                  game.highScore = 5;
                  LoadHighScore();
                  game.highScore = 600;
                  SaveHighScore();
                  SaveHighScore();
                  return game.highScore == 600 ? 0 : 1;
              }),
              0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("tindara.dat is not a regular file"), std::string::npos) << said;
    EXPECT_EQ(said.find("not a regular file"), said.rfind("not a regular file")) << said;
    struct stat info {};
    ASSERT_EQ(lstat(ScorePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(InChild([] {
                  game.highScore = 5;
                  LoadHighScore();
                  return game.highScore == DEFAULT_HIGH_SCORE ? 0 : 1;
              }),
              0);

    // Under the temporary name: a leftover, replaced.
    std::filesystem::remove(ScorePath());
    ASSERT_EQ(mkfifo(TemporaryPath().c_str(), 0600), 0);
    EXPECT_EQ(InChild([] {
                  game.highScore = 610;
                  SaveHighScore();
                  return 0;
              }),
              0);
    EXPECT_EQ(StoredScore(ScorePath()), 610);
}

TEST_F(HighScore, FileThatCannotBeReadIsNotReplacedByTheDefault) {
    // Stored 5000, but this run cannot read it: it shows 100, and only a game
    // that beats the 100 on screen replaces the file.
    for (const uint32_t reached : {100u, 150u}) {
        SCOPED_TRACE(reached);
        WriteBytes(ScorePath(), Encode(5000, SCORE_CHECK_BASE - 5000));
        chmod(ScorePath().c_str(), 0600);
        chmod(FakeHostDataDirectory(), 0777);
        if (geteuid() != 0) {
            chmod(ScorePath().c_str(), 0200);
        }
        testing::internal::CaptureStderr();
        const int code = InChild([reached] {
            if (!BecomeOtherUser()) {
                return 9;
            }
            LoadHighScore();
            if (game.highScore != DEFAULT_HIGH_SCORE) {
                return 1;
            }
            game.highScore = reached;
            SaveHighScore();
            return 0;
        });
        const std::string said = testing::internal::GetCapturedStderr();
        chmod(FakeHostDataDirectory(), 0700);
        chmod(ScorePath().c_str(), 0600);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(StoredScore(ScorePath()), reached > DEFAULT_HIGH_SCORE ? int64_t{reached} : 5000);
        EXPECT_NE(said.find("cannot read"), std::string::npos) << said;
        std::filesystem::remove(ScorePath());
    }
}

TEST_F(HighScore, FileThatCouldNotBeOpenedAtStartKeepsItsScore) {
    // No descriptor left at start-up (too many open files): the default shows,
    // but the save finds the stored score and keeps it.
    WriteBytes(ScorePath(), Encode(5000, SCORE_CHECK_BASE - 5000));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit tight{32, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> held;
    for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
        held.push_back(fd);
    }
    LoadHighScore();
    for (int fd : held) {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(game.highScore, DEFAULT_HIGH_SCORE);
    SaveHighScore();
    EXPECT_EQ(StoredScore(ScorePath()), 5000);
    EXPECT_EQ(game.highScore, 5000u);
}

TEST_F(HighScore, StaleTemporaryFileIsReplacedAndAFolderInTheWayIsToldOnce) {
    // A read-only leftover goes, and the save goes through.
    WriteBytes(TemporaryPath(), {1, 2, 3});
    chmod(TemporaryPath().c_str(), 0444);
    EXPECT_EQ(InChild([] {
                  LoadHighScore();
                  game.highScore = 321;
                  SaveHighScore();
                  return 0;
              }),
              0);
    EXPECT_EQ(StoredScore(ScorePath()), 321);
    EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));

    // A folder under the name cannot go: said once, however many saves.
    std::filesystem::create_directory(TemporaryPath());
    testing::internal::CaptureStderr();
    LoadHighScore();
    for (uint32_t score : {400u, 401u, 402u}) {
        game.highScore = score;
        SaveHighScore();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StoredScore(ScorePath()), 321);
    EXPECT_NE(said.find("tindara.dat.tmp is in the way"), std::string::npos) << said;
    EXPECT_EQ(said.find("in the way"), said.rfind("in the way")) << said;
    std::filesystem::remove(TemporaryPath());
}

TEST_F(HighScore, FolderWithALongPathStillKeepsTheScore) {
    // The folder's path leaves no room for "/tindara.dat.tmp" within PATH_MAX.
    std::string folder = FakeHostDataDirectory();
    while (folder.size() < 4080) {
        // Appended in two steps: "/" + std::string(...) trips GCC 12's -Wrestrict
        // (a false alarm) in the ARM64 Release build.
        const size_t length = std::min<size_t>(200, 4080 - folder.size());
        folder += '/';
        folder.append(length, 'd');
    }
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    FakeHostSetDataDirectory(folder);
    game.highScore = 2468;
    SaveHighScore();
    game.highScore = 1;
    LoadHighScore();
    EXPECT_EQ(game.highScore, 2468u);
}

TEST_F(HighScore, KillAtAnyInstantLeavesTheOldOrTheNewScore) {
    // A copy saves ever higher scores as fast as it can and is killed at a
    // random instant, again and again: each time the file holds a valid score,
    // never lower than the last one seen.
    game.highScore = 1000;
    SaveHighScore();
    std::mt19937 random(14);
    int64_t last = 1000;
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t pid = fork();
        if (pid == 0) {
            LoadHighScore();
            for (;;) {
                game.highScore += 1;
                SaveHighScore();
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const int64_t now = StoredScore(ScorePath());
        ASSERT_GE(now, last) << "kill " << kill;
        last = now;
    }
    EXPECT_GT(last, 1000) << "the copies saved something";
}

}  // namespace
