// The browser's audio library, C++ and JavaScript halves together, under node
// with a stand-in for WebAudio (fake_audio_context.js): the test moves the
// audio clock by rendering blocks, as the audio thread would, and reads back
// what was played.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/fsound.h"
#include "sound/fsound_output.h"
#include "tests/sound/wav_fixture.h"

extern "C" void FsoundWebPump();
extern "C" uint32_t FsoundWebConvert(uint32_t maxFrames);
extern "C" void FsoundWebHoldSamples();
extern "C" void FsoundWebSamplesArrived();

namespace {

constexpr uint32_t kUnsigned = 0x80A9;  // the modes the game opens its sounds with
constexpr int kRate = 48000;
constexpr int kMargin = 512;  // the library's least frames from the clock to a change

// 0.1 s of a 441 Hz tone at 11025 Hz, amplitude 100 of 127.
std::vector<uint8_t> ToneFile() { return Pcm8File(11025, 1, ToneSamples(1102, 25.0, 100)); }

// Frames the tone lasts at the context's rate (its converted length).
constexpr int kToneFrames = 4798 + 35;

struct Options {
    bool suspended = false;
    bool worklet = true;
    bool workletFails = false;
    bool noContext = false;
    bool contextThrows = false;
};

void Install(const Options& o) {
    EM_ASM(
        {
            FakeAudio.reset();
            FakeAudio.startState = $0 ? 'suspended' : 'running';
            FakeAudio.worklet = !!$1;
            FakeAudio.workletFails = !!$2;
            FakeAudio.failConstruct = !!$4;
            FakeAudio.install();
            if ($3)
                delete globalThis.AudioContext;
        },
        o.suspended, o.worklet, o.workletFails, o.noContext, o.contextThrows);
}

void Render(int frames) {
    EM_ASM({ FakeAudio.render($0); }, frames);
}

int PlayedFrames() {
    return EM_ASM_INT({ return FakeAudio.played.length / 2; });
}

double Played(int frame, int side) {
    return EM_ASM_DOUBLE({ return FakeAudio.played[$0 * 2 + $1]; }, frame, side);
}

void AdvanceWall(double ms) {
    EM_ASM({ FakeAudio.wallMs += $0; }, ms);
}

int FirstSounding() {
    for (int f = 0; f < PlayedFrames(); ++f) {
        if (Played(f, 0) != 0.0) {
            return f;
        }
    }
    return -1;
}

int LastSounding() {
    for (int f = PlayedFrames() - 1; f >= 0; --f) {
        if (Played(f, 0) != 0.0) {
            return f;
        }
    }
    return -1;
}

double Peak() {
    double peak = 0.0;
    for (int f = 0; f < PlayedFrames(); ++f) {
        peak = std::max({peak, std::abs(Played(f, 0)), std::abs(Played(f, 1))});
    }
    return peak;
}

class FsoundWebTest : public testing::Test {
protected:
    void TearDown() override {
        FSOUND_Close();
        SoundSetOutputMuted(false);
        EM_ASM({ FakeAudio.uninstall(); });
    }

    bool Start(const Options& o) {
        Install(o);
        FSOUND_SetBufferSize(50);
        return FSOUND_Init(44100, 48, 2) != 0;
    }

    // Opens the tone and converts it, as the page's idle time would.
    FSOUND_STREAM* OpenTone() {
        FSOUND_STREAM* stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(tone.data()),
                                                   kUnsigned, 0, static_cast<int32_t>(tone.size()));
        EXPECT_EQ(FsoundWebConvert(1u << 24), 0u);
        return stream;
    }

    // Renders block by block until channel 3 stops; the clock then, or -1.
    int RenderUntilSilent(int block, int limit) {
        for (int at = 0; at < limit; at += block) {
            if (!FSOUND_IsPlaying(3)) {
                return EM_ASM_INT({ return FakeAudio.ctx.frame; });
            }
            Render(block);
        }
        return -1;
    }

    std::vector<uint8_t> tone = ToneFile();
};

}  // namespace

