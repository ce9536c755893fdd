// Floating labels' records: where a new one goes and what it starts with.
// play/labels.h draws, ages and frees them.
#pragma once

#include <cstdint>

#include "rules/state.h"

// Lowest free ordinary slot (0..62); 0 when all are in use.
int FindFreeLabelSlot();
// Starts the label in `label` at (x, y): fresh, not yet risen. Its text is
// left as it was; a digit label writes its own.
void PlaceLabel(FloatLabel& label, int32_t x, int32_t y, uint16_t colour, uint16_t style,
                uint16_t risePeriod);
// A word label over board cell (cellCol, cellRow).
void SpawnLabel(int cellCol, int cellRow, int colour, int risePeriod, int style);
