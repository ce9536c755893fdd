// The board, the side panel and the time bar of a play frame.
#pragma once

void DrawBoard();
void DrawHud();
// Runs the stage clock (one unit per 500 ms, at most one a call) and draws the bar.
void UpdateTimeBar();
