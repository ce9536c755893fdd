/*
 * Implements the host calls and the FSOUND library in memory, with one global `host` holding both
 * what a test sets up and what the game did. A test sets the clock, failures and folder through
 * the Fake functions, drives the game, then reads back presents, sleeps and audio calls. Nothing
 * runs by itself: the timer is only noted and never fires, and time moves only through Sleep, the
 * clock controls and repeated reads. Since the state outlives a test, FakeHostReset must run
 * between tests that should not see each other's records.
 */
#include "tests/fakehost/fake_host.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "sound/fsound.h"

// Callers hold pointers into the fixed array `host.streams`, which never moves, so a handle keeps
// its address. After a reset its slot is handed out again.
struct FSOUND_STREAM {
    int index;
    bool open;
    int channel;  // where it last played, -1 if none
};

namespace {

struct FakeHost {
    uint32_t now = 0;
    // Clock reads since the clock was last set or advanced; GetTickCount uses it to spot a busy
    // wait.
    int readsSinceSet = 0;
    bool pixelsFail = false;
    std::array<uint16_t, 240 * 320> pixelStore{};
    bool pixelsHeld = false;
    int presents = 0;
    std::vector<uint32_t> presentTimes;
    std::vector<uint16_t> lastFrame;
    bool keepFrames = false;
    std::vector<std::vector<uint16_t>> frames;
    bool timerRunning = false;
    uint32_t timerPeriod = 0;
    std::vector<uint32_t> sleeps;
    std::string dataDirectory;
    std::string madeDirectory;  // the temporary folder we made, removed on reset and exit
    std::vector<AudioCall> calls;
    // Above 0 it counts down with each failed FSOUND_Init; below 0 it stays put and every call
    // fails.
    int initFailures = 0;
    std::array<bool, 64> playing{};
    std::array<FSOUND_STREAM, 64> streams{};
    // Also the next slot to hand out. Closing does not give a slot back, so an index is the order
    // of opening since the reset.
    int streamCount = 0;
};

FakeHost host;

// Runs from reset and at exit, so errors are swallowed rather than thrown. Clearing the name makes
// a second call do nothing.
void RemoveMadeDirectory() {
    if (!host.madeDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(host.madeDirectory, ignored);
        host.madeDirectory.clear();
    }
}

void MakeDataDirectory() {
    RemoveMadeDirectory();
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // The fallback if no folder can be made: the shared temporary folder, or the working folder if
    // even that is unknown. `madeDirectory` stays empty then, so remove_all never touches either.
    host.dataDirectory = ec ? "." : base.string();
    static std::mt19937_64 random{std::random_device{}()};
    // create_directory returns false without an error when the folder exists, which leads to
    // another name. A real error sets `ec` and ends the loop.
    for (int attempt = 0; !ec && attempt < 100; ++attempt) {
        const std::filesystem::path made =
            base / ("tindara-test-" + std::to_string(random() % 1000000000));
        // Made now, by this call: a folder that was there already is not ours.
        if (std::filesystem::create_directory(made, ec) && !ec) {
            host.dataDirectory = made.string();
            host.madeDirectory = host.dataDirectory;
            // A static initialiser runs once, so the handler is registered once however many
            // folders are made. Registered after `host` was built, it runs before `host` is
            // destroyed.
            static const bool cleanUpAtExit = [] {
                return std::atexit(RemoveMadeDirectory) == 0;
            }();
            (void)cleanUpAtExit;
            break;
        }
    }
}

int StreamIndex(const FSOUND_STREAM* stream) { return stream != nullptr ? stream->index : -1; }

void Record(const char* name, int32_t channel, int32_t value, const FSOUND_STREAM* stream) {
    host.calls.push_back(AudioCall{name, channel, value, StreamIndex(stream)});
}

// Guards every index into `playing`: 0 to 63 are valid, and negative channel numbers are refused.
bool ValidChannel(int32_t channel) {
    return channel >= 0 && channel < static_cast<int32_t>(host.playing.size());
}

}  // namespace

