// One frame of the game, run by the frame timer.
#pragma once

#include <cstdint>

// Runs GameTick for the frame timer (FRAME_TIMER_ID); any other id does nothing.
void OnTimer(uint32_t timerId);

// One frame: draws the whole picture, advances every running animation by one
// step, consumes the stylus input recorded since the last frame, presents.
void GameTick();
