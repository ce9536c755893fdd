// The browser host: the game in a web page, built with Emscripten.
//
// The page (page/, one script of parts) owns the browser side: the canvas,
// the frame timer on requestAnimationFrame, pointer and key events, storage,
// updates. It calls the entry points below one at a time through one queue,
// so nothing ever re-enters the game, even while an entry is suspended
// (ASYNCIFY) in the settle's waits or in the save's flush.
//
// The page shows one screen of 240 x 294 pixels, as the desktop window does:
// the game's application area (the top 268 rows of its 240 x 320 picture) and
// the soft-key bar of 26 rows below it; the about box and the keyboard
// cursor are drawn over it.
#pragma once

#include <cstdint>

#include "shell/host.h"
#include "shell/web/page_protocol.h"

// The one window: nothing about it is needed but its identity.
struct HostWindowRecord {
    int unused;
};
extern HostWindowRecord webWindow;

// The frame timer the game started on it (SetTimer), if any.
struct WebTimerState {
    bool running;
    uint32_t id;
    uint32_t periodMs;
};
WebTimerState WebTimer();

// Called by HostPresent with the game's whole picture: takes its application
// area into the screen and shows the screen if it changed.
void WebTakePicture(const uint16_t* picture);

// Starts a new entry from the page: the tick counts its reads afresh
// (web_clock.cpp).
void WebBeginEntry();

// The speed a replay is watched at (1 or 4): its settles' pace (web_clock.cpp).
void WebSetWatchSpeed(int speed);

// Told of every present, before it is shown (the replay build hashes them).
void WebPresented(const uint16_t* picture);

// The picture the game presented last (240 x 320 RGB565), or nullptr.
const uint16_t* WebLastPicture();

// Entry points of web_shell.cpp the host's other parts read too: 1 after
// Exit; 1 while the about box is open; the replay watched (WebWatchState).
extern "C" int WebEnded();
extern "C" int WebAboutOpen();
extern "C" int WebWatchState();
