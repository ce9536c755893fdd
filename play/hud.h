// The side panel and the time bar of a play frame.
#pragma once

// Draws the panel: stage, hints, remain, time, score.
void DrawHud();
// What the panel does besides drawing, after each DrawHud: the combo hint's
// blink moves on, and the low-time warning starts when time is low in play.
void AdvanceHud();
// Runs the stage clock (one unit per 500 ms, at most one a call) and draws the bar.
void UpdateTimeBar();
