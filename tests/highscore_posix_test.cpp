// The best-score file's POSIX save: other users, permissions, links, FIFOs,
// size limits, descriptors running out, long paths, and kills at any instant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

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

// What `body` writes on stderr, read through a pipe (a pipe has no file
// size limit, unlike the file a captured stderr goes to).
std::string StderrOf(const std::function<void()>& body) {
    int ends[2];
    if (pipe(ends) != 0) {
        return "(no pipe)";
    }
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    body();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n = read(ends[0], buffer, sizeof buffer); n > 0;
         n = read(ends[0], buffer, sizeof buffer)) {
        said.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
    return said;
}

TEST_F(HighScore, FailedSaveLeavesTheOldFileWhole) {
    // The new file cannot be written whole: past the file size limit (with
    // SIGXFSZ ignored, as the programs do) a write fails with EFBIG, as on a
    // full disk; with a limit of 4 bytes, half way through. Said once.
    for (const rlim_t size : {rlim_t{0}, rlim_t{4}}) {
        SCOPED_TRACE(size);
        game.highScore = 900;
        SaveHighScore();
        const auto good = ReadBytes(ScorePath());
        LoadHighScore();
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        const std::string said = StderrOf([&limit, size] {
            const rlimit small{size, limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
            for (uint32_t score : {901u, 902u}) {
                game.highScore = score;
                SaveHighScore();
            }
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(ReadBytes(ScorePath()), good);
        EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
        EXPECT_NE(said.find("the file size limit"), std::string::npos) << said;
        EXPECT_EQ(said.find("tindara:"), said.rfind("tindara:")) << said;
    }
}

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

TEST_F(HighScore, ReadOnlyFolderRewritesInPlaceOnlyAScoreFile) {
    // In a folder that takes no new file, only a file that holds a score (or
    // nothing yet) is written over: never one that the load rejected, such as
    // a notes file hard-linked under the name.
    const std::string notes = std::string(FakeHostDataDirectory()) + "/notes.txt";
    const std::vector<uint8_t> text = {'k', 'e', 'e', 'p', ' ', 'm', 'e', ':',
                                       ' ', 'n', 'o', 't', 'e', 's', '\n'};
    struct Case {
        const char* name;
        std::vector<uint8_t> held;
        bool rewritten;
    };
    const Case cases[] = {
        {"notes", text, false},
        {"seven bytes", {1, 2, 3, 4, 5, 6, 7}, false},
        {"wrong check word", Encode(700, 0), false},
        {"empty", {}, true},
        {"a score", Encode(700, SCORE_CHECK_BASE - 700), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ScorePath());
        std::filesystem::remove(notes);
        WriteBytes(notes, c.held);
        ASSERT_EQ(link(notes.c_str(), ScorePath().c_str()), 0);
        ASSERT_EQ(chown(notes.c_str(), OtherUser(), static_cast<gid_t>(-1)), 0);
        chmod(notes.c_str(), 0644);
        chmod(FakeHostDataDirectory(), 0555);
        testing::internal::CaptureStderr();
        const int code = InChild([] {
            if (!BecomeOtherUser()) {
                return 9;
            }
            LoadHighScore();
            game.highScore = 800;
            SaveHighScore();
            return 0;
        });
        const std::string said = testing::internal::GetCapturedStderr();
        chmod(FakeHostDataDirectory(), 0700);
        ASSERT_EQ(code, 0);
        if (c.rewritten) {
            EXPECT_EQ(StoredScore(notes), 800);
        } else {
            EXPECT_EQ(ReadBytes(notes), c.held);
            EXPECT_NE(said.find("tindara.dat"), std::string::npos) << "the lost save was not said";
        }
    }
    std::filesystem::remove(notes);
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

// How many times `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(HighScore, FileThatCannotBeReadIsNeverReplaced) {
    // Stored 5000, but this run cannot read it: it shows 100, and not even a
    // game that beats the 100 on screen replaces the file. Said at the start
    // and at each save, with where the file is.
    for (const uint32_t reached : {100u, 150u, 6000u}) {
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
            SaveHighScore();
            return 0;
        });
        const std::string said = testing::internal::GetCapturedStderr();
        chmod(FakeHostDataDirectory(), 0700);
        chmod(ScorePath().c_str(), 0600);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(StoredScore(ScorePath()), 5000);
        EXPECT_EQ(Occurrences(said, "cannot read " + ScorePath()), 3u) << said;
        EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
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

TEST_F(HighScore, OutOfDescriptorsEachLoadAndSaveSaysSoAndTheFileIsKept) {
    WriteBytes(ScorePath(), Encode(5000, SCORE_CHECK_BASE - 5000));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit tight{64, limit.rlim_max};
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> held;
    for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
        held.push_back(fd);
    }
    LoadHighScore();
    game.highScore = 6000;
    SaveHighScore();
    SaveHighScore();
    for (int fd : held) {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StoredScore(ScorePath()), 5000);
    EXPECT_EQ(Occurrences(said, "tindara: out of file descriptors"), 3u) << said;
    EXPECT_NE(said.find("nothing is saved in " + std::string(FakeHostDataDirectory()) +
                        ", and the best score 6000 is not kept"),
              std::string::npos)
        << said;
}

// The files of the data folder, other than `except`.
std::vector<std::string> FilesOfTheFolder(const std::string& except) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FakeHostDataDirectory())) {
        const std::string name = entry.path().filename().string();
        if (name != except) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HighScore, StaleTemporaryFileIsReplacedAndAFolderInTheWayIsPassedBy) {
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

    // A folder under the name cannot go: each save goes through another fresh
    // name beside it, and leaves nothing behind. Said once, however many saves.
    std::filesystem::create_directory(TemporaryPath());
    std::filesystem::create_directory(TemporaryPath() + "/inside");
    testing::internal::CaptureStderr();
    LoadHighScore();
    for (uint32_t score : {400u, 401u, 402u}) {
        game.highScore = score;
        SaveHighScore();
        EXPECT_EQ(StoredScore(ScorePath()), int64_t{score});
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FilesOfTheFolder(""), (std::vector<std::string>{"tindara.dat", "tindara.dat.tmp"}));
    EXPECT_TRUE(std::filesystem::exists(TemporaryPath() + "/inside"))
        << "the folder in the way was touched";
    EXPECT_NE(said.find("tindara.dat.tmp is in the way"), std::string::npos) << said;
    EXPECT_EQ(said.find("in the way"), said.rfind("in the way")) << said;
    std::filesystem::remove_all(TemporaryPath());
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
