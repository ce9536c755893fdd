// Drawing for the hosts' own parts of the screen (the bar, the about box, the
// messages of the paint handler) with the game's font, into RGB565 canvases
// UI_WIDTH pixels wide. Everything is clipped to the canvas. No SDL here, so
// that every host draws the same pixels.
#pragma once

#include <cstdint>

#include "shell/ui/screen_rect.h"

inline constexpr int UI_WIDTH = 240;
inline constexpr int TEXT_HEIGHT = 9;

// Rows of UI_WIDTH pixels, no gap.
struct UiCanvas {
    uint16_t* pixels;
    int height;
};

enum TextStyle {
    TEXT_OUTLINED,  // ink with the font's black outline, for dark or busy backgrounds
    TEXT_PLAIN,     // ink only, for light backgrounds
};

// Makes the game's font ready for the hosts' own texts, which are drawn before
// the game starts (and when it cannot start). Once, before the first text.
void PrepareUiFont();

// Width in pixels of a line of text in the game font.
int TextWidth(const char* text);
void DrawUiText(UiCanvas canvas, int x, int y, const char* text, uint16_t colour, TextStyle style);
void FillScreenRect(UiCanvas canvas, ScreenRect rect, uint16_t colour);
// A one-pixel frame along the inside of rect.
void FrameScreenRect(UiCanvas canvas, ScreenRect rect, uint16_t colour);
// A picture of 0xAARRGGBB pixels, blended over what is there.
void DrawArgbPicture(UiCanvas canvas, int x, int y, const uint32_t* argb, int width, int height);
