/*
 * Checks ReadWav and IsPlayablePcm8 against files put together by the fixture. One table pairs a
 * file and the length handed over with the format, offset and size expected back; a second varies
 * the format fields and looks at the verdict on playability. The last test damages two good files
 * at random and holds each accepted result to the bounds of the bytes that were given.
 */
#include "sound/mix/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/sound/wav_fixture.h"

namespace {

std::vector<uint8_t> Bytes(size_t count, uint8_t value = 0x90) {
    return std::vector<uint8_t>(count, value);
}

std::vector<uint8_t> Fmt(uint16_t channels = 1, uint32_t rate = 11025, size_t extra = 0) {
    return FmtBody(1, channels, rate, 8, extra);
}

// The fall sound's shape: 44-byte header, 1920 sample bytes, 1964 in all.
std::vector<uint8_t> FallFile() {
    return Pcm8File(11025, 1, Bytes(1920));
}

// Takes the file by value, so the caller's bytes stay as they were. Nothing is checked: at + 4
// must not exceed the file size.
std::vector<uint8_t> WithTag(std::vector<uint8_t> file, size_t at, const char* tag) {
    std::memcpy(file.data() + at, tag, 4);
    return file;
}

struct ReadCase {
    std::string name;
    std::vector<uint8_t> file;
    size_t length;  // bytes handed to the reader; SIZE_MAX for the whole file
    bool ok;
    uint16_t channels;
    uint32_t rate;
    // Counted from the start of the file to the first sample byte, past the data chunk's own
    // 8-byte header.
    size_t dataOffset;
    // The sample bytes present within length, which can be fewer than the chunk declares.
    size_t dataSize;
};

// The offsets add up all that lies before the samples. In list_before_fmt these are the RIFF
// header 12, the LIST header 8, its 7 bytes and pad 8, the fmt header 8, the fmt body 16 and the
// data header 8, together 60. Rows with ok false carry zeros as fillers; the test then looks only
// at the data size and channel count.
std::vector<ReadCase> ReadCases() {
    constexpr size_t kAll = SIZE_MAX;
    const std::vector<uint8_t> list = Bytes(7, 'x');  // odd: followed by a pad byte
    // A data chunk that claims too much is cut to the bytes present, but any other chunk that does
    // so ends the walk: LIST claiming 5000 bytes in a 70-byte file hides the fmt chunk behind it.
    // The sizes near 4 GiB demand arithmetic wider than 32 bits, where 0xFFFFFFFF plus a pad byte
    // would wrap to 0 and seem to fit.
    return {
        {"plain_header", Pcm8File(11025, 1, Bytes(100)), kAll, true, 1, 11025, 44, 100},
        {"rate_11000", Pcm8File(11000, 1, Bytes(756)), kAll, true, 1, 11000, 44, 756},
        {"rate_22050", Pcm8File(22050, 1, Bytes(30)), kAll, true, 1, 22050, 44, 30},
        {"stereo", Pcm8File(11025, 2, Bytes(64)), kAll, true, 2, 11025, 44, 64},
        {"list_before_fmt", RiffFile({{"LIST", list}, {"fmt ", Fmt()}, {"data", Bytes(10)}}), kAll, true, 1,
         11025, 12 + 8 + 8 + 8 + 16 + 8, 10},
        {"smpl_between_fmt_and_data",
         RiffFile({{"fmt ", Fmt()}, {"smpl", Bytes(60)}, {"data", Bytes(10)}}), kAll, true, 1, 11025,
         12 + 24 + 68 + 8, 10},
        {"fact_after_odd_data", RiffFile({{"fmt ", Fmt()}, {"data", Bytes(9)}, {"fact", Bytes(4)}}), kAll,
         true, 1, 11025, 44, 9},
        {"disp_and_list_everywhere",
         RiffFile({{"DISP", Bytes(3)}, {"fmt ", Fmt()}, {"LIST", list}, {"data", Bytes(5)}, {"LIST", list}}),
         kAll, true, 1, 11025, 12 + 12 + 24 + 16 + 8, 5},
        {"fmt_of_18_bytes", RiffFile({{"fmt ", Fmt(1, 11025, 2)}, {"data", Bytes(20)}}), kAll, true, 1, 11025,
         46, 20},
        {"fmt_of_40_bytes", RiffFile({{"fmt ", Fmt(2, 22050, 24)}, {"data", Bytes(20)}}), kAll, true, 2,
         22050, 68, 20},
        {"data_before_fmt", RiffFile({{"data", Bytes(6)}, {"fmt ", Fmt()}}), kAll, true, 1, 11025, 20, 6},
        {"first_data_counts", RiffFile({{"fmt ", Fmt()}, {"data", Bytes(4)}, {"data", Bytes(8)}}), kAll, true,
         1, 11025, 44, 4},
        {"length_cuts_data", FallFile(), 256, true, 1, 11025, 44, 212},
        {"length_cuts_data_to_nothing", FallFile(), 44, true, 1, 11025, 44, 0},
        {"data_size_near_4g_is_cut", RiffFile({{"fmt ", Fmt()}, {"data", Bytes(10), 0xFFFFFFFFu}}), kAll, true,
         1, 11025, 44, 10},
        {"last_odd_chunk_without_pad", RiffFile({{"fmt ", Fmt()}, {"data", Bytes(5), std::nullopt, false}}),
         kAll, true, 1, 11025, 44, 5},
        {"length_ends_inside_a_later_chunk_header",
         RiffFile({{"fmt ", Fmt()}, {"data", Bytes(10)}, {"LIST", list}}), 44 + 10 + 4, true, 1, 11025, 44,
         10},
        {"too_short", Pcm8File(11025, 1, Bytes(10)), 11, false, 0, 0, 0, 0},
        {"bad_riff_magic", WithTag(Pcm8File(11025, 1, Bytes(10)), 0, "RIFX"), kAll, false, 0, 0, 0, 0},
        {"bad_wave_magic", WithTag(Pcm8File(11025, 1, Bytes(10)), 8, "AVI "), kAll, false, 0, 0, 0, 0},
        {"no_data", RiffFile({{"fmt ", Fmt()}, {"fact", Bytes(4)}}), kAll, false, 0, 0, 0, 0},
        {"no_fmt", RiffFile({{"LIST", list}, {"data", Bytes(10)}}), kAll, false, 0, 0, 0, 0},
        {"fmt_too_short", RiffFile({{"fmt ", Bytes(14)}, {"data", Bytes(10)}}), kAll, false, 0, 0, 0, 0},
        {"length_cuts_fmt", Pcm8File(11025, 1, Bytes(10)), 30, false, 0, 0, 0, 0},
        {"chunk_past_length_ends_walk", RiffFile({{"LIST", list, 5000}, {"fmt ", Fmt()}, {"data", Bytes(10)}}),
         kAll, false, 0, 0, 0, 0},
        {"chunk_size_near_4g_ends_walk",
         RiffFile({{"LIST", list, 0xFFFFFFFFu}, {"fmt ", Fmt()}, {"data", Bytes(10)}}), kAll, false, 0, 0, 0, 0},
        {"long_data_hides_later_fmt", RiffFile({{"data", Bytes(6), 0xFFFFFFF0u}, {"fmt ", Fmt()}}), kAll, false,
         0, 0, 0, 0},
    };
}

// GoogleTest finds this overload through the argument's namespace; without it a failure would
// print the case as a dump of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class WavReaderTable : public testing::TestWithParam<ReadCase> {};

TEST_P(WavReaderTable, FindsFormatAndSamplesWithinLength) {
    const ReadCase& c = GetParam();
    const size_t length = std::min(c.length, c.file.size());
    // An exact-size copy, so that a sanitizer build catches any read past it.
    const std::vector<uint8_t> bytes(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(length));
    WavInfo info;
    // The filler makes untouched fields visible: a zero seen after a refusal must have been
    // written by ReadWav, and a field it forgot in an accepted file will not match the table.
    std::memset(&info, 0xA5, sizeof info);
    ASSERT_EQ(ReadWav(bytes.data(), bytes.size(), &info), c.ok);
    if (!c.ok) {
        EXPECT_EQ(info.dataSize, 0u);
        EXPECT_EQ(info.channels, 0u);
        return;
    }
    EXPECT_EQ(info.format, WAV_FORMAT_PCM);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.bitsPerSample, 8u);
    EXPECT_EQ(info.dataOffset, c.dataOffset);
    EXPECT_EQ(info.dataSize, c.dataSize);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, WavReaderTable, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& p) { return p.param.name; });

