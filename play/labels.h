// Floating labels: run lengths, combo words and the banner drifting up over
// the board while they fade.
#pragma once

#include <cstdint>

#include "rules/labels.h"

inline constexpr uint16_t LABEL_LIFETIME = 50;

// Draws every label in use, then ages, raises and frees them.
void UpdateLabels();