// With no audio context at all the library still starts, silent, and its
// sounds keep time on the wall clock, so the game plays on as the desktop
// does on its silent driver.
TEST_F(FsoundWebTest, WithoutAnAudioContextSoundsKeepTimeUnheard) {
    for (bool throws : {false, true}) {
        Options none;
        none.noContext = !throws;
        none.contextThrows = throws;
        ASSERT_TRUE(Start(none)) << "constructor throws: " << throws;
        FSOUND_STREAM* stream = OpenTone();
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        AdvanceWall(80);
        EXPECT_TRUE(FSOUND_IsPlaying(3));
        AdvanceWall(40);  // 120 ms: the tone's 100 ms are over
        EXPECT_FALSE(FSOUND_IsPlaying(3));
        EXPECT_EQ(EM_ASM_INT({ return FakeAudio.posted; }), 0);
        EXPECT_EQ(EM_ASM_INT({ return FakeAudio.listenerCount(); }), 0);
        EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.output() == 'none'; }), 1);
        FSOUND_Stream_Close(stream);
        FSOUND_Close();
        EM_ASM({ FakeAudio.uninstall(); });
    }
}

// The tone plays from the committed frame at the context's own rate, and the
// game sees it stop when the clock reaches its end (less the margin), not a
// buffer's lead earlier.
TEST_F(FsoundWebTest, ASoundIsPlayedOutBeforeItCountsAsStopped) {
    ASSERT_TRUE(Start(Options{}));
    EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.rate(); }), kRate);
    EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.output() == 'worklet'; }), 1);
    FSOUND_STREAM* stream = OpenTone();
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    EXPECT_TRUE(FSOUND_IsPlaying(3));
    const int stoppedAt = RenderUntilSilent(128, kRate);
    ASSERT_GT(stoppedAt, 0);
    Render(4096);
    const int first = FirstSounding();
    const int last = LastSounding();
    EXPECT_GE(first, kMargin);
    EXPECT_LE(first, kMargin + 8);
    EXPECT_NEAR(last - first, kToneFrames, 40);
    // Stopped no earlier than the margin and a block before the last sample.
    EXPECT_GE(stoppedAt, last - kMargin - 128);
    EXPECT_LE(stoppedAt, last + 128);
    EXPECT_NEAR(Peak(), 100.0 / 128.0, 0.02);
    const double meter = EM_ASM_DOUBLE({ return tindaraAudio.takePeak(); });
    EXPECT_NEAR(meter, Peak(), 1e-6);
    EXPECT_EQ(EM_ASM_DOUBLE({ return tindaraAudio.takePeak(); }), 0.0);
    EXPECT_NEAR(EM_ASM_INT({ return tindaraAudio.soundedFrames(); }), kToneFrames, 64);
    EXPECT_EQ(Played(first + 100, 0), Played(first + 100, 1));
}

// Muted, the output is silence while the sound still takes its time.
TEST_F(FsoundWebTest, MutedSoundsAreSilentButEndInTime) {
    ASSERT_TRUE(Start(Options{}));
    SoundSetOutputMuted(true);
    FSOUND_STREAM* stream = OpenTone();
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    const int stoppedAt = RenderUntilSilent(128, kRate);
    EXPECT_NEAR(stoppedAt, kToneFrames, 2 * 128);
    EXPECT_EQ(Peak(), 0.0);
    EXPECT_TRUE(SoundOutputMuted());
    SoundSetOutputMuted(false);
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    Render(8192);
    EXPECT_GT(Peak(), 0.5);
}

// Before the page may play sound the mix follows the wall clock and hands
// nothing out; the first gesture resumes the context and sound is heard.
TEST_F(FsoundWebTest, BeforeTheFirstGestureSoundsKeepTimeUnheard) {
    Options suspended;
    suspended.suspended = true;
    ASSERT_TRUE(Start(suspended));
    FSOUND_STREAM* stream = OpenTone();
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    AdvanceWall(80);
    EXPECT_TRUE(FSOUND_IsPlaying(3));
    AdvanceWall(40);  // 120 ms: the tone's 100 ms are over
    EXPECT_FALSE(FSOUND_IsPlaying(3));
    Render(4096);
    EXPECT_EQ(PlayedFrames(), 0);
    EXPECT_EQ(EM_ASM_INT({ return FakeAudio.posted; }), 0);
    EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.state() == 'suspended'; }), 1);

    EM_ASM({ FakeAudio.gesture('keydown'); });
    EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.state() == 'running'; }), 1);
    FsoundWebPump();
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    ASSERT_GT(RenderUntilSilent(128, kRate), 0);
    Render(4096);
    EXPECT_NEAR(Peak(), 100.0 / 128.0, 0.02);
    EXPECT_NEAR(LastSounding() - FirstSounding(), kToneFrames, 40);
}

