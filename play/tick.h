// One frame of the game, run by the frame timer.
#pragma once

// One frame: draws the whole picture, advances every running animation by one
// step, consumes the stylus input recorded since the last frame, presents.
void GameTick();
