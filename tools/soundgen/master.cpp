#include "tools/soundgen/master.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

double ToDb(double v) {
    return 20 * std::log10(std::max(v, 1e-9));
}

double FromDb(double db) {
    return std::pow(10.0, db / 20);
}

// Every file starts and ends at silence, whatever a recipe does, so that
// starting, stopping or repeating it never clicks.
void FadeEdges(Track& track) {
    const int in = track.rate * 2 / 1000;
    const int out = track.rate * 4 / 1000;
    const int frames = Frames(track);
    for (auto& channel : track.samples) {
        for (int i = 0; i < in && i < frames; ++i) {
            channel[i] *= RaisedCosine(static_cast<double>(i) / in);
        }
        for (int i = 0; i < out && i < frames; ++i) {
            channel[frames - 1 - i] *= RaisedCosine(static_cast<double>(i) / out);
        }
    }
}

double Peak(const Track& track) {
    double peak = 0;
    for (const auto& channel : track.samples) {
        for (double v : channel) {
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

// RMS over all channels of the loudest 50 ms window: close to how loud a
// short effect sounds, unlike the RMS of a file that is mostly tail.
double LoudestWindowRms(const Track& track) {
    const int frames = Frames(track);
    const int window = std::min(frames, track.rate / 20);
    std::vector<double> power(frames, 0.0);
    for (const auto& channel : track.samples) {
        for (int i = 0; i < frames; ++i) {
            power[i] += channel[i] * channel[i] / track.samples.size();
        }
    }
    double sum = 0;
    for (int i = 0; i < window; ++i) {
        sum += power[i];
    }
    double best = sum;
    for (int i = window; i < frames; ++i) {
        sum += power[i] - power[i - window];
        best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / window);
}

}  // namespace

Mastered Master(Track track, const MasterSettings& settings) {
    FadeEdges(track);
    const double peak = Peak(track);
    const double loud = LoudestWindowRms(track);
    const double gain = std::min(FromDb(settings.peakDb) / peak, FromDb(settings.loudnessDb) / loud);
    for (auto& channel : track.samples) {
        for (double& v : channel) {
            v *= gain;
        }
    }
    Mastered result;
    result.gainDb = ToDb(gain);
    result.peakDb = ToDb(Peak(track));
    result.loudnessDb = ToDb(LoudestWindowRms(track));

    // Triangular dither of one step breaks up the buzz of low-level tails. Its
    // amount follows the signal's peak within 2 ms either side, so it starts
    // and stops with the signal and silence stays exactly silent.
    const int frames = Frames(track);
    const int channels = static_cast<int>(track.samples.size());
    const int reach = track.rate / 500;
    Rng rng{settings.ditherSeed};
    result.bytes.resize(static_cast<size_t>(frames) * channels);
    for (int c = 0; c < channels; ++c) {
        const std::vector<double>& channel = track.samples[c];
        for (int i = 0; i < frames; ++i) {
            double near = 0;
            for (int j = std::max(0, i - reach); j <= std::min(frames - 1, i + reach); ++j) {
                near = std::max(near, std::fabs(channel[j]) * 127);
            }
            const double amount = std::min(1.0, near / 4);
            const double dither = 0.5 * amount * (rng.Uniform() + rng.Uniform());
            const long q = std::clamp(std::lround(channel[i] * 127 + dither), -128L, 127L);
            uint8_t byte = static_cast<uint8_t>(q + 128);
            if (settings.signedSamples) {
                byte ^= 0x80;
            }
            result.bytes[static_cast<size_t>(i) * channels + c] = byte;
        }
    }
    return result;
}

}  // namespace soundgen
