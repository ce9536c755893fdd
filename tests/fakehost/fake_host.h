// A host for tests: a clock the test sets and advances, a recording audio
// library, a pixel store that can be made to fail, a data directory in a
// temporary folder, and a record of every presented frame.
//
// Link tindara_core with tindara_fakehost to drive the game through its own
// entry points as a host would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/host.h"

struct HostWindowRecord {
    int id;
};

// --- clock ---------------------------------------------------------------
// GetTickCount returns the set time. Reads that follow one another with no
// FakeClockSet/FakeClockAdvance in between are free for the first few; after
// that every read moves the clock on by 1 ms, so that busy waits end.
void FakeClockSet(uint32_t now);
void FakeClockAdvance(uint32_t ms);
uint32_t FakeClockNow();
inline constexpr int FAKE_CLOCK_FREE_READS = 4;

// --- pixels and presents ---------------------------------------------------
// When set, HostAcquirePixels returns nullptr.
void FakeHostSetPixelsFail(bool fail);
bool FakeHostPixelsHeld();
int FakeHostPresentCount();
// The clock at every present so far, in order.
const std::vector<uint32_t>& FakeHostPresentTimes();
// The picture of the latest present (240 * 320 RGB565), empty before any.
const std::vector<uint16_t>& FakeHostLastFrame();
// Keep a copy of every presented frame from now on (off by default).
void FakeHostKeepFrames(bool keep);
// FNV-1a of every picture presented since the last call, as the headless
// runner's digest hashes a frame's pictures; then starts afresh. Pictures are
// hashed from the first call after a reset on.
uint64_t FakeHostTakePresentsHash();
const std::vector<std::vector<uint16_t>>& FakeHostFrames();

// --- timer -------------------------------------------------------------------
bool FakeHostTimerRunning();
uint32_t FakeHostTimerPeriod();

// --- sleep -------------------------------------------------------------------
// Sleep records its argument and advances the clock by it.
const std::vector<uint32_t>& FakeHostSleeps();

// --- data directory -----------------------------------------------------------
// A fresh temporary folder per FakeHostReset; FakeHostSetDataDirectory
// overrides it (for missing or read-only folders).
const char* FakeHostDataDirectory();
void FakeHostSetDataDirectory(const std::string& path);

// --- audio -------------------------------------------------------------------
struct AudioCall {
    std::string name;     // "FSOUND_Stream_Play", ...
    int32_t channel = -1; // channel argument, when the call has one
    int32_t value = 0;    // volume, mode, length, mix rate ... (the call's other number)
    int stream = -1;      // index of the stream (order of opening), when the call has one
};
const std::vector<AudioCall>& FakeAudioCalls();
void FakeAudioClearCalls();
// FSOUND_Init fails this many times before it succeeds (-1: always fails).
void FakeAudioSetInitFailures(int failures);
// What FSOUND_IsPlaying reports for a channel. By default a channel plays from
// its FSOUND_Stream_Play until FSOUND_StopSound / FSOUND_Stream_Stop on it.
void FakeAudioSetPlaying(int32_t channel, bool playing);
// Number of streams opened and still open.
int FakeAudioOpenStreams();

// Puts everything back to its start: clock 0, no frames, no calls, no failures,
// a new data directory.
void FakeHostReset();
