// settings.ini: what its text means, how it is written back, and what a run
// of the program takes from it, leaves in it and changes in it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "shell/desktop/display.h"
#include "shell/desktop/settings.h"
#include "shell/desktop/sound_mute.h"
#include "sound/fsound_output.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/param_name.h"

namespace {

// Flattens the settings to one line, so a failed comparison shows each field. An unset field
// prints as "-", which keeps it apart from false or 0: mute on, full screen off, scale 3 at 10,-20
// gives "mute 1, fullscreen 0, scale 3, place 10 -20".
std::string Describe(const Settings& s) {
    std::ostringstream out;
    out << "mute " << (s.mute ? std::to_string(*s.mute) : "-") << ", fullscreen "
        << (s.fullscreen ? std::to_string(*s.fullscreen) : "-") << ", scale "
        << (s.scale ? std::to_string(*s.scale) : "-") << ", place "
        << (s.place ? std::to_string(s.place->x) + " " + std::to_string(s.place->y) : "-");
    return out.str();
}

// One text and what it must parse to. `bad` is the exact complaint expected, its items joined by
// ", ", and empty when nothing is to be named.
struct ParseCase {
    const char* name;
    const char* text;
    Settings expected;
    const char* bad;
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName builds the test's
// name from it. The row names hold spaces and commas, which a test name may not, hence ParamName.
void PrintTo(const ParseCase& row, std::ostream* os) { *os << ParamName(row.name); }

class SettingsText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsText, MeansWhatItSaysAndNamesWhatItDoesNot) {
    // Filled beforehand, so a parse that leaves the string untouched fails the rows that expect
    // "".
    std::string bad = "left over";
    const Settings settings = ParseSettings(GetParam().text, &bad);
    EXPECT_EQ(Describe(settings), Describe(GetParam().expected));
    EXPECT_EQ(bad, GetParam().bad);
}

// The scale rows mark the edges: 16 is taken, 0 and 17 are not. A place needs both halves, so once
// window_x=1e3 is refused, the sound window_y=4 is named too and the place stays unset.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsText,
    ::testing::Values(
        ParseCase{"an empty file", "", Settings{}, ""},
        ParseCase{"every key", "mute=1\nfullscreen=0\nscale=3\nwindow_x=10\nwindow_y=-20\n",
                  Settings{true, false, 3, WindowPlace{10, -20}}, ""},
        ParseCase{"spaces, tabs and CRLF around keys and values", "  mute = yes \r\nscale=\t2\r\nfullscreen= on",
                  Settings{true, true, 2, {}}, ""},
        ParseCase{"comments, unknown keys and lines without a key pass",
                  "# mine\n; also mine\ncolour=blue\nvolume = 7\nmute\n\nmute=off\n", Settings{false, {}, {}, {}}, ""},
        ParseCase{"bad values are each named and passed over",
                  "mute=maybe\nscale=0\nscale=17\nscale=2x\nfullscreen=\nwindow_x=1e3\nwindow_y=4\n", Settings{},
                  "mute=maybe, scale=0, scale=17, scale=2x, fullscreen=, window_x=1e3, window_y=4 without the other"},
        ParseCase{"a bad value after a good one keeps the good one", "scale=2\nscale=abc\n",
                  Settings{{}, {}, 2, {}}, "scale=abc"},
        ParseCase{"the last good value wins", "scale=abc\nscale=4\nscale=16\n", Settings{{}, {}, 16, {}}, "scale=abc"},
        ParseCase{"a place far off any screen is not a place", "window_x=5000000\nwindow_y=0\n", Settings{},
                  "window_x=5000000, window_y=0 without the other"}),
    ::testing::PrintToStringParamName());

