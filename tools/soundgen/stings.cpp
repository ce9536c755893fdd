// The three combo stings: brights, bird cards, and the other combos.
#include "tools/soundgen/recipes.h"

namespace soundgen {

namespace {

// Semitones from A4 of the notes used here.
constexpr int A4 = 0, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15, E6 = 19, G6 = 22;

}  // namespace

Track RenderComboBrights(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // Bell-like: the upper partials ring briefly over a longer fundamental.
    const Timbre bell = {{1, 1}, {2, 0.32, 14}, {3, 0.14, 22}, {4.2, 0.06, 40}};
    const int notes[] = {G5, C6, E6, G6};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        AddNote(track, {.start = 0.055 * i, .gate = last ? 0.09 : 0.07, .freq = Pitch(notes[i]),
                        .attack = 0.003, .release = last ? 0.1 : 0.09, .decay = 7,
                        .gain = last ? 0.8 : 0.6},
                bell);
    }
    return track;
}

Track RenderComboBirds(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // A warm flute-like rise of a fourth...
    const Timbre flute = {{1, 1}, {2, 0.22}, {3, 0.08}};
    AddNote(track, {.start = 0, .gate = 0.2, .freq = Pitch(D5), .glideFrom = Pitch(D5 - 1),
                    .glideTime = 0.03, .attack = 0.025, .release = 0.05, .decay = 1.5,
                    .gain = 0.6},
            flute);
    AddNote(track, {.start = 0.21, .gate = 0.34, .freq = Pitch(G5), .glideFrom = Pitch(G5 - 1),
                    .glideTime = 0.03, .attack = 0.025, .release = 0.14, .decay = 1.2,
                    .gain = 0.65, .vibratoDepth = 0.22, .vibratoRate = 6, .vibratoDelay = 0.1},
            flute);
    // ...with three short chirps above it, the last one longer and falling.
    const Timbre pure = {{1, 1}};
    struct Chirp {
        double start, length, from, to;
    };
    const Chirp chirps[] = {
        {0.07, 0.035, 2300, 3400}, {0.15, 0.035, 2400, 3500}, {0.33, 0.07, 3600, 2700}};
    for (const Chirp& c : chirps) {
        AddNote(track, {.start = c.start, .gate = c.length * 0.6, .freq = c.to, .glideFrom = c.from,
                        .glideTime = c.length, .attack = 0.004, .release = c.length * 0.4,
                        .gain = 0.2},
                pure);
    }
    return track;
}

Track RenderCombo(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // Plucked: many partials, each dying faster than the one below it.
    const Timbre pluck = {{1, 1, 0},    {2, 0.5, 12},  {3, 0.33, 24}, {4, 0.25, 36},
                          {5, 0.2, 48}, {6, 0.16, 60}, {7, 0.12, 72}, {8, 0.1, 84}};
    const int notes[] = {A4, E5, A5};
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        AddNote(track, {.start = 0.045 * i, .gate = 0.05, .freq = Pitch(notes[i]),
                        .glideFrom = Pitch(notes[i] - 1), .glideTime = 0.012, .attack = 0.002,
                        .release = last ? 0.075 : 0.05, .decay = 9, .gain = last ? 0.75 : 0.6},
                pluck);
    }
    return track;
}

}  // namespace soundgen
