// The platform-free heart of the browser's audio library: the mix kept in
// step with the audio clock, and that clock itself.
//
// The browser plays what the page's main thread hands it, a little ahead of
// the moment it is heard. The game must still see its sounds end when they
// really end (it restarts the low-time warning back to back), so the mixer
// the game talks to, `now`, stands at the audio clock (plus the few frames a
// message needs to reach the audio thread), and a copy of it, `ahead`, renders
// the stretch handed out beyond that. Any change the game makes goes to `now`;
// the next render starts `ahead` afresh from it, and the newer stretch
// replaces what the audio thread holds from that frame on. Mixing being
// deterministic, a channel the change did not touch renders the same samples
// again, so nothing clicks.
//
// Frames are counted on one timeline from the start of the library. No
// allocation: every buffer is the caller's.
#pragma once

#include <cstdint>

#include "sound/mix/fsound_mixer.h"

// The audio clock, in frames of the timeline, from whichever source runs:
// the audio context's own clock while it plays, the wall clock while it does
// not (before the first gesture, when suspended), so that sounds end on time
// either way. Each switch of source carries on from where the other left.
struct AudioClock {
    bool started;
    bool onContext;      // which source the last reading came from
    double sourceBase;   // that source's reading at the switch
    uint64_t heardBase;  // the timeline at the switch
    uint64_t heard;      // never goes back
};

void AudioClockReset(AudioClock& clock);

// The timeline frame for readings of both clocks, in frames at the output
// rate; `onContext` says which one runs the timeline now. At a switch the
// clock that ran until now is read a last time first, so no time is lost
// however long ago the previous reading was.
uint64_t AudioClockRead(AudioClock& clock, bool onContext, double contextFrames, double wallFrames);

// The reading of the current source at which timeline frame `frame` falls:
// where to place a stretch that starts at that frame.
double AudioClockSourceFrame(const AudioClock& clock, uint64_t frame);

struct TimedMix {
    Mixer now;              // as heard at `committed`; the game's calls go here
    Mixer ahead;            // `now` carried on to `mixed`, for rendering
    uint64_t committed;     // first frame a new stretch can still reach in time
    uint64_t mixed;         // end of what has been handed out
    uint32_t leadFrames;    // how far beyond `committed` to hand out
    uint32_t marginFrames;  // from the audio clock to `committed`
    bool changed;           // `now` changed since `ahead` was taken from it
    bool muted;
};

void TimedMixReset(TimedMix& mix, int channelCount, uint32_t leadFrames, uint32_t marginFrames);

// Moves `now` on to the audio clock `heard` (plus the margin). Call before
// every look at or change of `now`.
void TimedMixSync(TimedMix& mix, uint64_t heard);

// Call after changing `now` (play, stop, volume, mute): what was handed out
// from `committed` on is stale.
void TimedMixChanged(TimedMix& mix);

// Renders the next stretch due, at most `maxFrames`, into `out` (stereo) and
// returns its length, *start its first frame; 0 when nothing is due. Frames
// behind `heard` are skipped, never rendered: after a stall the stretch
// starts at `heard`. Muted, the stretch is silence. Call TimedMixSync first.
uint32_t TimedMixRender(TimedMix& mix, uint64_t heard, int16_t* out, uint32_t maxFrames,
                        uint64_t* start);
