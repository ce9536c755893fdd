#include "sound/mix/fsound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "tests/param_name.h"

namespace {

// A stereo sound whose frame i is (base + i, -(base + i)), so every output
// frame tells which frame of which sound it came from.
std::vector<int16_t> Ramp(uint32_t frames, int16_t base) {
    std::vector<int16_t> data;
    for (uint32_t i = 0; i < frames; ++i) {
        data.push_back(static_cast<int16_t>(base + static_cast<int>(i)));
        // The right side is the left one negated, so swapped or mixed-up sides show as a wrong
        // sign.
        data.push_back(static_cast<int16_t>(-(base + static_cast<int>(i))));
    }
    return data;
}

std::vector<int16_t> Constant(uint32_t frames, int16_t value) {
    return std::vector<int16_t>(frames * 2, value);
}

// The length is in frames, half the vector's size: 200 values make 100 frames. The sound only
// points into the vector, so pass one that outlives every render that reads it and is not resized
// meanwhile.
MixSound SoundOf(uint32_t id, const std::vector<int16_t>& data) {
    return MixSound{id, data.data(), static_cast<uint32_t>(data.size() / 2)};
}

std::vector<int16_t> Render(Mixer& mixer, uint32_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);  // garbage the mixer must overwrite
    MixerRender(mixer, out.data(), frames);
    return out;
}

class MixerTest : public testing::Test {
protected:
    // Valid channels are therefore 0 to 47; tests use 47 as the last good one and 48 as the first
    // refused one.
    void SetUp() override { MixerReset(mixer, 48); }
    Mixer mixer;
};

TEST_F(MixerTest, SilentChannelsWriteSilence) {
    const std::vector<int16_t> out = Render(mixer, 300);
    EXPECT_EQ(out, std::vector<int16_t>(600, 0));
}

TEST_F(MixerTest, FullVolumeCopiesTheSoundThenStops) {
    const std::vector<int16_t> ramp = Ramp(100, 1000);
    ASSERT_TRUE(MixerPlay(mixer, 5, SoundOf(1, ramp)));
    EXPECT_TRUE(MixerIsPlaying(mixer, 5));
    // One frame short of the end, so the channel must still count as playing. The next render
    // takes the last frame, 1000 + 99 = 1099, and pads the other two with silence.
    std::vector<int16_t> out = Render(mixer, 99);
    EXPECT_EQ(out, std::vector<int16_t>(ramp.begin(), ramp.begin() + 198));
    EXPECT_TRUE(MixerIsPlaying(mixer, 5));
    out = Render(mixer, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{1099, -1099, 0, 0, 0, 0}));
    EXPECT_FALSE(MixerIsPlaying(mixer, 5));
}

// The mixer works in blocks; a long callback buffer must give exactly what
// many small ones give.
TEST_F(MixerTest, OneLongRenderEqualsManyShortOnes) {
    const std::vector<int16_t> a = Ramp(1500, 0);
    const std::vector<int16_t> b = Ramp(700, 5000);
    Mixer pieces;
    MixerReset(pieces, 48);
    for (Mixer* m : {&mixer, &pieces}) {
        MixerPlay(*m, 0, SoundOf(1, a));
        MixerPlay(*m, 47, SoundOf(2, b));
        MixerSetVolume(*m, 47, 200);
    }
    const std::vector<int16_t> whole = Render(mixer, 2000);
    std::vector<int16_t> joined;
    // The sizes add up to the 2000 frames of the single render, and their uneven joints fall at
    // different places in the sounds, including after both have ended.
    for (uint32_t size : {1u, 255u, 256u, 257u, 511u, 720u}) {
        const std::vector<int16_t> part = Render(pieces, size);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    ASSERT_EQ(joined.size(), whole.size());
    EXPECT_EQ(joined, whole);
    // At frame 600 both sounds are still playing: 600 at full volume plus 5600 * 200 / 255 = 4392,
    // which makes 4992. This guards against both renders being wrong in the same way.
    EXPECT_EQ(whole[2 * 600], 600 + (5600 * 200) / 255);
}

// The volume is wider than its range of 0 to 255 so that cases can go beyond both ends.
struct VolumeCase {
    int32_t volume;
    int16_t sample;
    int16_t expected;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << ParamName("volume " + ParamNumber(c.volume) + " on " + ParamNumber(c.sample));
}

class MixerVolume : public MixerTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolume, ScalesLinearly) {
    const VolumeCase& c = GetParam();
    const std::vector<int16_t> data = Constant(10, c.sample);
    // Set before anything plays on the channel: the volume belongs to the channel, and the play
    // must pick it up.
    MixerSetVolume(mixer, 3, c.volume);
    MixerPlay(mixer, 3, SoundOf(1, data));
    const std::vector<int16_t> out = Render(mixer, 10);
    EXPECT_EQ(out, std::vector<int16_t>(20, c.expected));
}

