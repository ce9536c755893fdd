/*
 * Steps a 32-bit state that wraps modulo 2^32 and returns bits 16 to 30; seed 0 first gives 38.
 */
#include "rules/random.h"

namespace {
uint32_t randomState = 0;
}

void GameSrand(uint32_t seed) { randomState = seed; }

uint32_t GameRandState() { return randomState; }

int32_t GameRand() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}
