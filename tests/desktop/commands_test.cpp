// The commands: New from every state, the three ways to end and the best
// score they save, a start that fails, the about box, and the input record.
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/numbers.h"
#include "rules/state.h"
#include "shell/desktop/about_box.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/display.h"
#include "shell/desktop/input.h"
#include "shell/desktop/input_record.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/single_instance.h"
#include "shell/desktop/soft_key_bar.h"
#include "shell/game.h"
#include "shell/highscore.h"
#include "shell/host.h"
#include "sound/fsound_output.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/recording_audio.h"
#include "tests/param_name.h"

namespace {

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they index the result.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts the lowest byte first: E1 10 00 00 gives 0x10E1, which is 4321. Each byte is widened to 32
// unsigned bits before its shift, so a high top byte can't run into a sign bit. The caller must
// make sure that at + 3 lies within the vector.
uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Counts the times a file of the folder is finished being written: closed
// after writing, or renamed into place.
class WriteWatch {
public:
    // Only events after this point are seen, so the watch must be built before the code under test
    // can write. IN_NONBLOCK lets Count() drain the queue and return instead of waiting for a
    // write that may never come.
    explicit WriteWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) {
            inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        }
    }
    ~WriteWatch() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool Ready() const { return fd_ >= 0; }
    // Drains the events queued since the last call and returns the total since construction, so 0
    // followed by 1 means one write in between. Events under another name are dropped as they are
    // read, and the total is shared: ask one watch for one name only.
    int Count(const char* name) {
        // The kernel writes inotify_event records straight into this buffer; without the alignment
        // the cast below would not be valid.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            // An empty queue makes the nonblocking read return -1, which is the normal way out of
            // the loop.
            if (n <= 0) {
                break;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event about the folder itself has len 0 and carries no name, so len is tested
                // before strcmp. A file written under a temporary name and then renamed counts
                // once, by its move, because the temporary name doesn't match.
                if (event->len > 0 && std::strcmp(event->name, name) == 0 &&
                    (event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0) {
                    ++count_;
                }
                // Records vary in length, and len includes the zeros that pad the name.
                // "tindara.dat" takes 12 bytes with its terminator, padded to 16, so the step is
                // 16 + 16 = 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

private:
    int fd_ = -1;
    int count_ = 0;
};

class Commands : public DesktopTest {};

// Runs `body` in a child that must end within `seconds`: its exit code, or -1
// when it did not end by itself (a hang fails instead of stalling the test).
int InChild(const std::function<int()>& body, unsigned seconds = 10) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- New ---------------------------------------------------------------------

struct NewCase {
    const char* name;
    std::function<void()> setUp;  // runs on a game in play
};

class NewCommand : public DesktopTest, public ::testing::WithParamInterface<NewCase> {};

// The first click starts a game and three frames run; then the case overwrites parts of the global
// state, and the second click has to undo whatever it left. Without a full reset, values such as
// stage 4 or score 1234 would survive into the checks.
TEST_P(NewCommand, StartsStageOneWithScoreZero) {
    Start();
    ClickSoftKey(0);
    Pump();
    RunFrames(3);
    GetParam().setUp();
    ClickSoftKey(0);
    Pump();
    EXPECT_EQ(game.stage, 1);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.remain, STAGE_QUOTA);
    EXPECT_EQ(game.timeLeft, TIME_FULL);
    // Only these four bits must be clear; the other flags may hold anything.
    EXPECT_EQ(game.flags & (PF_TITLE | PF_STAGE_CLEAR | PF_TIME_UP | PF_SELECTED), 0u);
    for (Card card : game.board) {
        EXPECT_NE(card, CARD_EMPTY);
    }
}

// The row as CTest and a failing test name it.
void PrintTo(const NewCase& row, std::ostream* os) {
    *os << std::string(row.name);
}

INSTANTIATE_TEST_SUITE_P(
    FromEveryState, NewCommand,
    ::testing::Values(NewCase{"OnTheTitle", [] { game.flags = PF_TITLE; }},
                      NewCase{"DuringPlay",
                              [] {
                                  game.stage = 4;
                                  game.score = 1234;
                                  game.remain = 17;
                                  game.timeLeft = 40;
                                  game.flags |= PF_SELECTED;
                                  game.selCol = 2;
                                  game.selRow = 3;
                              }},
                      NewCase{"DuringAStageClear",
                              [] {
                                  game.stage = 2;
                                  game.score = 900;
                                  game.remain = 0;
                                  game.flags |= PF_STAGE_CLEAR;
                                  game.stageEndTicks = 120;
                              }},
                      NewCase{"DuringGameOver",
                              [] {
                                  game.score = 300;
                                  game.timeLeft = 0;
                                  game.flags |= PF_TIME_UP;
                                  game.gameOverTicks = 200;
                              }}),
    testing::PrintToStringParamName());

TEST_F(Commands, F2IsNew) {
    Start();
    PushKey(SDLK_F2);
    Pump();
    EXPECT_EQ(game.flags & PF_TITLE, 0u);
}

// Press and release are pumped separately so that the pressed look can be checked in between. The
// title flag shows whether New ran: it would have cleared it.
TEST_F(Commands, ASoftKeyShowsItsPressAndActsOnlyWhenLetGoOnIt) {
    Start();
    const ScreenRect key = SoftKeyRect(0);
    const int x = key.x + key.width / 2;
    const int y = key.y + key.height / 2;
    // A copy, because the output is read again after the press and must be compared with how it
    // looked before.
    const std::vector<uint16_t> idle(DisplayOutput(), DisplayOutput() + SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT);
    PushMouseButton(true, x, y);
    Pump();
    EXPECT_EQ(PressedSoftKey(), 0);
    EXPECT_NE(DisplayOutput()[(key.y + 4) * SCREEN_WIDTH + key.x + 4], idle[(key.y + 4) * SCREEN_WIDTH + key.x + 4])
        << "no press feedback";
    // Slid off and let go elsewhere: nothing happens.
    PushMouseMove(x, 100);
    PushMouseButton(false, x, 100);
    Pump();
    EXPECT_EQ(PressedSoftKey(), -1);
    EXPECT_NE(game.flags & PF_TITLE, 0u);
}

// --- ending --------------------------------------------------------------------

struct EndCase {
    const char* name;
    // Takes the base fixture because Ending is declared only further down. The cases cast back to
    // Ending, which holds because the test passes its own *this.
    std::function<void(DesktopTest&)> end;
    bool windowDestroyed;  // by the close path; Exit leaves it
};

// The lambdas in the table of cases are not members of the fixture, so the input helpers they call
// are made public here.
class Ending : public DesktopTest, public ::testing::WithParamInterface<EndCase> {
public:
    using DesktopTest::ClickSoftKey;
    using DesktopTest::PushKey;
    using DesktopTest::PushQuit;
    using DesktopTest::PushWindowEvent;
};

// The watch is asked twice: the total must still be 0 when the loop has ended and exactly 1 after
// Finish(). That catches both a save made too early and a second save on the way out.
TEST_P(Ending, EndsTheLoopAndSavesTheBestScoreOnce) {
    WriteWatch watch(dataDirectory);
    ASSERT_TRUE(watch.Ready());
    Start();
    ClickSoftKey(0);
    Pump();
    // Set after New and before the ending, so the bytes found in the file can only come from the
    // value held at the end.
    game.highScore = 4321;
    GetParam().end(*this);
    EXPECT_TRUE(Pump()) << "no quit";
    EXPECT_EQ(quitCode, 0);
    EXPECT_EQ(IsWindowAlive(mainWindow), !GetParam().windowDestroyed);
    EXPECT_EQ(watch.Count("tindara.dat"), 0) << "saved before the loop ended";
    Finish();

    const std::vector<uint8_t> bytes = ReadFile(BestScorePath());
    // Must stop the test on a wrong size, as the reads below go up to byte 7.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(LittleEndian(bytes, 0), 4321u);
    // The second word is the base minus the score, so the two words of a valid file add up to
    // SCORE_CHECK_BASE.
    EXPECT_EQ(LittleEndian(bytes, 4), SCORE_CHECK_BASE - 4321u);
    EXPECT_EQ(watch.Count("tindara.dat"), 1);
}

// The row as CTest and a failing test name it.
void PrintTo(const EndCase& row, std::ostream* os) {
    *os << std::string(row.name);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWays, Ending,
    ::testing::Values(
        EndCase{"CtrlQ", [](DesktopTest& t) { static_cast<Ending&>(t).PushKey(SDLK_q, KMOD_LCTRL); }, true},
        EndCase{"CloseButton",
                [](DesktopTest& t) { static_cast<Ending&>(t).PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }, true},
        EndCase{"QuitSignal", [](DesktopTest& t) { static_cast<Ending&>(t).PushQuit(); }, true},
        EndCase{"Exit", [](DesktopTest& t) { static_cast<Ending&>(t).ClickSoftKey(2); }, false}),
    testing::PrintToStringParamName());

// A close that comes behind more input than the queue holds (the program was
// stopped while keys piled up, then told to end) still ends the program.
struct BurstCase {
    const char* name;
    std::function<void(DesktopTest&)> close;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class CloseBehindABurst : public DesktopTest, public ::testing::WithParamInterface<BurstCase> {
public:
    using DesktopTest::PushKey;
    using DesktopTest::PushQuit;
    using DesktopTest::PushWindowEvent;
};

TEST_P(CloseBehindABurst, IsNeverDropped) {
    Start();
    ClickSoftKey(0);
    Pump();
    game.highScore = 4321;
    // A press held on the board, and the keys of a stopped program's queue,
    // more than the queue takes.
    PushMouseButton(true, 52, 70);
    Pump();
    ASSERT_EQ(game.penDown, 1);
    for (int i = 0; i < 600; ++i) {
        PostMessage(mainWindow, MSG_KEY_DOWN, SDL_SCANCODE_X, 0);
    }
    GetParam().close(*this);
    EXPECT_TRUE(Pump()) << "the close was lost";
    Finish();
    const std::vector<uint8_t> bytes = ReadFile(BestScorePath());
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(LittleEndian(bytes, 0), 4321u);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseBehindABurst,
    ::testing::Values(
        BurstCase{
            "CtrlQ",
            [](DesktopTest& t) { static_cast<CloseBehindABurst&>(t).PushKey(SDLK_q, KMOD_LCTRL); }},
        BurstCase{"CloseButton",
                  [](DesktopTest& t) {
                      static_cast<CloseBehindABurst&>(t).PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
                  }},
        BurstCase{"TermOrIntSignal",
                  [](DesktopTest& t) { static_cast<CloseBehindABurst&>(t).PushQuit(); }},
        BurstCase{"HangUpSignal",
                  [](DesktopTest&) {
                      InstallHangUpHandler();
                      raise(SIGHUP);
                  }}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST_F(Commands, ACloseAfterACloseIsOneClose) {
    // Closes merge: the queue does not fill up with them, and other input
    // still finds room after a storm of them.
    Start();
    for (int i = 0; i < 1000; ++i) {
        PostMessage(mainWindow, MSG_COMMAND, IDOK, 0);
    }
    EXPECT_TRUE(PostMessage(mainWindow, MSG_KEY_DOWN, SDL_SCANCODE_X, 0));
    EXPECT_TRUE(Pump());
}

// The active flag is set by hand, since otherwise its being false afterwards would prove nothing.
// The command is dispatched directly, so its effects are checked before any Pump(); the last line
// then finds the quit it left behind.
TEST_F(Commands, CloseDeactivatesTheWindowFirst) {
    Start();
    activateInfo.active = true;
    DispatchMessage(Message{mainWindow, MSG_COMMAND, IDOK, 0});
    EXPECT_FALSE(activateInfo.active);
    EXPECT_FALSE(IsWindowAlive(mainWindow));
    EXPECT_FALSE(IsWindowAlive(menuBar)) << "the destroy handler takes the bar with it";
    EXPECT_TRUE(Pump());
}

TEST_F(Commands, TheCloseButtonTakesTheSamePathAsCtrlQ) {
    Start();
    activateInfo.active = true;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Two requests to end are now waiting, and the second must do no harm once the first has
    // destroyed the window.
    PushQuit();  // SDL follows the last window's close with a quit
    EXPECT_TRUE(Pump());
    EXPECT_FALSE(activateInfo.active) << "closed without being deactivated";
    EXPECT_FALSE(IsWindowAlive(mainWindow));
}

TEST_F(Commands, WithoutItsBarTheWindowKeepsTheWholeAreaAndStillWorks) {
    // Has to come before Start(), which is when the bar is made.
    SetSoftKeyBarRefusedForTest(true);
    Start();
    EXPECT_EQ(menuBar, nullptr);
    ASSERT_EQ(mainWindow->rect.height, WINDOW_CLIENT_HEIGHT);
    std::vector<uint16_t> picture(SCREEN_WIDTH * 320, 0x0841);
    // One odd pixel in the window's last row, where the bar would normally lie. A copy that still
    // left room for the bar would never bring it to the display.
    picture[(WINDOW_CLIENT_HEIGHT - 1) * SCREEN_WIDTH + 5] = 0x7BEF;
    HostPresent(mainWindow, picture.data());
    EXPECT_EQ(DisplayOutput()[(WINDOW_CLIENT_HEIGHT - 1) * SCREEN_WIDTH + 5], 0x7BEF) << "the picture stops short";
    PushKey(SDLK_F2);
    Pump();
    EXPECT_EQ(game.flags & PF_TITLE, 0u);
    PushKey(SDLK_q, KMOD_RCTRL);
    EXPECT_TRUE(Pump());
}

// --- sound off and on -------------------------------------------------------------

TEST_F(Commands, MuteStartsSilentAndMSwitchesTheOutput) {
    // Two presses of M follow, so the key is shown to switch both ways and not just to turn the
    // sound on.
    options.mute = true;
    Start();
    EXPECT_TRUE(SoundOutputMuted());
    PushKey(SDLK_m);
    Pump();
    EXPECT_FALSE(SoundOutputMuted());
    PushKey(SDLK_m);
    Pump();
    EXPECT_TRUE(SoundOutputMuted());
}

// --- keys by their place -------------------------------------------------------------

// A key as a French (AZERTY) layout reports it: the place's scancode, the
// layout's own key code.
void PushPlacedKey(SDL_Scancode place, SDL_Keycode label, uint16_t mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = place;
    event.key.keysym.sym = label;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

bool aboutSeen = false;

TEST_F(Commands, KeysGoByTheirPlaceOnEveryLayout) {
    Start();
    // M's place is labelled ',' on AZERTY; the key labelled M (';' on US) does nothing.
    PushPlacedKey(SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE);
    Pump();
    EXPECT_FALSE(SoundOutputMuted()) << "the key labelled M muted";
    PushPlacedKey(SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE);
    Pump();
    EXPECT_TRUE(SoundOutputMuted());
    // Ctrl with the key at A's place (labelled Q) is About, not the close.
    aboutSeen = false;
    SetDialogLoopHookForTest([] {
        if (AboutBoxOpen() && !aboutSeen) {
            aboutSeen = true;
            PushPlacedKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE);
        }
        FixtureClockAdvance(FRAME_PERIOD_MS);
    });
    PushPlacedKey(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(Pump()) << "Ctrl and the key labelled Q closed the game";
    EXPECT_TRUE(aboutSeen) << "no about box";
    // The arrows and Space by place: Space's place taps the highlight.
    ClickSoftKey(0);
    Pump();
    PushPlacedKey(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE);
    PushPlacedKey(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE);
    Pump();
    RunFrames(1);
    EXPECT_EQ(game.selCol, 3);
    // And Ctrl with Q's place (labelled A) closes it.
    PushPlacedKey(SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL);
    EXPECT_TRUE(Pump());
}

// --- a start that fails ---------------------------------------------------------

struct FailureCase {
    const char* name;
    bool refusePixels;
    bool refuseSound;
    const char* text;
};

class FailedStart : public DesktopTest, public ::testing::WithParamInterface<FailureCase> {};

// Both refusals are set before Start() so that it meets them. The test then checks that the window
// survives with its message, that input and frames change nothing, and that Exit still works.
TEST_P(FailedStart, KeepsTheWindowSaysWhyAndWritesNothing) {
    const FailureCase c = GetParam();
    SetPixelsRefusedForTest(c.refusePixels);
    RecordingAudioRefuseInit(c.refuseSound);
    Start();
    ASSERT_FALSE(GameReady());
    ASSERT_NE(StartFailureText(), nullptr);
    EXPECT_STREQ(StartFailureText(), c.text);
    EXPECT_TRUE(IsWindowAlive(mainWindow));
    EXPECT_TRUE(DisplayIsOpen());
    // The message is on screen, in its own colour, under the greeting.
    int failureInk = 0;
    for (int i = 0; i < SCREEN_WIDTH * (WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT); ++i) {
        failureInk += DisplayOutput()[i] == 0xA000 ? 1 : 0;
    }
    EXPECT_GT(failureInk, 20);

    // Taken after the failed start has drawn its message, so any later present counts as a frame
    // that should not have run.
    const int presents = PresentCount();
    const GameState before = game;
    ClickSoftKey(0);  // New does nothing, nor do the keys of keyboard play
    PushKey(SDLK_F2);
    PushKey(SDLK_RIGHT);
    PushKey(SDLK_SPACE);
    Pump();
    RunFrames(5);     // and no frame ever runs
    EXPECT_EQ(PresentCount(), presents);
    // Compares the whole state as bytes, so a change to any field fails without each being named.
    EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0);

    ClickSoftKey(2);
    EXPECT_TRUE(Pump());
    Finish();
    EXPECT_FALSE(std::ifstream(BestScorePath()).good()) << "the best score was never loaded";
    EXPECT_FALSE(PixelsHeld());
}

// The row as CTest and a failing test name it.
void PrintTo(const FailureCase& row, std::ostream* os) {
    *os << std::string(row.name);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedStart,
    ::testing::Values(FailureCase{"NoPicture", true, false, "The picture could not be made."},
                      FailureCase{"NoSound", false, true, "The sound could not be started."}),
    ::testing::PrintToStringParamName());

// --- the about box -------------------------------------------------------------

// What the about box's loop saw, filled in by its hook.
struct AboutWatch {
    DesktopTest* test = nullptr;
    // Counts every call of the hook, with the box open or not, and serves as the limit on waiting.
    int calls = 0;
    int framesWhileOpen = 0;
    // -1 means the box has not been seen open yet; the first call that finds it open stores the
    // present count here.
    int presentsAtOpen = -1;
    bool sawBox = false;
    uint16_t boxPixel = 0;
    ScreenRect ok{};
    ScreenRect box{};
    std::vector<uint16_t> lastPicture;  // the last one composed while the box was open
    // With 0 the box is closed on the first call that finds it open.
    int closeAfterFrames = 5;
    // Emptied once it has run, so the closing input is sent a single time.
    std::function<void()> close;
    std::function<void()> onOpen;
};

// Global because the hook takes no arguments. About::SetUp() resets it for each test; in the
// Ending test a local WriteWatch of the same name hides it.
AboutWatch watch;

// Runs from the box's own loop, while the test is still inside Pump(). The first call with the box
// open records the starting values and runs onOpen; each such call refreshes the frame count and
// picture, and sends the closing input when enough frames have passed.
void AboutHook() {
    ++watch.calls;
    if (!AboutBoxOpen()) {
        return;
    }
    if (watch.presentsAtOpen < 0) {
        watch.presentsAtOpen = PresentCount();
        const ScreenRect box = AboutBoxRect();
        watch.ok = AboutOkRect();
        watch.sawBox = box.width > 0;
        // The body's white, near its bottom-left corner.
        watch.boxPixel = DisplayOutput()[(box.y + box.height - 6) * SCREEN_WIDTH + box.x + 6];
        if (watch.onOpen) {
            watch.onOpen();
        }
    }
    watch.framesWhileOpen = PresentCount() - watch.presentsAtOpen;
    watch.box = AboutBoxRect();
    watch.lastPicture.assign(DisplayOutput(),
                             DisplayOutput() + SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT);
    // Frames that never come must fail the test, not hang it.
    constexpr int kGiveUpAfterCalls = 2000;
    // If the box opened at present 10, the default of 5 closes it at present 15. After too many
    // calls it is closed anyway, and the test's own check on the frames then fails.
    if ((watch.framesWhileOpen >= watch.closeAfterFrames || watch.calls > kGiveUpAfterCalls) && watch.close) {
        watch.close();
        watch.close = nullptr;
    }
    // The loop waits for the next timer: make it due.
    FixtureClockAdvance(FRAME_PERIOD_MS);
}

class About : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Without this reset, presentsAtOpen would keep the last test's value and onOpen would not
        // run again.
        watch = AboutWatch{};
        watch.test = this;
        SetDialogLoopHookForTest(AboutHook);
    }
};

TEST_F(About, PlayGoesOnUnderTheBoxUntilEscapeClosesIt) {
    Start();
    ClickSoftKey(0);
    Pump();
    const int32_t timeBefore = game.timeLeft;
    watch.close = [this] { PushKey(SDLK_ESCAPE); };
    // A press on the board, beside the box, while the box's loop runs.
    watch.onOpen = [this] { PushMouseButton(true, 100, 30); };
    // A single Pump() covers the box's whole life, so close and onOpen must be set before it.
    PushKey(SDLK_a, KMOD_LCTRL);
    Pump();
    EXPECT_TRUE(watch.sawBox);
    EXPECT_EQ(watch.boxPixel, 0xFFFF);
    EXPECT_GE(watch.framesWhileOpen, 5) << "frames stopped under the about box";
    EXPECT_FALSE(AboutBoxOpen());
    EXPECT_EQ(game.penDown, 0) << "a press reached the game past the modal box";
    EXPECT_EQ(game.selCol, NO_SELECTION);
    // Equal is allowed, as a handful of frames need not lower the time.
    EXPECT_LE(game.timeLeft, timeBefore);
    EXPECT_FALSE(quit);
}

TEST_F(About, TheBoxFillsTheGameAreaAndHidesThePlayGoingOnUnderIt) {
    Start();
    ClickSoftKey(0);
    Pump();
    const int presentsBefore = PresentCount();
    watch.closeAfterFrames = 8;
    watch.close = [this] { PushKey(SDLK_ESCAPE); };
    ClickSoftKey(1);
    Pump();
    ASSERT_TRUE(watch.sawBox);
    EXPECT_GT(PresentCount(), presentsBefore + 8) << "the game stopped under the box";
    // Sized to full screen: the whole client area, with the bar left below.
    EXPECT_EQ(watch.box.x, 0);
    EXPECT_EQ(watch.box.y, 0);
    EXPECT_EQ(watch.box.width, SCREEN_WIDTH);
    EXPECT_EQ(watch.box.height, WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT);
    // Every pixel of the client area is the box's, frames of play or not.
    std::vector<uint16_t> alone(SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT, 0);
    DrawAboutBox(UiCanvas{alone.data(), WINDOW_CLIENT_HEIGHT}, watch.box, false);
    // std::equal is given no end for the second range, so the sizes must agree first.
    ASSERT_EQ(watch.lastPicture.size(), alone.size());
    const size_t client = static_cast<size_t>(SCREEN_WIDTH) * watch.box.height;
    EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + static_cast<std::ptrdiff_t>(client),
                           watch.lastPicture.begin()))
        << "something else shows in the about box";
    EXPECT_FALSE(AboutBoxOpen());
}