INSTANTIATE_TEST_SUITE_P(Volumes, MixerVolume,
                         testing::Values(VolumeCase{255, 30000, 30000}, VolumeCase{255, -32768, -32768},
                                         VolumeCase{96, 25500, 9600}, VolumeCase{64, -25500, -6400},
                                         VolumeCase{0, 32767, 0}, VolumeCase{300, 20000, 20000},
                                         VolumeCase{-5, 20000, 0}),
                         testing::PrintToStringParamName());

TEST_F(MixerTest, VolumeIsKeptAcrossPlaysAndResetToFull) {
    const std::vector<int16_t> data = Constant(4, 25500);
    MixerSetVolume(mixer, 8, 96);
    MixerPlay(mixer, 8, SoundOf(1, data));
    // Runs the first sound to its end, so the next play is a new start that must still find volume
    // 96.
    Render(mixer, 4);
    MixerPlay(mixer, 8, SoundOf(2, data));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{9600, 9600}));
    MixerReset(mixer, 48);
    MixerPlay(mixer, 8, SoundOf(1, data));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{25500, 25500}));
}

struct SaturationCase {
    int16_t sample;
    int16_t expected;
};

void PrintTo(const SaturationCase& c, std::ostream* os) {
    *os << ParamName("48 x " + ParamNumber(c.sample));
}

class MixerSaturation : public MixerTest, public testing::WithParamInterface<SaturationCase> {};

// 48 loud channels must clip at the limit, never wrap round to the other sign.
TEST_P(MixerSaturation, FortyEightFullChannelsClamp) {
    const std::vector<int16_t> data = Constant(20, GetParam().sample);
    for (int ch = 0; ch < 48; ++ch) {
        // Each channel needs its own sound id: one id plays on one channel at a time, so a
        // repeated id would move the sound instead of adding another copy.
        MixerPlay(mixer, ch, SoundOf(static_cast<uint32_t>(ch + 1), data));
    }
    EXPECT_EQ(Render(mixer, 20), std::vector<int16_t>(40, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Limits, MixerSaturation,
                         testing::Values(SaturationCase{32767, 32767}, SaturationCase{-32768, -32768},
                                         SaturationCase{600, 48 * 600}, SaturationCase{-600, -48 * 600}),
                         testing::PrintToStringParamName());

TEST_F(MixerTest, OppositeChannelsCancel) {
    const std::vector<int16_t> up = Constant(5, 20000);
    const std::vector<int16_t> down = Constant(5, -20000);
    MixerPlay(mixer, 0, SoundOf(1, up));
    MixerPlay(mixer, 1, SoundOf(2, down));
    EXPECT_EQ(Render(mixer, 5), std::vector<int16_t>(10, 0));
}

TEST_F(MixerTest, PlayingAPlayingSoundKeepsItsPosition) {
    const std::vector<int16_t> ramp = Ramp(100, 0);
    MixerPlay(mixer, 4, SoundOf(1, ramp));
    Render(mixer, 40);
    // The same id on the same channel succeeds but does not restart: 40 frames are gone, so frame
    // 40 comes next.
    EXPECT_TRUE(MixerPlay(mixer, 4, SoundOf(1, ramp)));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{40, -40}));
}

