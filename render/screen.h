// The geometry of the back buffer: 240 x 320 RGB565 pixels, rows top-down,
// no gap between rows, so pixel (x, y) is element y * SCREEN_WIDTH + x.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 320;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;             // 76,800
inline constexpr std::size_t SCREEN_BYTES = SCREEN_PIXELS * sizeof(uint16_t);  // 153,600

// The board: its cells, where cell (0, 0) starts and how large a cell is on screen.
inline constexpr int BOARD_COLUMNS = 8;
inline constexpr int BOARD_ROWS = 8;
inline constexpr int BOARD_X = 4;
inline constexpr int BOARD_Y = 4;
inline constexpr int CELL_WIDTH = 24;
inline constexpr int CELL_HEIGHT = 32;