TEST_F(About, TheOkButtonClosesItAndTheBarOpensIt) {
    Start();
    watch.closeAfterFrames = 1;
    // The button's place is read when this runs, by which time the hook has stored it.
    watch.close = [this] { Click(watch.ok.x + watch.ok.width / 2, watch.ok.y + watch.ok.height / 2); };
    ClickSoftKey(1);
    Pump();
    EXPECT_TRUE(watch.sawBox);
    EXPECT_FALSE(AboutBoxOpen());
    EXPECT_FALSE(quit);
}

TEST_F(About, ClosingTheWindowUnderTheBoxEndsTheProgram) {
    Start();
    watch.closeAfterFrames = 1;
    watch.close = [this] { PushQuit(); };
    ClickSoftKey(1);
    EXPECT_TRUE(Pump());
    EXPECT_FALSE(AboutBoxOpen());
    EXPECT_FALSE(IsWindowAlive(mainWindow));
}

TEST_F(About, WorksWhenTheGameCouldNotStart) {
    SetPixelsRefusedForTest(true);
    Start();
    // No frames run after a failed start, so waiting for even one would last until the hook gives
    // up.
    watch.closeAfterFrames = 0;
    watch.close = [this] { PushKey(SDLK_RETURN); };
    PushKey(SDLK_a, KMOD_LCTRL);
    Pump();
    EXPECT_TRUE(watch.sawBox);
    EXPECT_FALSE(AboutBoxOpen());
    EXPECT_EQ(watch.framesWhileOpen, 0);
}

