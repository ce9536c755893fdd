// The software mixer behind the FSOUND_ calls: a table of channels, each
// playing at most one sound (already converted to the output format, 16-bit
// stereo at the mixing rate) at its own volume, and the routine that sums them
// into an output buffer. No SDL, no locks, no allocation: the caller owns the
// sample memory and serialises access (the SDL library does so with the audio
// device lock).
//
// Time is the output's own frame count (`renderedFrames`). A play may be given
// the output frame where it is to start, and a question whether a channel
// plays may be asked for any output frame: a caller that renders ahead of the
// listener (a device's callback) then hears a sound end at the frame where it
// ends, and a sound started when another ends follows it without a gap.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int MIXER_MAX_CHANNELS = 64;
inline constexpr int32_t MIXER_MAX_VOLUME = 255;
inline constexpr int32_t MIXER_DEFAULT_VOLUME = MIXER_MAX_VOLUME;
inline constexpr uint32_t MIXER_NO_SOUND = 0;

// A converted sound: interleaved left/right 16-bit frames. `id` tells sounds
// apart (never MIXER_NO_SOUND).
struct MixSound {
    uint32_t id;
    const int16_t* frames;
    uint32_t frameCount;
};

// One play of a sound: output frames start + position .. end - 1 are still to
// be mixed. `end` is where the play falls silent: its last frame, where it was
// cut by the channel's next play, or 0 once stopped.
struct MixVoice {
    MixSound sound;     // sound.id is MIXER_NO_SOUND when never used
    uint32_t position;  // next frame of the sound to mix
    uint64_t start;     // output frame of the sound's first frame
    uint64_t end;
};

struct MixChannel {
    MixVoice voice;     // the channel's play
    MixVoice previous;  // the play before, mixed up to where the new one starts
    int32_t volume;     // 0..255, kept across plays
};

struct Mixer {
    std::array<MixChannel, MIXER_MAX_CHANNELS> channels;
    int channelCount;  // channels 0..channelCount-1 exist
    uint64_t renderedFrames;  // output frames mixed so far
};

// Empties every channel and sets every volume to the default.
void MixerReset(Mixer& mixer, int channelCount);

bool MixerHasChannel(const Mixer& mixer, int channel);

// The channel on which the sound plays, or -1.
int MixerChannelOf(const Mixer& mixer, uint32_t soundId);

// Plays the sound on the channel, replacing what the channel played. A sound
// that already plays keeps its position: on the same channel nothing changes,
// and on another channel it moves there, leaving its old channel silent. A
// sound that does not play starts from its first frame. A sound without frames
// plays nothing and changes nothing. Returns false for a missing channel or
// an empty sound. A sound that starts afresh starts at output frame `at`, or
// with the next frame mixed when `at` has already been mixed; without `at`,
// with the next frame mixed.
bool MixerPlay(Mixer& mixer, int channel, const MixSound& sound, uint64_t at);
bool MixerPlay(Mixer& mixer, int channel, const MixSound& sound);

// Silences the channel; false for a missing channel.
bool MixerStopChannel(Mixer& mixer, int channel);

// Silences the sound wherever it plays; its next play starts afresh.
void MixerStopSound(Mixer& mixer, uint32_t soundId);

// Volume is clamped to 0..255; false for a missing channel.
bool MixerSetVolume(Mixer& mixer, int channel, int32_t volume);

// Whether the channel still sounds at output frame `at`: from its play until
// the frame after the sound's last. Without `at`, at the next frame mixed.
bool MixerIsPlaying(const Mixer& mixer, int channel, uint64_t at);
bool MixerIsPlaying(const Mixer& mixer, int channel);

// Moves every playing channel on by `frames` frames without summing
// anything, exactly as MixerRender of that many frames would: a channel whose
// sound runs out stops playing. For time that passed unheard.
void MixerAdvance(Mixer& mixer, uint64_t frames);

// Sums every playing channel, each scaled by volume / 255, into `frames`
// stereo frames of `out`, saturating at the 16-bit limits. A channel whose
// sound runs out stops playing.
void MixerRender(Mixer& mixer, int16_t* out, uint32_t frames);
