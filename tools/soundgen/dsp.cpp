/*
 * Synthesises sound by adding into a Track that MakeTrack has sized and zeroed. Notes are sums of
 * sine partials, and noise bursts are random samples run through a swept filter; both pass through
 * Mix, which accumulates, so sounds may overlap and nothing here limits the sum. The caller owns
 * the Rng, so the order of AddNoise calls sharing one decides which random values each burst gets.
 */
#include "tools/soundgen/dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Level of a partial at frequency hz: full below 0.40 of the rate, none above
// 0.45, so a gliding tone loses its top partials smoothly instead of aliasing.
double BandLimit(double hz, int rate) {
    const double lo = 0.40 * rate;
    const double hi = 0.45 * rate;
    if (hz <= lo) {
        return 1;
    }
    if (hz >= hi) {
        return 0;
    }
    // At 11025 Hz the fade runs from 4410 to 4961.25 Hz, and a partial halfway between keeps half
    // its level.
    return 1 - RaisedCosine((hz - lo) / (hi - lo));
}

void Mix(Track& track, int frame, double value, double pan) {
    if (track.samples.size() == 1) {
        track.samples[0][frame] += value;
        return;
    }
    // Pan maps to an angle of 0 to pi/2, so the squared gains sum to 1: centre gives about 0.707
    // on both sides, -1 gives left only.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
    track.samples[0][frame] += value * std::cos(angle);
    track.samples[1][frame] += value * std::sin(angle);
}

}  // namespace

Track MakeTrack(int rate, int channels, int frames) {
    Track track;
    track.rate = rate;
    track.samples.assign(channels, std::vector<double>(frames, 0.0));
    return track;
}

int Frames(const Track& track) {
    // Reads the first channel, so the track needs at least one.
    return static_cast<int>(track.samples.front().size());
}

double Rng::Uniform() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; dividing by 2^52 gives 0 up to but not including 2,
    // then the shift centres it.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

Svf::Out Svf::Step(double input, double cutoffHz, double q, int rate) {
    // The tangent below grows without bound towards half the rate, so the cutoff stops just short
    // of it.
    const double fc = std::min(cutoffHz, 0.49 * rate);
    const double g = std::tan(std::numbers::pi * fc / rate);
    const double k = 1 / q;
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // ic1 and ic2 carry the filter's memory to the next sample, so each continuous signal needs
    // its own Svf, stepped once per sample in order.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return {v2, v1, input - k * v1 - v2};
}

double RaisedCosine(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double Pitch(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

void AddNote(Track& track, const Note& note, const Timbre& timbre) {
    const int rate = track.rate;
    const int first = static_cast<int>(std::lround(note.start * rate));
    const int count = static_cast<int>(std::lround((note.gate + note.release) * rate));
    std::vector<double> phase(timbre.size(), 0.0);
    for (int n = 0; n < count; ++n) {
        const int frame = first + n;
        if (frame < 0 || frame >= Frames(track)) {
            continue;
        }
        const double t = static_cast<double>(n) / rate;
        double level = note.gain * std::exp(-note.decay * t);
        if (t < note.attack) {
            level *= RaisedCosine(t / note.attack);
        }
        // A zero release never gets here, because count then ends before t passes the gate.
        if (t > note.gate) {
            level *= 1 - RaisedCosine((t - note.gate) / note.release);
        }
        double hz = note.freq;
        if (note.glideFrom > 0 && t < note.glideTime) {
            // Interpolates by ratio, so pitch moves evenly in semitones: from 220 to 880 Hz,
            // halfway is 440.
            hz = note.glideFrom * std::pow(note.freq / note.glideFrom, t / note.glideTime);
        }
        if (note.bendTo > 0) {
            // The bend multiplies any glide, and holds its final ratio through the release.
            hz *= std::pow(note.bendTo / note.freq, std::min(t / note.gate, 1.0));
        }
        if (note.vibratoDepth > 0) {
            // Negative before the delay, which RaisedCosine clamps to 0; full depth comes 0.15 s
            // after it.
            const double fadeIn = RaisedCosine((t - note.vibratoDelay) / 0.15);
            const double semis = note.vibratoDepth * fadeIn * std::sin(kTwoPi * note.vibratoRate * t);
            hz *= std::pow(2.0, semis / 12);
        }
        double value = 0;
        for (size_t p = 0; p < timbre.size(); ++p) {
            const double partialHz = hz * timbre[p].ratio;
            // Phase is accumulated because computing it from hz * t would make the wave jump
            // whenever hz changes.
            phase[p] += kTwoPi * partialHz / rate;
            value += timbre[p].level * std::exp(-timbre[p].decay * t) * BandLimit(partialHz, rate) *
                     std::sin(phase[p]);
        }
        Mix(track, frame, level * value, note.pan);
    }
}

void AddNoise(Track& track, const NoiseBurst& burst, Rng& rng) {
    const int rate = track.rate;
    const int first = static_cast<int>(std::lround(burst.start * rate));
    const int count = static_cast<int>(std::lround(burst.length * rate));
    Svf filter;
    for (int n = 0; n < count; ++n) {
        const int frame = first + n;
        const double x = static_cast<double>(n) / count;
        const double hz = burst.fromHz * std::pow(burst.toHz / burst.fromHz, x);
        // Runs before the range check, so the filter state and the number of random draws don't
        // depend on where the track ends.
        const double band = filter.Step(rng.Uniform(), hz, burst.q, rate).band;
        if (frame < 0 || frame >= Frames(track)) {
            continue;
        }
        const double level = burst.envelope ? burst.envelope(x) : 1.0;
        Mix(track, frame, burst.gain * level * band, burst.pan);
    }
}

}  // namespace soundgen
