// The audio library as the game calls it: in-memory WAV files played as
// streams on numbered channels, mixed in software.
//
// The desktop and headless hosts link the SDL2 implementation
// (sound/sdl/fsound_sdl.cpp); the tests link a recording fake. All calls come from
// the one game thread.
#pragma once

#include <cstdint>

struct FSOUND_STREAM;

// Mode bits for FSOUND_Stream_Open.
inline constexpr uint32_t SOUND_MODE_LOOP_OFF = 0x0001;
inline constexpr uint32_t SOUND_MODE_8BITS = 0x0008;
inline constexpr uint32_t SOUND_MODE_MONO = 0x0020;
inline constexpr uint32_t SOUND_MODE_UNSIGNED = 0x0080;
inline constexpr uint32_t SOUND_MODE_SIGNED = 0x0100;
inline constexpr uint32_t SOUND_MODE_MEMORY = 0x8000;

// Length of the device's mixing buffer in milliseconds; call before FSOUND_Init.
uint8_t FSOUND_SetBufferSize(int32_t milliseconds);

// Starts the library: mixing rate in Hz, number of software channels, flags.
// Nonzero when the library is ready.
uint8_t FSOUND_Init(int32_t mixRate, int32_t channels, uint32_t flags);

// Opens a whole RIFF WAVE file in memory (data, length bytes from offset).
// Rate, channel count and sample size come from the file's header; mode says
// whether its 8-bit samples are signed or unsigned. Never reads past length.
// A file that cannot be understood still gives a handle, on which every later
// call does no harm and plays nothing.
FSOUND_STREAM* FSOUND_Stream_Open(const char* data, uint32_t mode, int32_t offset, int32_t length);

// Plays the stream on exactly that channel, replacing what it played. A
// stream that is still playing keeps playing; a stopped or finished one starts
// from its beginning. Returns the channel, or -1.
int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream);

// Stops the stream wherever it plays, so the next play starts afresh.
uint8_t FSOUND_Stream_Stop(FSOUND_STREAM* stream);

// Stops whatever plays on the channel.
uint8_t FSOUND_StopSound(int32_t channel);

// Sets the channel's volume, 0..255, linear.
uint8_t FSOUND_SetVolume(int32_t channel, int32_t volume);

// Nonzero while the channel still sounds.
uint8_t FSOUND_IsPlaying(int32_t channel);

// Releases a stream.
uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream);

// Shuts the library down.
void FSOUND_Close();
