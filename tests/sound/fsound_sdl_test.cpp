// The SDL audio library end to end. SDL's "disk" driver writes the mixed
// output (16-bit stereo at 44100 Hz) to a file in real time, so these tests
// listen to exactly what a sound card would get, with no sound hardware.
// Waits poll with a generous timeout; nothing here asserts how long anything
// took.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "sound/fsound.h"
#include "sound/fsound_output.h"
#include "tests/sound/wav_fixture.h"

namespace {

constexpr uint32_t kUnsigned = 0x80A9;  // the modes the game opens its sounds with
constexpr uint32_t kSigned = 0x8129;
// That is 8192 bytes, or about 46 ms of output at 44100 frames of 4 bytes a second.
constexpr int kBufferBytes = 2048 * 4;  // several device blocks of 16-bit stereo
constexpr double kFullScale = 32767.0;

using Samples = std::vector<int16_t>;

// Polls until `done` holds; false when it never did within the timeout.
bool WaitFor(const std::function<bool()>& done) {
    // The steady clock is used so that a change of the system time can neither cut the wait short
    // nor stretch it. The condition is tested before the deadline, so one that already holds
    // returns true without sleeping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A silent channel only means the library has finished with the sound. Its last samples may not
// have reached the file yet, which is why Finish waits for more output before closing.
bool WaitUntilSilent(int channel) {
    return WaitFor([channel] { return FSOUND_IsPlaying(channel) == 0; });
}

// Also called while the library is still writing, so the file may end in the middle of a frame.
// Ten bytes give 10 / 4 * 2 = 4 samples, and the two odd bytes are dropped. A file that does not
// exist yet reads as empty.
Samples ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Samples samples(bytes.size() / 4 * 2);
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    return samples;
}

// From the first to the last frame that is not silent.
Samples Trim(const Samples& s) {
    size_t first = 0;
    while (first < s.size() && s[first] == 0) {
        ++first;
    }
    size_t last = s.size();
    while (last > first && s[last - 1] == 0) {
        --last;
    }
    // Rounds outwards to whole frames so that left and right keep their places: samples 5 up to 9
    // become 4 up to 10. A sound heard only on the right would otherwise start with its right
    // sample. For all-zero input both ends meet at the even size and the result is empty.
    first -= first % 2;
    last += last % 2;
    return Samples(s.begin() + static_cast<std::ptrdiff_t>(first), s.begin() + static_cast<std::ptrdiff_t>(last));
}

// The squares are whole numbers, and for the short sounds used here their sum stays far below
// 2^53, so the double is exact. The replay test depends on that when it compares energies for
// equality.
double Energy(const Samples& s) {
    double sum = 0;
    for (int16_t v : s) {
        sum += static_cast<double>(v) * v;
    }
    return sum;
}

// Samples alternate left and right, so channel 0 starts at index 0, channel 1 at index 1, and both
// step by 2. The value is an int because 32768, the size of the lowest sample, does not fit in 16
// bits.
int Peak(const Samples& s, int channel) {
    int peak = 0;
    for (size_t i = static_cast<size_t>(channel); i < s.size(); i += 2) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    return peak;
}

// The size test must come first: this form of std::equal would read past the end of a shorter s.
bool StartsWith(const Samples& s, const Samples& prefix) {
    return prefix.size() <= s.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

bool EndsWith(const Samples& s, const Samples& suffix) {
    return suffix.size() <= s.size() && std::equal(suffix.rbegin(), suffix.rend(), s.rbegin());
}

// Many callers pass a temporary vector that is gone once the call returns, so these tests depend
// on the library not needing the caller's bytes after opening.
FSOUND_STREAM* Open(const std::vector<uint8_t>& file, uint32_t mode = kUnsigned) {
    return FSOUND_Stream_Open(reinterpret_cast<const char*>(file.data()), mode, 0,
                              static_cast<int32_t>(file.size()));
}

// One run of the library with its output going to a fresh file.
class DiskSession {
public:
    // The driver, the output path and the buffer size all have to be in place before FSOUND_Init,
    // which opens the output with them; the buffer size is refused once the library runs. Success
    // is only stored, because a constructor cannot use ASSERT, so each test checks started()
    // itself.
    DiskSession() {
        static int serial = 0;
        // The process id keeps test programs running side by side apart, and the serial number
        // does the same for sessions within one program.
        path_ = (std::filesystem::temp_directory_path() /
                 ("tindara_fsound_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".raw"))
                    .string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        FSOUND_SetBufferSize(50);
        started_ = FSOUND_Init(44100, 48, 2) != 0;
    }
    // Closes before removing the file so that nothing is still writing to it. After Finish this is
    // a second close, which the library accepts.
    ~DiskSession() {
        FSOUND_Close();
        std::filesystem::remove(path_);
    }
    // The library is one per process, so a copy would close it and delete the file while the first
    // session still used them.
    DiskSession(const DiskSession&) = delete;
    DiskSession& operator=(const DiskSession&) = delete;

    bool started() const { return started_; }

    // The file appears only once the device is open, so an error counts as zero bytes rather than
    // as a failure.
    size_t FileBytes() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0 : static_cast<size_t>(size);
    }

    // Waits until some sound has reached the output file.
    bool WaitUntilAudible() const {
        return WaitFor([this] {
            const Samples s = ReadRaw(path_);
            return std::any_of(s.begin(), s.end(), [](int16_t v) { return v != 0; });
        });
    }

    // Lets a few more blocks go out, closes the library and returns everything
    // it wrote.
    Samples Finish() {
        const size_t before = FileBytes();
        // The file grows even during silence, so 8192 more bytes show that blocks mixed after this
        // call have gone out, and with them the tail of a sound that has just ended.
        EXPECT_TRUE(WaitFor([&] { return FileBytes() >= before + kBufferBytes; }));
        // Closing comes before reading so that the result holds the complete output and no longer
        // changes.
        FSOUND_Close();
        return ReadRaw(path_);
    }

private:
    std::string path_;
    bool started_ = false;
};

// What the file sounds like played alone on channel 0, trimmed.
Samples PlayedAlone(const std::vector<uint8_t>& file, uint32_t mode = kUnsigned) {
    // This session owns the whole library and closes it on return, so callers must take their
    // reference recordings before they open a session of their own, or after it has ended.
    DiskSession session;
    // EXPECT is used throughout because ASSERT needs a function that returns void.
    EXPECT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file, mode);
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(WaitUntilSilent(0));
    return Trim(session.Finish());
}

// Peak of a sine of amplitude 100 around 128, after conversion to 16 bits.
constexpr double kTonePeak = 100.0 / 128.0 * kFullScale;

// The length gives a test time to act in the middle of the sound, after waiting for the first
// samples to reach the file.
std::vector<uint8_t> LongChirp() {
    return Pcm8File(11025, 1, ChirpSamples(11025, 100));  // one second
}

// Closes the library even when a test opened it without a DiskSession or left early on a failed
// ASSERT, so the next test can start it with other settings.
class FsoundDisk : public testing::Test {
protected:
    void TearDown() override { FSOUND_Close(); }
};

class FsoundRates : public FsoundDisk, public testing::WithParamInterface<uint32_t> {};

TEST_P(FsoundRates, PlaysTheWholeFileAtFullVolumeByDefault) {
    const uint32_t rate = GetParam();
    // A tenth of a second at each rate: 1100 samples at 11000 Hz must become 1100 * 44100 / 11000
    // = 4410 frames.
    const size_t count = rate / 10;
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(Pcm8File(rate, 1, ToneSamples(count, 25.0, 100)));
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_IsPlaying(1), 0);
    ASSERT_TRUE(WaitUntilSilent(0));
    const Samples out = Trim(session.Finish());

    const double expectedFrames = static_cast<double>(count) * 44100.0 / rate;
    // The 64 frames, about 1.5 ms, leave room for quiet edge samples that Trim removes and for
    // rounding in the rate conversion.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), expectedFrames, 64.0);
    EXPECT_NEAR(Peak(out, 0), kTonePeak, kTonePeak * 0.04);
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], out[i + 1]) << "mono must reach both sides alike, frame " << i / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, FsoundRates, testing::Values(11000u, 11025u, 22050u),
                         testing::PrintToStringParamName());

