#include "sound/mix/fsound_mixer.h"

#include <algorithm>

namespace {

// Frames summed per pass; the accumulator lives on the stack of the caller's
// thread (the audio callback), so nothing is allocated while mixing.
constexpr uint32_t kBlockFrames = 256;

// 64 channels * 32768 * 255 stays below 2^31, so an int32 sum cannot overflow.
static_assert(static_cast<int64_t>(MIXER_MAX_CHANNELS) * 32768 * MIXER_MAX_VOLUME < (int64_t{1} << 31));

int16_t Saturate(int32_t sum) {
    return static_cast<int16_t>(std::clamp<int32_t>(sum / MIXER_MAX_VOLUME, INT16_MIN, INT16_MAX));
}

}  // namespace

void MixerReset(Mixer& mixer, int channelCount) {
    mixer.channelCount = std::clamp(channelCount, 0, MIXER_MAX_CHANNELS);
    for (MixChannel& channel : mixer.channels) {
        channel = MixChannel{MixSound{MIXER_NO_SOUND, nullptr, 0}, 0, MIXER_DEFAULT_VOLUME, false};
    }
}

bool MixerHasChannel(const Mixer& mixer, int channel) {
    return channel >= 0 && channel < mixer.channelCount;
}

int MixerChannelOf(const Mixer& mixer, uint32_t soundId) {
    if (soundId == MIXER_NO_SOUND) {
        return -1;
    }
    for (int i = 0; i < mixer.channelCount; ++i) {
        const MixChannel& channel = mixer.channels[i];
        if (channel.playing && channel.sound.id == soundId) {
            return i;
        }
    }
    return -1;
}

bool MixerPlay(Mixer& mixer, int channel, const MixSound& sound) {
    if (!MixerHasChannel(mixer, channel) || sound.id == MIXER_NO_SOUND || sound.frameCount == 0 ||
        sound.frames == nullptr) {
        return false;
    }
    MixChannel& target = mixer.channels[channel];
    uint32_t position = 0;
    const int current = MixerChannelOf(mixer, sound.id);
    if (current == channel) {
        return true;
    }
    if (current >= 0) {
        position = mixer.channels[current].position;
        mixer.channels[current].playing = false;
    }
    target.sound = sound;
    target.position = position;
    target.playing = true;
    return true;
}

bool MixerStopChannel(Mixer& mixer, int channel) {
    if (!MixerHasChannel(mixer, channel)) {
        return false;
    }
    mixer.channels[channel].playing = false;
    return true;
}

void MixerStopSound(Mixer& mixer, uint32_t soundId) {
    const int channel = MixerChannelOf(mixer, soundId);
    if (channel >= 0) {
        mixer.channels[channel].playing = false;
    }
}

bool MixerSetVolume(Mixer& mixer, int channel, int32_t volume) {
    if (!MixerHasChannel(mixer, channel)) {
        return false;
    }
    mixer.channels[channel].volume = std::clamp<int32_t>(volume, 0, MIXER_MAX_VOLUME);
    return true;
}

bool MixerIsPlaying(const Mixer& mixer, int channel) {
    return MixerHasChannel(mixer, channel) && mixer.channels[channel].playing;
}

void MixerAdvance(Mixer& mixer, uint64_t frames) {
    for (int i = 0; i < mixer.channelCount; ++i) {
        MixChannel& channel = mixer.channels[i];
        if (!channel.playing) {
            continue;
        }
        const uint32_t left = channel.sound.frameCount - channel.position;
        if (frames >= left) {
            channel.position = channel.sound.frameCount;
            channel.playing = false;
        } else {
            channel.position += static_cast<uint32_t>(frames);
        }
    }
}

void MixerRender(Mixer& mixer, int16_t* out, uint32_t frames) {
    std::array<int32_t, kBlockFrames * 2> sum;
    while (frames > 0) {
        const uint32_t block = std::min(frames, kBlockFrames);
        std::fill_n(sum.begin(), block * 2, 0);
        for (int i = 0; i < mixer.channelCount; ++i) {
            MixChannel& channel = mixer.channels[i];
            if (!channel.playing) {
                continue;
            }
            const uint32_t count = std::min(block, channel.sound.frameCount - channel.position);
            const int16_t* source = channel.sound.frames + static_cast<size_t>(channel.position) * 2;
            const int32_t volume = channel.volume;
            for (uint32_t s = 0; s < count * 2; ++s) {
                sum[s] += source[s] * volume;
            }
            channel.position += count;
            if (channel.position >= channel.sound.frameCount) {
                channel.playing = false;
            }
        }
        for (uint32_t s = 0; s < block * 2; ++s) {
            out[s] = Saturate(sum[s]);
        }
        out += block * 2;
        frames -= block;
    }
}