TEST(WavReader, NullDataIsNotAFile) {
    WavInfo info;
    // A length of 100 is more than a plain header needs, so the refusal cannot be put down to a
    // file that is too short.
    EXPECT_FALSE(ReadWav(nullptr, 100, &info));
}

struct PlayableCase {
    std::string name;
    uint16_t format;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    bool playable;
};

void PrintTo(const PlayableCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayableTable : public testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableTable, AcceptsOnly8BitPcmMonoOrStereo) {
    const PlayableCase& c = GetParam();
    // The chunks are sound in each row, so ReadWav must accept even what cannot be played. A file
    // with zero channels is read successfully and turned down only by IsPlayablePcm8.
    const std::vector<uint8_t> file =
        RiffFile({{"fmt ", FmtBody(c.format, c.channels, c.rate, c.bits)}, {"data", Bytes(16)}});
    WavInfo info;
    ASSERT_TRUE(ReadWav(file.data(), file.size(), &info));
    EXPECT_EQ(IsPlayablePcm8(info), c.playable);
}

// Each refused row differs from mono_11025 in a single field, so a failing name points at the
// check concerned.
INSTANTIATE_TEST_SUITE_P(Formats, PlayableTable,
                         testing::Values(PlayableCase{"mono_11025", 1, 1, 11025, 8, true},
                                         PlayableCase{"stereo_22050", 1, 2, 22050, 8, true},
                                         PlayableCase{"mono_11000", 1, 1, 11000, 8, true},
                                         PlayableCase{"pcm16", 1, 1, 11025, 16, false},
                                         PlayableCase{"float", 3, 1, 11025, 8, false},
                                         PlayableCase{"adpcm", 2, 1, 11025, 8, false},
                                         PlayableCase{"zero_channels", 1, 0, 11025, 8, false},
                                         PlayableCase{"three_channels", 1, 3, 11025, 8, false},
                                         PlayableCase{"zero_rate", 1, 1, 0, 8, false},
                                         PlayableCase{"absurd_rate", 1, 1, 4000000000u, 8, false}),
                         [](const testing::TestParamInfo<PlayableCase>& p) { return p.param.name; });