// Files faster than the mixing rate shrink in the conversion; short ones must
// still come out whole (a few dozen frames at 96 kHz once came out empty).
TEST_F(FsoundDisk, ShortFilesAboveTheMixingRateStillPlay) {
    DiskSession session;
    ASSERT_TRUE(session.started());
    for (uint32_t rate : {48000u, 88200u, 96000u, 192000u}) {
        // One sample at 192000 Hz is less than a quarter of an output frame, and 91 at 96000 Hz
        // make about 42 frames. Neither may be turned down as empty.
        for (size_t samples : {1u, 91u, 600u, 2000u}) {
            FSOUND_STREAM* stream = Open(Pcm8File(rate, 1, ChirpSamples(samples, 100)));
            // Play returns the channel number, so 0 is success on channel 0 and -1 is failure.
            EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0) << rate << " Hz, " << samples << " samples";
            FSOUND_Stream_Close(stream);
        }
    }
}

TEST_F(FsoundDisk, StereoKeepsItsSidesApart) {
    const std::vector<uint8_t> tone = ToneSamples(1100, 25.0, 100);
    std::vector<uint8_t> leftOnly;
    for (uint8_t s : tone) {
        leftOnly.push_back(s);
        // 128 is the zero level of unsigned 8-bit sound, so the right side carries true silence
        // and has to stay at exactly 0.
        leftOnly.push_back(128);
    }
    const Samples out = PlayedAlone(Pcm8File(11025, 2, leftOnly));
    EXPECT_NEAR(Peak(out, 0), kTonePeak, kTonePeak * 0.04);
    EXPECT_EQ(Peak(out, 1), 0);
    // 1100 frames at 11025 Hz become four times as many at 44100 Hz. Counting the interleaved
    // bytes as mono would double that.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 1100 * 4, 64.0);
}

enum class StopBy { Channel, Stream, Closing };

class FsoundStop : public FsoundDisk, public testing::WithParamInterface<StopBy> {};

