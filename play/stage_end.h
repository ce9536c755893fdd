// The two stage-end sequences.
#pragma once

// One frame of the 201-frame stage clear; pays the time bonus, starts the next stage.
void StageClearTick();
// One frame of the 401-frame game over; keeps and saves the best score, shows the title.
void GameOverTick();
