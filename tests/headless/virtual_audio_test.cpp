/*
 * Tests a sound library that makes no sound and runs on a clock the tests move by hand. Small WAV
 * files are built in memory, opened as streams and played on numbered channels; moving the clock
 * then shows when a channel falls silent. The fixture starts the library before each test and
 * closes it afterwards, so stream numbers begin at 0 again, and the expected values rely on that.
 * Later tests check the record of sound calls kept for a frame and the lengths of the embedded
 * sounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "shell/headless/fsound_virtual.h"
#include "sound/bank.h"

namespace {

// Milliseconds, shared by the tests and the library through Now. It moves only when a test changes
// it, so end times can be checked exactly.
uint32_t now = 0;
uint32_t Now() {
    return now;
}

// Low byte first, as RIFF stores its numbers.
void Put32(std::vector<char>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<char>(v >> (8 * i)));
    }
}
void Put16(std::vector<char>* out, uint32_t v) {
    out->push_back(static_cast<char>(v));
    out->push_back(static_cast<char>(v >> 8));
}
// The size field holds the body's own length, without the pad byte: a 7-byte body is written with
// size 7 but takes up 8 bytes. A reader that forgets the pad looks for the next header one byte
// too early.
void Chunk(std::vector<char>* out, const char* id, const std::vector<char>& body) {
    out->insert(out->end(), id, id + 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out->insert(out->end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        out->push_back(0);
    }
}

// A RIFF WAVE file of 8-bit PCM with `bytes` sample bytes, optionally with a
// chunk of another kind before the format and an odd-sized one before the data.
std::vector<char> Wav(uint32_t rate, uint32_t channels, uint32_t bytes, bool extraChunks = false,
                      uint16_t format = 1) {
    std::vector<char> fmt;
    Put16(&fmt, format);
    Put16(&fmt, channels);
    Put32(&fmt, rate);
    // Bytes per second. Samples are one byte each, so this is the frame rate times the channels,
    // and the frame size below is simply the channel count.
    Put32(&fmt, rate * channels);
    Put16(&fmt, channels);
    Put16(&fmt, 8);
    std::vector<char> body = {'W', 'A', 'V', 'E'};
    if (extraChunks) {
        Chunk(&body, "LIST", std::vector<char>(10, 'x'));
    }
    Chunk(&body, "fmt ", fmt);
    if (extraChunks) {
        Chunk(&body, "smpl", std::vector<char>(7, 'y'));
    }
    // 0x80 is the middle of the unsigned 8-bit range, which is silence.
    Chunk(&body, "data", std::vector<char>(bytes, '\x80'));
    std::vector<char> file = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the tag and the size field itself; body already includes "WAVE".
    Put32(&file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A negative length hands in the whole file. Many callers pass a temporary vector, which is gone
// once the statement ends, so these tests need a library that does not read the bytes after the
// open returns.
FSOUND_STREAM* Open(const std::vector<char>& file, int32_t length = -1) {
    return FSOUND_Stream_Open(file.data(), SOUND_MODE_UNSIGNED_BANK, 0,
                              length < 0 ? static_cast<int32_t>(file.size()) : length);
}

class VirtualAudio : public testing::Test {
  protected:
    void SetUp() override {
        // With this start, a 200 ms play ends at 10200, the figure several tests expect.
        now = 10000;
        VirtualAudioSetClock(Now);
        FSOUND_SetBufferSize(50);
        ASSERT_EQ(FSOUND_Init(44100, 48, 2), 1);
    }
    void TearDown() override { FSOUND_Close(); }
};

struct Duration {
    const char* name;
    std::vector<char> file;
    int32_t length;  // bytes handed in; -1 for the whole file
    uint32_t ms;
};

// A duration is the number of frames over the rate, rounded up to a whole millisecond: 2205 /
// 11025 gives exactly 200, while one more sample gives 200.09 and so 201. Files that cannot be
// played still get a handle, with a duration of 0.
TEST_F(VirtualAudio, APlayLastsAsLongAsTheSamplesHandedIn) {
    const std::vector<char> fall = Wav(11025, 1, 1920);
    const Duration cases[] = {
        {"a fifth of a second at 11025 Hz", Wav(11025, 1, 2205), -1, 200},
        {"rounded up", Wav(11025, 1, 2206), -1, 201},
        {"22050 Hz", Wav(22050, 1, 11025), -1, 500},
        {"11000 Hz", Wav(11000, 1, 1100), -1, 100},
        {"stereo takes two bytes a frame", Wav(11025, 2, 4410), -1, 200},
        {"other chunks and pad bytes are skipped", Wav(11025, 1, 2205, true), -1, 200},
        // Only 256 bytes of the file: its 44-byte header and 212 samples.
        {"a file cut short by the length", fall, 256, 20},
        {"a length past the data changes nothing", Wav(11025, 1, 2205), 5000, 200},
        {"not PCM", Wav(11025, 1, 2205, false, 3), -1, 0},
        {"no file at all", std::vector<char>(40, 'z'), -1, 0},
        {"a header cut before the data", Wav(11025, 1, 2205), 30, 0},
    };
    for (const Duration& c : cases) {
        std::vector<char> file = c.file;
        // The length handed in must not exceed the buffer, so the file is padded with zeros up to
        // it. The extra bytes lie after the data chunk and must not lengthen the sound.
        if (c.length > static_cast<int32_t>(file.size())) {
            file.resize(static_cast<size_t>(c.length), 0);
        }
        FSOUND_STREAM* stream = Open(file, c.length);
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_EQ(VirtualAudioDurationMs(stream), c.ms) << c.name;
        FSOUND_Stream_Close(stream);
    }
}

TEST_F(VirtualAudio, AChannelPlaysUntilTheDurationHasPassedOnTheClock) {
    FSOUND_STREAM* stream = Open(Wav(11025, 1, 2205));
    EXPECT_EQ(FSOUND_IsPlaying(3), 0);
    EXPECT_EQ(FSOUND_Stream_Play(3, stream), 3);
    EXPECT_EQ(FSOUND_IsPlaying(3), 1);
    // The end is exclusive: at 10199 the channel still plays, at 10200 it does not.
    now += 199;
    EXPECT_EQ(FSOUND_IsPlaying(3), 1);
    now += 1;
    EXPECT_EQ(FSOUND_IsPlaying(3), 0);
    EXPECT_EQ(VirtualAudioChannel(3).stream, 0) << "the channel remembers what it played";
}

TEST_F(VirtualAudio, PlayingAStreamThatStillPlaysLeavesItWhereItIs) {
    FSOUND_STREAM* stream = Open(Wav(11025, 1, 2205));
    FSOUND_Stream_Play(4, stream);
    now += 150;
    FSOUND_Stream_Play(4, stream);
    // Still 10000 + 200; a restart at 10150 would have given 10350.
    EXPECT_EQ(VirtualAudioChannel(4).endsAt, 10200u);
    now += 50;
    EXPECT_EQ(FSOUND_IsPlaying(4), 0);
    // Finished: the next play starts it from the beginning.
    FSOUND_Stream_Play(4, stream);
    EXPECT_EQ(VirtualAudioChannel(4).startedAt, 10200u);
    // Three play calls but two plays: the one made while the stream was still sounding does not
    // count.
    EXPECT_EQ(VirtualAudioPlayCount(), 2u);
}

TEST_F(VirtualAudio, AStopEndsThePlayAndTheNextPlayStartsAfresh) {
    FSOUND_STREAM* stream = Open(Wav(11025, 1, 2205));
    FSOUND_Stream_Play(4, stream);
    now += 100;
    EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
    EXPECT_EQ(FSOUND_IsPlaying(4), 0);
    FSOUND_Stream_Play(4, stream);
    // Started afresh at 10100, so it ends 200 ms later.
    EXPECT_EQ(VirtualAudioChannel(4).endsAt, 10300u);
    EXPECT_EQ(FSOUND_StopSound(4), 1);
    EXPECT_EQ(FSOUND_IsPlaying(4), 0);
    EXPECT_EQ(FSOUND_IsPlaying(5), 0);
}

TEST_F(VirtualAudio, AChannelPlaysOneStreamAtATime) {
    FSOUND_STREAM* first = Open(Wav(11025, 1, 2205));
    FSOUND_STREAM* second = Open(Wav(11025, 1, 1102));
    FSOUND_Stream_Play(9, first);
    FSOUND_Stream_Play(9, second);
    EXPECT_EQ(VirtualAudioChannel(9).stream, 1);
    // 1102 samples last 99.95 ms, rounded up to 100. The second stream's end replaces the first
    // one's 10200.
    EXPECT_EQ(VirtualAudioChannel(9).endsAt, 10100u);
    // Stopping the stream the channel no longer plays leaves the channel alone.
    FSOUND_Stream_Stop(first);
    EXPECT_EQ(FSOUND_IsPlaying(9), 1);
}

TEST_F(VirtualAudio, VolumeIsKeptPerChannelWithinItsRange) {
    EXPECT_EQ(VirtualAudioChannel(8).volume, VIRTUAL_AUDIO_DEFAULT_VOLUME);
    FSOUND_SetVolume(8, 96);
    FSOUND_SetVolume(9, 300);
    FSOUND_SetVolume(10, -5);
    FSOUND_Stream_Play(8, Open(Wav(11025, 1, 100)));
    EXPECT_EQ(VirtualAudioChannel(8).volume, 96) << "a new play keeps the channel's volume";
    EXPECT_EQ(VirtualAudioChannel(9).volume, 255);
    EXPECT_EQ(VirtualAudioChannel(10).volume, 0);
}

TEST_F(VirtualAudio, CallsOnBrokenHandlesAndChannelsDoNoHarm) {
    FSOUND_STREAM* broken = Open(std::vector<char>(12, 0));
    ASSERT_NE(broken, nullptr);
    FSOUND_Stream_Play(2, broken);
    EXPECT_EQ(FSOUND_IsPlaying(2), 0);
    // The library was started with 48 channels, numbered 0 to 47, so 48 is the first one out of
    // range.
    EXPECT_EQ(FSOUND_Stream_Play(48, Open(Wav(11025, 1, 100))), -1);
    EXPECT_EQ(FSOUND_Stream_Play(-1, broken), -1);
    EXPECT_EQ(FSOUND_Stream_Play(1, nullptr), -1);
    EXPECT_EQ(FSOUND_IsPlaying(200), 0);
    FSOUND_Stream_Stop(nullptr);
    FSOUND_Stream_Close(broken);
    EXPECT_EQ(FSOUND_Stream_Play(2, broken), -1) << "a closed handle is dead";
}

TEST_F(VirtualAudio, CloseStopsEverythingAndLaterCallsDoNoHarm) {
    FSOUND_STREAM* stream = Open(Wav(11025, 1, 2205));
    FSOUND_Stream_Play(0, stream);
    FSOUND_Close();
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), -1);
    EXPECT_EQ(Open(Wav(11025, 1, 2205)), nullptr);
    // Starting again gives every stream slot back.
    ASSERT_EQ(FSOUND_Init(44100, 48, 2), 1);
    // The stream opened before the close was never closed itself, yet it must not take up a slot
    // here.
    for (int i = 0; i < VIRTUAL_AUDIO_STREAMS; ++i) {
        EXPECT_NE(Open(Wav(11025, 1, 10)), nullptr) << i;
    }
    EXPECT_EQ(Open(Wav(11025, 1, 10)), nullptr) << "the pool is full";
}

// The replays' sound column is made of this record: every call that changes
// what sounds, with its arguments as given, in order; the questions are left
// out, and a new frame starts an empty record.
TEST_F(VirtualAudio, TheFramesSoundCallsAreKeptInTheOrderMade) {
    FSOUND_STREAM* first = Open(Wav(11025, 1, 100));
    FSOUND_STREAM* second = Open(Wav(11025, 1, 100));
    // Made before the frame begins, so it must not appear in the record.
    FSOUND_Stream_Play(0, first);
    VirtualAudioBeginFrame();
    EXPECT_EQ(VirtualAudioFrameCalls().count, 0u);
    FSOUND_Stream_Play(8, second);
    FSOUND_SetVolume(8, 300);
    FSOUND_IsPlaying(8);
    FSOUND_Stream_Stop(first);
    FSOUND_StopSound(10);
    FSOUND_Stream_Play(3, nullptr);
    // Fields are kind, channel, stream and volume, with -1 where a call names no channel or
    // stream. The volume stays 300 although the channel itself would hold 255, and the refused
    // play of a null stream is recorded too.
    const SoundCall expected[] = {
        {SoundCallKind::Play, 8, 1, 0},
        {SoundCallKind::Volume, 8, -1, 300},
        {SoundCallKind::StopStream, -1, 0, 0},
        {SoundCallKind::StopChannel, 10, -1, 0},
        {SoundCallKind::Play, 3, -1, 0},
    };
    const SoundCallRecord& record = VirtualAudioFrameCalls();
    ASSERT_EQ(record.count, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(record.calls[i].kind, expected[i].kind) << "call " << i;
        EXPECT_EQ(record.calls[i].channel, expected[i].channel) << "call " << i;
        EXPECT_EQ(record.calls[i].stream, expected[i].stream) << "call " << i;
        EXPECT_EQ(record.calls[i].volume, expected[i].volume) << "call " << i;
    }
    // Enough calls to overrun the record's storage whatever it already holds; only the count may
    // go on rising.
    for (int i = 0; i < SOUND_CALLS_KEPT + 3; ++i) {
        FSOUND_StopSound(1);
    }
    EXPECT_EQ(VirtualAudioFrameCalls().count, std::size(expected) + SOUND_CALLS_KEPT + 3)
        << "calls past the kept ones are still counted";
}

// The game's own sounds, opened as the bank opens them, last as long as
// their recordings (the fall sound only its first 212 samples).
TEST_F(VirtualAudio, TheEmbeddedSoundsLastAsTheBankExpects) {
    const struct {
        int sound;
        int32_t length;
        uint32_t ms;
    } cases[] = {
        {SND_SWAP, soundLength[SND_SWAP], 198},
        {SND_SELECT, soundLength[SND_SELECT], 32},
        {SND_FALL, soundLength[SND_FALL], 20},
        {SND_LOW_TIME, LOW_TIME_LENGTH, 705},
        {TUNE_GAME_OVER, GAME_OVER_TUNE_LENGTH, 2910},
        {TUNE_STAGE_CLEAR, STAGE_CLEAR_TUNE_LENGTH, 2459},
    };
    for (const auto& c : cases) {
        FSOUND_STREAM* stream =
            FSOUND_Stream_Open(reinterpret_cast<const char*>(embeddedSounds[c.sound].data),
                               SOUND_MODE_UNSIGNED_BANK, 0, c.length);
        const uint32_t ms = VirtualAudioDurationMs(stream);
        // Allows 2 ms either way, so 30 to 34 pass for 32. Both values are unsigned, so sums are
        // compared; a difference below zero would wrap to a huge number.
        EXPECT_GE(ms + 2, c.ms) << "sound " << c.sound;
        EXPECT_LE(ms, c.ms + 2) << "sound " << c.sound;
    }
}

}  // namespace