// Records the sound whole, then again with a stop in the middle. The second recording must be
// shorter and match the first sample for sample up to the cut, whichever of the three ways ended
// it.
TEST_P(FsoundStop, SilencesTheRestOfTheSound) {
    const std::vector<uint8_t> file = LongChirp();
    const Samples whole = PlayedAlone(file);
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    // Without this wait the stop could come before the first block was mixed, and the output would
    // be empty.
    ASSERT_TRUE(session.WaitUntilAudible());
    if (!FSOUND_IsPlaying(0)) {
        GTEST_SKIP() << "the machine stalled past the whole second of sound";
    }
    switch (GetParam()) {
        case StopBy::Channel:
            EXPECT_EQ(FSOUND_StopSound(0), 1);
            break;
        case StopBy::Stream:
            EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
            break;
        case StopBy::Closing:
            EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
            EXPECT_EQ(FSOUND_Stream_Play(0, stream), -1) << "a closed handle is dead";
            break;
    }
    // There is no waiting here: the channel must be free as soon as the stopping call returns.
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    const Samples out = Trim(session.Finish());
    EXPECT_FALSE(out.empty());
    EXPECT_LT(out.size(), whole.size());
    EXPECT_TRUE(StartsWith(whole, out)) << "the output is the sound's beginning, then silence";
}

