/*
 * Mixes interleaved 16-bit stereo sounds in software, on a clock that counts output frames since
 * MixerReset. A voice covers the frames from its start up to its end, so stopping one just means
 * setting its end to 0. Each channel holds a current voice and the previous one, which lets
 * MixerPlay hand over at an exact later frame. MixerRender sums the voices and moves the clock;
 * MixerAdvance moves it without output. Nothing here locks, so callers on different threads must
 * take turns.
 */
#include "sound/mix/fsound_mixer.h"

#include <algorithm>

namespace {

// Frames summed per pass; the accumulator lives on the stack of the caller's
// thread (the audio callback), so nothing is allocated while mixing.
constexpr uint32_t kBlockFrames = 256;

// 64 channels * 32768 * 255 stays below 2^31, so an int32 sum cannot overflow.
static_assert(static_cast<int64_t>(MIXER_MAX_CHANNELS) * 32768 * MIXER_MAX_VOLUME < (int64_t{1} << 31));

// Dividing by MIXER_MAX_VOLUME takes the volume factor out again, so a lone voice at full volume
// passes unchanged. Two samples of 20000 at volume 255 come to 40000 and are cut to 32767.
int16_t Saturate(int32_t sum) {
    return static_cast<int16_t>(std::clamp<int32_t>(sum / MIXER_MAX_VOLUME, INT16_MIN, INT16_MAX));
}

}  // namespace

void MixerReset(Mixer& mixer, int channelCount) {
    mixer.channelCount = std::clamp(channelCount, 0, MIXER_MAX_CHANNELS);
    const MixVoice none{MixSound{MIXER_NO_SOUND, nullptr, 0}, 0, 0, 0};
    for (MixChannel& channel : mixer.channels) {
        channel = MixChannel{none, none, MIXER_DEFAULT_VOLUME};
    }
    mixer.renderedFrames = 0;
}

bool MixerHasChannel(const Mixer& mixer, int channel) {
    return channel >= 0 && channel < mixer.channelCount;
}

namespace {

// The start is not tested: a voice that is due to begin later already counts as sounding. With end
// 0 the answer is false for every frame.
bool Sounds(const MixVoice& voice, uint64_t at) { return at < voice.end; }

}  // namespace

int MixerChannelOf(const Mixer& mixer, uint32_t soundId) {
    if (soundId == MIXER_NO_SOUND) {
        return -1;
    }
    for (int i = 0; i < mixer.channelCount; ++i) {
        const MixVoice& voice = mixer.channels[i].voice;
        if (voice.sound.id == soundId && Sounds(voice, mixer.renderedFrames)) {
            return i;
        }
    }
    return -1;
}

bool MixerPlay(Mixer& mixer, int channel, const MixSound& sound, uint64_t at) {
    if (!MixerHasChannel(mixer, channel) || sound.id == MIXER_NO_SOUND || sound.frameCount == 0 ||
        sound.frames == nullptr) {
        return false;
    }
    // A start in the past is moved up to the clock, or mixing would skip the sound's first frames.
    at = std::max(at, mixer.renderedFrames);
    // Where the sound still sounds at `at`, though all its frames may be mixed.
    int current = -1;
    for (int i = 0; i < mixer.channelCount && current < 0; ++i) {
        const MixVoice& voice = mixer.channels[i].voice;
        if (voice.sound.id == sound.id && Sounds(voice, at)) {
            current = i;
        }
    }
    if (current == channel) {
        return true;
    }
    MixChannel& target = mixer.channels[channel];
    if (current >= 0) {
        // The sound moves here with its position, so it goes on where it was, now at this
        // channel's volume. The old channel's copy is ended so that it is not heard twice.
        target.voice = mixer.channels[current].voice;
        target.previous.end = 0;
        mixer.channels[current].voice.end = 0;
        return true;
    }
    // What the channel played goes on until the new play starts.
    target.previous = target.voice;
    // With a voice ending at frame 5000 and a new play at 3000, the old one now ends at 3000,
    // where the new one starts. The minimum keeps a voice that ended earlier from being revived.
    // The two never overlap, so a channel adds at most one voice to any output frame, as the
    // overflow bound above assumes.
    target.previous.end = std::min(target.previous.end, at);
    target.voice = MixVoice{sound, 0, at, at + sound.frameCount};
    return true;
}

bool MixerPlay(Mixer& mixer, int channel, const MixSound& sound) {
    return MixerPlay(mixer, channel, sound, mixer.renderedFrames);
}

