// The main window of the desktop program: start-up, the window procedure that
// turns messages into the game's entry points, the accelerators, and the
// program's run from the first window to the last message.
#pragma once

#include <cstdint>

#include "shell/desktop/launch_options.h"
#include "shell/desktop/window.h"

// Commands of the desktop host beyond the game's own.
inline constexpr uint32_t CMD_MUTE = 40101;

// The state the window keeps about being the active one, handed to the parts
// that care (the bar lets go of a pressed button when the window loses focus).
struct ActivateInfo {
    uint32_t size;
    bool active;
    uint32_t changes;
};

extern HostWindow mainWindow;
extern HostWindow menuBar;
extern ActivateInfo activateInfo;

// The main window's class: its procedure and background.
struct MainClass {
    WindowProc proc;
    uint16_t background;
    const char* className;
};
void RegisterMainClass(const LaunchOptions& instance, const char* className);

// Makes sure there is a display (else says so and returns 0), that this is
// the only copy (else raises the other and returns 0; a copy that does not
// answer is said and run beside), that the data folder is usable, opens the
// SDL window, creates the main window and its bar, paints once and starts the
// game (whose failure leaves the window up, saying so). 1 when the program
// goes on into its message loop.
int CreateMainWindow(const LaunchOptions& instance, int showCommand);
// The exit code of a start that returned 0: 0 when another copy was raised,
// 1 without a display or window, 2 for a --data-dir that is not a usable
// folder or a --record file that cannot be written.
int StartExitCode();
// The exit code of a run that went through its loop: the quit message's, or
// EXIT_RECORD_INCOMPLETE when the --record file could not be written whole.
inline constexpr int EXIT_RECORD_INCOMPLETE = 3;
int ExitCodeOfTheRun(int quitCode);

intptr_t MainWindowProc(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam);

// The key table, by the keys' places (scancodes): Ctrl+A About, Ctrl+Q close
// (IDOK), F2 New, M sound. A key message of `window` that matches becomes its
// MSG_COMMAND; true then.
bool TranslateAccelerator(HostWindow window, const Message& message);
// Whether the key table makes this key a close (Ctrl+Q): the input turns it
// into the close as it comes in, so that a full queue cannot lose it.
bool IsCloseAccelerator(int32_t key, uint16_t mod);

// The whole run: CreateMainWindow, the message loop, GameShutdown. Returns
// the exit code.
int WinMain(const LaunchOptions& options);

// After the loop and the game's shutdown: closes the record, the window,
// SDL's video and the single-instance lock.
void CloseDesktop();

// What the window says when the game could not start; nullptr when it did.
const char* StartFailureText();
