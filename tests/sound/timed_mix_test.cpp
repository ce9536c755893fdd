// The browser library's timing, against a simulated audio clock: the mix the
// game sees stands at the clock, the output gets the stretches ahead of it,
// and a change replaces what was handed out from the frame it was made at.
#include "sound/web/timed_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr uint32_t kLead = 100;
constexpr uint32_t kMargin = 10;
constexpr uint32_t kUnheard =
    0x7FFF;  // what the listener's line holds where nothing was handed out

std::vector<int16_t> Ramp(uint32_t frames, int16_t base) {
    std::vector<int16_t> data;
    for (uint32_t i = 0; i < frames; ++i) {
        data.push_back(static_cast<int16_t>(base + static_cast<int>(i)));
        data.push_back(static_cast<int16_t>(base + static_cast<int>(i)));
    }
    return data;
}

MixSound SoundOf(uint32_t id, const std::vector<int16_t>& data) {
    return MixSound{id, data.data(), static_cast<uint32_t>(data.size() / 2)};
}

// The simulated output: stretches land on one frame line, a later one
// replacing what an earlier one held from its first frame on, as the browser
// half's queue does; `played` keeps what was on the line when the clock
// passed each frame.
class TimedMixTest : public testing::Test {
protected:
    void SetUp() override {
        TimedMixReset(mix, 16, kLead, kMargin);
        Sync(0);
    }

    void Sync(uint64_t heard) {
        // The line up to the clock is heard now: it can no longer change.
        for (uint64_t f = clock; f < heard; ++f) {
            const auto at = line.find(f);
            played.push_back(at != line.end() ? at->second : static_cast<int16_t>(kUnheard));
        }
        clock = std::max(clock, heard);
        TimedMixSync(mix, heard);
    }

    // The clock moving on to `heard` in steps the lead covers, pumped at each.
    void PumpTo(uint64_t heard) {
        for (uint64_t t = clock + 50; t < heard; t += 50) {
            Pump(t);
        }
        Pump(heard);
    }

    // Everything due, as the browser half's pump hands it out.
    void Pump(uint64_t heard) {
        Sync(heard);
        std::vector<int16_t> out(64 * 2);
        uint64_t start = 0;
        while (uint32_t frames = TimedMixRender(mix, heard, out.data(), 64, &start)) {
            ASSERT_GE(start, heard) << "a stretch behind the clock";
            starts.push_back(start);
            line.erase(line.lower_bound(start), line.end());
            for (uint32_t i = 0; i < frames; ++i) {
                EXPECT_EQ(out[2 * i], out[2 * i + 1]);
                line[start + i] = out[2 * i];
            }
        }
    }

    TimedMix mix;
    uint64_t clock = 0;
    std::map<uint64_t, int16_t> line;
    std::vector<int16_t> played;
    std::vector<uint64_t> starts;
};

}  // namespace

// A sound the game starts plays from the committed frame (the clock plus the
// margin) and counts as playing until the clock has passed its last frame,
// however far ahead its end was mixed.
TEST_F(TimedMixTest, ASoundPlaysUntilTheClockHasPassedItsEnd) {
    const std::vector<int16_t> ramp = Ramp(300, 1000);
    Sync(50);
    ASSERT_TRUE(MixerPlay(mix.now, 3, SoundOf(1, ramp)));
    TimedMixChanged(mix);
    for (uint64_t t = 50; t <= 400; t += 7) {
        Pump(t);
        // Its first frame was committed at 60, its last is 359.
        EXPECT_EQ(MixerIsPlaying(mix.now, 3), t + kMargin < 360) << "clock " << t;
    }
    Pump(420);
    ASSERT_GE(played.size(), 400u);
    for (uint64_t f = 60; f < 360; ++f) {
        ASSERT_EQ(played[f], 1000 + static_cast<int>(f - 60)) << "frame " << f;
    }
    EXPECT_EQ(played[59], static_cast<int16_t>(kUnheard))
        << "nothing was handed out before the sound";
    EXPECT_EQ(played[360], 0);
}

// The clock moving on in uneven steps hands out one unbroken line: no frame
// twice, none missing, nothing behind the clock.
TEST_F(TimedMixTest, UnevenClockStepsHandOutAnUnbrokenLine) {
    const std::vector<int16_t> ramp = Ramp(2000, -1000);
    MixerPlay(mix.now, 0, SoundOf(1, ramp));
    TimedMixChanged(mix);
    uint64_t t = 0;
    // Never more than the lead at once: more is a stall (see below).
    for (uint64_t step : {1, 90, 3, 0, 64, 99, 100, 60, 17, 95, 5, 77}) {
        t += step;
        Pump(t);
        EXPECT_EQ(mix.mixed, mix.committed + kLead);
    }
    Pump(t + 1);
    for (uint64_t f = kMargin; f < t; ++f) {
        ASSERT_EQ(played[f], -1000 + static_cast<int>(f - kMargin)) << "frame " << f;
    }
}

