// Selection and swap: the player's one kind of move.
#pragma once

#include <cstdint>

// Stylus entry points, called by the host between frames. They only record a
// pending point and a flag; the next frame handles them.
void OnPenDown(uint32_t x, uint32_t y);
void OnPenMove(uint32_t x, uint32_t y);

// Per-frame steps, called by GameTick.
void HandleTap(int32_t x, int32_t y);
void HandleDrag(int32_t x, int32_t y);
void DrawCursor();
void AnimateSwap(uint8_t phase);
