/*
 * Maps two source clocks onto one frame count that does not run backwards between resets, and
 * steps a pair of mixers along it. A sync moves `now` to that count plus the margin; a render then
 * carries `ahead` from `mixed` towards `committed + leadFrames`. While `changed` is set, whichever
 * of the two runs next copies `now` over `ahead` and takes `mixed` back to `committed`, so frames
 * already handed out are rendered again.
 */
#include "sound/web/timed_mix.h"

#include <algorithm>
#include <cstring>

void AudioClockReset(AudioClock& clock) { clock = AudioClock{false, false, 0.0, 0, 0}; }

namespace {

// Measures from the base instead of adding up steps, so the fraction dropped by the cast does not
// accumulate: with sourceBase 1000 and heardBase 500, a reading of 1010.7 gives 510.
void Follow(AudioClock& clock, double sourceFrames) {
    const double passed = sourceFrames - clock.sourceBase;
    if (passed > 0.0) {
        const uint64_t at = clock.heardBase + static_cast<uint64_t>(passed);
        clock.heard = std::max(clock.heard, at);
    }
}

}  // namespace

uint64_t AudioClockRead(AudioClock& clock, bool onContext, double contextFrames,
                        double wallFrames) {
    if (clock.started && clock.onContext != onContext) {
        Follow(clock, clock.onContext ? contextFrames : wallFrames);
    }
    if (!clock.started || clock.onContext != onContext) {
        clock.started = true;
        clock.onContext = onContext;
        clock.sourceBase = onContext ? contextFrames : wallFrames;
        clock.heardBase = clock.heard;
        return clock.heard;
    }
    Follow(clock, onContext ? contextFrames : wallFrames);
    return clock.heard;
}

double AudioClockSourceFrame(const AudioClock& clock, uint64_t frame) {
    return clock.sourceBase + (static_cast<double>(frame) - static_cast<double>(clock.heardBase));
}

void TimedMixReset(TimedMix& mix, int channelCount, uint32_t leadFrames, uint32_t marginFrames) {
    MixerReset(mix.now, channelCount);
    mix.ahead = mix.now;
    mix.committed = 0;
    mix.mixed = 0;
    mix.leadFrames = leadFrames;
    mix.marginFrames = marginFrames;
    mix.changed = false;
    mix.muted = false;
}

void TimedMixSync(TimedMix& mix, uint64_t heard) {
    // Must come before `now` advances: only here do `now` and `committed` still stand at the frame
    // of the change.
    if (mix.changed) {
        // Hand out afresh from where the change was made.
        mix.ahead = mix.now;
        mix.mixed = mix.committed;
        mix.changed = false;
    }
    const uint64_t target = heard + mix.marginFrames;
    // A smaller margin can put the target behind `committed`, where the unsigned difference would
    // wrap.
    if (target > mix.committed) {
        MixerAdvance(mix.now, target - mix.committed);
        mix.committed = target;
    }
}

void TimedMixChanged(TimedMix& mix) { mix.changed = true; }

uint32_t TimedMixRender(TimedMix& mix, uint64_t heard, int16_t* out, uint32_t maxFrames,
                        uint64_t* start) {
    if (mix.changed) {
        mix.ahead = mix.now;
        mix.mixed = mix.committed;
        mix.changed = false;
    }
    if (mix.mixed < heard) {
        // Too late to be heard: carry the positions on without mixing.
        MixerAdvance(mix.ahead, heard - mix.mixed);
        mix.mixed = heard;
    }
    *start = mix.mixed;
    const uint64_t target = mix.committed + mix.leadFrames;
    if (mix.mixed >= target || maxFrames == 0) {
        return 0;
    }
    const uint32_t frames =
        static_cast<uint32_t>(std::min<uint64_t>(target - mix.mixed, maxFrames));
    MixerRender(mix.ahead, out, frames);
    if (mix.muted) {
        // Muted sounds still play out in time, so the game hears them end.
        std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
    }
    mix.mixed += frames;
    return frames;
}
