// The audio library on SDL2. SDL opens the output device and converts each
// sound, once when it is opened, to the mixing format (16-bit stereo at the
// mixing rate); the mixing itself is sound/fsound_mixer, run in SDL's audio
// callback under the device lock. Only opening and closing a stream allocate
// or free memory; playing, stopping, volume and the callback never do.
//
// Stream handles are never dereferenced: a handle is the stream's serial
// number dressed as a pointer, looked up in a small table. Serials are not
// reused, so a closed, stale or made-up handle finds nothing and every call on
// it does nothing. A file that cannot be played still gets a table entry, with
// no frames, so it can be stopped and closed like any other.
//
// Behaviour where the calls leave a choice:
// - Every channel starts at volume 255 and keeps its volume across plays.
// - A stream asked to play on another channel while it plays moves there,
//   keeping its position; its old channel falls silent.
// - Playing a stream with no frames (an unreadable file) changes nothing and
//   returns -1; the channel keeps what it played.
// - `length` counts from data + offset. 8-bit samples are unsigned unless
//   SOUND_MODE_SIGNED is given without SOUND_MODE_UNSIGNED.
// - A stream opened before FSOUND_Init, after FSOUND_Close, or beyond 64 open
//   streams gets a handle that plays nothing. FSOUND_Close frees every stream.
// - FSOUND_Init while running returns 1 and changes nothing; its flags are
//   ignored (there is no window focus to follow). It takes 8000..192000 Hz and
//   1..64 channels. FSOUND_SetBufferSize takes 1..1000 ms, before FSOUND_Init
//   only; the device's block is the power of two of frames nearest to it (the
//   game's 50 ms give 2048 frames at 44100 Hz, 46 ms).
// - Stop and close return 1 for a live handle, 0 otherwise.
// - FSOUND_Init tries the real device on each call and fails while it cannot
//   be had, so that the caller's retries each try it; only the tenth failure
//   in a row falls back to SDL's silent driver. A silent or lost output is
//   reopened by SoundKeepOutput, with the sounds where they would have been.
//
// The mixer keeps time in output frames, and the mix clock (MixNow) reads
// that time for any moment from the last block handed to the device and the
// time gone by since: a play starts, and a sound reports its end, at the
// output frame that corresponds to the moment of the call, one block after
// the block being heard. So a sound that the game restarts in the frame after
// it ended follows it within one frame, however long the blocks are and
// wherever they fall, and the device's thread wakes only once a block (about
// 22 times a second at the game's buffer size, where 8 ms blocks woke it 125
// times or more).
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/fsound.h"
#include "sound/fsound_output.h"
#include "sound/mix/fsound_mixer.h"
#include "sound/mix/stream_handles.h"
#include "sound/mix/wav_reader.h"

