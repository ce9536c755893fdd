// The hosts' shared drawing (shell/ui/ui_draw.h) on the desktop's screen of
// SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT pixels.
#pragma once

#include <cstdint>

#include "shell/desktop/window.h"
#include "shell/ui/ui_draw.h"

// ScreenCanvas passes on a height but no width, so a mismatch has to stop the build here.
static_assert(SCREEN_WIDTH == UI_WIDTH);

// The canvas ends at row 294, bar included, not at PICTURE_HEIGHT.
inline UiCanvas ScreenCanvas(uint16_t* screen) { return UiCanvas{screen, WINDOW_CLIENT_HEIGHT}; }

// This and the overloads below differ from the shared functions in their first parameter: passing
// a UiCanvas picks the shared one, so the call does not recurse.
inline void DrawUiText(uint16_t* screen, int x, int y, const char* text, uint16_t colour,
                       TextStyle style) {
    DrawUiText(ScreenCanvas(screen), x, y, text, colour, style);
}
inline void FillScreenRect(uint16_t* screen, ScreenRect rect, uint16_t colour) {
    FillScreenRect(ScreenCanvas(screen), rect, colour);
}
inline void FrameScreenRect(uint16_t* screen, ScreenRect rect, uint16_t colour) {
    FrameScreenRect(ScreenCanvas(screen), rect, colour);
}
inline void DrawArgbPicture(uint16_t* screen, int x, int y, const uint32_t* argb, int width,
                            int height) {
    DrawArgbPicture(ScreenCanvas(screen), x, y, argb, width, height);
}
