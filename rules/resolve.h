// Match resolution: marks every run of a full board and, when scoring, pays
// for what it finds (points, time, quota, labels, sounds).
#pragma once

#include <cstdint>

// Returns the sum of the marks after the pass: 0 when nothing is to be cleared.
int ResolveMatches(int scoring);

// Steps of ResolveMatches: mark the runs just reported for the cell and
// return how many of them were awarded (0..2).
int MarkMonthRun(uint8_t col, uint8_t row, int scoring);
int MarkComboRun(uint8_t col, uint8_t row, int scoring, int category);
// Sound, word label and extra points of one awarded combo run.
void AwardCombo(int labelCol, int labelRow, int category, int length);
