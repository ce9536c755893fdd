// Destination pointers into the back buffer for the play screens.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/framebuffer.h"
#include "render/screen.h"

inline uint16_t* ScreenAt(int x, int y) { return frameBuffer.pixels + y * SCREEN_WIDTH + x; }

// The top-left pixel of board cell (col, row), moved down by yOffset rows.
inline uint16_t* CellAt(int col, int row, int yOffset = 0) {
    return ScreenAt(BOARD_X + CELL_WIDTH * col, BOARD_Y + CELL_HEIGHT * row + yOffset);
}

// Every frame starts from black.
inline void ClearScreen() { std::memset(frameBuffer.pixels, 0, SCREEN_BYTES); }