// An audio thread that renders eight quanta at a go reads what the main
// thread posts only between bursts, so a new sound's first stretch comes late
// and its start is lost; the library widens its margin by what the worklet
// reports, and the next plays keep their first frames.
TEST_F(FsoundWebTest, TheMarginGrowsToWhatTheAudioThreadNeeds) {
    ASSERT_TRUE(Start(Options{}));
    FSOUND_STREAM* stream = OpenTone();
    Render(4096);
    EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.lagFrames(); }), 0);
    EM_ASM({ FakeAudio.burst = 8; });
    std::vector<int> sounded;
    for (int play = 0; play < 3; ++play) {
        const int before = EM_ASM_INT({ return tindaraAudio.soundedFrames(); });
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        FsoundWebPump();  // as the page's microtask does after the call
        ASSERT_GT(RenderUntilSilent(1024, kRate), 0);
        Render(8192);
        sounded.push_back(EM_ASM_INT({ return tindaraAudio.soundedFrames(); }) - before);
    }
    EXPECT_LT(sounded[0], kToneFrames - 256);
    EXPECT_GT(EM_ASM_INT({ return tindaraAudio.lagFrames(); }), 900);
    EXPECT_NEAR(sounded[1], kToneFrames, 64);
    EXPECT_NEAR(sounded[2], kToneFrames, 64);
}

// Where there is no worklet, or its module does not load, a script
// processor plays the same way.
TEST_F(FsoundWebTest, AScriptProcessorServesWhereThereIsNoWorklet) {
    for (bool fails : {false, true}) {
        Options o;
        o.worklet = fails;
        o.workletFails = fails;
        ASSERT_TRUE(Start(o)) << fails;
        EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.output() == 'script-processor'; }), 1) << fails;
        FSOUND_STREAM* stream = OpenTone();
        Render(1024);  // the processor's first buffer sets its clock
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        const int stoppedAt = RenderUntilSilent(1024, kRate);
        ASSERT_GT(stoppedAt, 0) << fails;
        Render(8192);
        EXPECT_NEAR(Peak(), 100.0 / 128.0, 0.02) << fails;
        EXPECT_NEAR(LastSounding() - FirstSounding(), kToneFrames, 40) << fails;
        EXPECT_GE(stoppedAt, LastSounding() - kMargin - 1024) << fails;
        FSOUND_Close();
        EM_ASM({ FakeAudio.uninstall(); });
    }
}

// Handles that were never given, closed ones, and files that cannot be played
// do no harm; closing the library closes the context and stops listening.
TEST_F(FsoundWebTest, BrokenHandlesDoNothingAndCloseLetsGo) {
    ASSERT_TRUE(Start(Options{}));
    EXPECT_EQ(FSOUND_Init(44100, 48, 2), 1);
    EXPECT_EQ(EM_ASM_INT({ return FakeAudio.constructed; }), 1);
    const std::vector<uint8_t> junk(300, 0x41);
    FSOUND_STREAM* bad =
        FSOUND_Stream_Open(reinterpret_cast<const char*>(junk.data()), kUnsigned, 0, 300);
    EXPECT_EQ(FSOUND_Stream_Play(4, bad), -1);
    EXPECT_EQ(FSOUND_Stream_Play(4, reinterpret_cast<FSOUND_STREAM*>(uintptr_t{0xBEEF})), -1);
    EXPECT_EQ(FSOUND_Stream_Stop(nullptr), 0);
    FSOUND_STREAM* stream = OpenTone();
    ASSERT_EQ(FSOUND_Stream_Play(4, stream), 4);
    Render(1024);
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
    EXPECT_FALSE(FSOUND_IsPlaying(4));
    EXPECT_EQ(FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(FSOUND_Stream_Play(4, stream), -1);
    const int before = PlayedFrames();
    Render(2048);
    for (int f = before + kMargin + 128; f < PlayedFrames(); ++f) {
        ASSERT_EQ(Played(f, 0), 0.0) << "frame " << f << " after the close";
    }
    EXPECT_GT(EM_ASM_INT({ return FakeAudio.listenerCount(); }), 0);
    FSOUND_Close();
    EXPECT_EQ(EM_ASM_INT({ return FakeAudio.closed; }), 1);
    EXPECT_EQ(EM_ASM_INT({ return FakeAudio.listenerCount(); }), 0);
    EXPECT_EQ(FSOUND_IsPlaying(4), 0);
    EXPECT_EQ(FSOUND_Stream_Play(4, stream), -1);
}

// Opening converts nothing: a sound played before the page's idle time has
// converted it plays silence for its whole length, so the game sees it end
// when it would; converting skips it while it plays, and once it has ended
// and been converted it is heard.
TEST_F(FsoundWebTest, ASoundPlayedBeforeItIsConvertedIsSilentAndKeepsItsTime) {
    ASSERT_TRUE(Start(Options{}));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(tone.data()),
                                               kUnsigned, 0, static_cast<int32_t>(tone.size()));
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    EXPECT_GT(FsoundWebConvert(1u << 24), 0u) << "converted while it played";
    const int stoppedAt = RenderUntilSilent(128, kRate);
    EXPECT_NEAR(stoppedAt, kToneFrames, 2 * 128);
    Render(4096);
    EXPECT_EQ(Peak(), 0.0);
    EXPECT_EQ(FsoundWebConvert(1u << 24), 0u);
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    ASSERT_GT(RenderUntilSilent(128, kRate), 0);
    Render(4096);
    EXPECT_NEAR(Peak(), 100.0 / 128.0, 0.02);
    EXPECT_NEAR(LastSounding() - FirstSounding(), kToneFrames, 40);
}

