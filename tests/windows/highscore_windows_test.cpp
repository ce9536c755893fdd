// The best-score file's Windows save: kills at any instant, a read-only
// file, a file another program holds, whatever is planted under the
// temporary name, folders named in any script and paths past MAX_PATH; and
// the same save of any small file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/safe_save.h"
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

std::vector<std::string> SortedNames(const std::string& folder) {
    std::vector<std::string> names = FolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// How many times `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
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

TEST_F(HighScore, WindowsNothingPlantedAtTheTemporaryNameIsWrittenThroughOrKeepsTheScore) {
    struct Planted {
        const char* what;
        bool (*plant)();  // false: this system cannot make it
        bool stays;       // it cannot go: the save passes it by, through a fresh name
    };
    const std::vector<uint8_t> keep = {'k', 'e', 'e', 'p'};
    const Planted cases[] = {
        {"a hard link to another file", [] { return MakeHardLink(TemporaryPath(), Victim()); },
         false},
        {"a symbolic link to another file",
         [] { return MakeSymbolicLink(TemporaryPath(), Victim()); }, false},
        {"a read-only leftover",
         [] {
             WriteBytes(TemporaryPath(), {1, 2, 3});
             return SetReadOnly(TemporaryPath(), true);
         },
         false},
        // Its attribute is the other name's too: clearing it would change
        // that file, so it stays.
        {"a read-only hard link to another file",
         [] { return SetReadOnly(Victim(), true) && MakeHardLink(TemporaryPath(), Victim()); },
         true},
        {"a folder",
         [] {
             return std::filesystem::create_directory(TemporaryPath()) &&
                    std::filesystem::create_directory(TemporaryPath() + "/inside");
         },
         true},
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
        BeginCapturingStandardError();
        for (uint32_t score : {4321u, 4322u}) {
            game.highScore = score;
            SaveHighScore();
            EXPECT_EQ(StoredScore(ScorePath()), int64_t{score});
        }
        const std::string said = EndCapturingStandardError();
        EXPECT_EQ(ReadBytes(Victim()), keep) << "written through";
        EXPECT_FALSE(IsSymbolicLink(ScorePath()));
        // Nothing is left behind: the planted thing when it stays, and no
        // fresh name.
        const std::vector<std::string> left =
            each.stays ? std::vector<std::string>{"tindara.dat", "tindara.dat.tmp", "victim"}
                       : std::vector<std::string>{"tindara.dat", "victim"};
        EXPECT_EQ(SortedNames(FakeHostDataDirectory()), left);
        if (each.stays) {
            EXPECT_EQ(Occurrences(said,
                                  "tindara.dat.tmp is in the way and cannot be removed; the "
                                  "best score is saved through another name beside it"),
                      1u)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
        SetReadOnly(Victim(), false);
        SetReadOnly(TemporaryPath(), false);
        std::error_code ignored;
        std::filesystem::remove_all(TemporaryPath(), ignored);
    }
    // The links need no privilege: wine and Windows' developer mode make
    // them; only the symbolic one may be refused elsewhere.
    EXPECT_GE(planted, 4);
}

TEST_F(HighScore, WindowsFileThatAnotherProgramHoldsIsNeverReplaced) {
    // Stored 5000, but another program holds the file open for itself, so
    // this run cannot read it: it shows 100, and not even a game that beats
    // the 100 on screen replaces the file. Said at the start and at each
    // save, with where the file is.
    for (const uint32_t reached : {100u, 150u, 6000u}) {
        SCOPED_TRACE(reached);
        WriteBytes(ScorePath(), Encode(5000, SCORE_CHECK_BASE - 5000));
        const uintptr_t held = HoldExclusively(ScorePath());
        ASSERT_NE(held, 0u);
        BeginCapturingStandardError();
        LoadHighScore();
        const uint32_t shown = game.highScore;
        game.highScore = reached;
        SaveHighScore();
        SaveHighScore();
        const std::string said = EndCapturingStandardError();
        LetGo(held);
        EXPECT_EQ(shown, DEFAULT_HIGH_SCORE);
        EXPECT_EQ(StoredScore(ScorePath()), 5000);
        EXPECT_EQ(Occurrences(said, "cannot read " + std::string(FakeHostDataDirectory()) +
                                        "\\tindara.dat"),
                  3u)
            << said;
        EXPECT_EQ(SortedNames(FakeHostDataDirectory()), std::vector<std::string>{"tindara.dat"});
    }
}

TEST_F(HighScore, WindowsFolderThatTakesNoNewFileRewritesInPlaceOnlyAScoreFile) {
    // The folder's file system has no inode left (in_full_folder.sh mounts
    // it; this test uses the last ones up): no temporary file can be made, so
    // the save writes over the old file in place, but only over one that
    // holds a score or nothing yet, never over a notes file linked under
    // the name.
    const char* full = std::getenv("TINDARA_FULL_FOLDER");
    if (full == nullptr) {
        GTEST_SKIP() << "needs tests/windows/in_full_folder.sh";
    }
    const std::string folder = full;
    FakeHostSetDataDirectory(folder);
    // The notes file and its second name first: on a tmpfs a link takes an
    // inode too.
    const std::string notes = folder + "\\notes.txt";
    WriteBytes(notes, {});
    ASSERT_TRUE(MakeHardLink(ScorePath(), notes));
    for (int i = 0; i < 100; ++i) {
        std::ofstream filler(folder + "\\filler" + std::to_string(i), std::ios::binary);
        if (!filler.is_open()) {
            break;
        }
    }
    ASSERT_FALSE(std::ofstream(folder + "\\one more", std::ios::binary).is_open())
        << "the folder still takes new files";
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
        WriteBytes(notes, c.held);  // over the old bytes: no new inode
        BeginCapturingStandardError();
        LoadHighScore();
        game.highScore = 800;
        SaveHighScore();
        const std::string said = EndCapturingStandardError();
        if (c.rewritten) {
            EXPECT_EQ(StoredScore(notes), 800);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(ReadBytes(notes), c.held);
            EXPECT_NE(said.find("tindara.dat holds no best score"), std::string::npos) << said;
        }
        EXPECT_FALSE(Holds(FolderNames(folder), "tindara.dat.tmp"));
    }
}

TEST(WindowsSafeSave, AnyFileIsSavedWholeAndWhatIsInTheWayIsPassedByOrKept) {
    // The save that settings.ini goes through: a file of any length, the
    // usual temporary name passed by when it cannot go, and a read-only file
    // kept as Windows keeps it.
    struct Case {
        const char* what;
        void (*before)(const std::string& folder);
        SaveResult result;
        std::vector<std::string> left;  // the folder's names afterwards
    };
    const Case cases[] = {
        {"nothing there", [](const std::string&) {}, SAVED, {"notes.ini"}},
        {"an older file",
         [](const std::string& folder) {
             WriteBytes(folder + "/notes.ini", {'o', 'l', 'd'});
         },
         SAVED,
         {"notes.ini"}},
        {"a folder at the temporary name",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "/notes.ini.tmp/inside");
         },
         SAVED,
         {"notes.ini", "notes.ini.tmp"}},
        {"a read-only file",
         [](const std::string& folder) {
             WriteBytes(folder + "/notes.ini", {'o', 'l', 'd'});
             SetReadOnly(folder + "/notes.ini", true);
         },
         FAILED,
         {"notes.ini"}},
    };
    std::vector<uint8_t> text(5000);
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<uint8_t>('a' + i % 26);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const std::string folder = FakeHostDataDirectory();
        const auto old = [&] { return ReadBytes(folder + "/notes.ini"); };
        c.before(folder);
        const std::vector<uint8_t> before = old();
        EXPECT_EQ(SaveFileInFolder(folder.c_str(), "notes.ini", "notes.ini.tmp", text.data(),
                                   text.size()),
                  c.result);
        EXPECT_EQ(old(), c.result == SAVED ? text : before);
        EXPECT_EQ(SortedNames(folder), c.left);
        SetReadOnly(folder + "/notes.ini", false);
        std::error_code ignored;
        std::filesystem::remove_all(folder + "/notes.ini.tmp", ignored);
    }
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
