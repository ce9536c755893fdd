/*
 * Keeps the books of a sound library without making sound: a stream's length is worked out from
 * its WAV bytes when it is opened, and a play is a start and an end time on a clock supplied from
 * outside. Streams and channels sit in fixed arrays of one shared state and refer to each other: a
 * channel points at its stream, a stream holds the number of the channel it last played on. No
 * timer ends a play; whether it still sounds is worked out from the clock when asked. FSOUND_Init
 * must succeed before streams can be opened or played, and FSOUND_Close ends them.
 */
#include "shell/headless/fsound_virtual.h"

#include <array>
#include <cstddef>

// A handle is the address of a slot in audio.streams. A closed slot is handed out again by a later
// open, so a handle is good until its close.
struct FSOUND_STREAM {
    bool open;
    int index;
    uint32_t durationMs;
    int channel;  // where it plays or last played, -1 if none
};

namespace {

// stream stays set after a play has run out, so a non-null stream does not mean that the channel
// sounds; ChannelSounds also compares endsAt with the clock.
struct Channel {
    FSOUND_STREAM* stream;
    int32_t volume;
    uint32_t startedAt;
    uint32_t endsAt;
};

struct Library {
    bool running;
    // At most VIRTUAL_AUDIO_CHANNELS; 0 after FSOUND_Close, which makes ValidChannel refuse every
    // number.
    int32_t channelCount;
    uint32_t (*now)();
    std::array<Channel, VIRTUAL_AUDIO_CHANNELS> channels;
    std::array<FSOUND_STREAM, VIRTUAL_AUDIO_STREAMS> streams;
    int opened;  // streams handed out since FSOUND_Init
    uint32_t plays;
};

Library audio;
SoundCallRecord frameCalls;

// Callers record before they check their arguments, so refused calls are in the record too. After
// 70 calls count is 70 but calls holds 64, so a reader must stop at the smaller of the two.
void Keep(SoundCallKind kind, int32_t channel, int32_t stream, int32_t volume) {
    if (frameCalls.count < SOUND_CALLS_KEPT) {
        frameCalls.calls[frameCalls.count] = SoundCall{kind, channel, stream, volume};
    }
    ++frameCalls.count;
}

uint32_t Now() {
    return audio.now != nullptr ? audio.now() : 0;
}

// Builds the number from its highest byte down, whatever the host's byte order: the bytes 10 27
// (hex) give 0x2710, 10000. The caller makes sure the bytes are there.
uint32_t ReadLe(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

// Duration of the PCM samples the first length bytes of a RIFF WAVE file
// hold; 0 when the file cannot be read. Chunks other than "fmt " and "data"
// are skipped, odd chunk sizes are padded, a data chunk that runs past the
// length is cut there.
uint32_t WavDurationMs(const uint8_t* data, uint32_t length) {
    if (data == nullptr || length < 12 || ReadLe(data, 4) != 0x46464952u /* RIFF */ ||
        ReadLe(data + 8, 4) != 0x45564157u /* WAVE */) {
        return 0;
    }
    uint32_t rate = 0;
    uint32_t blockBytes = 0;
    bool pcm = false;
    uint64_t sampleBytes = 0;
    bool haveData = false;
    // Offsets are 64 bits wide so that adding a chunk size near 2^32 cannot wrap and send the walk
    // backwards.
    uint64_t at = 12;
    while (at + 8 <= length) {
        const uint32_t id = ReadLe(data + at, 4);
        const uint64_t size = ReadLe(data + at + 4, 4);
        const uint64_t body = at + 8;
        const uint64_t available = length - body;
        if (id == 0x20746D66u /* "fmt " */) {
            if (size < 16 || available < 16) {
                return 0;
            }
            const uint8_t* fmt = data + body;
            const uint32_t channels = ReadLe(fmt + 2, 2);
            const uint32_t bits = ReadLe(fmt + 14, 2);
            pcm = ReadLe(fmt, 2) == 1 && channels > 0 && (bits == 8 || bits == 16);
            rate = ReadLe(fmt + 4, 4);
            blockBytes = channels * (bits / 8);
        } else if (id == 0x61746164u /* "data" */) {
            sampleBytes = size < available ? size : available;
            haveData = true;
            // The first data chunk ends the walk, so "fmt " has to come before it; otherwise pcm
            // is still false and the result is 0.
            break;
        } else if (size > available) {
            break;
        }
        at = body + size + (size & 1);
    }
    if (!pcm || !haveData || rate == 0 || blockBytes == 0) {
        return 0;
    }
    const uint64_t frames = sampleBytes / blockBytes;
    // Adding rate - 1 rounds up: at 22050 Hz, 22050 frames last 1000 ms and 22051 frames 1001 ms.
    return static_cast<uint32_t>((frames * 1000 + rate - 1) / rate);
}

bool ValidChannel(int32_t channel) {
    return channel >= 0 && channel < audio.channelCount;
}

// The range test comes before the read of open, so a pointer from elsewhere is not followed.
bool Live(const FSOUND_STREAM* stream) {
    return audio.running && stream != nullptr && stream >= audio.streams.data() &&
           stream < audio.streams.data() + audio.streams.size() && stream->open;
}

// The signed difference keeps working when the 32-bit clock wraps: with now 0xFFFFFFF0 and endsAt
// 0x10 it is -32, still playing. This needs the two times to be less than 2^31 ms apart. At endsAt
// itself the play is over, so a stream of duration 0 does not sound.
bool ChannelSounds(const Channel& channel) {
    return channel.stream != nullptr && static_cast<int32_t>(Now() - channel.endsAt) < 0;
}

void StopChannel(Channel& channel) {
    channel.stream = nullptr;
}

// The index of a stream handle as the record names it.
int32_t StreamIndex(const FSOUND_STREAM* stream) {
    const bool ours = stream != nullptr && stream >= audio.streams.data() &&
                      stream < audio.streams.data() + audio.streams.size();
    return ours ? stream->index : -1;
}

}  // namespace

void VirtualAudioSetClock(uint32_t (*now)()) {
    audio.now = now;
}

VirtualChannelState VirtualAudioChannel(int32_t channel) {
    if (!ValidChannel(channel)) {
        return VirtualChannelState{-1, false, 0, 0, 0};
    }
    const Channel& c = audio.channels[channel];
    return VirtualChannelState{c.stream != nullptr ? c.stream->index : -1, ChannelSounds(c),
                               c.volume, c.startedAt, c.endsAt};
}

uint32_t VirtualAudioDurationMs(const FSOUND_STREAM* stream) {
    return Live(stream) ? stream->durationMs : 0;
}

uint32_t VirtualAudioPlayCount() {
    return audio.plays;
}

void VirtualAudioBeginFrame() {
    // Old entries stay in calls; those from count on are stale.
    frameCalls.count = 0;
}

const SoundCallRecord& VirtualAudioFrameCalls() {
    return frameCalls;
}

uint8_t FSOUND_SetBufferSize(int32_t milliseconds) {
    // Nothing is mixed, so there is no buffer to size.
    return milliseconds > 0 ? 1 : 0;
}

uint8_t FSOUND_Init(int32_t mixRate, int32_t channels, uint32_t flags) {
    (void)flags;
    if (audio.running || mixRate <= 0 || channels <= 0) {
        return 0;
    }
    audio.running = true;
    audio.channelCount = channels < VIRTUAL_AUDIO_CHANNELS ? channels : VIRTUAL_AUDIO_CHANNELS;
    for (Channel& channel : audio.channels) {
        channel = Channel{nullptr, VIRTUAL_AUDIO_DEFAULT_VOLUME, 0, 0};
    }
    for (FSOUND_STREAM& stream : audio.streams) {
        stream = FSOUND_STREAM{false, -1, 0, -1};
    }
    audio.opened = 0;
    audio.plays = 0;
    return 1;
}

// Takes the first free slot, or returns null when none is left. Data that cannot be read still
// gives a stream, with duration 0. The bytes are read during this call and no pointer to them is
// kept.
FSOUND_STREAM* FSOUND_Stream_Open(const char* data, uint32_t mode, int32_t offset, int32_t length) {
    (void)mode;  // signed or unsigned samples sound the same length
    if (!audio.running) {
        return nullptr;
    }
    FSOUND_STREAM* stream = nullptr;
    for (FSOUND_STREAM& slot : audio.streams) {
        if (!slot.open) {
            stream = &slot;
            break;
        }
    }
    if (stream == nullptr) {
        return nullptr;
    }
    uint32_t duration = 0;
    if (data != nullptr && offset >= 0 && length > offset) {
        duration = WavDurationMs(reinterpret_cast<const uint8_t*>(data) + offset,
                                 static_cast<uint32_t>(length - offset));
    }
    *stream = FSOUND_STREAM{true, audio.opened++, duration, -1};
    return stream;
}

int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream) {
    Keep(SoundCallKind::Play, channel, StreamIndex(stream), 0);
    if (!Live(stream) || !ValidChannel(channel)) {
        return -1;
    }
    Channel& target = audio.channels[channel];
    if (ValidChannel(stream->channel)) {
        Channel& current = audio.channels[stream->channel];
        // Both tests are needed: another stream may have taken the channel since, or this play may
        // have run out, and then the stream starts over below.
        if (current.stream == stream && ChannelSounds(current)) {
            // Still playing: it plays on where it is; asked for another
            // channel, it moves there without starting over.
            if (stream->channel != channel) {
                target.stream = stream;
                target.startedAt = current.startedAt;
                target.endsAt = current.endsAt;
                StopChannel(current);
                stream->channel = channel;
            }
            return channel;
        }
    }
    // Whatever the channel held is cut off here. The channel's volume stays, as it belongs to the
    // channel and not to the stream.
    target.stream = stream;
    target.startedAt = Now();
    target.endsAt = target.startedAt + stream->durationMs;
    stream->channel = channel;
    ++audio.plays;
    return channel;
}

