// Drawing for the host's own parts of the screen (the bar, the about box, the
// messages of the paint handler) with the game's font, into buffers of
// SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT pixels. Everything is clipped to the screen.
#pragma once

#include <cstdint>

#include "shell/desktop/window.h"

inline constexpr int TEXT_HEIGHT = 9;

enum TextStyle {
    TEXT_OUTLINED,  // ink with the font's black outline, for dark or busy backgrounds
    TEXT_PLAIN,     // ink only, for light backgrounds
};

// Width in pixels of a line of text in the game font.
int TextWidth(const char* text);
void DrawUiText(uint16_t* screen, int x, int y, const char* text, uint16_t colour, TextStyle style);
void FillScreenRect(uint16_t* screen, ScreenRect rect, uint16_t colour);
// A one-pixel frame along the inside of rect.
void FrameScreenRect(uint16_t* screen, ScreenRect rect, uint16_t colour);
// A 32 x 32 picture of 0xAARRGGBB pixels, blended over what is there.
void DrawArgbPicture(uint16_t* screen, int x, int y, const uint32_t* argb, int width, int height);
