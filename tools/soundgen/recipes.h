// The eleven recordings as float tracks. Each fills exactly the frames it is
// given; levels are relative, the mastering sets the final gain.
#pragma once

#include "tools/soundgen/dsp.h"

namespace soundgen {

Track RenderSwap(int rate, int frames);          // short rising swish
Track RenderSwapBack(int rate, int frames);      // duller swish, reversed
Track RenderSelect(int rate, int frames);        // soft tick
Track RenderClear(int rate, int frames);         // bright pop
Track RenderFall(int rate, int frames);          // knock, all in the first 19 ms
Track RenderLowTime(int rate, int frames);       // double beep that loops seamlessly

Track RenderComboBrights(int rate, int frames);  // shining bell arpeggio
Track RenderComboBirds(int rate, int frames);    // warm flute rise with chirps
Track RenderCombo(int rate, int frames);         // quick plucked rise

Track RenderStageClear(int rate, int frames);    // stereo jingle
Track RenderGameOver(int rate, int frames);      // falling minor tune

}  // namespace soundgen
