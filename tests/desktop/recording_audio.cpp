/*
 * Answers the sound library's calls from one file-wide record and makes no sound. Opening hands
 * out the next slot of a fixed pool of 32, playing counts a stream that is still open, and closing
 * marks the slot without giving it back. A reset zeroes the whole record, so it also lifts the
 * mute and the refusal to start, and streams handed out earlier read as closed.
 */
#include "tests/desktop/recording_audio.h"

#include <array>

#include "sound/fsound.h"
#include "sound/fsound_output.h"

struct FSOUND_STREAM {
    bool open;
};

namespace {

struct Audio {
    bool refuseInit;
    bool started;
    int plays;
    std::array<FSOUND_STREAM, 32> streams;
    int used;
    bool muted;
};

Audio audio{};

}  // namespace

void RecordingAudioRefuseInit(bool refuse) { audio.refuseInit = refuse; }
int RecordingAudioPlays() { return audio.plays; }

int RecordingAudioOpenStreams() {
    int open = 0;
    for (int i = 0; i < audio.used; ++i) {
        open += audio.streams[i].open ? 1 : 0;
    }
    return open;
}

void RecordingAudioReset() { audio = Audio{}; }

void SoundSetOutputMuted(bool muted) { audio.muted = muted; }
bool SoundOutputMuted() { return audio.muted; }
void SoundKeepOutput() {}
void SoundOutputDeviceAdded() {}
bool SoundOutputSilent() { return false; }

uint8_t FSOUND_SetBufferSize(int32_t) { return 1; }

uint8_t FSOUND_Init(int32_t, int32_t, uint32_t) {
    audio.started = !audio.refuseInit;
    return audio.started ? 1 : 0;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char*, uint32_t, int32_t, int32_t) {
    // Closed slots are not used again, so the 33rd open since a reset gets null even when the
    // first 32 were closed.
    if (audio.used == static_cast<int>(audio.streams.size())) {
        return nullptr;
    }
    FSOUND_STREAM* stream = &audio.streams[audio.used++];
    stream->open = true;
    return stream;
}

int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream) {
    // A null or closed stream is refused before the count, so plays holds accepted requests alone.
    if (stream == nullptr || !stream->open) {
        return -1;
    }
    ++audio.plays;
    return channel;
}

uint8_t FSOUND_Stream_Stop(FSOUND_STREAM*) { return 1; }
uint8_t FSOUND_StopSound(int32_t) { return 1; }
uint8_t FSOUND_SetVolume(int32_t, int32_t) { return 1; }
uint8_t FSOUND_IsPlaying(int32_t) { return 0; }

uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    if (stream != nullptr) {
        stream->open = false;
    }
    return 1;
}

void FSOUND_Close() { audio.started = false; }
