// The desktop host's small window system: window records, the message record,
// the message queue with its timers, and the dispatch to window procedures.
//
// It keeps the shape of the handheld's shell on top of SDL2: the SDL window
// is one screen of 240 x 294 pixels (the game's application area of 268 rows
// and the soft-key bar of 26 below it), and on that screen live a few window
// records (the main window, the bar, the about box), each with a procedure
// that switches on the message kind. Everything runs on the one thread.
#pragma once

#include <cstdint>

#include "render/screen.h"
#include "shell/host.h"
#include "shell/ui/client_area.h"
#include "shell/ui/screen_rect.h"

// The window's client area is SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT: the game's
// 268 rows and the bar (shell/ui/client_area.h). Not the game's screen, which
// is SCREEN_HEIGHT (320) rows tall in render/screen.h.
inline constexpr int PICTURE_HEIGHT = 320;

// Message kinds. Pen messages carry the point in lParam: x in the low 16
// bits, y in the high 16 bits, relative to the window's top-left corner.
enum MessageKind : uint32_t {
    MSG_NONE = 0,
    MSG_CREATE,          // the window record exists
    MSG_DESTROY,         // the window is going away
    MSG_ACTIVATE,        // wParam 1 active, 0 inactive; lParam the other window
    MSG_SETTING_CHANGE,  // the display changed (textures lost, other screen)
    MSG_PAINT,           // the window is invalid and must redraw its area
    MSG_CLOSE,           // the window's close button or an IDOK close
    MSG_COMMAND,         // wParam low 16 bits: the command id
    MSG_TIMER,           // wParam: the timer id
    MSG_PEN_DOWN,
    MSG_PEN_MOVE,
    MSG_PEN_UP,
    MSG_KEY_DOWN,        // wParam: SDL scancode (the key's place); lParam: SDL key modifiers
    MSG_PAD,             // wParam: a PadAction (shell/ui/pad.h); lParam: 1 for a repeat
    MSG_INIT_DIALOG,     // first message of a dialog
    MSG_QUIT,            // ends a message loop; wParam: the exit code
};

struct Message {
    HostWindow window;
    uint32_t kind;
    uintptr_t wParam;
    intptr_t lParam;
};

using WindowProc = intptr_t (*)(HostWindow window, uint32_t kind, uintptr_t wParam,
                                intptr_t lParam);

struct HostWindowRecord {
    WindowProc proc;
    HostWindow owner;  // the window that made it, or nullptr
    ScreenRect rect;   // where it lies on the screen
    bool alive;
    bool invalid;      // a paint message is due
    intptr_t userData; // whatever the window's procedure keeps
};

constexpr intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
constexpr uint32_t PointX(intptr_t lParam) { return static_cast<uint32_t>(lParam) & 0xFFFFu; }
constexpr uint32_t PointY(intptr_t lParam) { return (static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu; }

// Set in a key message's lParam (above the SDL modifiers) for a held key.
inline constexpr intptr_t KEY_REPEAT_FLAG = 0x10000;

// --- window records ----------------------------------------------------------
// Takes a free record, sends it MSG_CREATE and returns it; nullptr when none
// is free or the procedure refuses the create message (returns -1).
HostWindow CreateHostWindow(WindowProc proc, HostWindow owner, ScreenRect rect);
// Sends MSG_DESTROY, then frees the record. Timers of the window stop.
void DestroyWindow(HostWindow window);
bool IsWindowAlive(HostWindow window);
void MoveWindow(HostWindow window, ScreenRect rect);
// Marks the window so that a MSG_PAINT comes once no other message waits.
void InvalidateWindow(HostWindow window);
// The window a screen point falls in, topmost first (the last created).
HostWindow WindowAtPoint(int x, int y);
// What a window procedure does with the messages it does not handle: a close
// destroys the window, everything else is ignored.
intptr_t DefWindowProc(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam);

// --- messages ------------------------------------------------------------------
// Queued for the window; the message loop delivers it later. False when the
// queue is full; but a close (MSG_CLOSE, the IDOK and Exit commands) and the
// release of a press it holds always find room, and a close while another
// waits is merged into it.
bool PostMessage(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam);
// Calls the window's procedure at once; 0 when the window is dead.
intptr_t SendMessage(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int code);
// Waits for the next message (input, posted, paint, timer, in that order of
// preference, as the handheld's loop does) and returns false for MSG_QUIT.
bool GetMessage(Message* message);
// The same without waiting: false when nothing is there.
bool PeekMessage(Message* message);
intptr_t DispatchMessage(const Message& message);

// --- timers --------------------------------------------------------------------
// A timer is a flag, not a queue: when it falls due while the loop is busy,
// one MSG_TIMER comes when the loop is free again, never two in a row for
// the same lateness.
void StartWindowTimer(HostWindow window, uint32_t id, uint32_t periodMs);
void StopWindowTimer(HostWindow window, uint32_t id);
// While suspended (the window is minimised) no timer message comes; on resume
// each timer starts a fresh period.
void SuspendTimers(bool suspended);

// --- input capture ---------------------------------------------------------------
// The window that gets every pen message until the pen is lifted.
void SetCapture(HostWindow window);
void ReleaseCapture();
HostWindow GetCapture();
// While a modal dialog runs only it (and the windows it owns) gets input.
void SetModalWindow(HostWindow window);
HostWindow GetModalWindow();

// --- the clock of the loop -------------------------------------------------------
// Timers fall due by this clock (SDL's milliseconds unless a test sets one).
uint32_t LoopNow();
void SetLoopClock(uint32_t (*clock)());

// --- the input source -------------------------------------------------------------
// Turns pending input into posted messages, first waiting up to waitMs for
// some (PumpHostInput of input.h). The loop calls it; none set, no input comes.
// It stays set across ResetWindowSystem, as the clock does.
void SetInputPump(void (*pump)(uint32_t waitMs));

// Drops every window, message, timer and capture (start of a run; tests).
void ResetWindowSystem();
