// Stage parameters, the two resets, the deal and the random card.
#pragma once

#include "rules/cards.h"

// monthCount and kindCount for the current stage.
void ApplyStageParameters();
// Resets every per-stage field; score, stage and the board survive.
void ResetStage();
// Resets the whole game and shows the title screen.
void ResetToTitle();
// Shuffles the month and kind orders from the tick and deals 64 cards.
void DealBoard();
// One card of the current stage's pool.
Card RandomCard();
