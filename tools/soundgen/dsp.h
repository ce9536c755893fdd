// Building blocks of the sound recipes: a seeded noise source, a resonant
// filter, band-limited tones with envelopes, and a float multi-channel buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

// A float recording; channel c, frame i is samples[c][i].
struct Track {
    int rate = 0;
    std::vector<std::vector<double>> samples;
};

Track MakeTrack(int rate, int channels, int frames);
int Frames(const Track& track);

// splitmix64: the only source of randomness, always seeded, so every run of
// the generator writes the same bytes.
struct Rng {
    uint64_t state;
    double Uniform();  // [-1, 1)
};

// Topology-preserving state-variable filter; stays stable while its cutoff
// moves every sample, which the swishes rely on.
struct Svf {
    double ic1 = 0;
    double ic2 = 0;
    struct Out {
        double low, band, high;
    };
    Out Step(double input, double cutoffHz, double q, int rate);
};

// One partial of a timbre: frequency ratio, level, and an extra decay rate
// (1/s) so upper partials can die away faster, as in struck or plucked tones.
struct Partial {
    double ratio;
    double level;
    double decay = 0;
};
using Timbre = std::vector<Partial>;

struct Note {
    double start = 0;        // s
    double gate = 0.1;       // s held before the release starts
    double freq = 440;       // Hz
    double glideFrom = 0;    // Hz at the start, 0 for none; reaches freq after glideTime
    double glideTime = 0;    // s
    double bendTo = 0;       // Hz reached at the end of the gate, 0 for none
    double attack = 0.005;   // s, raised-cosine rise
    double release = 0.03;   // s, raised-cosine fall after the gate
    double decay = 0;        // 1/s exponential decay while sounding
    double gain = 1;
    double vibratoDepth = 0; // semitones
    double vibratoRate = 5;  // Hz
    double vibratoDelay = 0; // s before the vibrato fades in
    double pan = 0;          // -1 left .. +1 right (equal power); ignored for mono
};

// Adds a note; partials above 0.45 of the sample rate fade out so nothing aliases.
void AddNote(Track& track, const Note& note, const Timbre& timbre);

// Noise through a band-pass whose centre glides exponentially from fromHz to
// toHz over the sound; level follows envelope(t / length).
struct NoiseBurst {
    double start = 0;
    double length = 0.1;
    double fromHz = 1000;
    double toHz = 1000;
    double q = 1;
    double gain = 1;
    double pan = 0;
    double (*envelope)(double x) = nullptr;  // x in 0..1
};
void AddNoise(Track& track, const NoiseBurst& burst, Rng& rng);

// Shapes for envelopes: 0 at x = 0, 1 at x = 1, smooth at both ends.
double RaisedCosine(double x);

// Semitone n above A4 (440 Hz).
double Pitch(int semitonesFromA4);

}  // namespace soundgen
