// The audio library in the browser, on WebAudio. Sounds are converted to
// 16-bit stereo at the audio context's own rate (so the browser resamples
// nothing), and mixed by the project's mixer on the page's main thread; an
// AudioWorklet (or, where there is none, a ScriptProcessorNode) plays the
// stretches handed to it. sound/web/timed_mix keeps the mixer the game sees
// at the audio clock, so FSOUND_IsPlaying goes false when a sound has been
// played out, not when it was mixed.
//
// The JavaScript half is fsound_web.js, carried to the host's link by this
// target. Only opening and closing a stream allocate; playing, stopping,
// volume, converting and mixing never do.
//
// Converting is never on the game's path: opening a stream only reads the
// file's header and makes room for the converted sound (silence), and the
// samples are converted in slices when the page is idle (FsoundWebConvert,
// called by the JavaScript half). A sound played before it is converted
// plays that silence, for its whole length, so the game sees it end when it
// would. The host may hold conversion back until the files' samples are in
// memory (the page fetches them after its first frame): FsoundWebHoldSamples
// before the files are opened, FsoundWebSamplesArrived once they are there.
// The files must stay in memory while their streams are open.
//
// Handles are serial numbers dressed as pointers, as in the SDL library, with
// the same choices where the calls leave one, except:
// - Where the browser can make no audio context, FSOUND_Init still succeeds
//   and the sounds keep time on the wall clock, unheard, as the desktop's
//   silent driver does. Where it can, it succeeds even before the page may
//   play sound: until the first gesture lets the context run, the mix
//   follows the wall clock unheard.
// - The mixing rate is the context's; the rate passed to FSOUND_Init is only
//   checked. FSOUND_SetBufferSize sets how far ahead of the audio clock the
//   mix is handed out.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "sound/fsound.h"
#include "sound/fsound_output.h"
#include "sound/mix/fsound_mixer.h"
#include "sound/mix/pcm_convert.h"
#include "sound/mix/stream_handles.h"
#include "sound/mix/wav_reader.h"
#include "sound/web/timed_mix.h"

// The JavaScript half (fsound_web.js).
extern "C" {
// Makes the audio context and its output; its rate, or 0 when there is none.
int32_t fsound_web_start();
void fsound_web_stop();
// Writes the context clock and the wall clock, in frames, to readings[0..1],
// to readings[2] how far the audio thread has lately run past `clock`
// by the time a stretch posted with it arrived, and to readings[3] which
// audio context it is (a number that changes when one replaces another);
// returns kClockRunning | kOutputReady as they hold.
int32_t fsound_web_clock(double* readings);
// Hands frames (interleaved stereo) to the output, to be played from the
// context frame `at` on, replacing what it held from there; `clock` is the
// context clock they were made at.
void fsound_web_post(const int16_t* frames, uint32_t count, double at, double clock);
// Asks for a FsoundWebPump soon, once the game's call has returned.
void fsound_web_request_pump();
// Asks for FsoundWebConvert calls in idle time until nothing is left.
void fsound_web_request_convert();
}