// The page fetches the files' samples after its first frame: held back,
// nothing is converted (only the header is there); once they have arrived,
// slices of any size convert the sound whole.
TEST_F(FsoundWebTest, HeldSamplesAreConvertedOnlyAfterTheyArriveInSlices) {
    ASSERT_TRUE(Start(Options{}));
    FsoundWebHoldSamples();
    std::vector<uint8_t> file(tone.size(), 0);
    constexpr size_t kHeader = 44;
    std::copy(tone.begin(), tone.begin() + kHeader, file.begin());
    FSOUND_STREAM* stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(file.data()),
                                               kUnsigned, 0, static_cast<int32_t>(file.size()));
    EXPECT_EQ(FsoundWebConvert(1u << 24), 0u) << "converted before the samples arrived";
    std::copy(tone.begin(), tone.end(), file.begin());
    FsoundWebSamplesArrived();
    uint32_t left = FsoundWebConvert(1000);
    int slices = 1;
    while (left > 0 && slices < 100) {
        const uint32_t next = FsoundWebConvert(1000);
        ASSERT_LT(next, left);
        left = next;
        ++slices;
    }
    EXPECT_EQ(slices, (kToneFrames + 999) / 1000);
    ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
    ASSERT_GT(RenderUntilSilent(128, kRate), 0);
    Render(4096);
    EXPECT_NEAR(Peak(), 100.0 / 128.0, 0.02);
    EXPECT_NEAR(LastSounding() - FirstSounding(), kToneFrames, 40);
}

// The browser stops the context (a phone call); the next gesture resumes
// it, or, when it will not resume, a new context replaces it. Meanwhile the
// sounds keep time on the wall clock, and afterwards they are heard.
TEST_F(FsoundWebTest, AStoppedContextIsResumedOrReplaced) {
    for (bool refuses : {false, true}) {
        ASSERT_TRUE(Start(Options{})) << refuses;
        FSOUND_STREAM* stream = OpenTone();
        Render(1024);
        EM_ASM({ FakeAudio.interrupt(); });
        EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.state() == 'interrupted'; }), 1);
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        AdvanceWall(120);  // the tone's 100 ms, on the wall clock
        EXPECT_FALSE(FSOUND_IsPlaying(3)) << refuses;
        EM_ASM({ FakeAudio.resumeFails = $0; }, refuses);
        EM_ASM({ FakeAudio.gesture('pointerdown'); });
        EXPECT_EQ(EM_ASM_INT({ return FakeAudio.constructed; }), refuses ? 2 : 1);
        EXPECT_EQ(EM_ASM_INT({ return tindaraAudio.state() == 'running'; }), 1) << refuses;
        FsoundWebPump();
        EXPECT_EQ(FsoundWebConvert(1u << 24), 0u);
        const int before = PlayedFrames();
        ASSERT_EQ(FSOUND_Stream_Play(3, stream), 3);
        ASSERT_GT(RenderUntilSilent(128, kRate), 0) << refuses;
        Render(4096);
        double peak = 0.0;
        for (int f = before; f < PlayedFrames(); ++f) {
            peak = std::max(peak, std::abs(Played(f, 0)));
        }
        EXPECT_NEAR(peak, 100.0 / 128.0, 0.02) << refuses;
        FSOUND_Close();
        EM_ASM({ FakeAudio.uninstall(); });
    }
}