TEST_F(MixerTest, StoppedOrFinishedSoundStartsAgainFromTheBeginning) {
    const std::vector<int16_t> ramp = Ramp(10, 100);
    MixerPlay(mixer, 4, SoundOf(1, ramp));
    Render(mixer, 10);  // to its end
    MixerPlay(mixer, 4, SoundOf(1, ramp));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{100, -100}));
    // Moves the sound on to frame 4, so a stop that kept the position would give 104 below instead
    // of 100.
    Render(mixer, 3);
    MixerStopSound(mixer, 1);
    EXPECT_FALSE(MixerIsPlaying(mixer, 4));
    MixerPlay(mixer, 4, SoundOf(1, ramp));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{100, -100}));
}

TEST_F(MixerTest, AnotherSoundReplacesTheChannelsSound) {
    const std::vector<int16_t> a = Ramp(100, 0);
    const std::vector<int16_t> b = Ramp(100, 1000);
    MixerPlay(mixer, 2, SoundOf(1, a));
    Render(mixer, 10);
    MixerPlay(mixer, 2, SoundOf(2, b));
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{1000, -1000}));
    // The replaced sound no longer plays anywhere: stopping it leaves b alone,
    // and playing it again starts it afresh.
    MixerStopSound(mixer, 1);
    EXPECT_TRUE(MixerIsPlaying(mixer, 2));
    EXPECT_EQ(MixerChannelOf(mixer, 1), -1);
    MixerPlay(mixer, 3, SoundOf(1, a));
    // Sound 1 adds its frame 0, which is zero, to frame 1 of b. Had it resumed at frame 10, the
    // left sample would be 1011.
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{1001, -1001}));
}

TEST_F(MixerTest, APlayingSoundMovesToTheNewChannelWhereItWas) {
    const std::vector<int16_t> ramp = Ramp(100, 0);
    MixerPlay(mixer, 1, SoundOf(1, ramp));
    Render(mixer, 30);
    // Silences the target channel before the move, to show that the sound takes on the new
    // channel's volume and does not bring its old one along.
    MixerSetVolume(mixer, 6, 0);
    ASSERT_TRUE(MixerPlay(mixer, 6, SoundOf(1, ramp)));
    EXPECT_FALSE(MixerIsPlaying(mixer, 1));
    EXPECT_TRUE(MixerIsPlaying(mixer, 6));
    EXPECT_EQ(MixerChannelOf(mixer, 1), 6);
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{0, 0}));  // channel 6's volume now
    MixerSetVolume(mixer, 6, 255);
    // The silent frame still used up frame 30, so the sound is heard again from frame 31.
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{31, -31}));
}

TEST_F(MixerTest, MissingChannelsAndEmptySoundsChangeNothing) {
    const std::vector<int16_t> ramp = Ramp(10, 7);
    MixerPlay(mixer, 0, SoundOf(1, ramp));
    EXPECT_FALSE(MixerPlay(mixer, 48, SoundOf(2, ramp)));
    EXPECT_FALSE(MixerPlay(mixer, -1, SoundOf(2, ramp)));
    EXPECT_FALSE(MixerPlay(mixer, 0, MixSound{3, nullptr, 0}));
    // The data is good here; the reserved id alone makes the play fail.
    EXPECT_FALSE(MixerPlay(mixer, 0, MixSound{MIXER_NO_SOUND, ramp.data(), 10}));
    EXPECT_FALSE(MixerStopChannel(mixer, 48));
    EXPECT_FALSE(MixerSetVolume(mixer, 64, 10));
    EXPECT_FALSE(MixerIsPlaying(mixer, 48));
    EXPECT_TRUE(MixerIsPlaying(mixer, 0));
    // Still the first frame of sound 1: the refused plays on channel 0 neither replaced nor moved
    // it.
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{7, -7}));
}

}  // namespace

