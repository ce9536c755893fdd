// The embedded recordings against the bank: RIFF layout, format, sizes, and
// that each one really sounds (not silent, not clipped, no click at the ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "sound/bank.h"

namespace {

// What one recording must look like. index selects its entry in embeddedSounds; fileBytes covers
// the whole file, sampleBytes only the body of the data chunk without a pad byte.
struct Expected {
    const char* name;
    int index;
    uint32_t rate;
    uint16_t channels;
    uint32_t sampleBytes;
    uint32_t fileBytes;
    bool signedSamples;  // opened by the game in signed-sample mode
};

// The two sizes differ by what surrounds the samples: 44 for Fall, the plain header; 45 for
// ComboBirds, whose odd 7889 bytes need a pad byte; 308 for Swap, which has room for further
// chunks. The array length is tied to EMBEDDED_SOUND_COUNT: a surplus row does not compile, but a
// missing one becomes a zeroed row with a null name.
const std::array<Expected, EMBEDDED_SOUND_COUNT> kBank = {{
    {"Swap", SND_SWAP, 11025, 1, 2184, 2492, false},
    {"SwapBack", SND_SWAP_BACK, 22050, 1, 11376, 11420, false},
    {"Select", SND_SELECT, 11025, 1, 352, 396, false},
    {"Clear", SND_CLEAR, 11000, 1, 756, 800, false},
    {"Fall", SND_FALL, 11025, 1, 1920, 1964, false},
    {"ComboBrights", SND_COMBO_CAT1, 11025, 1, 3968, 4154, false},
    {"ComboBirds", SND_COMBO_CAT5, 11025, 1, 7889, 7934, false},
    {"Combo", SND_COMBO, 22050, 1, 4798, 4842, false},
    {"LowTime", SND_LOW_TIME, 11025, 1, 7770, 7896, true},
    {"StageClearTune", TUNE_STAGE_CLEAR, 11025, 2, 54210, 54958, false},
    {"GameOverTune", TUNE_GAME_OVER, 11025, 1, 32078, 32136, false},
}};

void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.name;
}

// Puts the value together from single bytes, so p needs no alignment and the machine's own byte
// order does not matter.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p) {
    // The upper half is widened before the shift; as a plain int, 0x8000 << 16 would not fit.
    return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16;
}

struct Chunk {
    std::string id;
    uint32_t body;  // offset of the body in the file
    uint32_t size;
};

// Walks the chunks after "RIFF" size "WAVE"; stops at the first chunk that
// does not fit, which the caller sees as a walk that does not end at the end.
struct Walk {
    std::vector<Chunk> chunks;
    uint32_t end = 12;
};

Walk WalkChunks(const EmbeddedSound& sound) {
    Walk walk;
    // A whole 8-byte chunk header must be left. end moves only past chunks that were accepted, so
    // it equals the file size just when there is neither an overrun nor a remainder.
    while (walk.end + 8 <= sound.size) {
        const uint8_t* p = sound.data + walk.end;
        const Chunk c{std::string(reinterpret_cast<const char*>(p), 4), walk.end + 8, U32(p + 4)};
        // Summed in 64 bits, since a size near 4 GiB would wrap in 32 and seem to fit. The low bit
        // of the size adds the pad byte: 7889 advances by 7890.
        const uint64_t next = uint64_t{c.body} + c.size + (c.size & 1);
        if (next > sound.size) {
            break;
        }
        walk.chunks.push_back(c);
        walk.end = static_cast<uint32_t>(next);
    }
    return walk;
}

// Returns a pointer into walk.chunks, or null when the id is absent, so the walk must outlive the
// result. The search goes on after a match to report a duplicate as a test failure; the last match
// is then returned.
const Chunk* Find(const Walk& walk, const char* id) {
    const Chunk* found = nullptr;
    for (const Chunk& c : walk.chunks) {
        if (c.id == id) {
            EXPECT_EQ(found, nullptr) << "second \"" << id << "\" chunk";
            found = &c;
        }
    }
    return found;
}

// Samples as signed values around silence, interleaved as stored.
std::vector<int> Samples(const EmbeddedSound& sound, const Chunk& data, bool signedSamples) {
    std::vector<int> out;
    for (uint32_t i = 0; i < data.size; ++i) {
        const uint8_t byte = sound.data[data.body + i];
        // The same byte means opposite things in the two modes: 0x80 is 0 when unsigned and -128
        // when signed. With the wrong flag, silence would be measured as full scale.
        out.push_back(signedSamples ? static_cast<int8_t>(byte) : byte - 128);
    }
    return out;
}

class SoundFile : public testing::TestWithParam<Expected> {
protected:
    const EmbeddedSound& sound() const { return embeddedSounds[GetParam().index]; }
};

