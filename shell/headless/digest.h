// Frame digests: 64-bit FNV-1a hashes of the game record and of the pictures
// a frame presented, so that two runs can be compared frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/state.h"
#include "shell/headless/fsound_virtual.h"

inline constexpr uint64_t FNV_OFFSET_BASIS = 0xCBF29CE484222325ull;
inline constexpr uint64_t FNV_PRIME = 0x00000100000001B3ull;

// Folds size bytes into hash (start with FNV_OFFSET_BASIS).
uint64_t Fnv1a(uint64_t hash, const void* bytes, size_t size);

// Hash of the record from the field after window to its end, with the
// padding between fields counted as zero: the window pointer differs from run
// to run, and padding holds whatever a copy left there.
uint64_t HashGameState(const GameState& state);

// Hash of a frame's sound calls: their count, then each call's kind, channel,
// stream and volume in the order made (FNV_OFFSET_BASIS folded with a count
// of 0 for a silent frame).
uint64_t HashSoundCalls(const SoundCallRecord& record);
