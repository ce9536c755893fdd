// Drawing for the page's own parts of the screen (the soft-key bar, the about
// box, the keyboard cursor, the start-up texts) with the game's font, into
// buffers of SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT pixels, clipped to them.
// The same drawing as the desktop's shell/desktop/ui_draw, which a host may
// not include; both go once the hosts share one (shell/ui).
#pragma once

#include <cstdint>

inline constexpr int SCREEN_WIDTH = 240;
// The game's application area (the top 268 rows of its 240 x 320 picture)
// and the soft-key bar below it, as in the desktop window.
inline constexpr int WINDOW_CLIENT_HEIGHT = 294;
inline constexpr int MENU_BAR_HEIGHT = 26;
inline constexpr int TEXT_HEIGHT = 9;

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

constexpr bool RectContains(const ScreenRect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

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
// A picture of 0xAARRGGBB pixels, blended over what is there.
void DrawArgbPicture(uint16_t* screen, int x, int y, const uint32_t* argb, int width, int height);
