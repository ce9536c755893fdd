// The two stage-end sequences.
#pragma once

// One frame of the 201-frame stage clear; pays the time bonus, starts the next stage.
void StageClearTick();
// One frame of the 401-frame game over; keeps and saves the best score, shows the title.
void GameOverTick();
// What the game over's last frame does for the best score, short of the save:
// raises it to the score when the score is greater (unsigned).
void RaiseHighScore();
