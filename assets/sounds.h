// The embedded sounds: complete RIFF WAVE files, generated at build time from
// the recordings in assets/sounds/. In the browser build only each file's
// header is compiled in and its samples are zeros until the page has fetched
// the files (sounds.bin) and written them there: the files then lie one
// after the other from embeddedSounds[0].data on.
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
