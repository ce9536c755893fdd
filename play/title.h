// The attract screen between games.
#pragma once

// Draws one whole title frame and advances the title counters.
void DrawTitleScreen();