namespace {

constexpr int kMaxStreams = 64;
constexpr int32_t kMinMixRate = 8000;
constexpr int32_t kMaxMixRate = 192000;
constexpr int32_t kDefaultBufferMs = 50;
constexpr int32_t kMaxBufferMs = 1000;
constexpr uint32_t kMinBufferFrames = 64;
constexpr uint32_t kMaxBufferFrames = 16384;
// Failed tries of the real device in a row before the silent driver: as many
// as the game's start-up makes.
constexpr int kDeviceTries = 10;
// While silent for want of a device (none opened, or the one opened was
// lost), the real one is tried again after this long, doubling up to the
// longest (a device being added tries at once). A device that has played
// this long is a good one again: the next loss waits the shortest time.
constexpr uint32_t kFirstRetryMs = 2000;
constexpr uint32_t kLongestRetryMs = 64000;
constexpr uint32_t kSteadyMs = 10000;
// A gap longer than this is not made up for when the output is reopened.
constexpr uint32_t kLongestCatchUpMs = 10000;

struct StreamRecord {
    uint32_t serial;  // STREAM_NONE for a free entry
    std::vector<int16_t> frames;  // interleaved stereo at the mixing rate
};

struct Library {
    bool running = false;
    SDL_AudioDeviceID device = 0;
    bool ownsAudioSubsystem = false;  // else SDL_AudioInit was called directly
    int32_t mixRate = 0;
    int32_t bufferMs = kDefaultBufferMs;
    uint32_t lastSerial = STREAM_NONE;
    bool outputMuted = false;  // read by the callback under the device lock
    bool silent = false;       // on SDL's silent driver for want of a device
    int failedTries = 0;       // of the real device, in a row
    uint32_t retryAt = 0;
    uint32_t retryGap = kFirstRetryMs;  // the wait before the next try of the device
    bool retrySoon = false;
    uint32_t realSince = 0;                // when the real device was opened
    std::atomic<uint32_t> lastMixTick{0};  // when the callback last ran
    // Set by the callback, read under the device lock: when the last block was
    // asked for, the output frame it began at and its length.
    uint64_t blockCounter = 0;
    uint64_t blockStart = 0;
    uint32_t blockFrames = 0;
    Mixer mixer{};
    std::array<StreamRecord, kMaxStreams> streams{};
};

Library lib;

uint32_t NextSerial() { return NextStreamSerial(lib.lastSerial); }

StreamRecord* FindStream(const FSOUND_STREAM* stream) {
    return lib.running ? FindStreamRecord(lib.streams, stream) : nullptr;
}

StreamRecord* FreeRecord() { return FreeStreamRecord(lib.streams); }

// Holds the device lock for the scope: the callback cannot run meanwhile.
struct DeviceLock {
    explicit DeviceLock(SDL_AudioDeviceID id) : device(id) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    SDL_AudioDeviceID device;
};

void SDLCALL MixCallback(void* /*userdata*/, Uint8* stream, int len) {
    lib.blockCounter = SDL_GetPerformanceCounter();
    lib.blockStart = lib.mixer.renderedFrames;
    lib.blockFrames = static_cast<uint32_t>(len) / 4;
    MixerRender(lib.mixer, reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
    lib.lastMixTick.store(SDL_GetTicks(), std::memory_order_relaxed);
    if (lib.outputMuted) {
        // Muted sounds still play out in time, so the game hears them end.
        std::memset(stream, 0, static_cast<size_t>(len));
    }
}

// The output frame that stands for this moment in the mixer's time: the block
// after the one last handed to the device, as far into it as time has gone on
// since. Called under the device lock.
uint64_t MixNow() {
    if (lib.blockFrames == 0) {
        return lib.mixer.renderedFrames;  // no block asked for yet
    }
    // At most a second counts, so the product cannot overflow.
    const uint64_t perSecond = SDL_GetPerformanceFrequency();
    const uint64_t elapsed = std::min(SDL_GetPerformanceCounter() - lib.blockCounter, perSecond);
    const uint64_t frames = elapsed * static_cast<uint64_t>(lib.mixRate) / perSecond;
    // Never behind what is mixed already (after a catch-up on reopening).
    return std::max(lib.mixer.renderedFrames, lib.blockStart + lib.blockFrames +
                                                  std::min<uint64_t>(frames, lib.blockFrames - 1));
}

// The power of two nearest to the requested buffer length (SDL and most
// drivers want a power of two). Its length costs no timing: plays and ends
// follow the mix clock, not the blocks.
uint16_t BufferFrames(int32_t rate, int32_t milliseconds) {
    const uint64_t wanted =
        static_cast<uint64_t>(rate) * static_cast<uint64_t>(milliseconds) / 1000;
    uint32_t frames = kMinBufferFrames;
    while (frames < kMaxBufferFrames && wanted > frames + frames / 2) {
        frames *= 2;
    }
    return static_cast<uint16_t>(frames);
}

SDL_AudioDeviceID OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = lib.mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BufferFrames(lib.mixRate, lib.bufferMs);
    want.callback = MixCallback;
    // No changes allowed: where the device differs, SDL converts after the
    // callback, so the mixer always writes exactly this format.
    return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

// A driver reports each of its devices as added when it starts, the silent
// one too: those reports are of the driver the library has just started
// (its device indices mean that driver's list), never of a new device, and
// answering them would start the driver again, for ever.
void ForgetStartReports() { SDL_FlushEvent(SDL_AUDIODEVICEADDED); }

// The default output of the configured driver.
bool OpenRealOutput() {
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    ForgetStartReports();
    if (!started) {
        return false;
    }
    const SDL_AudioDeviceID device = OpenDevice();
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    lib.device = device;
    lib.ownsAudioSubsystem = true;
    lib.silent = false;
    lib.realSince = SDL_GetTicks();
    return true;
}

// The real device waits retryGap for its next try, and the one after twice
// as long: each try in vain, or device lost soon after it opened, waits longer.
void ScheduleRetry() {
    lib.retryAt = SDL_GetTicks() + lib.retryGap;
    lib.retryGap = std::min(lib.retryGap * 2, kLongestRetryMs);
    lib.retrySoon = false;
}

// SDL's silent "dummy" driver, which still runs the callback in real time.
bool OpenSilentOutput() {
    const bool started = SDL_AudioInit("dummy") == 0;
    ForgetStartReports();
    if (!started) {
        return false;
    }
    const SDL_AudioDeviceID device = OpenDevice();
    if (device == 0) {
        SDL_AudioQuit();
        return false;
    }
    lib.device = device;
    lib.ownsAudioSubsystem = false;
    lib.silent = true;
    return true;
}

// The real device when it can be had; after kDeviceTries failures in a row,
// the silent driver.
bool StartOutput() {
    if (OpenRealOutput()) {
        lib.failedTries = 0;
        return true;
    }
    if (++lib.failedTries < kDeviceTries) {
        return false;
    }
    lib.failedTries = 0;
    if (!OpenSilentOutput()) {
        return false;
    }
    ScheduleRetry();
    return true;
}

void StopOutput() {
    if (lib.device != 0) {
        SDL_CloseAudioDevice(lib.device);
        lib.device = 0;
    }
    if (lib.ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        SDL_AudioQuit();
    }
}

// Mixes `ms` of sound into nothing, so that after a gap in the output every
// sound is where it would have been.
void CatchUp(uint32_t ms) {
    static std::array<int16_t, 2 * 1024> scratch;
    uint64_t frames = static_cast<uint64_t>(std::min(ms, kLongestCatchUpMs)) *
                      static_cast<uint64_t>(lib.mixRate) / 1000;
    while (frames > 0) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, scratch.size() / 2));
        MixerRender(lib.mixer, scratch.data(), n);
        frames -= n;
    }
}

