// Reads the layout of a RIFF WAVE file held in memory: where its "fmt " and
// "data" chunks are and what the format says. Pure and bounded: it never
// looks at a byte at or past `length`, whatever the chunk sizes claim, so it is
// safe on any input.
#pragma once

#include <cstddef>
#include <cstdint>

struct WavInfo {
    uint16_t format;         // format tag of "fmt "; 1 is integer PCM
    uint16_t channels;
    uint32_t rate;           // frames per second
    uint16_t bitsPerSample;
    size_t dataOffset;       // first sample byte, counted from the start of the file
    size_t dataSize;         // sample bytes, cut at `length`
};

inline constexpr uint16_t WAV_FORMAT_PCM = 1;

// True when the bytes hold a RIFF WAVE header, a "fmt " chunk of at least 16
// bytes and a "data" chunk, in any order and among any other chunks. The
// first "fmt " and the first "data" count. A "data" chunk whose size runs past
// `length` is cut at `length`; any other chunk that does so ends the walk.
// The RIFF size field is not trusted (writers get it wrong): `length` alone
// bounds the file. On false, *info is left zeroed.
bool ReadWav(const uint8_t* data, size_t length, WavInfo* info);

// Lowest and highest sample rate the audio library accepts.
inline constexpr uint32_t WAV_MIN_RATE = 1000;
inline constexpr uint32_t WAV_MAX_RATE = 192000;

// True for what the audio library plays: 8-bit integer PCM, mono or stereo,
// at a rate within the bounds above.
bool IsPlayablePcm8(const WavInfo& info);