// --- the host seam -----------------------------------------------------------

uint32_t GetTickCount() {
    // After FakeClockSet(100) the first four reads give 100, the fifth 101 and the sixth 102.
    if (host.readsSinceSet >= FAKE_CLOCK_FREE_READS) {
        host.now += 1;
    }
    ++host.readsSinceSet;
    return host.now;
}

void Sleep(uint32_t ms) {
    host.sleeps.push_back(ms);
    // Advancing also renews the free reads, so a loop that sleeps between reads sees only the time
    // it slept.
    FakeClockAdvance(ms);
}

uint16_t* HostAcquirePixels() {
    if (host.pixelsFail) {
        return nullptr;
    }
    host.pixelsHeld = true;
    // Garbage, so that a missing clear shows.
    host.pixelStore.fill(0xA5A5);
    return host.pixelStore.data();
}

void HostReleasePixels(uint16_t* pixels) {
    // Null or a foreign pointer leaves the store marked as held.
    if (pixels == host.pixelStore.data()) {
        host.pixelsHeld = false;
    }
}

void HostPresent(HostWindow, const uint16_t* pixels) {
    ++host.presents;
    // Takes the time straight from the state, as GetTickCount would use up a free read and could
    // move the clock.
    host.presentTimes.push_back(host.now);
    // Copied, because the next acquire overwrites the one pixel store.
    host.lastFrame.assign(pixels, pixels + 240 * 320);
    if (host.keepFrames) {
        host.frames.push_back(host.lastFrame);
    }
}

void SetTimer(HostWindow, uint32_t, uint32_t periodMs) {
    host.timerRunning = true;
    host.timerPeriod = periodMs;
}

void KillTimer(HostWindow, uint32_t) { host.timerRunning = false; }

const char* HostDataDirectory() {
    // Made on first request, so a test that never asks leaves nothing on disk. The returned
    // pointer holds only until the folder is changed or reset.
    if (host.dataDirectory.empty()) {
        MakeDataDirectory();
    }
    return host.dataDirectory.c_str();
}

// --- the recording audio library ------------------------------------------------

uint8_t FSOUND_SetBufferSize(int32_t milliseconds) {
    Record("FSOUND_SetBufferSize", -1, milliseconds, nullptr);
    return 1;
}

uint8_t FSOUND_Init(int32_t mixRate, int32_t channels, uint32_t flags) {
    Record("FSOUND_Init", channels, mixRate, nullptr);
    (void)flags;
    if (host.initFailures < 0) {
        return 0;
    }
    // With 2 set, two calls fail and the third succeeds.
    if (host.initFailures > 0) {
        --host.initFailures;
        return 0;
    }
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* data, uint32_t mode, int32_t offset, int32_t length) {
    (void)data;
    (void)offset;
    FSOUND_STREAM* stream = nullptr;
    // Once 64 streams have been opened since the reset, null is returned; the call is still
    // recorded, with stream -1.
    if (host.streamCount < static_cast<int>(host.streams.size())) {
        stream = &host.streams[host.streamCount];
        *stream = FSOUND_STREAM{host.streamCount, true, -1};
        ++host.streamCount;
    }
    // Recorded after the slot is chosen so that the index is known. The mode goes in the channel
    // field and the length in the value.
    host.calls.push_back(AudioCall{"FSOUND_Stream_Open", static_cast<int32_t>(mode), length,
                                   StreamIndex(stream)});
    return stream;
}

int32_t FSOUND_Stream_Play(int32_t channel, FSOUND_STREAM* stream) {
    // Recorded before the arguments are checked, so refused plays show up too.
    Record("FSOUND_Stream_Play", channel, 0, stream);
    if (!ValidChannel(channel) || stream == nullptr) {
        return -1;
    }
    host.playing[channel] = true;
    // Remembered because FSOUND_Stream_Stop is given only the stream and has to find its channel.
    stream->channel = channel;
    return channel;
}