// The row as CTest and a failing test name it.
void PrintTo(const StopBy& row, std::ostream* os) {
    switch (row) {
        case StopBy::Channel:
            *os << "StopSound";
            return;
        case StopBy::Stream:
            *os << "Stream_Stop";
            return;
        case StopBy::Closing:
            *os << "Stream_Close";
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FsoundStop, testing::Values(StopBy::Channel, StopBy::Stream, StopBy::Closing),
                         testing::PrintToStringParamName());

// The output frames at which a copy of `sound` (its first 64 frames) begins.
std::vector<size_t> PlayStarts(const Samples& out, const Samples& sound) {
    std::vector<size_t> starts;
    // 128 samples are 64 stereo frames. The sound must not be empty, since a span of zero would
    // match everywhere, and its opening must not recur later in it, or one play would be counted
    // twice.
    const size_t span = std::min<size_t>(sound.size(), 128);
    // Steps by two samples so that a match can start only on a left sample; the index is halved to
    // give frames.
    for (size_t i = 0; i + span <= out.size(); i += 2) {
        if (std::equal(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(span),
                       out.begin() + static_cast<std::ptrdiff_t>(i))) {
            starts.push_back(i / 2);
        }
    }
    return starts;
}

// The game repeats its low-time warning by playing it again in the first
// frame that finds the channel silent. Polled often, a sound restarted so
// must follow its last play back to back: within one 16 ms frame, wherever the
// device's blocks fall (a sound of 3 blocks and a bit once waited out the
// rest of its fourth block). A machine that stalls between two looks makes
// the test skip itself, which CTest names among the tests that did not run;
// MixerTest.ARestartWhenTheSoundEndsFollowsItWithinAFrame checks the same on
// a virtual timeline, where nothing can stall.
TEST_F(FsoundDisk, ASoundRestartedWhenItEndsFollowsWithinAFrame) {
    // 1561 samples at 11025 Hz become about 6244 output frames, or 142 ms.
    const std::vector<uint8_t> file = Pcm8File(11025, 1, ChirpSamples(1561, 100));
    const Samples alone = PlayedAlone(file);
    const size_t length = alone.size() / 2;
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    constexpr int kPlays = 5;
    int plays = 0;
    auto lastLook = std::chrono::steady_clock::now();
    const auto deadline = lastLook + std::chrono::seconds(20);
    // Goes on until five plays have been started and the last one has ended, so that Finish does
    // not cut it off.
    while (plays < kPlays || FSOUND_IsPlaying(8) != 0) {
        const bool silent = FSOUND_IsPlaying(8) == 0;
        const auto look = std::chrono::steady_clock::now();
        if (plays < kPlays && silent) {
            // A restart late for want of looking says nothing of the library.
            if (plays > 0 && look - lastLook > std::chrono::milliseconds(8)) {
                GTEST_SKIP() << "the machine stalled before play " << plays;
            }
            ASSERT_EQ(FSOUND_Stream_Play(8, stream), 8);
            ++plays;
        }
        ASSERT_LT(look, deadline);
        lastLook = look;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The output is left untrimmed because only the distances between the starts are used.
    const std::vector<size_t> starts = PlayStarts(session.Finish(), alone);
    ASSERT_EQ(starts.size(), static_cast<size_t>(kPlays));
    // 44100 * 16 / 1000 is 705 frames, the longest gap allowed between the end of one play and the
    // start of the next.
    constexpr size_t kFrameOfOutput = 44100 * 16 / 1000;
    for (size_t i = 1; i < starts.size(); ++i) {
        const size_t period = starts[i] - starts[i - 1];
        EXPECT_GE(period, length) << "play " << i << " began before the last one ended";
        EXPECT_LE(period, length + kFrameOfOutput) << "play " << i << " came late";
    }
}

// The device takes blocks of the buffer the game asks for (50 ms: 2048
// frames at 44100 Hz, the nearest power of two), not shorter ones, so its
// thread wakes once a block; the disk driver writes one whole block a
// callback, so the file only ever grows by whole blocks.
TEST_F(FsoundDisk, TheDeviceTakesBlocksOfTheRequestedBuffer) {
    DiskSession session;
    ASSERT_TRUE(session.started());
    constexpr size_t kBlockBytes = 2048 * 4;
    std::vector<size_t> sizes;
    ASSERT_TRUE(WaitFor([&] {
        const size_t bytes = session.FileBytes();
        if (sizes.empty() || sizes.back() != bytes) {
            sizes.push_back(bytes);
        }
        return bytes >= 4 * kBlockBytes;
    }));
    for (size_t bytes : sizes) {
        EXPECT_EQ(bytes % kBlockBytes, 0u) << "the file grew to " << bytes << " bytes";
    }
}

TEST_F(FsoundDisk, VolumeScalesTheOutputAndStaysForTheNextPlay) {
    const std::vector<uint8_t> file = Pcm8File(11025, 1, ChirpSamples(1100, 100));
    const Samples loud = PlayedAlone(file);
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    // Set while the channel is idle and never repeated, so both plays must pick the volume up from
    // the channel.
    ASSERT_EQ(FSOUND_SetVolume(0, 96), 1);
    for (int play = 0; play < 2; ++play) {
        ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
        ASSERT_TRUE(WaitUntilSilent(0));
    }
    // Silence adds nothing to the energy, so the recording needs no trimming. Energy grows with
    // the square of the volume, hence the halving for two plays and then the square root: 96 / 255
    // is about 0.376.
    const Samples quiet = session.Finish();
    // Two plays at 96: each has 96/255 of the loud RMS over the same span.
    const double rmsRatio = std::sqrt(Energy(quiet) / 2.0 / Energy(loud));
    EXPECT_NEAR(rmsRatio, 96.0 / 255.0, 0.005);
}

TEST_F(FsoundDisk, MutedOutputIsSilentButSoundsStillEnd) {
    const std::vector<uint8_t> file = Pcm8File(11025, 1, ChirpSamples(1100, 100));
    {
        DiskSession session;
        ASSERT_TRUE(session.started());
        SoundSetOutputMuted(true);
        EXPECT_TRUE(SoundOutputMuted());
        ASSERT_EQ(FSOUND_Stream_Play(0, Open(file)), 0);
        // The sound plays out in time although nothing is heard.
        EXPECT_TRUE(WaitUntilSilent(0));
        const Samples muted = session.Finish();
        EXPECT_EQ(Peak(muted, 0), 0);
        // The setting is put back before the session ends, because the reference recording below
        // must be heard.
        SoundSetOutputMuted(false);
    }
    // Shows that the file really is loud, so the zero peak above came from muting and not from a
    // sound that never played.
    EXPECT_GT(Peak(PlayedAlone(file), 0), 20000);
}

TEST_F(FsoundDisk, SignedTwinSoundsTheSameAsTheUnsignedFile) {
    const std::vector<uint8_t> samples = ChirpSamples(1500, 110);
    const Samples fromUnsigned = PlayedAlone(Pcm8File(11025, 1, samples), kUnsigned);
    const Samples fromSigned = PlayedAlone(Pcm8File(11025, 1, SignedTwin(samples)), kSigned);
    // Two silent recordings would also be equal, so the loudness is checked first.
    ASSERT_GT(Peak(fromUnsigned, 0), 20000);
    // Equality is exact: the two sample formats must meet at the same 16-bit values, with no
    // offset of even one step.
    EXPECT_EQ(fromSigned, fromUnsigned);
}

TEST_F(FsoundDisk, PlayingAStreamThatPlaysDoesNotRestartIt) {
    const std::vector<uint8_t> file = LongChirp();
    const Samples once = PlayedAlone(file);
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    ASSERT_TRUE(session.WaitUntilAudible());
    if (!FSOUND_IsPlaying(0)) {
        GTEST_SKIP() << "the machine stalled past the whole second of sound";
    }
    // The call reports its channel as a success although it starts nothing. A restart would show
    // as a recording longer than, or different from, a single play.
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    ASSERT_TRUE(WaitUntilSilent(0));
    EXPECT_EQ(Trim(session.Finish()), once) << "the sound went on, once, as if never asked again";
}

TEST_F(FsoundDisk, FinishedStreamPlaysAgainFromItsStart) {
    const std::vector<uint8_t> file = Pcm8File(11025, 1, ChirpSamples(600, 100));
    const Samples once = PlayedAlone(file);
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    for (int play = 0; play < 2; ++play) {
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        ASSERT_TRUE(WaitUntilSilent(3));
    }
    const Samples out = Trim(session.Finish());
    // Silence may lie between the two plays, so the total can be more than twice the length of
    // one.
    ASSERT_GE(out.size(), 2 * once.size());
    EXPECT_TRUE(StartsWith(out, once));
    EXPECT_TRUE(EndsWith(out, once));
    // With both ends matched, exactly twice the energy shows that nothing else sounded in between,
    // such as a leftover piece of the first play.
    EXPECT_DOUBLE_EQ(Energy(out), 2 * Energy(once));
}

TEST_F(FsoundDisk, StoppedStreamPlaysAgainFromItsStart) {
    const std::vector<uint8_t> file = LongChirp();
    const Samples once = PlayedAlone(file);
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(file);
    ASSERT_EQ(FSOUND_Stream_Play(4, stream), 4);
    ASSERT_TRUE(session.WaitUntilAudible());
    EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
    ASSERT_EQ(FSOUND_Stream_Play(4, stream), 4);
    ASSERT_TRUE(WaitUntilSilent(4));
    const Samples out = Trim(session.Finish());
    // The recording holds the cut-off beginning of the first play and then a full second one.
    // Resuming at the point of the stop would leave the end matching only part of the sound.
    EXPECT_GT(out.size(), once.size());
    EXPECT_TRUE(EndsWith(out, once)) << "the second play is the whole sound";
}

TEST_F(FsoundDisk, ShortLengthPlaysOnlyTheBytesHandedIn) {
    // Shaped like the fall sound: 1920 sample bytes of which a 256-byte open
    // gets the first 212.
    const std::vector<uint8_t> samples = ChirpSamples(1920, 100);
    const std::vector<uint8_t> full = Pcm8File(11025, 1, samples);
    // The header takes 1964 - 1920 = 44 bytes, which leaves 256 - 44 = 212 sample bytes for the
    // short open below.
    ASSERT_EQ(full.size(), 1964u);
    const std::vector<uint8_t> first212 = Pcm8File(11025, 1, std::vector<uint8_t>(samples.begin(), samples.begin() + 212));

    Samples cut;
    {
        DiskSession session;
        ASSERT_TRUE(session.started());
        FSOUND_STREAM* stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(full.data()), kUnsigned, 0, 256);
        ASSERT_EQ(FSOUND_Stream_Play(4, stream), 4);
        ASSERT_TRUE(WaitUntilSilent(4));
        cut = Trim(session.Finish());
    }
    ASSERT_FALSE(cut.empty());
    // Compared with a file that really has 212 samples, so the cut sound must also end in the same
    // way, without noise from bytes beyond the given length.
    EXPECT_EQ(cut, PlayedAlone(first212));
}

TEST_F(FsoundDisk, FortyEightLoudChannelsClipWithoutWrapping) {
    // At the mixing rate itself, so that nothing but the sum shapes the output.
    const std::vector<uint8_t> file = Pcm8File(44100, 1, std::vector<uint8_t>(2205, 0xFF));
    DiskSession session;
    ASSERT_TRUE(session.started());
    std::vector<FSOUND_STREAM*> streams;
    for (int channel = 0; channel < 48; ++channel) {
        streams.push_back(Open(file));
        ASSERT_EQ(FSOUND_Stream_Play(channel, streams.back()), channel);
    }
    // Channels are numbered 0 to 47, so 48 is the first one out of range.
    EXPECT_EQ(FSOUND_Stream_Play(48, Open(file)), -1) << "there are 48 channels";
    for (int channel = 0; channel < 48; ++channel) {
        ASSERT_TRUE(WaitUntilSilent(channel));
    }
    const Samples out = session.Finish();
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
    // The inputs are all positive, so a negative sample could only come from a sum that wrapped
    // around.
    EXPECT_GE(*std::min_element(out.begin(), out.end()), 0);
}

struct BrokenCase {
    std::string name;
    std::vector<uint8_t> file;
    bool nullData = false;
    std::optional<int32_t> length = std::nullopt;  // else the file's size
};

// GoogleTest finds this function by its argument type and prints the case name instead of a dump
// of the structure's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class FsoundBroken : public FsoundDisk, public testing::WithParamInterface<BrokenCase> {};

// Opening hands out a handle even for data that cannot be played, and the refusal comes from Play.
// The handle still counts as open: Stop and the first Close return 1, and only the second Close
// returns 0.
TEST_P(FsoundBroken, HandleOfAnUnreadableFileIsHarmlessAndSilent) {
    const BrokenCase& c = GetParam();
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = FSOUND_Stream_Open(
        c.nullData ? nullptr : reinterpret_cast<const char*>(c.file.data()), kUnsigned, 0,
        c.length.value_or(static_cast<int32_t>(c.file.size())));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(2, stream), -1);
    EXPECT_EQ(FSOUND_IsPlaying(2), 0);
    EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
    EXPECT_EQ(FSOUND_Stream_Play(2, stream), -1);
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
    EXPECT_EQ(FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(FSOUND_Stream_Play(2, stream), -1);
    const Samples out = session.Finish();
    // Checked before the silence below, because a session that wrote nothing at all would pass
    // that check too.
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(Trim(out).empty()) << "nothing may sound";
}

std::vector<BrokenCase> BrokenCases() {
    const std::vector<uint8_t> tone = ToneSamples(2000, 25.0, 100);
    std::vector<uint8_t> badMagic = Pcm8File(11025, 1, tone);
    badMagic[0] = 'X';
    // Each entry breaks one thing and keeps the rest well formed, so a case that starts to play
    // points to the missing check. The null case claims 1000 bytes, so the pointer has to be
    // tested before anything is read.
    return {
        {"bad_magic", badMagic},
        {"no_data", RiffFile({{"fmt ", FmtBody(1, 1, 11025, 8)}, {"LIST", tone}})},
        {"no_fmt", RiffFile({{"data", tone}})},
        {"pcm16", RiffFile({{"fmt ", FmtBody(1, 1, 11025, 16)}, {"data", tone}})},
        {"zero_channels", RiffFile({{"fmt ", FmtBody(1, 0, 11025, 8)}, {"data", tone}})},
        {"zero_rate", RiffFile({{"fmt ", FmtBody(1, 1, 0, 8)}, {"data", tone}})},
        {"no_sample_bytes", Pcm8File(11025, 1, {})},
        {"null_data", {}, true, 1000},
        {"zero_length", Pcm8File(11025, 1, tone), false, 0},
        {"negative_length", Pcm8File(11025, 1, tone), false, -5},
    };
}

// The case names become part of the test names, which is why they use underscores and must be
// unique.
INSTANTIATE_TEST_SUITE_P(Files, FsoundBroken, testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<BrokenCase>& p) { return p.param.name; });

