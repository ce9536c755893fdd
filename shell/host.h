// The host seam: everything the game core needs from the machine it runs on.
//
// The core calls only these functions (and the audio library of sound/fsound.h).
// Each host -- the SDL2 desktop application, the headless runner, the fake host
// of the tests -- implements all of them. A new host (a browser, a handheld)
// needs nothing more than a new implementation of this header.
//
// Everything is called on the one game thread.
#pragma once

#include <cstdint>

// The window the game presents to and runs its frame timer on. Each host
// defines the record; the core only stores and passes the pointer.
struct HostWindowRecord;
using HostWindow = HostWindowRecord*;

// The millisecond tick: unsigned 32-bit, wraps after about 49.7 days.
// Called by ResetStage and UpdateTimeBar for the stage clock, by DealBoard to
// seed the deal, and in a loop by BusyWait while a fresh deal settles, so a host
// whose clock is virtual must move it on when it is read in a loop.
uint32_t GetTickCount();

// Blocks for about ms milliseconds. Called only by InitSound between retries
// of starting the audio library.
void Sleep(uint32_t ms);

// 240 x 320 RGB565 pixels, rows top-down, 240 pixels a row, no gap between
// rows (153,600 bytes). Called once by CreateFrameBuffer; nullptr when no
// memory can be had, which makes start-up fail.
uint16_t* HostAcquirePixels();

// Gives back the pixels of HostAcquirePixels. Called once by
// DestroyFrameBuffer at shutdown, after the last present.
void HostReleasePixels(uint16_t* pixels);

// Shows the whole 240 x 320 picture in the window at once, outside any paint.
// Called by PresentFrame: at the end of every frame and whenever the game
// shows an intermediate picture (settling a deal, a reshuffle, a swap back).
void HostPresent(HostWindow window, const uint16_t* pixels);

// Starts (SetTimer) and stops (KillTimer) the periodic frame timer of the
// window. While it runs the host calls OnTimer(id) about every periodMs
// milliseconds, never re-entering and never queueing two at once. Called by
// GameInit (id 1, 16 ms) and GameShutdown.
void SetTimer(HostWindow window, uint32_t id, uint32_t periodMs);
void KillTimer(HostWindow window, uint32_t id);

// The folder, without a trailing separator, that holds the best-score file;
// it exists when the host returns it. Called by LoadHighScore and
// SaveHighScore. An empty string means the working directory; nullptr means
// there is no folder to keep it in (the default best score, nothing saved).
const char* HostDataDirectory();