// --- the input record -------------------------------------------------------------

TEST_F(Commands, RecordsEveryInputWithTheFrameItCameBefore) {
    // Numbers at the start of the lines count frames run so far: three before the drag gives 3,
    // two more before Exit gives 5.
    const std::string record = dataDirectory + "/input.txt";
    options.recordPath = record;
    Start();
    ClickSoftKey(0);
    Pump();
    RunFrames(3);
    PushMouseButton(true, 52, 70);
    PushMouseMove(76, 70);
    PushMouseButton(false, 76, 70);
    Pump();
    RunFrames(2);
    PushMouseMove(10, 10);  // hovering changes nothing and is not written
    ClickSoftKey(2);
    Pump();
    // The record is read back only after Finish(), when the program is done with it.
    Finish();

    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 6u);
    // Only the start of the line is compared, because the value after "tick " is not fixed here.
    EXPECT_EQ(lines[0].rfind("tick ", 0), 0u);
    EXPECT_EQ(lines[1], "0 new");
    EXPECT_EQ(lines[2], "3 down 52 70");
    EXPECT_EQ(lines[3], "3 move 76 70");
    EXPECT_EQ(lines[4], "3 up 76 70");
    EXPECT_EQ(lines[5], "5 exit");
}

// Where a record cannot go: the start ends with exit 2 and says why, before
// any window, and what is under the name stays as it was.
struct RefusedRecord {
    const char* name;
    std::function<std::string(const std::string& folder)> place;  // makes it, returns the path
    const char* said;
};