TEST_F(FsoundDisk, CallsBeforeStartAndAfterCloseDoNothing) {
    const std::vector<uint8_t> file = Pcm8File(11025, 1, ToneSamples(500, 25.0, 100));
    // Makes sure the library is stopped, and also covers a close with nothing open.
    FSOUND_Close();
    FSOUND_STREAM* early = Open(file);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(0, early), -1);
    // Unlike the handle of a broken file, one opened while the library is stopped counts as
    // unknown: Stop and Close return 0.
    EXPECT_EQ(FSOUND_Stream_Stop(early), 0);
    EXPECT_EQ(FSOUND_Stream_Close(early), 0);
    EXPECT_EQ(FSOUND_StopSound(0), 0);
    EXPECT_EQ(FSOUND_SetVolume(0, 10), 0);
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);

    FSOUND_STREAM* kept = nullptr;
    {
        DiskSession session;
        ASSERT_TRUE(session.started());
        EXPECT_EQ(FSOUND_SetBufferSize(50), 0) << "too late once running";
        EXPECT_EQ(FSOUND_Stream_Play(0, early), -1) << "opened before the start";
        kept = Open(file);
        EXPECT_EQ(FSOUND_Stream_Play(0, kept), 0);
        EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);
        // The address of something that is not a stream. It has to be recognised as unknown from
        // the pointer value, without reading what it points to.
        EXPECT_EQ(FSOUND_Stream_Play(0, reinterpret_cast<FSOUND_STREAM*>(&session)), -1);
        FSOUND_Close();  // with the stream still open and playing
        EXPECT_EQ(FSOUND_IsPlaying(0), 0);
        EXPECT_EQ(FSOUND_Stream_Play(0, kept), -1);
        EXPECT_EQ(FSOUND_Stream_Close(kept), 0);
        // Closing again straight away, with the session's destructor closing once more after it,
        // must do no harm.
        FSOUND_Close();
    }
    {
        DiskSession again;
        ASSERT_TRUE(again.started());
        EXPECT_EQ(FSOUND_Stream_Play(0, kept), -1) << "streams die with the library";
        // A new stream plays on the same channel, so the refusal just above was due to the old
        // handle and not to the restarted library.
        EXPECT_EQ(FSOUND_Stream_Play(0, Open(file)), 0);
    }
}