// Closes the output and opens the real device again (when `tryDevice`), or
// else the silent driver, whose next try of the device waits longer; the
// sounds go on from where the old output left them.
void ReopenOutput(bool tryDevice) {
    const uint32_t lastMix = lib.lastMixTick.load(std::memory_order_relaxed);
    StopOutput();  // joins the audio thread: the mixer is ours until the next one starts
    const uint32_t lastBlock = lib.blockFrames;
    lib.blockFrames = 0;  // the mixer's time stands until the new output asks
    const bool real = tryDevice && OpenRealOutput();
    if (!real) {
        ScheduleRetry();
        if (!OpenSilentOutput()) {
            lib.device = 0;
            lib.silent = true;
            lib.ownsAudioSubsystem = false;
            return;
        }
    }
    // The last callback mixed one block ahead of its time.
    const uint32_t gap = SDL_GetTicks() - lastMix;
    const uint32_t ahead = static_cast<uint32_t>(static_cast<uint64_t>(lastBlock) * 1000 /
                                                 static_cast<uint64_t>(lib.mixRate));
    if (gap > ahead) {
        CatchUp(gap - ahead);
    }
    lib.lastMixTick.store(SDL_GetTicks(), std::memory_order_relaxed);
    SDL_PauseAudioDevice(lib.device, 0);
}

