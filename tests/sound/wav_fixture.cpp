/*
 * Builds RIFF byte images in memory by appending little-endian fields to a growing vector.
 * RiffFile writes the 12-byte header and then the chunks in the order given; FmtBody supplies the
 * format body that Pcm8File wraps into the ordinary two-chunk file. The tone and chirp makers
 * return unsigned bytes centred on 128, which can serve as a data body. The arguments are not
 * checked against each other, so a test can ask for a contradictory file.
 */
#include "tests/sound/wav_fixture.h"

#include <cmath>
#include <numbers>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const std::string& tag) {
    for (size_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
    }
}

uint8_t Clamp8(double v) {
    // Clamping comes before the cast, so too large an amplitude flattens at the limits and does
    // not wrap: 128 + 200 gives 255, not 72.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

}  // namespace

std::vector<uint8_t> FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra) {
    std::vector<uint8_t> body;
    // Bits are rounded up to whole bytes: 2 channels of 8 bits give 2, and 1 channel of 12 bits
    // gives 19 / 8 = 2.
    const uint32_t blockAlign = channels * ((bits + 7u) / 8u);
    Put16(body, format);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * blockAlign);
    Put16(body, blockAlign);
    Put16(body, bits);
    // An extra of 1 has no room for the size field and becomes a single zero byte; 24 gives the
    // field 22 and then 22 zeros.
    if (extra >= 2) {
        Put16(body, static_cast<uint32_t>(extra - 2));
        body.resize(body.size() + extra - 2, 0);
    } else {
        body.resize(body.size() + extra, 0);
    }
    return body;
}

std::vector<uint8_t> RiffFile(const std::vector<TestChunk>& chunks, const char* riff, const char* wave) {
    std::vector<uint8_t> out;
    PutTag(out, riff);
    Put32(out, 0);  // patched below
    PutTag(out, wave);
    for (const TestChunk& chunk : chunks) {
        PutTag(out, chunk.id);
        // declaredSize changes this field alone. The body keeps its real length, so the next chunk
        // starts where the bytes end, not where the size claims.
        Put32(out, chunk.declaredSize.value_or(static_cast<uint32_t>(chunk.body.size())));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1) {
            out.push_back(0);
        }
    }
    // Taken from the real byte count, less the first tag and this field, so a false declaredSize
    // does not affect it: a 44-byte file gets 36.
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

std::vector<uint8_t> Pcm8File(uint32_t rate, uint16_t channels, const std::vector<uint8_t>& samples) {
    return RiffFile({{"fmt ", FmtBody(1, channels, rate, 8)}, {"data", samples}});
}

std::vector<uint8_t> ToneSamples(size_t count, double period, int amplitude) {
    std::vector<uint8_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = Clamp8(128.0 + amplitude * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / period));
    }
    return samples;
}

std::vector<uint8_t> ChirpSamples(size_t count, int amplitude) {
    std::vector<uint8_t> samples(count);
    // The phase is summed sample by sample because the period keeps changing; this way the wave
    // has no jumps between one period and the next.
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // From 40 down to 4 samples per cycle.
        const double period = 40.0 - 36.0 * static_cast<double>(i) / static_cast<double>(count);
        samples[i] = Clamp8(128.0 + amplitude * std::sin(phase));
        phase += 2.0 * std::numbers::pi / period;
    }
    return samples;
}

std::vector<uint8_t> SignedTwin(std::vector<uint8_t> samples) {
    for (uint8_t& s : samples) {
        s ^= 0x80;
    }
    return samples;
}
