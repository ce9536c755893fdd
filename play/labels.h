// Floating labels: run lengths, combo words and the banner drifting up over
// the board while they fade.
#pragma once

#include <cstdint>

inline constexpr uint16_t LABEL_LIFETIME = 50;

// Lowest free ordinary slot (0..62); 0 when all are in use.
int FindFreeLabelSlot();
// A word label over board cell (cellCol, cellRow).
void SpawnLabel(int cellCol, int cellRow, int colour, int risePeriod, int style);
// Draws every label in use, then ages, raises and frees them.
void UpdateLabels();
