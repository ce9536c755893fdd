// The headless host's audio library: the ten FSOUND_ calls on a virtual
// clock. It mixes nothing; it keeps which stream plays on which channel at
// which volume, and a play ends when the sound's duration (from its WAV header
// and the bytes handed in) has passed on the clock. All storage is fixed, so
// nothing is allocated once the library has started.
#pragma once

#include <cstdint>

#include "sound/fsound.h"

inline constexpr int VIRTUAL_AUDIO_CHANNELS = 48;
inline constexpr int VIRTUAL_AUDIO_STREAMS = 32;
inline constexpr int32_t VIRTUAL_AUDIO_DEFAULT_VOLUME = 255;

// The clock the library measures plays against; it must not move the clock.
// Until set, time stands at 0.
void VirtualAudioSetClock(uint32_t (*now)());

// What a channel holds right now.
struct VirtualChannelState {
    int stream;      // index of the stream (order of opening), -1 for none
    bool playing;    // a play runs and has not reached its end
    int32_t volume;  // 0..255
    uint32_t startedAt;
    uint32_t endsAt;
};
VirtualChannelState VirtualAudioChannel(int32_t channel);

// Milliseconds one play of the stream lasts (rounded up); 0 for a file that
// could not be read.
uint32_t VirtualAudioDurationMs(const FSOUND_STREAM* stream);

// Plays started since FSOUND_Init, over all channels.
uint32_t VirtualAudioPlayCount();

// The calls that change what sounds, in the order made since
// VirtualAudioBeginFrame, for the replays' digests: plays (channel, stream),
// stops of a stream or a channel, volumes. A stream is named by its index (-1
// for a handle the library did not make). Questions (FSOUND_IsPlaying) change
// nothing and are not kept.
enum class SoundCallKind : uint8_t { Play = 1, StopStream = 2, StopChannel = 3, Volume = 4 };
struct SoundCall {
    SoundCallKind kind;
    int32_t channel;  // -1 for StopStream
    int32_t stream;   // -1 for StopChannel and Volume
    int32_t volume;   // for Volume, as asked (before clamping); else 0
};
inline constexpr int SOUND_CALLS_KEPT = 64;
struct SoundCallRecord {
    uint32_t count;  // calls made; past SOUND_CALLS_KEPT only counted
    SoundCall calls[SOUND_CALLS_KEPT];
};
void VirtualAudioBeginFrame();
const SoundCallRecord& VirtualAudioFrameCalls();