uint8_t FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    Keep(SoundCallKind::StopStream, -1, StreamIndex(stream), 0);
    if (!Live(stream)) {
        return 0;
    }
    // The channel may have gone to another stream: if one stream played on channel 3 and a second
    // then took it, stopping the first must leave the second playing.
    if (ValidChannel(stream->channel) && audio.channels[stream->channel].stream == stream) {
        StopChannel(audio.channels[stream->channel]);
    }
    return 1;
}

uint8_t FSOUND_StopSound(int32_t channel) {
    Keep(SoundCallKind::StopChannel, channel, -1, 0);
    if (!audio.running || !ValidChannel(channel)) {
        return 0;
    }
    StopChannel(audio.channels[channel]);
    return 1;
}

uint8_t FSOUND_SetVolume(int32_t channel, int32_t volume) {
    Keep(SoundCallKind::Volume, channel, -1, volume);
    if (!audio.running || !ValidChannel(channel)) {
        return 0;
    }
    audio.channels[channel].volume = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    return 1;
}

uint8_t FSOUND_IsPlaying(int32_t channel) {
    if (!audio.running || !ValidChannel(channel)) {
        return 0;
    }
    return ChannelSounds(audio.channels[channel]) ? 1 : 0;
}

uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    if (!Live(stream)) {
        return 0;
    }
    // Has to come before open is cleared: a stream that is not open is refused by the stop, and
    // the channel would keep pointing at the free slot. It also puts a StopStream into the frame's
    // record.
    FSOUND_Stream_Stop(stream);
    stream->open = false;
    return 1;
}

// The clock, the play count and the frame's record outlive the close; FSOUND_Init may follow.
void FSOUND_Close() {
    if (!audio.running) {
        return;
    }
    for (Channel& channel : audio.channels) {
        StopChannel(channel);
    }
    for (FSOUND_STREAM& stream : audio.streams) {
        stream.open = false;
    }
    audio.running = false;
    audio.channelCount = 0;
}