// Damaged files in great number: whatever the reader accepts must lie inside
// the bytes it was given. Run under the sanitizers, this also proves that no
// byte past the length is read.
TEST(WavReader, DamagedFilesNeverReachPastTheLength) {
    // The fixed seed makes a failing round repeatable with the same build. Some draws within one
    // expression have no fixed order, so another compiler may produce other files.
    std::mt19937 random(20240611u);
    const std::vector<std::vector<uint8_t>> seeds = {
        FallFile(),
        RiffFile({{"LIST", Bytes(7)}, {"fmt ", Fmt(2, 22050, 2)}, {"smpl", Bytes(60)}, {"data", Bytes(33)},
                  {"fact", Bytes(4)}}),
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> file = seeds[round % seeds.size()];
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < flips; ++f) {
            // Favour the headers, where damage matters.
            const size_t at = random() % std::min<size_t>(file.size(), random() % 2 ? 120 : file.size());
            // Half the flips write a random byte; the rest write 0xFF or 0x00, which push a size
            // field towards its extremes.
            file[at] = static_cast<uint8_t>(random() % 2 ? random() : (random() % 2 ? 0xFF : 0x00));
        }
        // The + 1 allows any length from 0 up to the whole file. Cutting comes after the flips, so
        // a damaged byte may be cut off again.
        file.resize(random() % (file.size() + 1));
        WavInfo info;
        if (ReadWav(file.data(), file.size(), &info)) {
            ++accepted;
            // The lowest offset there can be: 12 bytes of RIFF header and 8 of chunk header, as
            // when data is the first chunk.
            ASSERT_GE(info.dataOffset, 20u) << "round " << round;
            // Must hold before the next check, whose unsigned subtraction would otherwise wrap to
            // a huge bound and let any size pass.
            ASSERT_LE(info.dataOffset, file.size()) << "round " << round;
            ASSERT_LE(info.dataSize, file.size() - info.dataOffset) << "round " << round;
        }
    }
    // The damage must leave some files readable, or the bounds above were
    // never exercised.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