uint8_t FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    Record("FSOUND_Stream_Stop", stream != nullptr ? stream->channel : -1, 0, stream);
    if (stream != nullptr && ValidChannel(stream->channel)) {
        host.playing[stream->channel] = false;
    }
    return 1;
}

uint8_t FSOUND_StopSound(int32_t channel) {
    Record("FSOUND_StopSound", channel, 0, nullptr);
    if (ValidChannel(channel)) {
        host.playing[channel] = false;
    }
    return 1;
}

uint8_t FSOUND_SetVolume(int32_t channel, int32_t volume) {
    Record("FSOUND_SetVolume", channel, volume, nullptr);
    return 1;
}

uint8_t FSOUND_IsPlaying(int32_t channel) {
    Record("FSOUND_IsPlaying", channel, 0, nullptr);
    return ValidChannel(channel) && host.playing[channel] ? 1 : 0;
}

uint8_t FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    Record("FSOUND_Stream_Close", -1, 0, stream);
    if (stream != nullptr) {
        // Only the open mark changes: the slot is not reused and the channel's playing state stays
        // as it was.
        stream->open = false;
    }
    return 1;
}

void FSOUND_Close() { Record("FSOUND_Close", -1, 0, nullptr); }

// --- controls -------------------------------------------------------------------

void FakeClockSet(uint32_t now) {
    host.now = now;
    host.readsSinceSet = 0;
}

void FakeClockAdvance(uint32_t ms) { FakeClockSet(host.now + ms); }

uint32_t FakeClockNow() { return host.now; }

void FakeHostSetPixelsFail(bool fail) { host.pixelsFail = fail; }
bool FakeHostPixelsHeld() { return host.pixelsHeld; }
int FakeHostPresentCount() { return host.presents; }
const std::vector<uint32_t>& FakeHostPresentTimes() { return host.presentTimes; }
const std::vector<uint16_t>& FakeHostLastFrame() { return host.lastFrame; }
void FakeHostKeepFrames(bool keep) { host.keepFrames = keep; }
const std::vector<std::vector<uint16_t>>& FakeHostFrames() { return host.frames; }
bool FakeHostTimerRunning() { return host.timerRunning; }
uint32_t FakeHostTimerPeriod() { return host.timerPeriod; }
const std::vector<uint32_t>& FakeHostSleeps() { return host.sleeps; }
const char* FakeHostDataDirectory() { return HostDataDirectory(); }
// A folder made earlier stays on disk until the reset, since `madeDirectory` still names it. An
// empty path makes the next request create a fresh one.
void FakeHostSetDataDirectory(const std::string& path) { host.dataDirectory = path; }

const std::vector<AudioCall>& FakeAudioCalls() { return host.calls; }
void FakeAudioClearCalls() { host.calls.clear(); }
void FakeAudioSetInitFailures(int failures) { host.initFailures = failures; }
void FakeAudioSetPlaying(int32_t channel, bool playing) {
    if (ValidChannel(channel)) {
        host.playing[channel] = playing;
    }
}
int FakeAudioOpenStreams() {
    int open = 0;
    // Stops at `streamCount`, as slots past it may hold leftovers from before a reset.
    for (int i = 0; i < host.streamCount; ++i) {
        open += host.streams[i].open ? 1 : 0;
    }
    return open;
}

void FakeHostReset() {
    host.now = 0;
    host.readsSinceSet = 0;
    host.pixelsFail = false;
    host.pixelsHeld = false;
    host.presents = 0;
    host.presentTimes.clear();
    host.lastFrame.clear();
    host.keepFrames = false;
    host.frames.clear();
    host.timerRunning = false;
    host.timerPeriod = 0;
    host.sleeps.clear();
    // Uses `madeDirectory`, not `dataDirectory`, so a folder the test supplied is left alone.
    RemoveMadeDirectory();
    host.dataDirectory.clear();
    host.calls.clear();
    host.initFailures = 0;
    host.playing.fill(false);
    // The slots need no clearing: each is overwritten when it is next opened.
    host.streamCount = 0;
}