TEST_P(SoundFile, IsARiffWaveWhoseChunksFillTheFileExactly) {
    const Expected& e = GetParam();
    ASSERT_NE(sound().data, nullptr);
    // Asserted before any byte is read, because the checks below index the first 12 bytes
    // directly.
    ASSERT_EQ(sound().size, e.fileBytes);
    EXPECT_EQ(std::memcmp(sound().data, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(sound().data + 8, "WAVE", 4), 0);
    EXPECT_EQ(U32(sound().data + 4), e.fileBytes - 8);
    const Walk walk = WalkChunks(sound());
    EXPECT_EQ(walk.end, sound().size) << "a chunk runs past the end, or bytes are left over";
}

TEST_P(SoundFile, FormatIsEightBitPcmAtTheBankRate) {
    const Expected& e = GetParam();
    const Walk walk = WalkChunks(sound());
    const Chunk* fmt = Find(walk, "fmt ");
    ASSERT_NE(fmt, nullptr);
    // The game-over tune carries the longer form with a zero extension size.
    const uint32_t fmtSize = e.index == TUNE_GAME_OVER ? 18 : 16;
    ASSERT_EQ(fmt->size, fmtSize);
    const uint8_t* f = sound().data + fmt->body;
    EXPECT_EQ(U16(f), 1) << "PCM";
    EXPECT_EQ(U16(f + 2), e.channels);
    EXPECT_EQ(U32(f + 4), e.rate);
    // An 8-bit sample frame takes one byte per channel, so block align equals the channel count;
    // the stereo tune needs 11025 * 2 = 22050 bytes per second.
    EXPECT_EQ(U32(f + 8), e.rate * e.channels) << "bytes per second";
    EXPECT_EQ(U16(f + 12), e.channels) << "block align";
    EXPECT_EQ(U16(f + 14), 8) << "bits per sample";
    if (fmtSize == 18) {
        EXPECT_EQ(U16(f + 16), 0) << "cbSize";
    }
}

TEST_P(SoundFile, DataChunkHasTheBankSampleBytes) {
    const Walk walk = WalkChunks(sound());
    const Chunk* data = Find(walk, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size, GetParam().sampleBytes);
    const Chunk* fmt = Find(walk, "fmt ");
    ASSERT_NE(fmt, nullptr);
    EXPECT_LT(fmt->body, data->body) << "readers expect the format before the samples";
}

TEST_P(SoundFile, IsLoudWithoutClipping) {
    const Expected& e = GetParam();
    const Walk walk = WalkChunks(sound());
    const Chunk* data = Find(walk, "data");
    ASSERT_NE(data, nullptr);
    const std::vector<int> s = Samples(sound(), *data, e.signedSamples);
    int peak = 0;
    int rail = 0;
    int run = 0;
    int longestRun = 0;
    double energy = 0;
    for (int v : s) {
        peak = std::max(peak, std::abs(v));
        energy += double{1} * v * v;
        // The rail covers -128, -127 and 127. One or two samples there in a row pass as a true
        // peak, while three count as a flattened wave.
        const bool atRail = v <= -127 || v >= 127;
        rail += atRail;
        run = atRail ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GE(peak, 64) << "peak below -6 dBFS";
    // The root mean square catches a file that passes on its peak alone: one sample of 127 among
    // 1920 silent ones gives about 2.9.
    EXPECT_GE(std::sqrt(energy / s.size()), 4.0) << "next to silent on the whole";
    EXPECT_LE(longestRun, 2) << "held at full scale";
    // Integer division lets one sample in each full thousand touch the rail: 1 for the 1920 of
    // Fall, none for the 352 of Select.
    EXPECT_LE(rail, static_cast<int>(s.size() / 1000)) << "samples at full scale";
}

TEST_P(SoundFile, StartsAndEndsAtSilence) {
    const Expected& e = GetParam();
    const Walk walk = WalkChunks(sound());
    const Chunk* data = Find(walk, "data");
    ASSERT_NE(data, nullptr);
    const std::vector<int> s = Samples(sound(), *data, e.signedSamples);
    // Samples are interleaved, so the first and last frames hold one sample per channel. For the
    // stereo tune's 54210 samples the indices are 0 and 1, then 54208 and 54209.
    for (int c = 0; c < e.channels; ++c) {
        EXPECT_LE(std::abs(s[c]), 2) << "click at the start, channel " << c;
        EXPECT_LE(std::abs(s[s.size() - e.channels + c]), 2) << "click at the end, channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Bank, SoundFile, testing::ValuesIn(kBank),
                         [](const testing::TestParamInfo<Expected>& info) {
                             return std::string(info.param.name);
                         });

// Returns a copy, so a caller may pass a temporary Walk. If there is no data chunk, body and size
// are 0, and the asserts in the calling tests stop them before they index any samples.
Chunk DataOf(const Walk& walk) {
    const Chunk* data = Find(walk, "data");
    return data ? *data : Chunk{"none", 0, 0};
}

// The game hands the library only the fall sound's first 256 bytes, so its
// header must be the plain 44 bytes and the whole knock must lie in the 212
// sample bytes that follow.
TEST(SoundFall, KnockLiesInTheBytesTheGameHandsOver) {
    const EmbeddedSound& sound = embeddedSounds[SND_FALL];
    const Chunk data = DataOf(WalkChunks(sound));
    ASSERT_EQ(data.body, 44u);
    const uint32_t handed = static_cast<uint32_t>(soundLength[SND_FALL]);
    // Keeps the subtraction below from wrapping when fewer bytes are handed over than the header
    // takes.
    ASSERT_GT(handed, data.body);
    const uint32_t played = handed - data.body;
    const std::vector<int> s = Samples(sound, data, false);
    // Strictly greater, so that there is a remainder to measure; the peak of an empty range would
    // be 0 and pass without proving anything.
    ASSERT_GT(s.size(), played);
    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to; ++i) {
            p = std::max(p, std::abs(s[i]));
        }
        return p;
    };
    const int peakPlayed = peak(0, played);
    const int peakRest = peak(played, s.size());
    EXPECT_GE(peakPlayed, 64);
    EXPECT_LE(peakRest, 2) << "part of the knock is never played";
    // The peak of the rest looks only behind the cut; this looks at the last sample before it,
    // where a sound still swinging would break off with a click.
    EXPECT_LE(std::abs(s[played - 1]), 2) << "the knock is cut off, not ended";
}

// Played back to back while time is low: the last samples run into the first.
TEST(SoundLowTime, LoopJoinIsSmooth) {
    const EmbeddedSound& sound = embeddedSounds[SND_LOW_TIME];
    const std::vector<int> s = Samples(sound, DataOf(WalkChunks(sound)), true);
    ASSERT_GE(s.size(), 64u);
    int worst = 0;
    // The assert above keeps s.size() - 32 from wrapping. The last 32 and first 4 samples must lie
    // within 2 of silence, so the step across the join is 4 at most.
    for (size_t i = s.size() - 32; i < s.size(); ++i) {
        worst = std::max(worst, std::abs(s[i]));
    }
    for (size_t i = 0; i < 4; ++i) {
        worst = std::max(worst, std::abs(s[i]));
    }
    EXPECT_LE(worst, 2);
}

// Real stereo: the two channels carry different placements, not one copy.
TEST(SoundStageClearTune, ChannelsDiffer) {
    const EmbeddedSound& sound = embeddedSounds[TUNE_STAGE_CLEAR];
    const std::vector<int> s = Samples(sound, DataOf(WalkChunks(sound)), false);
    ASSERT_FALSE(s.empty());
    double mid = 0;
    double side = 0;
    // The sum holds what the channels share and the difference what sets them apart. Identical
    // channels give a side of 0 and fail the first bound; opposite ones give a mid of 0, and sound
    // in one channel alone gives equal energies, so both of these fail the second.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const double m = s[i] + s[i + 1];
        const double d = s[i] - s[i + 1];
        mid += m * m;
        side += d * d;
    }
    EXPECT_GT(side, 0.05 * mid) << "left and right are (nearly) the same";
    EXPECT_LT(side, mid) << "the channels look out of phase";
}

// Every byte count the bank hands the library lies inside its file.
TEST(SoundBankLengths, FitTheEmbeddedFiles) {
    for (int i = 0; i < static_cast<int>(soundLength.size()); ++i) {
        EXPECT_LE(static_cast<uint32_t>(soundLength[i]), embeddedSounds[i].size) << "effect " << i;
        // Only the fall sound may be handed over in part; for the other effects the length must
        // match the file exactly, so an asset of a new size needs its bank length changed too.
        if (i != SND_FALL) {
            EXPECT_EQ(static_cast<uint32_t>(soundLength[i]), embeddedSounds[i].size) << "effect " << i;
        }
    }
    EXPECT_EQ(static_cast<uint32_t>(LOW_TIME_LENGTH), embeddedSounds[SND_LOW_TIME].size);
    EXPECT_EQ(static_cast<uint32_t>(STAGE_CLEAR_TUNE_LENGTH), embeddedSounds[TUNE_STAGE_CLEAR].size);
    EXPECT_EQ(static_cast<uint32_t>(GAME_OVER_TUNE_LENGTH), embeddedSounds[TUNE_GAME_OVER].size);
}

}  // namespace