bool MixerStopChannel(Mixer& mixer, int channel) {
    if (!MixerHasChannel(mixer, channel)) {
        return false;
    }
    mixer.channels[channel].voice.end = 0;
    mixer.channels[channel].previous.end = 0;
    return true;
}

void MixerStopSound(Mixer& mixer, uint32_t soundId) {
    if (soundId == MIXER_NO_SOUND) {
        return;
    }
    for (int i = 0; i < mixer.channelCount; ++i) {
        // After a handover the sound may be in either voice, or in both if it was played again.
        for (MixVoice* voice : {&mixer.channels[i].voice, &mixer.channels[i].previous}) {
            if (voice->sound.id == soundId) {
                voice->end = 0;
            }
        }
    }
}

bool MixerSetVolume(Mixer& mixer, int channel, int32_t volume) {
    if (!MixerHasChannel(mixer, channel)) {
        return false;
    }
    mixer.channels[channel].volume = std::clamp<int32_t>(volume, 0, MIXER_MAX_VOLUME);
    return true;
}

bool MixerIsPlaying(const Mixer& mixer, int channel, uint64_t at) {
    return MixerHasChannel(mixer, channel) && Sounds(mixer.channels[channel].voice, at);
}

bool MixerIsPlaying(const Mixer& mixer, int channel) {
    return MixerIsPlaying(mixer, channel, mixer.renderedFrames);
}

void MixerAdvance(Mixer& mixer, uint64_t frames) {
    const uint64_t until = mixer.renderedFrames + frames;
    for (int i = 0; i < mixer.channelCount; ++i) {
        for (MixVoice* voice : {&mixer.channels[i].previous, &mixer.channels[i].voice}) {
            // Leaves each voice where rendering would have. From clock 900, advancing 300 frames
            // takes a voice that starts at 1000 and ends at 1500 to position 200.
            const uint64_t next = std::max(voice->start + voice->position, mixer.renderedFrames);
            const uint64_t stop = std::min(voice->end, until);
            if (next < stop) {
                voice->position = static_cast<uint32_t>(stop - voice->start);
            }
        }
    }
    mixer.renderedFrames = until;
}

namespace {

// Adds the voice's frames that fall into the block of `frames` output frames
// from `blockStart` to `sum`.
void MixVoiceInto(MixVoice& voice, int32_t volume, uint64_t blockStart, uint32_t frames,
                  int32_t* sum) {
    // For a block of 256 frames from 1024 and a fresh voice covering 1100 to 1200, next is 1100
    // and stop 1200: 100 frames go in at offset 76, read from the sound's frame 0.
    const uint64_t next = std::max(voice.start + voice.position, blockStart);
    const uint64_t stop = std::min(voice.end, blockStart + frames);
    if (next >= stop) {
        return;
    }
    const uint32_t offset = static_cast<uint32_t>(next - blockStart);
    const uint32_t count = static_cast<uint32_t>(stop - next);
    const uint32_t first = static_cast<uint32_t>(next - voice.start);
    const int16_t* source = voice.sound.frames + static_cast<size_t>(first) * 2;
    int32_t* target = sum + static_cast<size_t>(offset) * 2;
    for (uint32_t s = 0; s < count * 2; ++s) {
        target[s] += source[s] * volume;
    }
    voice.position = first + count;
}

}  // namespace

void MixerRender(Mixer& mixer, int16_t* out, uint32_t frames) {
    std::array<int32_t, kBlockFrames * 2> sum;
    while (frames > 0) {
        const uint32_t block = std::min(frames, kBlockFrames);
        std::fill_n(sum.begin(), block * 2, 0);
        for (int i = 0; i < mixer.channelCount; ++i) {
            MixChannel& channel = mixer.channels[i];
            MixVoiceInto(channel.previous, channel.volume, mixer.renderedFrames, block, sum.data());
            MixVoiceInto(channel.voice, channel.volume, mixer.renderedFrames, block, sum.data());
        }
        // Clamping waits until all channels are added, so that loud samples of opposite sign can
        // still cancel out.
        for (uint32_t s = 0; s < block * 2; ++s) {
            out[s] = Saturate(sum[s]);
        }
        out += block * 2;
        frames -= block;
        // The next pass uses the clock as its block start, so it must move by exactly what was
        // written: 600 frames go out as 256, 256 and 88.
        mixer.renderedFrames += block;
    }
}
