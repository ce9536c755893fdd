// The embedded sounds: complete RIFF WAVE files, generated at build time from
// the recordings in assets/sounds/.
#pragma once

#include <array>
#include <cstdint>

struct EmbeddedSound {
    const uint8_t* data;
    uint32_t size;  // bytes of the whole file
};

// Index 0..8: the effects by bank index (SND_SWAP .. SND_LOW_TIME);
// 9: TUNE_STAGE_CLEAR; 10: TUNE_GAME_OVER.
inline constexpr int EMBEDDED_SOUND_COUNT = 11;
extern const std::array<EmbeddedSound, EMBEDDED_SOUND_COUNT> embeddedSounds;
