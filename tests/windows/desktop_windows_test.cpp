// The Windows desktop program's own parts: the single-instance mutex and the
// message to the first copy, the UTF-8 and UTF-16 conversions of the command
// line, the data folder, settings.ini and the record file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "shell/desktop/desktop_host.h"
#include "shell/desktop/input_record.h"
#include "shell/desktop/settings.h"
#include "shell/desktop/single_instance.h"
#include "shell/desktop/windows_host.h"
#include "tests/windows/win32_support.h"

namespace {

// The claim another process of this user's makes: its exit code is the claim.
int ClaimInAnotherProcess(const std::string& name) {
    const uintptr_t child = StartSelf({"--claim", name});
    return child == 0 ? -1 : WaitChild(child, 20000);
}

class SingleInstanceWindows : public ::testing::Test {
protected:
    void TearDown() override { ReleaseSingleInstance(); }
};

TEST_F(SingleInstanceWindows, TheMutexBelongsToThisUserInThisSession) {
    const std::string name = InstanceDirectory();
    EXPECT_EQ(name.rfind("Local\\Tindara-S-1-", 0), 0u) << name;
}

TEST_F(SingleInstanceWindows, ASecondStartFindsTheFirstAndAStartAfterItIsFirstAgain) {
    const std::string name = InstanceDirectory();
    ASSERT_EQ(ClaimSingleInstance(name), INSTANCE_FIRST);
    EXPECT_EQ(ClaimInAnotherProcess(name), INSTANCE_SECOND);
    // Even a second claim from the same process sees the first.
    EXPECT_EQ(ClaimSingleInstance(name), INSTANCE_SECOND);
    ReleaseSingleInstance();
    EXPECT_EQ(ClaimInAnotherProcess(name), INSTANCE_FIRST);
    EXPECT_EQ(ClaimSingleInstance(name), INSTANCE_FIRST);
}

TEST_F(SingleInstanceWindows, AnotherSessionsOrAnotherUsersCopyDoesNotCount) {
    const std::string name = InstanceDirectory();
    const std::string sid = name.substr(name.find("S-1-"));
    // Held by copies elsewhere: the same user in the global namespace (as a
    // service would be), and another user in this session.
    const uintptr_t global = HoldMutex("Global\\Tindara-" + sid);
    const uintptr_t otherUser = HoldMutex("Local\\Tindara-S-1-5-21-1-2-3-1001");
    EXPECT_NE(otherUser, 0u);
    EXPECT_EQ(ClaimSingleInstance(name), INSTANCE_FIRST);
    DropMutex(global);
    DropMutex(otherUser);
}

// A second start's request, sent from another thread as from another
// process; the result of SendRaiseRequest.
class SecondStart {
public:
    explicit SecondStart(const std::string& name)
        : thread_([this, name] { answered_ = SendRaiseRequest(name); }) {}
    bool Answered() {
        thread_.join();
        return answered_;
    }

private:
    bool answered_ = false;
    std::thread thread_;
};

TEST_F(SingleInstanceWindows, ASecondStartIsAnsweredOnlyByAFirstCopyThatLooks) {
    const std::string name = InstanceDirectory();
    ASSERT_EQ(ClaimSingleInstance(name), INSTANCE_FIRST);
    // The first copy's loop looks for requests: the second start is answered,
    // and the first is asked to come forward once.
    SecondStart heard(name);
    bool asked = false;
    for (int look = 0; look < 400 && !asked; ++look) {
        asked = PollRaiseRequest();
        PauseMicroseconds(5000);
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(heard.Answered());
    EXPECT_FALSE(PollRaiseRequest()) << "asked once, raised once";

    // A first copy that holds the mutex but never looks (hung): no answer,
    // so the second start starts on its own after about a second.
    SecondStart unheard(name);
    EXPECT_FALSE(unheard.Answered());

    // No first copy at all.
    ReleaseSingleInstance();
    SecondStart alone(name);
    EXPECT_FALSE(alone.Answered());
}

TEST_F(SingleInstanceWindows, AnotherUsersNameIsNotAnswered) {
    // The listener goes by the mutex's name, which holds the SID: a second
    // start of this user never finds another user's copy.
    ASSERT_EQ(ClaimSingleInstance("Local\\Tindara-S-1-5-21-1-2-3-1001"), INSTANCE_FIRST);
    SecondStart other(InstanceDirectory());
    EXPECT_FALSE(other.Answered());
    EXPECT_FALSE(PollRaiseRequest());
}

TEST(WindowsText, Utf8AndUtf16RoundTrip) {
    const std::vector<std::string> texts = {
        "C:\\Users\\ann\\AppData\\Roaming\\Tindara",
        "C:\\Users\\J\xC3\xBCrgen \xC3\x91"
        "and\xC3\xBA\\AppData",
        "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xED\x99\x94\xED\x88\xAC",  // CJK, Hangul
        "\xF0\x9F\x83\x8F",  // a card outside the basic plane: a surrogate pair
    };
    for (const std::string& text : texts) {
        const std::wstring wide = Utf8ToWide(text);
        EXPECT_FALSE(wide.empty()) << text;
        EXPECT_EQ(WideToUtf8(wide), text);
    }
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x83\x8F").size(), 2u);
    // Bytes that are not UTF-8 give nothing rather than a wrong path.
    EXPECT_TRUE(Utf8ToWide("C:\\\xC3(").empty());
    EXPECT_TRUE(Utf8ToWide("\xFF\xFE").empty());
}

TEST(WindowsDataFolder, FoldersInAnyScriptAreMadeAndAFileInTheWayIsNoFolder) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "tindara-folders";
    std::filesystem::remove_all(base);
    const std::string top = base.string();
    const std::string folder =
        top + "\\\xC3\x89lodie \xE6\x97\xA5\xE6\x9C\xAC\\AppData/Roaming\\Tindara";
    EXPECT_TRUE(MakeDirectories(folder.c_str()));
    EXPECT_TRUE(MakeDirectories(folder.c_str())) << "a folder that is there is fine";
    const std::vector<std::string> names = FolderNames(top);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "\xC3\x89lodie \xE6\x97\xA5\xE6\x9C\xAC");

