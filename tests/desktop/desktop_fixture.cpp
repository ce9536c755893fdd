/*
 * Drives the desktop shell without a real display, sound device or clock. Input is pushed into
 * SDL's own event queue and takes effect only when a pump drains the messages, so a test pushes
 * first and pumps after. Time is a counter that the loop reads through a replaced clock and that
 * moves only when a test advances it. Each test gets its own runtime and data folders, removed at
 * the end.
 */
#include "tests/desktop/desktop_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "rules/state.h"
#include "shell/desktop/about_box.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/soft_key_bar.h"
#include "shell/desktop/sound_mute.h"
#include "shell/game.h"
#include "tests/desktop/recording_audio.h"

namespace {

uint32_t fixtureNow = 1000;
// The left button as the pushed events leave it, for the motion events' state.
bool leftHeld = false;

uint32_t FixtureClock() { return fixtureNow; }

// Aims at the middle of the scaled block, so dividing by the scale gives the screen coordinate
// back: at a scale of 2, 52 becomes 105, and 105 / 2 is 52.
int WindowCoordinate(int screen) { return screen * DesktopTest::kScale + DesktopTest::kScale / 2; }

}  // namespace

uint32_t FixtureClockNow() { return fixtureNow; }
void FixtureClockAdvance(uint32_t ms) { fixtureNow += ms; }

std::string MakeTemporaryFolder(const char* tag) {
    std::string pattern = std::string("/tmp/tindara-desktop-") + tag + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer. A failure comes
    // back as an empty string, which SetUp asserts on and RemoveFolder skips.
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void RemoveFolder(const std::string& path) {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

void DesktopTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    runtimeDirectory = MakeTemporaryFolder("run");
    dataDirectory = MakeTemporaryFolder("data");
    ASSERT_FALSE(runtimeDirectory.empty());
    ASSERT_FALSE(dataDirectory.empty());
    setenv("XDG_RUNTIME_DIR", runtimeDirectory.c_str(), 1);
    // The clock, the hooks and the game state are global and outlive a test, so each is put back
    // here.
    fixtureNow = 1000;
    leftHeld = false;
    SetLoopClock(FixtureClock);
    ResetWindowSystem();
    RecordingAudioReset();
    SetPixelsRefusedForTest(false);
    SetSoftKeyBarRefusedForTest(false);
    SetDialogLoopHookForTest(nullptr);
    SetSoundMuted(false);
    game = GameState{};
    options = LaunchOptions{};
    options.scale = kScale;
    options.dataDirectory = dataDirectory;
}

void DesktopTest::TearDown() {
    // Skipped when the test has already called Finish or the window was never created. It must
    // come before the folders go, since ending the game saves the best score.
    if (started && !finished) {
        Finish();
    }
    SetLoopClock(nullptr);
    SDL_Quit();
    RemoveFolder(runtimeDirectory);
    RemoveFolder(dataDirectory);
}

void DesktopTest::Start() {
    ASSERT_EQ(CreateMainWindow(options, 1), 1);
    started = true;
    Pump();
}

bool DesktopTest::Pump() {
    Message message{};
    // Once quit is set, later calls return true at once and leave the remaining messages unread.
    while (!quit && PeekMessage(&message)) {
        if (message.kind == MSG_QUIT) {
            quit = true;
            quitCode = static_cast<int>(message.wParam);
            break;
        }
        // A key taken as an accelerator is not dispatched to the window as well.
        if (!TranslateAccelerator(mainWindow, message)) {
            DispatchMessage(message);
        }
    }
    return quit;
}

bool DesktopTest::Advance(uint32_t ms) {
    fixtureNow += ms;
    return Pump();
}

void DesktopTest::RunFrames(int n) {
    // Pumps after every single period, so the loop never sees the clock jump several frames at
    // once.
    for (int i = 0; i < n; ++i) {
        Advance(FRAME_PERIOD_MS);
    }
}

void DesktopTest::Finish() {
    finished = true;
    GameShutdown();
    CloseDesktop();
}

void DesktopTest::PushMouseButton(bool down, int screenX, int screenY) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = WindowCoordinate(screenX);
    event.button.y = WindowCoordinate(screenY);
    // Changes on the push, not on the pump, so a move queued right behind a press already carries
    // the held button.
    leftHeld = down;
    SDL_PushEvent(&event);
}

void DesktopTest::PushMouseMove(int screenX, int screenY) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = WindowCoordinate(screenX);
    event.motion.y = WindowCoordinate(screenY);
    event.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&event);
}

void DesktopTest::Click(int screenX, int screenY) {
    PushMouseButton(true, screenX, screenY);
    PushMouseButton(false, screenX, screenY);
}

void DesktopTest::PushKey(SDL_Keycode key, uint16_t mod, bool repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    // The key at its place on a US layout, SDL's own keymap under the dummy driver.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void DesktopTest::PushWindowEvent(uint8_t windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

void DesktopTest::PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void DesktopTest::ClickSoftKey(int index) {
    const ScreenRect key = SoftKeyRect(index);
    Click(key.x + key.width / 2, key.y + key.height / 2);
}