namespace {

constexpr int32_t kClockRunning = 1;
constexpr int32_t kOutputReady = 2;

constexpr int kMaxStreams = 64;
constexpr int32_t kMinMixRate = 8000;
constexpr int32_t kMaxMixRate = 192000;
constexpr int32_t kDefaultBufferMs = 50;
constexpr int32_t kMaxBufferMs = 1000;
// From the context clock to the first frame a new stretch reaches in time:
// the audio thread runs ahead of the clock the main thread reads (Chromium
// by 384 to 900 frames, measured), more where it renders many quanta at a go
// (large device buffers). The margin is a quantum beyond what the worklet
// reports, at least four quanta, so that a new sound's first frames are not
// lost; it only delays the game's view and its sounds, never leaves a gap.
constexpr uint32_t kMarginFrames = 512;
constexpr uint32_t kMaxMarginFrames = 8192;
constexpr double kQuantumFrames = 128;
constexpr uint32_t kPostFrames = 4096;

struct StreamRecord {
    uint32_t serial;              // STREAM_NONE for a free entry
    // Interleaved stereo at the context's rate, zeros (silence) until
    // converted; zeroed as it is allocated (an element-by-element fill of
    // a vector costs the first frame a millisecond and more).
    std::unique_ptr<int16_t[]> frames;
    uint32_t frameCount;
    const uint8_t* samples;  // the file's samples, in the caller's memory
    WavInfo info;
    bool isSigned;
    uint32_t converted;  // frames converted so far
    bool wanted;         // played before it was converted: converted first
};

struct Library {
    bool running = false;
    bool outputReady = false;
    int32_t rate = 0;
    int32_t bufferMs = kDefaultBufferMs;
    uint32_t lastSerial = STREAM_NONE;
    bool outputMuted = false;
    bool samplesHeld = false;  // the host has not yet put the files' samples in memory
    double contextEpoch = 0;   // which audio context the clock last read
    AudioClock clock{};
    uint64_t heard = 0;
    TimedMix mix{};
    std::array<StreamRecord, kMaxStreams> streams{};
    std::array<int16_t, kPostFrames * 2> post{};
};

Library lib;

uint32_t NextSerial() { return NextStreamSerial(lib.lastSerial); }

StreamRecord* FindStream(const FSOUND_STREAM* stream) {
    return lib.running ? FindStreamRecord(lib.streams, stream) : nullptr;
}

StreamRecord* FreeRecord() { return FreeStreamRecord(lib.streams); }

// Brings the game's mixer up to the audio clock.
void Sync() {
    double readings[4] = {0.0, 0.0, 0.0, 0.0};
    const int32_t state = fsound_web_clock(readings);
    // Shrinking it holds the game's view still until the clock catches up.
    lib.mix.marginFrames = static_cast<uint32_t>(
        std::clamp<double>(readings[2] + kQuantumFrames, kMarginFrames, kMaxMarginFrames));
    const bool ready = (state & kOutputReady) != 0;
    const bool running = (state & kClockRunning) != 0;
    if (readings[3] != lib.contextEpoch) {
        // A new audio context (the old one would not resume): its clock
        // starts afresh, so the timeline goes on from the wall clock's
        // reading, and its output holds nothing of what was handed out.
        if (lib.clock.started) {
            AudioClockRead(lib.clock, false, readings[0], readings[1]);
            TimedMixChanged(lib.mix);
        }
        lib.contextEpoch = readings[3];
    }
    lib.heard = AudioClockRead(lib.clock, running, readings[0], readings[1]);
    if (ready && !lib.outputReady) {
        TimedMixChanged(lib.mix);  // nothing was handed out while unheard
    }
    lib.outputReady = ready;
    TimedMixSync(lib.mix, lib.heard);
}

// After a change to the game's mixer: the output gets the new mix soon.
void Changed() {
    TimedMixChanged(lib.mix);
    fsound_web_request_pump();
}

// Sample memory the mixers may still point at is about to go.
void Forget(uint32_t serial) {
    MixerStopSound(lib.mix.now, serial);
    MixerStopSound(lib.mix.ahead, serial);
    Changed();
}

// Reads the file's header and makes room for the converted sound, which is
// silence until FsoundWebConvert has been through it.
void PrepareStream(StreamRecord& record, const uint8_t* file, size_t length, uint32_t mode) {
    WavInfo info;
    if (!ReadWav(file, length, &info) || !IsPlayablePcm8(info)) {
        return;
    }
    const uint32_t inFrames = static_cast<uint32_t>(info.dataSize / info.channels);
    if (inFrames == 0) {
        return;
    }
    // WAV's own 8-bit samples are unsigned; signed only when asked for alone.
    record.isSigned = (mode & SOUND_MODE_SIGNED) != 0 && (mode & SOUND_MODE_UNSIGNED) == 0;
    record.info = info;
    record.samples = file + info.dataOffset;
    record.frameCount = ConvertedFrameCount(inFrames, info.rate, static_cast<uint32_t>(lib.rate));
    record.frames = std::make_unique<int16_t[]>(static_cast<size_t>(record.frameCount) * 2);
}

uint32_t FramesOf(const StreamRecord& record) { return record.frames ? record.frameCount : 0; }

bool Playing(const StreamRecord& record) {
    return MixerChannelOf(lib.mix.now, record.serial) >= 0 ||
           MixerChannelOf(lib.mix.ahead, record.serial) >= 0;
}

// The stream to convert next: one begun, then one the game has asked for,
// then any; never one that plays (it would be heard from the middle on).
StreamRecord* NextToConvert() {
    StreamRecord* best = nullptr;
    int bestRank = 0;
    for (StreamRecord& record : lib.streams) {
        if (record.serial == STREAM_NONE || record.converted >= FramesOf(record) ||
            Playing(record)) {
            continue;
        }
        const int rank = record.converted > 0 ? 3 : record.wanted ? 2 : 1;
        if (rank > bestRank) {
            best = &record;
            bestRank = rank;
        }
    }
    return best;
}

uint32_t FramesLeftToConvert() {
    uint32_t left = 0;
    for (const StreamRecord& record : lib.streams) {
        if (record.serial != STREAM_NONE) {
            left += FramesOf(record) - record.converted;
        }
    }
    return left;
}

void ReleaseStream(StreamRecord& record) {
    record.serial = STREAM_NONE;
    record.frames.reset();
    record.frameCount = 0;
    record.samples = nullptr;
    record.converted = 0;
    record.wanted = false;
}

}  // namespace

// Called by the JavaScript half whenever the output wants more: each tick of
// the worklet, each buffer of the script processor, after a change.
extern "C" EMSCRIPTEN_KEEPALIVE void FsoundWebPump() {
    if (!lib.running) {
        return;
    }
    Sync();
    if (!lib.outputReady) {
        return;  // unheard: the mix only keeps time
    }
    uint64_t start = 0;
    for (;;) {
        const uint32_t frames =
            TimedMixRender(lib.mix, lib.heard, lib.post.data(), kPostFrames, &start);
        if (frames == 0) {
            break;
        }
        fsound_web_post(lib.post.data(), frames, AudioClockSourceFrame(lib.clock, start),
                        AudioClockSourceFrame(lib.clock, lib.heard));
    }
}