// SDL's resampling stream keeps back up to 512 frames even when flushed, so
// silence is fed after the samples to push them all out: 1024 frames at or
// below the mixing rate, more in proportion for a faster file, whose frames
// shrink in the conversion (a short file at 96 kHz otherwise came out empty).
constexpr uint32_t kPushFrames = 1024;
// Input frames of the resampler's ringing kept after the last sample, so that
// a resampled sound does not end in a click.
constexpr uint32_t kTailFrames = 8;

// Converts the file's samples to the mixing format. Leaves `frames` empty for
// a file that cannot be played.
void ConvertSamples(const uint8_t* file, size_t length, uint32_t mode, std::vector<int16_t>& frames) {
    WavInfo info;
    if (!ReadWav(file, length, &info) || !IsPlayablePcm8(info)) {
        return;
    }
    const uint32_t inFrames = static_cast<uint32_t>(info.dataSize / info.channels);  // whole frames only
    if (inFrames == 0) {
        return;
    }
    // WAV's own 8-bit samples are unsigned; signed only when asked for alone.
    const bool isSigned = (mode & SOUND_MODE_SIGNED) != 0 && (mode & SOUND_MODE_UNSIGNED) == 0;
    SDL_AudioStream* converter =
        SDL_NewAudioStream(isSigned ? AUDIO_S8 : AUDIO_U8, static_cast<Uint8>(info.channels),
                           static_cast<int>(info.rate), AUDIO_S16SYS, 2, lib.mixRate);
    if (converter == nullptr) {
        return;
    }
    const uint64_t rate = info.rate;
    const uint64_t mixRate = static_cast<uint64_t>(lib.mixRate);
    const uint64_t pushFrames = kPushFrames * ((rate + mixRate - 1) / mixRate);
    const std::vector<uint8_t> silence(static_cast<size_t>(pushFrames) * info.channels,
                                       isSigned ? 0x00 : 0x80);
    const uint64_t tail = rate == mixRate ? 0 : (kTailFrames * mixRate + rate - 1) / rate;
    const uint64_t wanted = (static_cast<uint64_t>(inFrames) * mixRate + rate / 2) / rate + tail;
    if (SDL_AudioStreamPut(converter, file + info.dataOffset, static_cast<int>(inFrames * info.channels)) == 0 &&
        SDL_AudioStreamPut(converter, silence.data(), static_cast<int>(silence.size())) == 0 &&
        SDL_AudioStreamFlush(converter) == 0) {
        const uint64_t available = static_cast<uint64_t>(SDL_AudioStreamAvailable(converter)) / 4;
        frames.resize(static_cast<size_t>(std::min(available, wanted)) * 2);
        const int got = SDL_AudioStreamGet(converter, frames.data(), static_cast<int>(frames.size() * 2));
        frames.resize(got > 0 ? static_cast<size_t>(got / 4) * 2 : 0);
    }
    SDL_FreeAudioStream(converter);
}

void ReleaseStream(StreamRecord& record) {
    record.serial = STREAM_NONE;
    std::vector<int16_t>().swap(record.frames);
}

}  // namespace

uint8_t FSOUND_SetBufferSize(int32_t milliseconds) {
    if (lib.running || milliseconds < 1 || milliseconds > kMaxBufferMs) {
        return 0;
    }
    lib.bufferMs = milliseconds;
    return 1;
}

