// The hosts' screen, as the handheld's window had it: SCREEN_WIDTH
// (render/screen.h) across, the game's application area on top (the first
// rows of its 240 x 320 picture) and the soft-key bar below.
#pragma once

inline constexpr int WINDOW_CLIENT_HEIGHT = 294;
inline constexpr int MENU_BAR_HEIGHT = 26;
inline constexpr int APPLICATION_AREA_HEIGHT = WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT;  // 268
