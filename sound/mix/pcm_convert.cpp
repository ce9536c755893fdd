#include "sound/mix/pcm_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// Zero crossings of the sinc on each side of its centre.
constexpr int kHalfWidth = 8;
// Table steps per zero crossing; the kernel is read between them linearly.
constexpr int kStepsPerCrossing = 512;
constexpr int kTableSize = kHalfWidth * kStepsPerCrossing + 2;  // one spare for the last step
// Most weights kept for one pair of rates (256 KB).
constexpr uint64_t kMaxTableWeights = 65536;

using KernelTable = std::array<float, kTableSize>;

// sinc(u) under a Blackman window, for u from 0 to kHalfWidth.
KernelTable MakeKernel() {
    KernelTable table{};
    for (int i = 0; i < kTableSize; ++i) {
        const double u = static_cast<double>(i) / kStepsPerCrossing;
        if (u >= kHalfWidth) {
            table[i] = 0.0f;
            continue;
        }
        const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
        const double w = 0.5 + 0.5 * u / kHalfWidth;  // 0.5 at the centre, 1 at the edge
        const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) +
                              0.08 * std::cos(4 * std::numbers::pi * w);
        table[i] = static_cast<float>(sinc * window);
    }
    return table;
}

// Made once, in static memory.
const KernelTable& Kernel() {
    static const KernelTable table = MakeKernel();
    return table;
}

double KernelAt(const KernelTable& table, double u) {
    const double at = std::abs(u) * kStepsPerCrossing;
    const int i = static_cast<int>(at);
    if (i >= kHalfWidth * kStepsPerCrossing) {
        return 0.0;
    }
    const double f = at - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}

int Sample(const uint8_t* samples, uint32_t index, bool isSigned) {
    const uint8_t byte = samples[index];
    return isSigned ? static_cast<int8_t>(byte) : static_cast<int>(byte) - 0x80;
}

int16_t ToInt16(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

uint32_t ConvertedFrameCount(uint32_t inFrames, uint32_t inRate, uint32_t outRate) {
    if (inFrames == 0 || inRate == 0 || outRate == 0) {
        return 0;
    }
    const uint64_t in = inRate;
    const uint64_t out = outRate;
    uint64_t frames = (static_cast<uint64_t>(inFrames) * out + in / 2) / in;
    if (in != out) {
        // The kernel reaches kHalfWidth crossings of the lower rate past the end.
        const uint64_t lower = std::min(in, out);
        frames += (kHalfWidth * out + lower - 1) / lower;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX / 2));
}

namespace {

// Most weights kept for one pair of rates, in static memory; rates whose
// pattern is longer compute each output frame's weights afresh.
struct WeightTable {
    uint32_t inRate;
    uint32_t outRate;
    bool filled;
    std::array<float, kMaxTableWeights> weights;
};

WeightTable& Weights() {
    static WeightTable table{};
    return table;
}

// One output frame's weights: it falls `remainder` / outRate of an input
// frame past an input frame. Normalised so that a held level comes out
// unchanged, with the 8-bit to 16-bit scale in them.
void FillRow(const KernelTable& kernel, uint64_t remainder, uint32_t outRate, int reach,
             double cutoff, int taps, float* row) {
    const double frac = static_cast<double>(remainder) / outRate;
    double sum = 0.0;
    for (int k = 0; k < taps; ++k) {
        const double w = KernelAt(kernel, (frac + reach - 1 - k) * cutoff);
        row[k] = static_cast<float>(w);
        sum += w;
    }
    const double gain = sum != 0.0 ? 256.0 / sum : 0.0;
    for (int k = 0; k < taps; ++k) {
        row[k] = static_cast<float>(row[k] * gain);
    }
}

// A sample as the filter reads it: silence before the first and after the
// last (the ringing runs past the end).
float Tap(const uint8_t* samples, int64_t frame, uint32_t inFrames, uint16_t channels, int side,
          bool isSigned) {
    if (frame < 0 || frame >= static_cast<int64_t>(inFrames)) {
        return 0.0f;
    }
    return static_cast<float>(Sample(
        samples, static_cast<uint32_t>(frame) * channels + static_cast<uint32_t>(side), isSigned));
}

}  // namespace