// Time that passes unheard must leave every channel where mixing it would.
TEST_F(MixerTest, AdvanceMovesChannelsAsRenderingWould) {
    const std::vector<int16_t> a = Ramp(300, 0);
    const std::vector<int16_t> b = Ramp(1000, 2000);
    // The counts lie on and around the ends of both sounds, at 300 and 1000 frames, and the last
    // one is far too long to render.
    for (uint64_t frames : {uint64_t{0}, uint64_t{1}, uint64_t{299}, uint64_t{300}, uint64_t{301},
                            uint64_t{999}, uint64_t{1000}, uint64_t{1} << 40}) {
        Mixer advanced;
        MixerReset(advanced, 48);
        Mixer rendered;
        MixerReset(rendered, 48);
        for (Mixer* m : {&advanced, &rendered}) {
            MixerPlay(*m, 2, SoundOf(1, a));
            MixerPlay(*m, 9, SoundOf(2, b));
        }
        MixerAdvance(advanced, frames);
        // Capping at 5000 loses nothing, since both sounds have ended by frame 1000 and their
        // positions no longer change.
        Render(rendered, static_cast<uint32_t>(std::min<uint64_t>(frames, 5000)));
        for (int channel : {2, 9}) {
            EXPECT_EQ(advanced.channels[channel].voice.position,
                      rendered.channels[channel].voice.position)
                << frames << " frames, channel " << channel;
            EXPECT_EQ(MixerIsPlaying(advanced, channel), MixerIsPlaying(rendered, channel))
                << frames << " frames, channel " << channel;
        }
        // What follows is the same too.
        EXPECT_EQ(Render(advanced, 50), Render(rendered, 50)) << frames << " frames";
    }
}
namespace {

// Left samples of output frames first..first+count-1 of `out`.
std::vector<int16_t> Lefts(const std::vector<int16_t>& out, size_t first, size_t count) {
    // There is no bounds check: first + count must not exceed the frames in the buffer.
    std::vector<int16_t> left;
    for (size_t i = first; i < first + count; ++i) {
        left.push_back(out[i * 2]);
    }
    return left;
}

// Gives the left side of a Ramp with the same base, to compare with Lefts.
std::vector<int16_t> Counting(int from, int count) {
    std::vector<int16_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(static_cast<int16_t>(from + i));
    }
    return values;
}

// A device renders ahead of the listener: plays and questions then name the
// output frame they stand for.
TEST_F(MixerTest, APlayAtAnOutputFrameStartsThereWithinTheBlock) {
    const std::vector<int16_t> ramp = Ramp(10, 100);
    Render(mixer, 20);
    // 20 frames are mixed already, so output frame 25 is offset 5 of the next render, and the
    // ten-frame sound ends at offset 15.
    ASSERT_TRUE(MixerPlay(mixer, 3, SoundOf(1, ramp), 25));
    const std::vector<int16_t> out = Render(mixer, 20);
    EXPECT_EQ(Lefts(out, 0, 5), std::vector<int16_t>(5, 0));
    EXPECT_EQ(Lefts(out, 5, 10), Counting(100, 10));
    EXPECT_EQ(Lefts(out, 15, 5), std::vector<int16_t>(5, 0));
    // A frame that is mixed already means the next one.
    ASSERT_TRUE(MixerPlay(mixer, 4, SoundOf(2, ramp), 3));
    // 40 frames are mixed by now, so the request for frame 3 starts at frame 40, the first of this
    // render.
    EXPECT_EQ(Lefts(Render(mixer, 2), 0, 2), Counting(100, 2));
}

TEST_F(MixerTest, TheEndIsReportedAtTheFrameWhereTheSoundEnds) {
    const std::vector<int16_t> ramp = Ramp(10, 100);
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp), 6));
    Render(mixer, 64);  // all of it mixed, frames 6..15
    // Mixing has gone past the end, yet the answer is for the frame asked about: 15 is the last
    // one to sound and 16 the first silent one.
    EXPECT_TRUE(MixerIsPlaying(mixer, 8, 15));
    EXPECT_FALSE(MixerIsPlaying(mixer, 8, 16));
    // Before any of it is mixed, likewise.
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(2, ramp), 100));
    EXPECT_TRUE(MixerIsPlaying(mixer, 8, 100));
    EXPECT_TRUE(MixerIsPlaying(mixer, 8, 109));
    EXPECT_FALSE(MixerIsPlaying(mixer, 8, 110));
}

