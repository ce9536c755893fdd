// The eleven embedded sounds, opened once at start-up as streams of the audio
// library and kept open until shutdown, and the game's cues: the one place
// where the game calls the audio library. Effect n plays on channel n.
#pragma once

#include <array>
#include <cstdint>

#include "sound/fsound.h"

// Bank indices, which are also the channels the effects play on.
inline constexpr int SND_SWAP = 0;
inline constexpr int SND_SWAP_BACK = 1;
inline constexpr int SND_SELECT = 2;
inline constexpr int SND_CLEAR = 3;
inline constexpr int SND_FALL = 4;
inline constexpr int SND_COMBO_CAT1 = 5;
inline constexpr int SND_COMBO_CAT5 = 6;
inline constexpr int SND_COMBO = 7;
inline constexpr int SND_LOW_TIME = 8;
inline constexpr int EFFECT_COUNT = 9;

// Channels of the two tunes.
inline constexpr int TUNE_STAGE_CLEAR = 9;
inline constexpr int TUNE_GAME_OVER = 10;

inline constexpr int32_t LOW_TIME_VOLUME = 96;
inline constexpr int32_t STAGE_CLEAR_TUNE_VOLUME = 64;

struct SoundSlot {
    FSOUND_STREAM* stream;
    const uint8_t* data;
    int32_t length;  // bytes handed to the library
};

extern std::array<SoundSlot, EFFECT_COUNT> sfx;
extern SoundSlot stageClearTune;
extern SoundSlot gameOverTune;

// Bytes handed to the library for effects 0..7. The fall sound gets only its
// first 256 bytes: the header and 19 ms of the knock.
inline constexpr std::array<int32_t, 8> soundLength = {2492, 11420, 396, 800, 256, 4154, 7934, 4842};
inline constexpr int32_t LOW_TIME_LENGTH = 7896;
inline constexpr int32_t STAGE_CLEAR_TUNE_LENGTH = 54958;
inline constexpr int32_t GAME_OVER_TUNE_LENGTH = 32136;

inline constexpr uint32_t SOUND_MODE_UNSIGNED_BANK =
    SOUND_MODE_MEMORY | SOUND_MODE_UNSIGNED | SOUND_MODE_MONO | SOUND_MODE_8BITS |
    SOUND_MODE_LOOP_OFF;  // 0x80A9
inline constexpr uint32_t SOUND_MODE_SIGNED_BANK = SOUND_MODE_MEMORY | SOUND_MODE_SIGNED |
                                                   SOUND_MODE_MONO | SOUND_MODE_8BITS |
                                                   SOUND_MODE_LOOP_OFF;  // 0x8129

// Starts the library (up to 11 tries, 100 ms apart) and opens every sound.
// Returns 0, with nothing opened, when the library does not start.
int InitSound();

// Closes every stream, then the library.
void ShutdownSound();

// The cues. Each is the same sequence of audio library calls on the same
// channel as the game has always made, so a recording of the calls stays put.

// Effect sound (SND_SWAP .. SND_COMBO) on its own channel, over whatever it
// was playing.
void PlayEffect(int sound);
// The same from its start: the stream is stopped first (the fall knock).
void RestartEffect(int sound);

// The answers of the audio library to the game's one question, whether a
// channel still plays, depend on the sound device's own clock: they come from
// outside the game, like the tick. A host that records a game or plays one
// back sees each answer and may replace it (nullptr: the library's answer).
using SoundAnswerFilter = uint8_t (*)(int32_t channel, uint8_t answer);
void SetSoundAnswerFilter(SoundAnswerFilter filter);

// The low-time warning on SND_LOW_TIME, started at LOW_TIME_VOLUME unless it
// is still playing; it is not a library loop, the game starts it again.
void StartLowTimeLoop();
bool LowTimeLoopPlaying();
void StopLowTimeLoop();

// A tune (TUNE_STAGE_CLEAR at STAGE_CLEAR_TUNE_VOLUME, or TUNE_GAME_OVER) on
// its channel, and stopping it.
void PlayTune(int tune);
void StopTune(int tune);