TEST_F(FsoundDisk, StartingTwiceKeepsTheFirstStart) {
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(LongChirp());
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    // The second start reports success, but the sound must still be playing afterwards, so it may
    // not reopen the output or reset the channels.
    EXPECT_EQ(FSOUND_Init(44100, 48, 2), 1);
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_StopSound(0), 1);
}

TEST_F(FsoundDisk, AStreamPlaysOnOneChannelAtATime) {
    DiskSession session;
    ASSERT_TRUE(session.started());
    FSOUND_STREAM* stream = Open(LongChirp());
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    // Playing on channel 5 moves the stream there: channel 3 falls silent at once, and the later
    // Stop acts on channel 5.
    ASSERT_EQ(FSOUND_Stream_Play(5, stream), 5);
    EXPECT_EQ(FSOUND_IsPlaying(3), 0);
    EXPECT_NE(FSOUND_IsPlaying(5), 0);
    EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
    EXPECT_EQ(FSOUND_IsPlaying(5), 0);
}

TEST_F(FsoundDisk, AReplacedStreamNoLongerOwnsTheChannel) {
    DiskSession session;
    ASSERT_TRUE(session.started());
    const std::vector<uint8_t> file = LongChirp();
    FSOUND_STREAM* first = Open(file);
    FSOUND_STREAM* second = Open(file);
    ASSERT_EQ(FSOUND_Stream_Play(0, first), 0);
    ASSERT_EQ(FSOUND_Stream_Play(0, second), 0);
    // Returns 1 because the handle is still open, although the stream has already lost its
    // channel. Stop and Close must act only on a channel that the stream itself still holds.
    EXPECT_EQ(FSOUND_Stream_Stop(first), 1);
    EXPECT_NE(FSOUND_IsPlaying(0), 0) << "stopping the replaced stream must not stop its successor";
    EXPECT_EQ(FSOUND_Stream_Close(first), 1);
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_Stream_Stop(second), 1);
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
}

