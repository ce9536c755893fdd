// The start of a stage's play: reset, deal, and settle the fresh deal.
#pragma once

// Starts play of the current stage.
void StartGame();