// The low-time warning: played again on its channel at the frame where it
// ends, while its last frames are still to be mixed.
TEST_F(MixerTest, ARestartAtTheEndFollowsWithoutAGapOrACut) {
    const std::vector<int16_t> ramp = Ramp(10, 100);
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp)));
    Render(mixer, 6);
    ASSERT_FALSE(MixerIsPlaying(mixer, 8, 10));
    // The same play still sounds before its end: asked again, nothing changes.
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp), 9));
    // The end frame itself counts as a new play. It has to wait behind the old one, whose frames 6
    // to 9 are not mixed yet, so the channel holds two plays for a while.
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp), 10));
    const std::vector<int16_t> out = Render(mixer, 16);
    EXPECT_EQ(Lefts(out, 0, 4), Counting(106, 4));
    EXPECT_EQ(Lefts(out, 4, 10), Counting(100, 10));
    EXPECT_EQ(Lefts(out, 14, 2), std::vector<int16_t>(2, 0));
    // Another sound cuts the one before at its own start.
    const std::vector<int16_t> other = Ramp(10, 1000);
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp)));
    // 22 frames are mixed here, so the other sound starts at 25, after three frames of the first.
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(2, other), mixer.renderedFrames + 3));
    const std::vector<int16_t> cut = Render(mixer, 6);
    EXPECT_EQ(Lefts(cut, 0, 6), (std::vector<int16_t>{100, 101, 102, 1000, 1001, 1002}));
    // A stop silences both at once.
    ASSERT_TRUE(MixerPlay(mixer, 8, SoundOf(1, ramp), mixer.renderedFrames + 2));
    // Sound 2 is still playing and sound 1 waits two frames ahead; the eight frames rendered below
    // reach past that start, so a waiting play left behind would be heard.
    EXPECT_TRUE(MixerStopChannel(mixer, 8));
    EXPECT_FALSE(MixerIsPlaying(mixer, 8));
    EXPECT_EQ(Render(mixer, 8), std::vector<int16_t>(16, 0));
}

// The game repeats its low-time warning by playing it again in the first
// frame that finds its channel silent. Here on a virtual timeline, which
// cannot stall (FsoundDisk.ASoundRestartedWhenItEndsFollowsWithinAFrame
// checks the same through a real device, where a stalled machine skips it):
// the device asks for an 8 ms block every 8 ms, the game looks every 16 ms,
// and its moment in the mixer's time is one block past the time, as the SDL
// library reckons it. Each play must follow the last back to back, never
// later than one game frame.
TEST_F(MixerTest, ARestartWhenTheSoundEndsFollowsItWithinAFrame) {
    constexpr uint64_t kBlock = 353;      // 8 ms at 44100 Hz
    constexpr uint64_t kGameFrame = 705;  // 16 ms
    const std::vector<int16_t> ramp = Ramp(6245, 1);  // 17 blocks and a bit
    const MixSound sound = SoundOf(7, ramp);
    std::vector<int16_t> heard;
    std::vector<uint64_t> starts;
    uint64_t nextRequest = 0;
    for (uint64_t time = 0; starts.size() < 5 || MixerIsPlaying(mixer, 8, time + kBlock);
         time += kGameFrame) {
        for (; nextRequest <= time; nextRequest += kBlock) {
            const std::vector<int16_t> block = Render(mixer, kBlock);
            heard.insert(heard.end(), block.begin(), block.end());
        }
        const uint64_t now = std::max<uint64_t>(mixer.renderedFrames, time + kBlock);
        if (starts.size() < 5 && !MixerIsPlaying(mixer, 8, now)) {
            ASSERT_TRUE(MixerPlay(mixer, 8, sound, now));
            starts.push_back(now);
        }
        ASSERT_LT(time, 44100u * 10) << "the sound never ended";
    }
    for (uint64_t i = 0; i < 4; ++i) {
        const std::vector<int16_t> block = Render(mixer, kBlock);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    std::vector<uint64_t> heardStarts;
    for (uint64_t frame = 0; frame < heard.size() / 2; ++frame) {
        if (heard[frame * 2] == 1) {
            heardStarts.push_back(frame);
        }
    }
    ASSERT_EQ(heardStarts.size(), 5u);
    for (size_t i = 0; i < heardStarts.size(); ++i) {
        EXPECT_EQ(heardStarts[i], starts[i]) << "play " << i << " is not heard where it was started";
        if (i > 0) {
            const uint64_t period = heardStarts[i] - heardStarts[i - 1];
            EXPECT_GE(period, sound.frameCount) << "play " << i << " began before the last ended";
            EXPECT_LE(period, sound.frameCount + kGameFrame) << "play " << i << " came late";
        }
    }
}

}  // namespace