// The tries of the game's start-up (InitSound).
constexpr int kStartTries = 10;

// The driver and path go into the environment for SDL. mustBeDummy is set where the device is
// certain to fail; with alsa it depends on the machine, so either a real output or the silent one
// is accepted.
struct FallbackCase {
    std::string name;
    std::string driver;
    std::string diskFile;  // empty: leave unset
    bool mustBeDummy;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class FsoundFallback : public FsoundDisk, public testing::WithParamInterface<FallbackCase> {};

TEST_P(FsoundFallback, StartsOnTheSilentDriverWhenTheDeviceFails) {
    const FallbackCase& c = GetParam();
    // Set directly instead of through DiskSession, which would choose a working disk output.
    setenv("SDL_AUDIODRIVER", c.driver.c_str(), 1);
    if (!c.diskFile.empty()) {
        setenv("SDL_DISKAUDIOFILE", c.diskFile.c_str(), 1);
    }
    // The start-up's ten tries each try the device; only the last falls back.
    int tries = 0;
    uint8_t started = 0;
    while (started == 0 && tries < kStartTries) {
        started = FSOUND_Init(44100, 48, 2);
        ++tries;
    }
    ASSERT_EQ(started, 1);
    if (c.mustBeDummy) {
        // Falling back earlier would give up on a device that is only busy for a moment during
        // start-up.
        EXPECT_EQ(tries, kStartTries) << "fell back to silence before the last try";
        ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
        EXPECT_TRUE(SoundOutputSilent());
    }
    // 551 samples at 11025 Hz last 50 ms, enough to be seen playing and then seen to end.
    FSOUND_STREAM* stream = Open(Pcm8File(11025, 1, ToneSamples(551, 25.0, 100)));
    ASSERT_EQ(FSOUND_Stream_Play(7, stream), 7);
    EXPECT_NE(FSOUND_IsPlaying(7), 0);
    EXPECT_TRUE(WaitUntilSilent(7)) << "the silent driver still plays sounds to their end";
    FSOUND_Close();
    EXPECT_EQ(FSOUND_IsPlaying(7), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, FsoundFallback,
    testing::Values(FallbackCase{"unknown_driver", "no-such-driver", "", true},
                    FallbackCase{"unwritable_disk_file", "disk", "/nonexistent-dir/tindara/out.raw", true},
                    FallbackCase{"alsa", "alsa", "", false}),
    [](const testing::TestParamInfo<FallbackCase>& p) { return p.param.name; });

// A disk output whose file can be written or not: a device that is there or not.
class FsoundDevice : public FsoundDisk {
protected:
    // Tests begin with the device missing and call PlugIn when it should appear.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        path_ = (std::filesystem::temp_directory_path() /
                 ("tindara_device_" + std::to_string(getpid()) + ".raw"))
                    .string();
        Unplug();
    }
    // Replaces the base class's TearDown, so it has to close the library itself, and it does so
    // before deleting the file being written.
    void TearDown() override {
        FSOUND_Close();
        std::filesystem::remove(path_);
    }
    // The directory does not exist, so the disk driver cannot create its file and opening the
    // device fails. Like PlugIn, this changes only what the next opening finds; an output already
    // open is not affected.
    void Unplug() { setenv("SDL_DISKAUDIOFILE", "/nonexistent-dir/tindara/out.raw", 1); }
    void PlugIn() { setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1); }
    bool Audible() const {
        const Samples s = ReadRaw(path_);
        return std::any_of(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    }
    std::string path_;
};

TEST_F(FsoundDevice, ADeviceBusyAtStartIsTriedAgainOnEachTry) {
    // Three tries stay below the ten after which start-up settles for silence, so each must report
    // failure and leave the next free to try the device again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FSOUND_Init(44100, 48, 2), 0) << "try " << i << " gave up on the device";
    }
    PlugIn();
    ASSERT_EQ(FSOUND_Init(44100, 48, 2), 1);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    EXPECT_FALSE(SoundOutputSilent());
    ASSERT_EQ(FSOUND_Stream_Play(0, Open(LongChirp())), 0);
    EXPECT_TRUE(WaitFor([this] { return Audible(); }));
}

