// The sample converter of the browser's audio library: 8-bit PCM to 16-bit
// stereo at the output rate, resampled once when a sound is opened.
#include "sound/mix/pcm_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <vector>

#include "tests/sound/wav_fixture.h"
#include "tests/param_name.h"

namespace {

struct Converted {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};

Converted Convert(const std::vector<uint8_t>& samples, uint16_t channels, bool isSigned,
                  uint32_t inRate, uint32_t outRate) {
    const uint32_t inFrames = static_cast<uint32_t>(samples.size() / channels);
    const uint32_t frames = ConvertedFrameCount(inFrames, inRate, outRate);
    // Garbage beyond the end shows a write past it.
    std::vector<int16_t> out(frames * 2 + 8, 0x5A5A);
    ConvertPcm8(samples.data(), inFrames, channels, isSigned, inRate, outRate, out.data());
    for (size_t i = frames * 2; i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0x5A5A) << "written past the end at " << i;
    }
    Converted c;
    for (uint32_t j = 0; j < frames; ++j) {
        c.left.push_back(out[2 * j]);
        c.right.push_back(out[2 * j + 1]);
    }
    return c;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

int SignChanges(const std::vector<int16_t>& s, size_t from, size_t to) {
    int changes = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            ++changes;
        }
    }
    return changes;
}

// A sine of `hz` at `rate`, 8-bit unsigned, amplitude of `amplitude` steps.
std::vector<uint8_t> Tone(double hz, uint32_t rate, double seconds, int amplitude) {
    return ToneSamples(static_cast<size_t>(rate * seconds), rate / hz, amplitude);
}

}  // namespace

struct CountCase {
    uint32_t inFrames, inRate, outRate, expected;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << ParamName(ParamNumber(c.inFrames) + " frames " + ParamNumber(c.inRate) + " to " +
                     ParamNumber(c.outRate));
}

class ConvertedCount : public testing::TestWithParam<CountCase> {};

