// A started desktop host under SDL's dummy video driver, with a clock for the
// message loop that only the test moves, a private runtime folder (for the
// single-instance lock) and a private data folder.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>

#include "shell/desktop/launch_options.h"
#include "shell/desktop/window.h"

// A fresh folder under /tmp, removed with everything in it at the end of the test.
std::string MakeTemporaryFolder(const char* tag);
void RemoveFolder(const std::string& path);

class DesktopTest : public ::testing::Test {
public:
    static constexpr int kScale = 2;

protected:
    void SetUp() override;
    void TearDown() override;

    // CreateMainWindow as WinMain calls it; options as set up by the test.
    void Start();
    // Everything that is waiting, delivered as WinMain's loop does, without
    // waiting for more. Returns true once the quit message has come.
    bool Pump();
    // Moves the loop's clock on and delivers what falls due.
    bool Advance(uint32_t ms);
    // Runs n frames of the timer, one period at a time.
    void RunFrames(int n);
    // The end of WinMain after its loop.
    void Finish();

    // Input as SDL delivers it, at a screen pixel (the window is kScale times
    // the screen, so each screen pixel is a block of window pixels).
    void PushMouseButton(bool down, int screenX, int screenY);
    void PushMouseMove(int screenX, int screenY);
    void Click(int screenX, int screenY);
    void PushKey(SDL_Keycode key, uint16_t mod = KMOD_NONE, bool repeat = false);
    void PushWindowEvent(uint8_t event);
    void PushQuit();
    // Presses and lets go of soft key `index` (0 New, 1 About, 2 Exit).
    void ClickSoftKey(int index);

    std::string BestScorePath() const { return dataDirectory + "/tindara.dat"; }

    LaunchOptions options;
    std::string runtimeDirectory;
    std::string dataDirectory;
    bool started = false;
    bool finished = false;
    bool quit = false;
    int quitCode = -1;
};

// The loop's clock of the fixture.
uint32_t FixtureClockNow();
void FixtureClockAdvance(uint32_t ms);