// The low-time warning is played again as soon as the game sees it stop: the
// new play-through must follow the old one on the line with no gap but the
// game's own polling, not the lead the output is kept ahead by.
TEST_F(TimedMixTest, ARestartAfterTheEndFollowsItBackToBack) {
    const std::vector<int16_t> warning = Ramp(250, 100);
    constexpr uint64_t kFrame = 16;  // the game looks once a frame
    std::vector<uint64_t> playsAt;
    for (uint64_t t = 0; t < 2000; t += kFrame) {
        Pump(t);
        if (!MixerIsPlaying(mix.now, 8)) {
            MixerPlay(mix.now, 8, SoundOf(7, warning));
            TimedMixChanged(mix);
            playsAt.push_back(mix.committed);
        }
        Pump(t);
    }
    Pump(2100);
    ASSERT_GE(playsAt.size(), 6u);
    for (size_t i = 1; i < playsAt.size(); ++i) {
        const uint64_t gap = playsAt[i] - (playsAt[i - 1] + 250);
        EXPECT_LT(gap, kFrame) << "play-through " << i;
        // And the line holds exactly that: the whole warning, then silence
        // until the next one.
        for (uint64_t f = playsAt[i - 1]; f < playsAt[i - 1] + 250; ++f) {
            ASSERT_EQ(played[f], 100 + static_cast<int>(f - playsAt[i - 1])) << "frame " << f;
        }
        for (uint64_t f = playsAt[i - 1] + 250; f < playsAt[i]; ++f) {
            ASSERT_EQ(played[f], 0) << "frame " << f;
        }
    }
}

// A sound started while another plays joins it from the committed frame; the
// one already playing renders the same samples again there, so the joint is
// seamless.
TEST_F(TimedMixTest, AChangeReplacesTheLineFromTheCommittedFrame) {
    const std::vector<int16_t> first = Ramp(1000, 0);
    const std::vector<int16_t> second = Ramp(1000, 5000);
    MixerPlay(mix.now, 0, SoundOf(1, first));
    TimedMixChanged(mix);
    Pump(0);
    Pump(40);  // handed out up to 150
    ASSERT_EQ(mix.mixed, 40 + kMargin + kLead);
    Sync(45);
    MixerPlay(mix.now, 1, SoundOf(2, second));
    TimedMixChanged(mix);
    const size_t before = starts.size();
    Pump(45);
    ASSERT_GT(starts.size(), before);
    EXPECT_EQ(starts[before], 55u);
    PumpTo(300);
    for (uint64_t f = kMargin; f < 55; ++f) {
        ASSERT_EQ(played[f], static_cast<int>(f - kMargin)) << "frame " << f;
    }
    for (uint64_t f = 55; f < 300; ++f) {
        ASSERT_EQ(played[f], static_cast<int>(f - kMargin) + 5000 + static_cast<int>(f - 55))
            << "frame " << f;
    }
}

// Stopping is heard from the committed frame on, and the game sees the
// channel silent at once.
TEST_F(TimedMixTest, StopSilencesFromTheCommittedFrame) {
    const std::vector<int16_t> ramp = Ramp(1000, 300);
    MixerPlay(mix.now, 5, SoundOf(1, ramp));
    TimedMixChanged(mix);
    PumpTo(100);
    Sync(120);
    MixerStopChannel(mix.now, 5);
    TimedMixChanged(mix);
    EXPECT_FALSE(MixerIsPlaying(mix.now, 5));
    Pump(120);
    PumpTo(400);
    EXPECT_EQ(played[129], 300 + 129 - static_cast<int>(kMargin));
    for (uint64_t f = 130; f < 400; ++f) {
        ASSERT_EQ(played[f], 0) << "frame " << f;
    }
}

// After a stall (the page busy or hidden) nothing is rendered for the time
// that passed unheard: the next stretch starts at the clock and is no longer
// than usual, and a sound that ended meanwhile has ended.
TEST_F(TimedMixTest, AfterAStallTheLineGoesOnFromTheClock) {
    const std::vector<int16_t> shortSound = Ramp(500, 0);
    const std::vector<int16_t> longSound = Ramp(60000, 0);
    MixerPlay(mix.now, 0, SoundOf(1, shortSound));
    MixerPlay(mix.now, 1, SoundOf(2, longSound));
    TimedMixChanged(mix);
    Pump(20);
    const size_t before = starts.size();
    Sync(50000);
    std::vector<int16_t> out(1000 * 2);
    uint64_t start = 0;
    const uint32_t frames = TimedMixRender(mix, 50000, out.data(), 1000, &start);
    EXPECT_EQ(start, 50000u);
    EXPECT_EQ(frames, kMargin + kLead);
    EXPECT_EQ(out[0], longSound[2 * (50000 - kMargin)]);
    EXPECT_FALSE(MixerIsPlaying(mix.now, 0));
    EXPECT_TRUE(MixerIsPlaying(mix.now, 1));
    EXPECT_EQ(starts.size(), before);
}