TEST(SettingsFile, WritesWhatItReadsBackAndKeepsTheLinesItDoesNotKnow) {
    // Each field is set, with one flag false and one coordinate negative, so the round trip would
    // show a false written as unset or a lost sign.
    const Settings all{true, false, 5, WindowPlace{-30, 700}};
    std::string bad;
    EXPECT_EQ(Describe(ParseSettings(FormatSettings(all, ""), &bad)), Describe(all));
    EXPECT_EQ(bad, "");
    EXPECT_EQ(Describe(ParseSettings(FormatSettings(Settings{}, ""), &bad)), Describe(Settings{}));

    // Known keys keep their places (a second copy goes), other lines stay,
    // an empty setting drops its line, new ones come at the end.
    const std::string previous = "# mine\ncolour=blue\n scale = 2\nmute=1\nscale=5\nwindow_x=1\nwindow_y=2\n";
    // Traced: " scale = 2" becomes scale=3 where it stood and loses its spaces, mute=1 becomes
    // mute=0, the second scale goes, both window lines go because the place is unset, and
    // fullscreen=1 is added last.
    EXPECT_EQ(FormatSettings(Settings{false, true, 3, {}}, previous),
              "# mine\ncolour=blue\nscale=3\nmute=0\nfullscreen=1\n");
}

// --- runs of the program ------------------------------------------------------------

