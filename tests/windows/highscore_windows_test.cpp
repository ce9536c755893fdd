// The best-score file's Windows save: kills at any instant, a read-only
// file, whatever is planted under the temporary name, folders named in any
// script and paths past MAX_PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/highscore_support.h"
#include "tests/windows/win32_support.h"

namespace {

std::string Victim() { return std::string(FakeHostDataDirectory()) + "/victim"; }

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
        if (each == name) {
            return true;
        }
    }
    return false;
}

TEST_F(HighScore, WindowsKillAtAnyInstantLeavesTheOldOrTheNewScore) {
    // A copy saves ever higher scores as fast as it can and is ended at a
    // random instant (TerminateProcess), again and again: each time the file
    // holds a valid score, never lower than the last one seen.
    game.highScore = 1000;
    SaveHighScore();
    std::mt19937 random(24);
    int64_t last = 1000;
    for (int kill = 0; kill < 40; ++kill) {
        const uintptr_t child = StartSelf({"--save-for-ever", FakeHostDataDirectory()});
        ASSERT_NE(child, 0u);
        // Once the copy is saving (a process takes a while to start under
        // wine), end it within the next few saves.
        for (int wait = 0; wait < 2000 && StoredScore(ScorePath()) <= last; ++wait) {
            PauseMicroseconds(1000);
        }
        PauseMicroseconds(std::uniform_int_distribution<uint32_t>(0, 4000)(random));
        KillChild(child);
        WaitChild(child, 5000);
        const int64_t now = StoredScore(ScorePath());
        ASSERT_GE(now, last) << "kill " << kill;
        last = now;
    }
    EXPECT_GT(last, 1000) << "the copies saved something";
}

TEST_F(HighScore, WindowsReadOnlyFileIsKeptAndSaidOnce) {
    WriteBytes(ScorePath(), Encode(700, SCORE_CHECK_BASE - 700));
    ASSERT_TRUE(SetReadOnly(ScorePath(), true));
    LoadHighScore();
    EXPECT_EQ(game.highScore, 700u);
    BeginCapturingStandardError();
    for (uint32_t score : {800u, 801u}) {
        game.highScore = score;
        SaveHighScore();
    }
    const std::string said = EndCapturingStandardError();
    EXPECT_EQ(StoredScore(ScorePath()), 700);
    EXPECT_TRUE(IsReadOnly(ScorePath()));
    EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
    EXPECT_EQ(game.highScore, 801u) << "the score in memory stays";
    EXPECT_NE(said.find("tindara.dat is read-only"), std::string::npos) << said;
    EXPECT_EQ(said.find("read-only"), said.rfind("read-only")) << said;
    SetReadOnly(ScorePath(), false);
}

TEST_F(HighScore, WindowsNothingPlantedAtTheTemporaryNameIsWrittenThrough) {
    struct Planted {
        const char* what;
        bool (*plant)();  // false: this system cannot make it
        bool saved;       // the save goes through (else it is in the way)
    };
    const std::vector<uint8_t> keep = {'k', 'e', 'e', 'p'};
    const Planted cases[] = {
        {"a hard link to another file", [] { return MakeHardLink(TemporaryPath(), Victim()); },
         true},
        {"a symbolic link to another file",
         [] { return MakeSymbolicLink(TemporaryPath(), Victim()); }, true},
        {"a read-only leftover",
         [] {
             WriteBytes(TemporaryPath(), {1, 2, 3});
             return SetReadOnly(TemporaryPath(), true);
         },
         true},
        // Its attribute is the other name's too: clearing it would change
        // that file, so it stays, and so does the old score.
        {"a read-only hard link to another file",
         [] { return SetReadOnly(Victim(), true) && MakeHardLink(TemporaryPath(), Victim()); },
         false},
        {"a folder", [] { return std::filesystem::create_directory(TemporaryPath()); }, false},
    };
    int planted = 0;
    for (const Planted& each : cases) {
        SCOPED_TRACE(each.what);
        ResetWorld();
        WriteBytes(Victim(), keep);
        WriteBytes(ScorePath(), Encode(300, SCORE_CHECK_BASE - 300));
        if (!each.plant()) {
            continue;
        }
        ++planted;
        LoadHighScore();
        game.highScore = 4321;
        BeginCapturingStandardError();
        SaveHighScore();
        const std::string said = EndCapturingStandardError();
        EXPECT_EQ(ReadBytes(Victim()), keep) << "written through";
        EXPECT_EQ(StoredScore(ScorePath()), each.saved ? 4321 : 300);
        EXPECT_FALSE(IsSymbolicLink(ScorePath()));
        if (each.saved) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TemporaryPath())));
        } else {
            EXPECT_NE(said.find("tindara.dat.tmp is in the way"), std::string::npos) << said;
        }
        SetReadOnly(Victim(), false);
        SetReadOnly(TemporaryPath(), false);
        std::error_code ignored;
        std::filesystem::remove(TemporaryPath(), ignored);
    }
    // The links need no privilege: wine and Windows' developer mode make
    // them; only the symbolic one may be refused elsewhere.
    EXPECT_GE(planted, 4);
}

TEST_F(HighScore, WindowsFolderNamedInAnyScriptKeepsTheScore) {
    // A user name that the ANSI code page cannot hold: the path goes as
    // UTF-8 to the game and as UTF-16 to Windows.
    const std::string name =
        "J\xC3\xBCrgen \xC3\x91"
        "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC \xCE\x95\xCE\xBB";
    const std::string folder = std::string(FakeHostDataDirectory()) + "/" + name + "/Tindara";
    ASSERT_TRUE(MakeFoldersLong(folder));
    FakeHostSetDataDirectory(folder);
    game.highScore = 2468;
    SaveHighScore();
    game.highScore = 1;
    LoadHighScore();
    EXPECT_EQ(game.highScore, 2468u);
    EXPECT_TRUE(Holds(
        FolderNames(std::string(FakeHostDataDirectory()).substr(0, folder.size() - 8)), "Tindara"));
    EXPECT_TRUE(Holds(FolderNames(folder), "tindara.dat"));
    EXPECT_FALSE(Holds(FolderNames(folder), "tindara.dat.tmp"));
}

TEST_F(HighScore, WindowsFolderPastMaxPathKeepsTheScore) {
    std::string folder = FakeHostDataDirectory();
    while (folder.size() < 600) {
        folder += "\\" + std::string(100, 'd');
    }
    ASSERT_TRUE(MakeFoldersLong(folder));
    FakeHostSetDataDirectory(folder);
    game.highScore = 1357;
    SaveHighScore();
    game.highScore = 1;
    LoadHighScore();
    EXPECT_EQ(game.highScore, 1357u);
    EXPECT_TRUE(FileExistsLong(folder + "\\tindara.dat"));
}

}  // namespace