void PrintTo(const RefusedRecord& c, std::ostream* os) { *os << c.name; }

class RecordRefused : public DesktopTest, public ::testing::WithParamInterface<RefusedRecord> {};

TEST_P(RecordRefused, EndsTheStartWithCode2) {
    options.recordPath = GetParam().place(dataDirectory);
    testing::internal::CaptureStderr();
    const int created = CreateMainWindow(options, 1);
    const std::string said = testing::internal::GetCapturedStderr();
    if (created == 1) {
        started = true;
    }
    EXPECT_EQ(created, 0) << "the game started without its record";
    EXPECT_EQ(StartExitCode(), 2);
    EXPECT_FALSE(DisplayIsOpen());
    EXPECT_NE(said.find("tindara: cannot record to " + options.recordPath + ": " + GetParam().said),
              std::string::npos)
        << said;
    EXPECT_EQ(ClaimSingleInstance(runtimeDirectory), INSTANCE_FIRST) << "the lock was kept";
    ReleaseSingleInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Places, RecordRefused,
    ::testing::Values(
        RefusedRecord{"FullDevice", [](const std::string&) { return std::string("/dev/full"); },
                      "not a regular file"},
        RefusedRecord{"Folder", [](const std::string& folder) { return folder; },
                      "not a regular file"},
        RefusedRecord{"PlantedLink",
                      [](const std::string& folder) {
                          std::ofstream(folder + "/victim") << "keep";
                          const std::string link = folder + "/record.txt";
                          EXPECT_EQ(symlink((folder + "/victim").c_str(), link.c_str()), 0);
                          return link;
                      },
                      "a symbolic link"},
        RefusedRecord{"MissingFolder",
                      [](const std::string& folder) { return folder + "/no/such/record.txt"; },
                      "No such file or directory"}),
    [](const ::testing::TestParamInfo<RefusedRecord>& info) {
        return std::string(info.param.name);
    });

