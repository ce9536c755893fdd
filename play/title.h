// The attract screen between games.
#pragma once

// Draws one whole title frame and advances the title counters.
void DrawTitleScreen();

// Draws the title frame last drawn once more, from the counters it left, which
// end as they were: a replay's New puts back the picture its game began on.
void RedrawTitleScreen();
