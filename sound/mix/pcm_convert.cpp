#include "sound/mix/pcm_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Zero crossings of the sinc on each side of its centre.
constexpr int kHalfWidth = 8;
// Table steps per zero crossing; the kernel is read between them linearly.
constexpr int kStepsPerCrossing = 512;
constexpr int kTableSize = kHalfWidth * kStepsPerCrossing + 2;  // one spare for the last step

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

// Made once, in static memory: conversion allocates nothing but its output.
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

void ConvertPcm8(const uint8_t* samples, uint32_t inFrames, uint16_t channels, bool isSigned,
                 uint32_t inRate, uint32_t outRate, int16_t* out) {
    const uint32_t outFrames = ConvertedFrameCount(inFrames, inRate, outRate);
    const int right = channels == 2 ? 1 : 0;  // which input sample feeds the right side
    const double scale = 256.0;               // 8-bit to 16-bit full scale
    if (inRate == outRate) {
        for (uint32_t j = 0; j < outFrames; ++j) {
            const uint32_t base = j * channels;
            out[2 * j] = static_cast<int16_t>(Sample(samples, base, isSigned) * 256);
            out[2 * j + 1] = static_cast<int16_t>(Sample(samples, base + right, isSigned) * 256);
        }
        return;
    }
    const KernelTable& table = Kernel();
    // Cut-off as a fraction of the input's Nyquist frequency.
    const double cutoff = std::min(1.0, static_cast<double>(outRate) / inRate);
    const double reach = kHalfWidth / cutoff;  // input frames on each side
    const double step = static_cast<double>(inRate) / outRate;
    for (uint32_t j = 0; j < outFrames; ++j) {
        const double t = j * step;
        const int64_t first = static_cast<int64_t>(std::floor(t - reach)) + 1;
        const int64_t last = static_cast<int64_t>(std::ceil(t + reach)) - 1;
        double left = 0.0;
        double rightSum = 0.0;
        double weights = 0.0;
        for (int64_t i = first; i <= last; ++i) {
            const double w = KernelAt(table, (t - static_cast<double>(i)) * cutoff);
            // Frames outside the sound are silence, but still count in the
            // weights, so that the start and end fade in and out as they should.
            weights += w;
            if (i >= 0 && i < static_cast<int64_t>(inFrames)) {
                const uint32_t base = static_cast<uint32_t>(i) * channels;
                left += w * Sample(samples, base, isSigned);
                rightSum += w * Sample(samples, base + right, isSigned);
            }
        }
        const double gain = weights != 0.0 ? scale / weights : 0.0;
        out[2 * j] = ToInt16(left * gain);
        out[2 * j + 1] = ToInt16(rightSum * gain);
    }
}
