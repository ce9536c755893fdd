// Selection and swap: the player's one kind of move.
#pragma once

#include <cstdint>

// Per-frame steps, called by GameTick, on the point and flags the stylus
// entry points of shell/game.h recorded.
void HandleTap(int32_t x, int32_t y);
void HandleDrag(int32_t x, int32_t y);
void DrawCursor();
void AnimateSwap(uint8_t phase);
