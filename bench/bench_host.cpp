// A host for benchmarks: pixel memory, a clock that only moves when read, no
// window, no files and a silent audio library. Presenting does nothing, so a
// measured frame is the game's own drawing and nothing of a display.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_host.h"
#include "shell/host.h"
#include "sound/fsound.h"

struct HostWindowRecord {
    int unused;
};
struct FSOUND_STREAM {
    int unused;
};

namespace {

alignas(64) std::array<uint16_t, 240 * 320> benchPixels;
FSOUND_STREAM benchStream{0};
uint32_t benchNow = 0;
HostWindowRecord benchWindow{0};

}  // namespace

uint32_t GetTickCount() {
    return ++benchNow;
}
void Sleep(uint32_t ms) {
    benchNow += ms;
}
uint16_t* HostAcquirePixels() {
    return benchPixels.data();
}
void HostReleasePixels(uint16_t*) {}
void HostPresent(HostWindow, const uint16_t*) {}
void SetTimer(HostWindow, uint32_t, uint32_t) {}
void KillTimer(HostWindow, uint32_t) {}
const char* HostDataDirectory() {
    return "";
}

// --- silent audio ---------------------------------------------------------------
uint8_t FSOUND_SetBufferSize(int32_t) {
    return 1;
}
uint8_t FSOUND_Init(int32_t, int32_t, uint32_t) {
    return 1;
}
FSOUND_STREAM* FSOUND_Stream_Open(const char*, uint32_t, int32_t, int32_t) {
    return &benchStream;
}
int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM*) {
    return channel;
}
uint8_t FSOUND_Stream_Stop(FSOUND_STREAM*) {
    return 1;
}
uint8_t FSOUND_StopSound(int32_t) {
    return 1;
}
uint8_t FSOUND_SetVolume(int32_t, int32_t) {
    return 1;
}
uint8_t FSOUND_IsPlaying(int32_t) {
    return 0;
}
uint8_t FSOUND_Stream_Close(FSOUND_STREAM*) {
    return 1;
}
void FSOUND_Close() {}

FrameBuffer& BenchFrameBuffer() {
    static const bool made = [] {
        if (CreateFrameBuffer(&benchWindow, &frameBuffer) != 1) {
            std::fprintf(stderr, "no back buffer on the benchmark host\n");
            std::abort();
        }
        return true;
    }();
    (void)made;
    return frameBuffer;
}