TEST_F(FsoundDevice, ASilentOutputGoesBackToTheDeviceWhenOneIsAdded) {
    // Nine failures use up all tries but the last, and the tenth then starts on the silent driver.
    for (int i = 0; i < kStartTries - 1; ++i) {
        ASSERT_EQ(FSOUND_Init(44100, 48, 2), 0);
    }
    ASSERT_EQ(FSOUND_Init(44100, 48, 2), 1);
    ASSERT_TRUE(SoundOutputSilent());
    // A second of sound, a third of it on the silent driver.
    FSOUND_STREAM* chirp = Open(LongChirp());
    ASSERT_EQ(FSOUND_Stream_Play(0, chirp), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(330));
    // Called once before the device exists, to show that this call alone does not leave the silent
    // output after 330 ms.
    SoundKeepOutput();
    EXPECT_TRUE(SoundOutputSilent()) << "nothing was added, and the retry is not due";
    PlugIn();
    SoundOutputDeviceAdded();
    SoundKeepOutput();
    EXPECT_FALSE(SoundOutputSilent());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    // The channel has to carry its sound and position across the change of output; the stream is
    // not played again here.
    EXPECT_NE(FSOUND_IsPlaying(0), 0) << "the sound did not go on";
    ASSERT_TRUE(WaitUntilSilent(0));
    // It went on from where it was, not from its start.
    const Samples heard = Trim(ReadRaw(path_));
    EXPECT_GT(heard.size(), 0u);
    // A full second is 88200 samples. About a third was spent on the silent driver, which leaves
    // some 59000, and the limit of 74970 allows for delays while still ruling out a restart from
    // the beginning.
    EXPECT_LT(heard.size(), 2u * 44100 * 85 / 100) << "the sound started over on the new device";
}

TEST_F(FsoundDevice, ASilentOutputTriesTheDeviceAgainByItself) {
    // The results are ignored because only the state after the tenth try matters, and the next
    // line checks it.
    for (int i = 0; i < kStartTries; ++i) {
        FSOUND_Init(44100, 48, 2);
    }
    ASSERT_TRUE(SoundOutputSilent());
    PlugIn();
    // No word of a new device: the retry comes after a few seconds at most.
    EXPECT_TRUE(WaitFor([] {
        // Called on every poll, as the retry depends on time passing and happens inside one of
        // these calls.
        SoundKeepOutput();
        return !SoundOutputSilent();
    }));
    // Played only after the switch, so the samples found in the file show that the reopened device
    // really receives sound.
    ASSERT_EQ(FSOUND_Stream_Play(3, Open(LongChirp())), 3);
    EXPECT_TRUE(WaitFor([this] { return Audible(); }));
}

// The host's handling of SDL's events, as the desktop program does it: a
// report of an added output device asks for the device now.
void HandleAudioEventsAsTheHostDoes() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_AUDIODEVICEADDED && event.adevice.iscapture == 0) {
            SoundOutputDeviceAdded();
        }
    }
    SoundKeepOutput();
}

TEST_F(FsoundDevice, TheSilentDriversOwnDeviceIsNoNewDevice) {
    // The events SDL reports devices with, as in the host.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    for (int i = 0; i < kStartTries; ++i) {
        FSOUND_Init(44100, 48, 2);
    }
    ASSERT_TRUE(SoundOutputSilent());
    // Were the device tried now, it would open: it must not be, as SDL has
    // only reported the devices of the drivers the library started itself.
    PlugIn();
    const uint32_t since = SDL_GetTicks();
    while (SDL_GetTicks() - since < 500) {
        HandleAudioEventsAsTheHostDoes();
        EXPECT_TRUE(SoundOutputSilent()) << "the device was tried again at once";
        if (!SoundOutputSilent()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FSOUND_Close();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(FsoundDevice, ADeviceLostRightAfterOpeningIsTriedAgainAtDoublingIntervals) {
    // Every write of the disk driver fails: the device opens, and is lost at
    // its first block.
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    ASSERT_EQ(FSOUND_Init(44100, 48, 2), 1);
    ASSERT_FALSE(SoundOutputSilent());
    // Each time the output comes back from silence is a reopening.
    std::vector<uint32_t> reopenings;
    bool wasSilent = false;
    uint32_t firstLoss = 0;
    const uint32_t started = SDL_GetTicks();
    while (SDL_GetTicks() - started < 7500) {
        SoundKeepOutput();
        const bool silent = SoundOutputSilent();
        if (silent && firstLoss == 0) {
            firstLoss = SDL_GetTicks();
        }
        if (wasSilent && !silent) {
            reopenings.push_back(SDL_GetTicks() - firstLoss);
        }
        wasSilent = silent;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(firstLoss, 0u) << "the lost device was never noticed";
    ASSERT_FALSE(reopenings.empty()) << "the device was never tried again";
    // The first try comes after about 2 s, the next about 4 s after that.
    EXPECT_GE(reopenings[0], 1500u);
    EXPECT_LE(reopenings.size(), 2u) << "tried " << reopenings.size() << " times in 7.5 s";
    if (reopenings.size() == 2) {
        EXPECT_GE(reopenings[1] - reopenings[0], 3000u);
    }
    // Sounds still play and end on the silent output.
    FSOUND_STREAM* stream = Open(Pcm8File(11025, 1, ToneSamples(551, 25.0, 100)));
    ASSERT_EQ(FSOUND_Stream_Play(7, stream), 7);
    EXPECT_TRUE(WaitFor([] {
        SoundKeepOutput();
        return FSOUND_IsPlaying(7) == 0;
    }));
}

}  // namespace