uint8_t FSOUND_Init(int32_t mixRate, int32_t channels, uint32_t /*flags*/) {
    if (lib.running) {
        return 1;
    }
    if (mixRate < kMinMixRate || mixRate > kMaxMixRate || channels < 1 || channels > MIXER_MAX_CHANNELS) {
        return 0;
    }
    lib.mixRate = mixRate;
    MixerReset(lib.mixer, channels);  // the callback does not run yet
    if (!StartOutput()) {
        return 0;
    }
    lib.running = true;
    lib.lastMixTick.store(SDL_GetTicks(), std::memory_order_relaxed);
    SDL_PauseAudioDevice(lib.device, 0);
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* data, uint32_t mode, int32_t offset, int32_t length) {
    const uint32_t serial = NextSerial();
    StreamRecord* record = lib.running ? FreeRecord() : nullptr;
    if (record == nullptr) {
        return StreamHandle(serial);  // a handle that plays nothing
    }
    record->serial = serial;
    record->frames.clear();
    if (data != nullptr && offset >= 0 && length > 0) {
        ConvertSamples(reinterpret_cast<const uint8_t*>(data) + offset, static_cast<size_t>(length), mode,
                       record->frames);
    }
    return StreamHandle(serial);
}

int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream) {
    const StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return -1;
    }
    const MixSound sound{record->serial, record->frames.data(), static_cast<uint32_t>(record->frames.size() / 2)};
    DeviceLock lock(lib.device);
    return MixerPlay(lib.mixer, channel, sound, MixNow()) ? channel : -1;
}

uint8_t FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    const StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return 0;
    }
    DeviceLock lock(lib.device);
    MixerStopSound(lib.mixer, record->serial);
    return 1;
}

uint8_t FSOUND_StopSound(int32_t channel) {
    if (!lib.running) {
        return 0;
    }
    DeviceLock lock(lib.device);
    return MixerStopChannel(lib.mixer, channel) ? 1 : 0;
}

uint8_t FSOUND_SetVolume(int32_t channel, int32_t volume) {
    if (!lib.running) {
        return 0;
    }
    DeviceLock lock(lib.device);
    return MixerSetVolume(lib.mixer, channel, volume) ? 1 : 0;
}

uint8_t FSOUND_IsPlaying(int32_t channel) {
    if (!lib.running) {
        return 0;
    }
    DeviceLock lock(lib.device);
    return MixerIsPlaying(lib.mixer, channel, MixNow()) ? 1 : 0;
}

uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return 0;
    }
    {
        DeviceLock lock(lib.device);
        MixerStopSound(lib.mixer, record->serial);
    }
    // The callback no longer reaches these frames.
    ReleaseStream(*record);
    return 1;
}

void FSOUND_Close() {
    if (!lib.running) {
        return;
    }
    StopOutput();  // joins the audio thread
    for (StreamRecord& record : lib.streams) {
        ReleaseStream(record);
    }
    MixerReset(lib.mixer, 0);
    lib.blockFrames = 0;
    lib.running = false;
    lib.retryGap = kFirstRetryMs;  // the next start tries the device afresh
}

void SoundSetOutputMuted(bool muted) {
    // Kept across Init and Close; the callback reads it under the device lock.
    if (lib.running) {
        DeviceLock lock(lib.device);
        lib.outputMuted = muted;
    } else {
        lib.outputMuted = muted;
    }
}

bool SoundOutputMuted() { return lib.outputMuted; }

void SoundKeepOutput() {
    if (!lib.running) {
        return;
    }
    // A device that went away (the audio server ended, a headset pulled)
    // stops its callback, and the sounds would never end. It is tried again
    // later, as a device that failed to open is: one that fails right after
    // opening (a full disk under SDL's disk driver) would be reopened on
    // every turn of the loop.
    const uint32_t now = SDL_GetTicks();
    const bool lost = !lib.silent && SDL_GetAudioDeviceStatus(lib.device) == SDL_AUDIO_STOPPED;
    const bool due = lib.silent && (lib.retrySoon || static_cast<int32_t>(now - lib.retryAt) >= 0);
    if (!lib.silent && !lost && now - lib.realSince >= kSteadyMs) {
        lib.retryGap = kFirstRetryMs;
    }
    if (lost || due) {
        ReopenOutput(due);
    }
}

void SoundOutputDeviceAdded() { lib.retrySoon = true; }

bool SoundOutputSilent() { return lib.running && lib.silent; }