TEST_F(Commands, ARecordToAFifoIsRefusedWithoutWaiting) {
    const std::string fifo = dataDirectory + "/record.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    options.recordPath = fifo;
    testing::internal::CaptureStderr();
    const int code = InChild([this] {
        if (CreateMainWindow(options, 1) == 1) {
            return 0;
        }
        return StartExitCode();
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << "-1: it hung";
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
}

TEST_F(Commands, ARecordThatCannotBeWrittenWholeIsSaidAndFailsTheRun) {
    // Past the file size limit (SIGXFSZ ignored, as the program does), the
    // record's writes fail part way through the run.
    const std::string record = dataDirectory + "/input.txt";
    options.recordPath = record;
    Start();
    ClickSoftKey(0);
    Pump();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Read through a pipe: the file a captured stderr goes to has the limit too.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    const rlimit small{64, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 200; ++i) {
        Click(52, 70);
        Pump();
        RunFrames(1);
    }
    ClickSoftKey(2);
    Pump();
    Finish();
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldHandler);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n = read(ends[0], buffer, sizeof buffer); n > 0;
         n = read(ends[0], buffer, sizeof buffer)) {
        said.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
    EXPECT_TRUE(InputRecordFailed());
    EXPECT_EQ(ExitCodeOfTheRun(0), 3);
    EXPECT_NE(said.find("tindara: the record " + record + " is incomplete"), std::string::npos)
        << said;
}

}  // namespace