// The duration at the output rate, rounded, plus the filter's ringing: eight
// crossings of the lower rate.
TEST_P(ConvertedCount, IsTheDurationPlusTheRinging) {
    const CountCase& c = GetParam();
    EXPECT_EQ(ConvertedFrameCount(c.inFrames, c.inRate, c.outRate), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertedCount,
    testing::Values(CountCase{2184, 11025, 11025, 2184},  // same rate: no ringing
                    CountCase{11025, 11025, 48000, 48000 + 35},
                    CountCase{2184, 11025, 44100, 8736 + 32},
                    CountCase{756, 11000, 48000, 3299 + 35}, CountCase{1000, 96000, 48000, 500 + 8},
                    CountCase{1, 22050, 44100, 2 + 16}, CountCase{0, 11025, 48000, 0},
                    CountCase{100, 0, 48000, 0}),
    testing::PrintToStringParamName());

// At the same rate the samples are copied, 0x80 being silence, each 8-bit
// step 256 at 16 bits; signed samples are the unsigned ones XOR 0x80.
TEST(ConvertPcm8, SameRateCopiesEverySample) {
    const std::vector<uint8_t> unsignedBytes{0x80, 0xFF, 0x00, 0x81, 0x7F};
    const std::vector<int16_t> expected{0, 32512, -32768, 256, -256};
    const Converted u = Convert(unsignedBytes, 1, false, 22050, 22050);
    EXPECT_EQ(u.left, expected);
    EXPECT_EQ(u.right, expected);
    const Converted s = Convert(SignedTwin(unsignedBytes), 1, true, 22050, 22050);
    EXPECT_EQ(s.left, expected);
    EXPECT_EQ(s.right, expected);
}

TEST(ConvertPcm8, StereoKeepsItsSidesApart) {
    // Left a tone, right silence.
    std::vector<uint8_t> stereo;
    for (uint8_t b : Tone(440, 11025, 0.2, 100)) {
        stereo.push_back(b);
        stereo.push_back(0x80);
    }
    for (uint32_t outRate : {11025u, 48000u}) {
        const Converted c = Convert(stereo, 2, false, 11025, outRate);
        EXPECT_GT(Rms(c.left, 0, c.left.size()), 5000.0) << outRate;
        EXPECT_EQ(Rms(c.right, 0, c.right.size()), 0.0) << outRate;
    }
    const Converted same = Convert({0x90, 0x70, 0xA0, 0x60}, 2, false, 8000, 8000);
    EXPECT_EQ(same.left, (std::vector<int16_t>{16 * 256, 32 * 256}));
    EXPECT_EQ(same.right, (std::vector<int16_t>{-16 * 256, -32 * 256}));
}

struct ToneCase {
    double hz;
    uint32_t inRate, outRate;
    bool passes;  // below both Nyquist frequencies
};

void PrintTo(const ToneCase& c, std::ostream* os) {
    *os << ParamName(ParamNumber(static_cast<long long>(c.hz)) + " Hz " + ParamNumber(c.inRate) +
                     " to " + ParamNumber(c.outRate));
}

class ConvertTone : public testing::TestWithParam<ToneCase> {};

// A tone both rates can carry comes out at its pitch and level; one above the
// output's Nyquist frequency is filtered out instead of folding back as a
// false lower tone.
TEST_P(ConvertTone, KeepsPitchAndLevelOrIsFilteredOut) {
    const ToneCase& c = GetParam();
    const double seconds = 0.5;
    const int amplitude = 100;
    const Converted out =
        Convert(Tone(c.hz, c.inRate, seconds, amplitude), 1, false, c.inRate, c.outRate);
    ASSERT_GE(out.left.size(), static_cast<size_t>(c.outRate * seconds));
    // The middle, away from the start and the end.
    const size_t from = c.outRate / 10;
    const size_t to = static_cast<size_t>(c.outRate * seconds) - c.outRate / 10;
    const double inputRms = amplitude * 256.0 / std::numbers::sqrt2;
    if (c.passes) {
        EXPECT_NEAR(Rms(out.left, from, to), inputRms, inputRms * 0.02);
        const double seconds = static_cast<double>(to - from) / c.outRate;
        EXPECT_NEAR(SignChanges(out.left, from, to), 2 * c.hz * seconds, 3);
    } else {
        EXPECT_LT(Rms(out.left, from, to), inputRms * 0.03);
    }
    EXPECT_EQ(out.left, out.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTone,
    testing::Values(ToneCase{500, 11025, 48000, true}, ToneCase{4000, 11025, 44100, true},
                    ToneCase{300, 22050, 48000, true}, ToneCase{1000, 11000, 44100, true},
                    ToneCase{2000, 48000, 22050, true}, ToneCase{15000, 48000, 22050, false},
                    ToneCase{12000, 32000, 16000, false},
                    // Rates whose weights repeat too rarely to be kept in a table.
                    ToneCase{1000, 11025, 47999, true}, ToneCase{2000, 48000, 22051, true},
                    ToneCase{15000, 48000, 22051, false}),
    testing::PrintToStringParamName());

// A held level stays that level, to the step, once the filter is inside the
// sound, and the ringing after the end dies away to silence.
TEST(ConvertPcm8, HeldLevelStaysAndTheEndFadesToSilence) {
    const std::vector<uint8_t> held(2000, 0xC0);
    for (uint32_t outRate : {44100u, 48000u, 8000u}) {
        const Converted c = Convert(held, 1, false, 11025, outRate);
        const size_t inside = c.left.size() / 2;
        EXPECT_NEAR(c.left[inside], 64 * 256, 1) << outRate;
        EXPECT_LT(std::abs(c.left.back()), 64 * 256 / 50) << outRate;
    }
}

struct SliceCase {
    uint16_t channels;
    uint32_t inRate, outRate, slice;
};

void PrintTo(const SliceCase& c, std::ostream* os) {
    *os << c.channels << " channels " << c.inRate << " -> " << c.outRate << " in slices of "
        << c.slice;
}

class ConvertRange : public testing::TestWithParam<SliceCase> {};

// Converted slice by slice, as the browser's library does in idle time, a
// sound comes out sample for sample as in one go, whatever other pair of
// rates was converted in between (their weights share the table), and no
// slice writes past its end.
TEST_P(ConvertRange, SlicesGiveTheSameSamplesAsOneGo) {
    const SliceCase& c = GetParam();
    std::vector<uint8_t> samples = Tone(440, c.inRate, 0.05, 90);
    if (c.channels == 2) {
        std::vector<uint8_t> stereo;
        for (size_t i = 0; i < samples.size(); ++i) {
            stereo.push_back(samples[i]);
            stereo.push_back(static_cast<uint8_t>(255 - samples[i]));
        }
        samples = stereo;
    }
    const uint32_t inFrames = static_cast<uint32_t>(samples.size() / c.channels);
    const uint32_t frames = ConvertedFrameCount(inFrames, c.inRate, c.outRate);
    std::vector<int16_t> whole(frames * 2);
    ConvertPcm8(samples.data(), inFrames, c.channels, false, c.inRate, c.outRate, whole.data());
    std::vector<int16_t> sliced(frames * 2 + 8, 0x5A5A);
    const std::vector<uint8_t> other = Tone(100, 8000, 0.01, 50);
    std::vector<int16_t> scratch(ConvertedFrameCount(80, 8000, 44100) * 2);
    for (uint32_t first = 0; first < frames; first += c.slice) {
        ConvertPcm8Range(samples.data(), inFrames, c.channels, false, c.inRate, c.outRate, first,
                         c.slice, &sliced[first * 2]);
        ConvertPcm8(other.data(), 80, 1, false, 8000, 44100, scratch.data());
    }
    for (size_t i = frames * 2; i < sliced.size(); ++i) {
        ASSERT_EQ(sliced[i], 0x5A5A) << "written past the end at " << i;
    }
    sliced.resize(frames * 2);
    EXPECT_EQ(sliced, whole);
}

INSTANTIATE_TEST_SUITE_P(
    PairsAndSlices, ConvertRange,
    testing::Values(SliceCase{1, 11025, 48000, 4096}, SliceCase{1, 11025, 48000, 1},
                    SliceCase{2, 22050, 44100, 777}, SliceCase{1, 48000, 22050, 1000},
                    SliceCase{1, 11025, 47999, 333}, SliceCase{1, 44100, 44100, 100}));