    std::ofstream(top + "\\file") << "x";
    errno = 0;
    EXPECT_FALSE(MakeDirectories((top + "\\file").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(MakeDirectories((top + "\\file\\below").c_str()));
    std::filesystem::remove_all(base);
}

TEST(WindowsDataFolder, TheDefaultIsTindaraInTheRoamingApplicationData) {
    std::string note;
    const std::string folder = DefaultDataFolder(&note);
    const std::string appData = RoamingAppData();
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(folder, appData + "\\Tindara") << note;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(folder)));
}

std::string TextOf(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowsSettings, KeptInAFolderOfAnyScriptAndReadBack) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "tindara-settings";
    std::filesystem::remove_all(base);
    const std::string folder = base.string() + "\\J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC";
    ASSERT_TRUE(MakeDirectories(folder.c_str()));
    // The game started plain, then the sound went off and the window grew.
    const StartSettings first = BeginSettings(folder.c_str(), false, false, 0);
    EXPECT_FALSE(first.mute);
    NoteWindowScale(3);
    NoteWindowPlace(40, 60);
    StoreSettings(true, false);
    EndSettings();
    const std::string text = TextOf(folder + "\\settings.ini");
    for (const char* line : {"mute=1\n", "scale=3\n", "window_x=40\n", "window_y=60\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    }
    EXPECT_EQ(text.find('\r'), std::string::npos) << "the same bytes as on Linux";
    // The next run starts from them.
    const StartSettings second = BeginSettings(folder.c_str(), false, false, 0);
    EXPECT_TRUE(second.mute);
    EXPECT_EQ(second.scale, 3);
    ASSERT_TRUE(second.place.has_value());
    EXPECT_EQ(*second.place, (WindowPlace{40, 60}));
    EndSettings();
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"settings.ini"});
    std::filesystem::remove_all(base);
}

TEST(WindowsRecord, OnlyARegularFileTakesTheRecord) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "tindara-record";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "folder");
    const std::string top = base.string();
    std::ofstream(top + "\\old.script", std::ios::binary)
        << "an older record, longer than the new one\n";
    std::ofstream(top + "\\target", std::ios::binary) << "keep\n";
    // Wine makes the link but shows it as the file it points at (no reparse
    // point): there only the file it points at is checked.
    const bool linked = MakeSymbolicLink(top + "\\link", top + "\\target");
    const bool seenAsLink = linked && IsSymbolicLink(top + "\\link");
    struct Case {
        std::string path;
        bool opened;
        const char* why;  // when not opened
    };
    std::vector<Case> cases = {
        {top + "\\new.script", true, ""},
        {top + "\\old.script", true, ""},
        {top + "\\folder", false, "not a regular file"},
        {"NUL", false, "not a regular file"},
    };
    if (seenAsLink) {
        cases.push_back({top + "\\link", false, "a symbolic link"});
    } else if (linked) {
        std::string why;
        OpenInputRecord((top + "\\link").c_str(), &why);
        CloseInputRecord();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_EQ(OpenInputRecord(c.path.c_str(), &why), c.opened) << why;
        if (c.opened) {
            RecordStartTick(7);
            CloseInputRecord();
            EXPECT_FALSE(InputRecordFailed());
            EXPECT_EQ(TextOf(c.path), "# recorded by tindara: frame event x y\ntick 7\n");
        } else {
            EXPECT_EQ(why, c.why);
        }
    }
    EXPECT_EQ(TextOf(top + "\\target"), "keep\n") << "written through the link";
    std::filesystem::remove_all(base);
}

}  // namespace
