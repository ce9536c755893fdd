// The game's own rand()-style generator, so that the same tick deals the same
// board on every platform (C libraries differ in range and sequence).
#pragma once

#include <cstdint>

inline constexpr int32_t GAME_RAND_MAX = 0x7FFF;

// Sets the generator's state; in play called by DealBoard alone (and by a
// replay that starts a game where the recorded one started).
void GameSrand(uint32_t seed);

// The generator's state, which a new game takes over from the play before it
// (the spawn row is drawn before the deal reseeds).
uint32_t GameRandState();

// The next value, 0..32767.
int32_t GameRand();
