// The game's own rand()-style generator, so that the same tick deals the same
// board on every platform (C libraries differ in range and sequence).
#pragma once

#include <cstdint>

inline constexpr int32_t GAME_RAND_MAX = 0x7FFF;

// Sets the generator's state; called by DealBoard alone.
void GameSrand(uint32_t seed);

// The next value, 0..32767.
int32_t GameRand();