void ConvertPcm8(const uint8_t* samples, uint32_t inFrames, uint16_t channels, bool isSigned,
                 uint32_t inRate, uint32_t outRate, int16_t* out) {
    ConvertPcm8Range(samples, inFrames, channels, isSigned, inRate, outRate, 0,
                     ConvertedFrameCount(inFrames, inRate, outRate), out);
}

void ConvertPcm8Range(const uint8_t* samples, uint32_t inFrames, uint16_t channels, bool isSigned,
                      uint32_t inRate, uint32_t outRate, uint32_t first, uint32_t count,
                      int16_t* out) {
    const uint32_t outFrames = ConvertedFrameCount(inFrames, inRate, outRate);
    if (first >= outFrames) {
        return;
    }
    count = std::min(count, outFrames - first);
    const int right = channels == 2 ? 1 : 0;  // which input sample feeds the right side
    if (inRate == outRate) {
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t j = first + n;
            const uint32_t base = j * channels;
            out[2 * n] = static_cast<int16_t>(Sample(samples, base, isSigned) * 256);
            out[2 * n + 1] = static_cast<int16_t>(Sample(samples, base + right, isSigned) * 256);
        }
        return;
    }
    const KernelTable& kernel = Kernel();
    // Cut-off as a fraction of the input's Nyquist frequency.
    const double cutoff = std::min(1.0, static_cast<double>(outRate) / inRate);
    // Input frames the kernel reaches on each side; an output frame at input
    // position t takes the `taps` frames from floor(t) - reach + 1 on.
    const int reach = static_cast<int>(std::ceil(kHalfWidth / cutoff));
    const int taps = 2 * reach;

    // The weights of one output frame depend only on where it falls between
    // two input frames, and that repeats every outRate / gcd output frames:
    // for the common rates a small table of rows, computed once for the pair.
    const uint64_t period = outRate / std::gcd(inRate, outRate);
    const bool tabled = period * static_cast<uint64_t>(taps) <= kMaxTableWeights;
    WeightTable& table = Weights();
    if (tabled && !(table.filled && table.inRate == inRate && table.outRate == outRate)) {
        for (uint64_t p = 0; p < period; ++p) {
            FillRow(kernel, p * inRate % outRate, outRate, reach, cutoff, taps,
                    &table.weights[p * taps]);
        }
        table.inRate = inRate;
        table.outRate = outRate;
        table.filled = true;
    }
    // Rows too long for the table are made one at a time in its memory (the
    // table is then no longer that pair's).
    const bool ownRow = !tabled && static_cast<uint64_t>(taps) <= kMaxTableWeights;
    if (ownRow) {
        table.filled = false;
    }
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t j = first + n;
        const uint64_t position = static_cast<uint64_t>(j) * inRate;
        const uint64_t whole = position / outRate;
        const float* row = table.weights.data();
        if (tabled) {
            row += (j % period) * taps;
        } else if (ownRow) {
            FillRow(kernel, position % outRate, outRate, reach, cutoff, taps, table.weights.data());
        } else {
            out[2 * n] = 0;  // a filter longer than the table: past any rate the library takes
            out[2 * n + 1] = 0;
            continue;
        }
        const int64_t from = static_cast<int64_t>(whole) - reach + 1;
        float left = 0.0f;
        for (int k = 0; k < taps; ++k) {
            left += row[k] * Tap(samples, from + k, inFrames, channels, 0, isSigned);
        }
        float rightSum = left;
        if (channels == 2) {
            rightSum = 0.0f;
            for (int k = 0; k < taps; ++k) {
                rightSum += row[k] * Tap(samples, from + k, inFrames, channels, 1, isSigned);
            }
        }
        out[2 * n] = ToInt16(left);
        out[2 * n + 1] = ToInt16(rightSum);
    }
}
