// The SDL window, its renderer and the screen of 240 x 294 RGB565 pixels it
// shows, scaled up with square, sharp pixels and letterboxed.
#pragma once

#include <cstdint>

#include "shell/desktop/present.h"
#include "shell/desktop/window.h"

struct SDL_Window;

// Creates the SDL window hidden, at `scale` times the screen (0: the largest
// whole scale that fits the usable desktop area), and the way to present into
// it: TINDARA_PRESENT's, or by default the window surface unless a GPU is
// really there (present.h). False when SDL has no window or way to give.
bool DisplayOpen(const char* title, int scale);
// The way the picture reaches the window.
PresentPath DisplayPresentPath();
// The file of the connection to the X server, to wait on; -1 elsewhere.
int DisplayConnectionFd();
// Whether events wait that a wait on that file would not see: read off the
// connection already (a present's sync reads whatever came before its
// answer) or put in SDL's own queue. No system call.
bool DisplayEventsWaiting();
void DisplayShow();
void DisplayClose();
bool DisplayIsOpen();
SDL_Window* DisplayWindow();

// The largest whole scale at which the screen fits the desktop's usable area.
int DefaultScale();
// The largest whole scale, at least 1, at which the window's 240 x 294 client
// area with `frameWidth` x `frameHeight` pixels of decorations around it fits
// an area of `usableWidth` x `usableHeight`.
int ScaleThatFits(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// The window's own layer: what windows paint and the game presents. Rows of
// SCREEN_WIDTH pixels, no gap.
uint16_t* ScreenPixels();

// Things drawn over the screen layer on every refresh without touching it:
// the keyboard cursor and the about box.
using OverlayDraw = void (*)(uint16_t* output);
enum OverlaySlot { OVERLAY_CURSOR, OVERLAY_DIALOG, OVERLAY_SLOTS };
void SetOverlay(OverlaySlot slot, OverlayDraw draw);

// Composes the screen layer and the overlays and shows them: on the window
// surface the rows that changed since the last refresh (all of it when
// nothing did, as after an expose), on a renderer one texture upload and
// one render.
void DisplayRefresh();
// The same after a change of screen rows [first, end) alone: while no
// overlay is drawn, only those rows are composed and compared with what the
// window shows.
void DisplayRefreshRows(int first, int end);
// The last composed picture (SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT).
const uint16_t* DisplayOutput();
int DisplayRefreshCount();

// Maps a point in window coordinates to screen pixels. Points in the
// letterbox map outside 0..239 / 0..293.
void DisplayWindowToScreen(int windowX, int windowY, int* screenX, int* screenY);
// The window's size in window coordinates (for touch points, which SDL gives
// as fractions of it).
void DisplayWindowSize(int* width, int* height);

void DisplayToggleFullscreen();
// True while the window is full screen.
bool DisplayFullscreen();
// A window of its own size and place: not full screen, maximised or minimised.
bool DisplayPlainWindow();
// The window's top-left corner on the desktop; false without a window.
bool DisplayWindowPlace(int* x, int* y);
// Moves the (hidden) window's top-left corner to (x, y) of the desktop, where
// it was last time; a place on no display now leaves the window centred.
void DisplayPlace(int x, int y);
// F11 and Alt+Enter ask for a switch; the switches asked for since the last
// time are made together, as one or none (a switch may hold the loop up: SDL
// waits up to 100 ms for a window manager that may not be there).
void DisplayAskFullscreenToggle();
void DisplayMakeAskedToggles();
// The window's size changed: the picture is laid out for its real size,
// which is asked for again.
void DisplaySizeChanged();
// Restores the window if minimised and brings it to the front.
void DisplayRaise();
int DisplayRaiseCount();
// The window icon, 32 x 32 pixels 0xAARRGGBB.
void DisplaySetIcon(const uint32_t* argb32);
// Builds the texture again after the renderer lost it, or draws the window
// surface whole again.
void DisplayRecover();