// Muted, the line is silence from the committed frame on, but the sounds go
// on in time: they end when they would have, and unmuting brings back the
// rest of a sound at the place it has reached.
TEST_F(TimedMixTest, MutedSoundsGoOnInTime) {
    const std::vector<int16_t> ramp = Ramp(400, 1);
    MixerPlay(mix.now, 2, SoundOf(1, ramp));
    TimedMixChanged(mix);
    PumpTo(50);
    mix.muted = true;
    TimedMixChanged(mix);
    Pump(50);
    PumpTo(200);
    mix.muted = false;
    TimedMixChanged(mix);
    Pump(200);
    PumpTo(399);
    EXPECT_TRUE(MixerIsPlaying(mix.now, 2));
    Pump(400);
    EXPECT_FALSE(MixerIsPlaying(mix.now, 2));
    PumpTo(500);
    EXPECT_EQ(played[59], 1 + 59 - static_cast<int>(kMargin));
    for (uint64_t f = 60; f < 210; ++f) {
        ASSERT_EQ(played[f], 0) << "frame " << f;
    }
    for (uint64_t f = 210; f < 410; ++f) {
        ASSERT_EQ(played[f], 1 + static_cast<int>(f - kMargin)) << "frame " << f;
    }
}

// Unheard (before the first gesture) the game's mixer still keeps time on
// Sync alone, and the first stretch handed out once the output plays starts
// at the clock with the sound at the place it has reached.
TEST_F(TimedMixTest, UnheardTimeIsKeptWithoutRendering) {
    const std::vector<int16_t> ramp = Ramp(5000, 0);
    const std::vector<int16_t> shortSound = Ramp(1000, 0);
    MixerPlay(mix.now, 0, SoundOf(1, ramp));
    MixerPlay(mix.now, 1, SoundOf(2, shortSound));
    for (uint64_t t = 0; t <= 3000; t += 250) {
        Sync(t);
    }
    EXPECT_FALSE(MixerIsPlaying(mix.now, 1));
    EXPECT_TRUE(MixerIsPlaying(mix.now, 0));
    TimedMixChanged(mix);  // the output starts playing
    Pump(3000);
    EXPECT_EQ(starts.front(), 3000u + kMargin);
    EXPECT_EQ(line.at(3000 + kMargin), 3000);
}

TEST(AudioClock, FollowsOneSourceFromItsFirstReading) {
    AudioClock clock;
    AudioClockReset(clock);
    EXPECT_EQ(AudioClockRead(clock, true, 96000.0, 5.0), 0u);
    EXPECT_EQ(AudioClockRead(clock, true, 96128.0, 9999.0), 128u);
    EXPECT_EQ(AudioClockRead(clock, true, 96127.0, 9999.0), 128u) << "went back";
    EXPECT_EQ(AudioClockRead(clock, true, 96500.5, 0.0), 500u);
    EXPECT_DOUBLE_EQ(AudioClockSourceFrame(clock, 600), 96600.0);
}

// Suspended, the wall clock takes over; each switch reads the clock that ran
// until then a last time, so the timeline loses nothing and never jumps.
TEST(AudioClock, SwitchesCarryOnWhereTheOtherClockLeft) {
    AudioClock clock;
    AudioClockReset(clock);
    EXPECT_EQ(AudioClockRead(clock, false, 0.0, 1000.0), 0u);
    EXPECT_EQ(AudioClockRead(clock, false, 0.0, 1500.0), 500u);
    // A gesture: the context runs; the wall clock ran on 300 frames meanwhile.
    EXPECT_EQ(AudioClockRead(clock, true, 20000.0, 1800.0), 800u);
    EXPECT_EQ(AudioClockRead(clock, true, 20100.0, 99999.0), 900u);
    EXPECT_DOUBLE_EQ(AudioClockSourceFrame(clock, 950), 20150.0);
    // Suspended again: the context clock stopped at 20200.
    EXPECT_EQ(AudioClockRead(clock, false, 20200.0, 5000.0), 1000u);
    EXPECT_EQ(AudioClockRead(clock, false, 20200.0, 5240.0), 1240u);
}