class SettingsRun : public DesktopTest {
protected:
    std::string SettingsPath() const { return dataDirectory + "/settings.ini"; }
    // Replaces whatever the file held. The temporary stream closes at the end of the statement, so
    // the text is on disk before a following Start.
    void WriteSettings(const std::string& text) { std::ofstream(SettingsPath()) << text; }
    // A missing file reads as empty text, the same as an empty one.
    std::string ReadSettings() const {
        std::ifstream in(SettingsPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Drops the parser's complaints, so a missing file or a refused value shows up here as unset.
    Settings Stored() const {
        std::string bad;
        return ParseSettings(ReadSettings(), &bad);
    }
    // Ends the run and clears the fixture's flags before the next Start. The options are left
    // alone, so the new run gets the same command line.
    void Restart() {
        Finish();
        started = false;
        finished = false;
        Start();
    }
    int WindowWidth() const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(DisplayWindow(), &width, &height);
        return width;
    }
    bool NoTemporaryLeft() const { return !std::filesystem::exists(dataDirectory + "/settings.ini.tmp"); }
};

TEST_F(SettingsRun, MuteFullScreenScaleAndPlaceComeBackNextTime) {
    // Zero means the command line asks for no scale, which leaves it to the file or, failing that,
    // to DefaultScale().
    options.scale = 0;  // as the player starts it
    Start();
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "a file before anything changed";
    PushKey(SDLK_m);
    Pump();
    // Read while the program still runs, so a save made only at the end would fail here.
    EXPECT_EQ(Stored().mute, std::optional<bool>(true)) << "M is kept at once";
    // Resized by the player to a little more than the picture's own size
    // (the dummy display takes no more than twice), and moved.
    SDL_SetWindowSize(DisplayWindow(), SCREEN_WIDTH + 7, WINDOW_CLIENT_HEIGHT + 200);
    SDL_SetWindowPosition(DisplayWindow(), 150, 60);
    Pump();
    Restart();
    // A width of SCREEN_WIDTH + 7 is kept as the whole scale 1. Full screen was not touched, so it
    // stays unset rather than false.
    EXPECT_EQ(Describe(Stored()), Describe(Settings{true, {}, 1, WindowPlace{150, 60}}));
    EXPECT_TRUE(NoTemporaryLeft());
    EXPECT_TRUE(SoundOutputMuted());
    EXPECT_EQ(WindowWidth(), SCREEN_WIDTH) << "not at the scale kept";
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(DisplayWindow(), &x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 60);

    // Full screen is kept; the window's own size and place stay as they were.
    PushKey(SDLK_F11);
    Pump();
    Restart();
    EXPECT_TRUE(DisplayFullscreen());
    EXPECT_EQ(Describe(Stored()), Describe(Settings{true, true, 1, WindowPlace{150, 60}}));
    PushKey(SDLK_m);
    Pump();
    Finish();
    EXPECT_EQ(Describe(Stored()), Describe(Settings{false, true, 1, WindowPlace{150, 60}}));
}

TEST_F(SettingsRun, TheCommandLineWinsForTheRunAndIsNotKeptUnlessTheGameChangesIt) {
    const std::string text = "# my settings\nmute=0\nscale=1\nfullscreen=0\nwindow_x=40\nwindow_y=30\n";
    WriteSettings(text);
    options.mute = true;
    options.scale = 2;
    Start();
    EXPECT_TRUE(SoundOutputMuted());
    EXPECT_EQ(WindowWidth(), 2 * SCREEN_WIDTH);
    Finish();
    // Compares the raw text instead of Stored(), so the comment line and the order of the keys are
    // covered too.
    EXPECT_EQ(ReadSettings(), text) << "the command line's values were kept";

    // The mute and scale options from the first run still stand, so this run starts muted as well.
    options.fullscreen = true;
    started = finished = false;
    Start();
    EXPECT_TRUE(DisplayFullscreen());
    PushKey(SDLK_m);  // sound on: what the file says anyway
    Pump();
    EXPECT_EQ(ReadSettings(), text);
    PushKey(SDLK_m);  // and off again, by the player this time
    Pump();
    Finish();
    // Only the mute line changes. It now equals the command line's value, but is kept because the
    // player chose it; scale and fullscreen keep the file's values although the run used others.
    EXPECT_EQ(ReadSettings(), "# my settings\nmute=1\nscale=1\nfullscreen=0\nwindow_x=40\nwindow_y=30\n");
}

TEST_F(SettingsRun, BadValuesAreSaidOnceAndTheRestIsTaken) {
    WriteSettings("mute=1\nscale=huge\nbrightness=9\n");
    options.scale = 0;
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    // The line break in the searched text shows that scale=huge ends the list.
    EXPECT_NE(said.find("settings.ini: not understood, so passed over: scale=huge\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("brightness"), std::string::npos) << "an unknown key was named";
    EXPECT_TRUE(SoundOutputMuted());
    EXPECT_EQ(WindowWidth(), DefaultScale() * SCREEN_WIDTH);
    PushKey(SDLK_m);
    Pump();
    Finish();
    // The unknown key stays, the bad value goes, the window's place comes.
    EXPECT_EQ(ReadSettings().rfind("mute=0\nbrightness=9\nwindow_x=", 0), 0u) << ReadSettings();
}

TEST_F(SettingsRun, APlaceOnNoDisplayLeavesTheWindowCentred) {
    WriteSettings("window_x=90000\nwindow_y=-90000\n");
    Start();
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(DisplayWindow(), &x, &y);
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(x, bounds.x + (bounds.w - WindowWidth()) / 2);
}

TEST_F(SettingsRun, AFileThatCannotBeReadIsSaidAndNeverWrittenOver) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        // Clears the folder left by the first round, since mkfifo fails on a name that exists.
        std::filesystem::remove_all(SettingsPath());
        ASSERT_EQ(fifo ? mkfifo(SettingsPath().c_str(), 0600) : mkdir(SettingsPath().c_str(), 0700), 0);
        testing::internal::CaptureStderr();
        Start();  // a FIFO is not waited on
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot read " + SettingsPath()), std::string::npos) << said;
        // Gives the program something to save, so that an untouched name afterwards means the save
        // was held back.
        PushKey(SDLK_m);
        Pump();
        Finish();
        started = finished = false;
        struct stat info {};
        ASSERT_EQ(lstat(SettingsPath().c_str(), &info), 0);
        // A rename would quietly put a plain file in a FIFO's place, so the kind of the entry is
        // checked, not just its presence.
        EXPECT_TRUE(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode)) << "replaced";
        EXPECT_TRUE(NoTemporaryLeft());
    }
}

TEST_F(SettingsRun, AFolderThatTakesNoFileIsSaidOnceAndThePlayGoesOn) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    WriteSettings("mute=0\n");
    Start();
    // Without write permission no new file can be made in the folder, though settings.ini itself
    // stays writable. Done after Start, so that the start is an ordinary one.
    chmod(dataDirectory.c_str(), 0500);
    testing::internal::CaptureStderr();
    // Three presses take mute from 0 to 1, 0 and 1: more than one change the file lacks, yet one
    // message is expected, and the run ends muted.
    PushKey(SDLK_m);
    PushKey(SDLK_m);
    PushKey(SDLK_m);
    Pump();
    const std::string said = testing::internal::GetCapturedStderr();
    // Restored before the checks, so the folder can be cleaned up whatever they find.
    chmod(dataDirectory.c_str(), 0700);
    EXPECT_NE(said.find("cannot save the settings"), std::string::npos);
    // The first and last match being at the same position means the message appears once.
    EXPECT_EQ(said.find("cannot save the settings"), said.rfind("cannot save the settings")) << said;
    EXPECT_TRUE(SoundOutputMuted());
    EXPECT_EQ(ReadSettings(), "mute=0\n");
}

}  // namespace
