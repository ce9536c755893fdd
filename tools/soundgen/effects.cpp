// The short effects of play: swaps, select, clear, fall and the low-time beep.
#include <cmath>

#include "tools/soundgen/recipes.h"

namespace soundgen {

namespace {

// A swish swells quickly and dies away more slowly.
double SwishShape(double x) {
    return x < 0.3 ? RaisedCosine(x / 0.3) : 1 - RaisedCosine((x - 0.3) / 0.7);
}

// The same swish backwards: a slow swell cut off soon after its peak.
double ReversedSwishShape(double x) {
    return x < 0.72 ? std::pow(x / 0.72, 2.2) : 1 - RaisedCosine((x - 0.72) / 0.28);
}

}  // namespace

Track RenderSwap(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    Rng rng{0x5A11};
    // Two bands a fifth apart give the swish some air without hiss.
    AddNoise(track, {.start = 0.004, .length = 0.185, .fromHz = 650, .toHz = 3000, .q = 1.4,
                     .gain = 1.0, .envelope = SwishShape},
             rng);
    AddNoise(track, {.start = 0.004, .length = 0.185, .fromHz = 975, .toHz = 4500, .q = 2.0,
                     .gain = 0.45, .envelope = SwishShape},
             rng);
    return track;
}

Track RenderSwapBack(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    Rng rng{0xBAC4};
    AddNoise(track, {.start = 0.006, .length = 0.47, .fromHz = 2200, .toHz = 420, .q = 1.1,
                     .gain = 1.0, .envelope = ReversedSwishShape},
             rng);
    // A soft falling tone underneath makes it read as "no" rather than wind.
    const Timbre round = {{1, 1}, {2, 0.2}};
    AddNote(track, {.start = 0.25, .gate = 0.17, .freq = 196, .glideFrom = 294, .glideTime = 0.2,
                    .attack = 0.12, .release = 0.07, .gain = 0.22},
            round);
    // Dull it: a gentle low-pass over the whole recording.
    Svf dull;
    for (double& v : track.samples[0]) {
        v = dull.Step(v, 2600, 0.6, rate).low;
    }
    return track;
}

Track RenderSelect(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // A small wooden tick: a low partial that lasts and a higher one that does not.
    const Timbre wood = {{1, 1}, {2.76, 0.35, 150}};
    AddNote(track, {.start = 0, .gate = 0.018, .freq = 1150, .attack = 0.0008, .release = 0.011,
                    .decay = 170, .gain = 1},
            wood);
    return track;
}

Track RenderClear(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // A bubble pop: the pitch shoots up while the level falls.
    const Timbre bright = {{1, 1}, {2, 0.45, 30}, {3, 0.25, 60}};
    AddNote(track, {.start = 0, .gate = 0.045, .freq = 1760, .glideFrom = 520, .glideTime = 0.03,
                    .attack = 0.0015, .release = 0.02, .decay = 38, .gain = 1},
            bright);
    Rng rng{0xC1EA};
    AddNoise(track, {.start = 0, .length = 0.006, .fromHz = 3500, .toHz = 3500, .q = 0.8,
                     .gain = 0.5, .envelope = [](double x) { return 1 - RaisedCosine(x); }},
             rng);
    return track;
}

Track RenderFall(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // The game hands the library only the first 212 sample bytes (19 ms at
    // 11025 Hz): the knock has fully died away by 17.5 ms, the rest is silence.
    const Timbre knock = {{1, 1}, {2.31, 0.5, 250}, {4.1, 0.25, 450}};
    AddNote(track, {.start = 0, .gate = 0.011, .freq = 300, .glideFrom = 430, .glideTime = 0.008,
                    .attack = 0.0006, .release = 0.0065, .decay = 130, .gain = 1},
            knock);
    Rng rng{0xFA11};
    AddNoise(track, {.start = 0, .length = 0.004, .fromHz = 1400, .toHz = 900, .q = 0.7,
                     .gain = 0.6, .envelope = [](double x) { return 1 - RaisedCosine(x); }},
             rng);
    return track;
}

Track RenderLowTime(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // Two soft beeps, then silence to the end: played back to back the pattern
    // repeats evenly, and the join falls in the silence so it cannot click.
    const Timbre beep = {{1, 1}, {2, 0.18}, {3, 0.08}};
    for (double start : {0.0, 0.13}) {
        AddNote(track, {.start = start, .gate = 0.06, .freq = Pitch(12), .attack = 0.004,
                        .release = 0.025, .decay = 6, .gain = 1},
                beep);
    }
    return track;
}

}  // namespace soundgen
