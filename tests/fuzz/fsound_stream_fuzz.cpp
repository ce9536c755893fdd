// Fuzz target for opening a WAV stream in the SDL audio library, the path
// every embedded sound takes: the file is read, converted to the mixing format
// and handed to the mixer, which the audio thread (SDL's silent "dummy"
// driver) keeps running meanwhile. Every input is opened, played, stopped and
// closed. Whatever the bytes, a handle comes back; a file the library cannot
// play gives a handle that plays nothing; a closed handle does nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sound/fsound.h"
#include "sound/mix/wav_reader.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr uint32_t kUnsignedMode = SOUND_MODE_MEMORY | SOUND_MODE_UNSIGNED | SOUND_MODE_MONO |
                                   SOUND_MODE_8BITS | SOUND_MODE_LOOP_OFF;  // 0x80A9
constexpr uint32_t kSignedMode = SOUND_MODE_MEMORY | SOUND_MODE_SIGNED | SOUND_MODE_MONO |
                                 SOUND_MODE_8BITS | SOUND_MODE_LOOP_OFF;  // 0x8129

void CloseLibrary() { FSOUND_Close(); }

bool Playable(const uint8_t* data, size_t size) {
    WavInfo info;
    return ReadWav(data, size, &info) && IsPlayablePcm8(info) &&
           info.dataSize / info.channels > 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FSOUND_SetBufferSize(50);
    Require(FSOUND_Init(44100, 48, 2) != 0);
    std::atexit(CloseLibrary);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both modes the game opens with, and all eleven of its channels, chosen
    // from the length so that the plain WAV seed files serve as they are.
    const uint32_t mode = size % 2 == 0 ? kUnsignedMode : kSignedMode;
    const int32_t channel = static_cast<int32_t>(size % 11);

    FSOUND_STREAM* stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(data), mode, 0,
                                               static_cast<int32_t>(size));
    Require(stream != nullptr);
    const int32_t played = FSOUND_Stream_Play(channel, stream);
    Require(played == (Playable(data, size) ? channel : -1));
    Require(FSOUND_SetVolume(channel, static_cast<int32_t>(size % 300)) == 1);
    Require(FSOUND_Stream_Stop(stream) == 1);
    Require(FSOUND_IsPlaying(channel) == 0);
    Require(FSOUND_Stream_Close(stream) == 1);
    // The handle is dead now.
    Require(FSOUND_Stream_Play(channel, stream) == -1);
    Require(FSOUND_Stream_Close(stream) == 0);
    return 0;
}
