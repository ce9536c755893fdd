// The two tunes: the cheerful stereo stage-clear jingle and the falling
// game-over tune.
#include <vector>

#include "tools/soundgen/recipes.h"

namespace soundgen {

namespace {

// Semitones from A4.
constexpr int A2 = -24, C3 = -21, D3 = -19, E2 = -29, E3 = -17, F3 = -16, G3 = -14, Gs3 = -13,
              A3 = -12, B3 = -10, C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2,
              C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, B5 = 14, C6 = 15, D6 = 17, E6 = 19,
              F6 = 20, G6 = 22, C7 = 27;

struct Event {
    double start, gate;
    int pitch;
};

const Timbre kLead = {{1, 1}, {2, 0.3, 2}, {3, 0.3, 4}, {4, 0.1, 6}, {5, 0.12, 8}};
const Timbre kPad = {{1, 1}, {3, 0.11}, {5, 0.04}};  // soft triangle-like
const Timbre kBass = {{1, 1}, {2, 0.5, 6}, {3, 0.2, 10}};
const Timbre kBell = {{1, 1}, {2, 0.3, 16}, {3, 0.1, 30}};
const Timbre kReed = {{1, 1}, {2, 0.06}, {3, 0.35}, {5, 0.16}, {7, 0.07}};  // clarinet-like

void Chord(Track& track, double start, double gate, std::initializer_list<int> pitches,
           double gain, double pan, double release) {
    for (int p : pitches) {
        AddNote(track, {.start = start, .gate = gate, .freq = Pitch(p), .attack = 0.03,
                        .release = release, .decay = 0.8, .gain = gain, .pan = pan},
                kPad);
    }
}

}  // namespace

Track RenderStageClear(int rate, int frames) {
    Track track = MakeTrack(rate, 2, frames);
    // Lead a little right: up the C chord, over F, up the G chord, home to C.
    const std::vector<Event> lead = {
        {0.00, 0.08, C5}, {0.10, 0.08, E5}, {0.20, 0.08, G5}, {0.30, 0.24, C6},
        {0.60, 0.08, A5}, {0.70, 0.08, C6}, {0.80, 0.20, F6}, {1.05, 0.08, G5},
        {1.15, 0.08, B5}, {1.25, 0.10, D6}};
    for (const Event& e : lead) {
        AddNote(track, {.start = e.start, .gate = e.gate, .freq = Pitch(e.pitch), .attack = 0.004,
                        .release = 0.04, .decay = 2.5, .gain = 0.5, .pan = 0.3},
                kLead);
    }
    // The last chord of the lead: a held third, vibrato as it sustains.
    for (int p : {C6, E6}) {
        AddNote(track, {.start = 1.40, .gate = 0.75, .freq = Pitch(p), .attack = 0.006,
                        .release = 0.25, .decay = 1.6, .gain = 0.4, .vibratoDepth = 0.15,
                        .vibratoRate = 5.5, .vibratoDelay = 0.25, .pan = 0.3},
                kLead);
    }
    // Harmony on the left.
    Chord(track, 0.00, 0.55, {C4, E4, G4}, 0.16, -0.55, 0.05);
    Chord(track, 0.60, 0.40, {F4, A4, C5}, 0.16, -0.55, 0.05);
    Chord(track, 1.05, 0.30, {G4, B4, D5}, 0.16, -0.55, 0.05);
    Chord(track, 1.40, 0.80, {C4, E4, G4, C5}, 0.14, -0.55, 0.25);
    // Bouncing bass near the middle.
    const std::vector<Event> bass = {{0.00, 0.2, C3}, {0.30, 0.2, G3}, {0.60, 0.2, F3},
                                     {0.80, 0.2, C3}, {1.05, 0.15, G3}, {1.25, 0.1, D3},
                                     {1.40, 0.7, C3}};
    for (const Event& e : bass) {
        AddNote(track, {.start = e.start, .gate = e.gate, .freq = Pitch(e.pitch), .attack = 0.006,
                        .release = 0.06, .decay = 3, .gain = 0.45, .pan = -0.1},
                kBass);
    }
    // A sparkle of bells far right as the last chord lands.
    const int sparkle[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i) {
        AddNote(track, {.start = 1.42 + 0.06 * i, .gate = 0.06, .freq = Pitch(sparkle[i]),
                        .attack = 0.002, .release = 0.25, .decay = 5, .gain = 0.18, .pan = 0.85},
                kBell);
    }
    return track;
}

Track RenderGameOver(int rate, int frames) {
    Track track = MakeTrack(rate, 1, frames);
    // A reed line falling step by step to the tonic, which sags at the end.
    const std::vector<Event> line = {
        {0.00, 0.30, E5}, {0.35, 0.30, D5}, {0.70, 0.30, C5}, {1.05, 0.30, B4}};
    for (const Event& e : line) {
        AddNote(track, {.start = e.start, .gate = e.gate, .freq = Pitch(e.pitch), .attack = 0.02,
                        .release = 0.06, .decay = 0.8, .gain = 0.5},
                kReed);
    }
    AddNote(track, {.start = 1.40, .gate = 1.05, .freq = Pitch(A4), .bendTo = Pitch(A4) * 0.972,
                    .attack = 0.02, .release = 0.4, .decay = 0.6, .gain = 0.5,
                    .vibratoDepth = 0.2, .vibratoRate = 4.5, .vibratoDelay = 0.3},
            kReed);
    // Am, Dm, E, Am underneath, and a slow bass.
    Chord(track, 0.00, 0.65, {A3, C4, E4}, 0.12, 0, 0.06);
    Chord(track, 0.70, 0.30, {D4, F4, A4}, 0.12, 0, 0.06);
    Chord(track, 1.05, 0.30, {E3, Gs3, B3}, 0.12, 0, 0.06);
    Chord(track, 1.40, 1.00, {A3, C4, E4}, 0.11, 0, 0.45);
    const std::vector<Event> bass = {
        {0.00, 0.62, A2}, {0.70, 0.30, D3}, {1.05, 0.30, E2}, {1.40, 1.0, A2}};
    for (const Event& e : bass) {
        AddNote(track, {.start = e.start, .gate = e.gate, .freq = Pitch(e.pitch), .attack = 0.01,
                        .release = e.start > 1.3 ? 0.45 : 0.06, .decay = 1.2, .gain = 0.35},
                kBass);
    }
    return track;
}

}  // namespace soundgen