// Converts at most `maxFrames` frames of the streams still to convert, in
// the JavaScript half's idle time; returns the frames still left (of streams
// that play too, which wait until they have ended). Nothing while the host
// holds the samples back.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t FsoundWebConvert(uint32_t maxFrames) {
    if (!lib.running || lib.samplesHeld) {
        return 0;
    }
    uint32_t budget = maxFrames;
    while (budget > 0) {
        StreamRecord* record = NextToConvert();
        if (record == nullptr) {
            break;
        }
        const uint32_t count = std::min(budget, FramesOf(*record) - record->converted);
        const uint32_t inFrames =
            static_cast<uint32_t>(record->info.dataSize / record->info.channels);
        ConvertPcm8Range(record->samples, inFrames, record->info.channels, record->isSigned,
                         record->info.rate, static_cast<uint32_t>(lib.rate), record->converted,
                         count, record->frames.get() + static_cast<size_t>(record->converted) * 2);
        record->converted += count;
        budget -= count;
    }
    return FramesLeftToConvert();
}

// The host: the files' samples are not in memory yet (before they are
// opened), and then they are.
extern "C" EMSCRIPTEN_KEEPALIVE void FsoundWebHoldSamples() { lib.samplesHeld = true; }

extern "C" EMSCRIPTEN_KEEPALIVE void FsoundWebSamplesArrived() {
    lib.samplesHeld = false;
    if (lib.running) {
        fsound_web_request_convert();
    }
}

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
    if (mixRate < kMinMixRate || mixRate > kMaxMixRate || channels < 1 ||
        channels > MIXER_MAX_CHANNELS) {
        return 0;
    }
    const int32_t rate = fsound_web_start();
    if (rate < kMinMixRate || rate > kMaxMixRate) {
        if (rate != 0) {
            fsound_web_stop();
        }
        return 0;
    }
    lib.rate = rate;
    lib.outputReady = false;
    const uint32_t lead = static_cast<uint32_t>(static_cast<int64_t>(rate) * lib.bufferMs / 1000);
    TimedMixReset(lib.mix, channels, lead, kMarginFrames);
    lib.mix.muted = lib.outputMuted;
    AudioClockReset(lib.clock);
    lib.running = true;
    Sync();
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* data, uint32_t mode, int32_t offset, int32_t length) {
    const uint32_t serial = NextSerial();
    StreamRecord* record = lib.running ? FreeRecord() : nullptr;
    if (record == nullptr) {
        return StreamHandle(serial);  // a handle that plays nothing
    }
    record->serial = serial;
    record->frames.reset();
    record->frameCount = 0;
    record->converted = 0;
    record->wanted = false;
    if (data != nullptr && offset >= 0 && length > 0) {
        PrepareStream(*record, reinterpret_cast<const uint8_t*>(data) + offset,
                      static_cast<size_t>(length), mode);
    }
    if (!lib.samplesHeld && record->frames) {
        fsound_web_request_convert();
    }
    return StreamHandle(serial);
}

int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream) {
    StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return -1;
    }
    if (record->converted < FramesOf(*record)) {
        record->wanted = true;  // silent this time; converted first
        fsound_web_request_convert();
    }
    Sync();
    const MixSound sound{record->serial, record->frames.get(), FramesOf(*record)};
    if (!MixerPlay(lib.mix.now, channel, sound)) {
        return -1;
    }
    Changed();
    return channel;
}

uint8_t FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    const StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return 0;
    }
    Sync();
    MixerStopSound(lib.mix.now, record->serial);
    Changed();
    return 1;
}

uint8_t FSOUND_StopSound(int32_t channel) {
    if (!lib.running) {
        return 0;
    }
    Sync();
    if (!MixerStopChannel(lib.mix.now, channel)) {
        return 0;
    }
    Changed();
    return 1;
}

uint8_t FSOUND_SetVolume(int32_t channel, int32_t volume) {
    if (!lib.running) {
        return 0;
    }
    Sync();
    if (!MixerSetVolume(lib.mix.now, channel, volume)) {
        return 0;
    }
    Changed();
    return 1;
}

uint8_t FSOUND_IsPlaying(int32_t channel) {
    if (!lib.running) {
        return 0;
    }
    Sync();
    return MixerIsPlaying(lib.mix.now, channel) ? 1 : 0;
}

uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    StreamRecord* record = FindStream(stream);
    if (record == nullptr) {
        return 0;
    }
    Forget(record->serial);
    ReleaseStream(*record);
    return 1;
}

void FSOUND_Close() {
    if (!lib.running) {
        return;
    }
    fsound_web_stop();
    for (StreamRecord& record : lib.streams) {
        ReleaseStream(record);
    }
    TimedMixReset(lib.mix, 0, 0, 0);
    lib.running = false;
    lib.outputReady = false;
}

void SoundSetOutputMuted(bool muted) {
    // Kept across Init and Close.
    lib.outputMuted = muted;
    if (lib.running && lib.mix.muted != muted) {
        Sync();
        lib.mix.muted = muted;
        Changed();
    }
}

bool SoundOutputMuted() { return lib.outputMuted; }
