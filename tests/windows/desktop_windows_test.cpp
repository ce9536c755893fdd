// The Windows desktop program's own parts: the single-instance mutex and the
// message to the first window, the UTF-8 and UTF-16 conversions of the
// command line, and the data folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/desktop/desktop_host.h"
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

TEST_F(SingleInstanceWindows, ASecondStartPostsTheRaiseMessageToTheFirstWindow) {
    const uintptr_t window = MakeWindow(WINDOWS_CLASS_NAME, WINDOWS_TITLE);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(SendRaiseRequest(InstanceDirectory()));
    EXPECT_TRUE(WindowReceives(RaiseMessageId(), 2000));
    DestroyMadeWindow(window);
    // No window to raise (the first copy is still starting, or hung before
    // its window): the second start gives up after about a second.
    EXPECT_FALSE(SendRaiseRequest(InstanceDirectory()));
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

}  // namespace
