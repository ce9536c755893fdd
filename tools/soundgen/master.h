// Turns a float recording into 8-bit PCM sample bytes: safety fades at the
// edges, one gain for peak and loudness, gated dither, quantisation.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/dsp.h"

namespace soundgen {

struct MasterSettings {
    double peakDb = -1.0;      // highest sample after gain
    double loudnessDb = -12.0; // RMS of the loudest 50 ms window, at most
    bool signedSamples = false;
    uint64_t ditherSeed = 1;
};

struct Mastered {
    std::vector<uint8_t> bytes;  // interleaved frames
    double gainDb = 0;
    double peakDb = 0;      // of the float signal after gain
    double loudnessDb = 0;  // loudest 50 ms window after gain
};

Mastered Master(Track track, const MasterSettings& settings);

}  // namespace soundgen
