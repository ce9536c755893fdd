// The clear flash and the falling refill.
#pragma once

// One frame of the flash of the marked cells (25 frames).
void AnimateFlash();
// One frame of the refill (5 frames a pass, one gap a column a pass).
void AnimateFall();
