// The recorder: one stretch of play, op by op as it happens, into a fixed
// budget. Nothing is allocated; a stretch that outgrows the budget stops
// being recorded (ReplayRecordOverflowed) and the game plays on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/game.h"
#include "shell/replay/replay_format.h"

// Begins a recording (dropping any under way). From REPLAY_FROM_NEW the next
// op must be the New event; from REPLAY_FROM_LAUNCH the next ticks are
// GameInit's.
void ReplayRecordStart(ReplayStartKind start);
// True from the start until ReplayRecordStop, unless it overflowed.
bool ReplayRecordOn();
bool ReplayRecordOverflowed();

// What the game got: an input, a tick it read, an answer of the audio library.
void ReplayRecordEvent(ReplayEventKind kind, uint16_t x, uint16_t y);
void ReplayRecordTick(uint32_t value);
void ReplayRecordAnswer(uint8_t answer);
// The frame's timer has run: notes the stage and score (those of the game
// over once one showed).
void ReplayRecordFrame();
// The start the recorded stretch began from (after the New, or after GameInit).
void ReplayRecordCarry(const GameStart& start);

uint32_t ReplayRecordFrames();
bool ReplayRecordSawGameOver();
uint32_t ReplayRecordScore();

// Ends the recording and makes the file of it in the recorder's own memory;
// *file points at it until the next start. 0 when there is nothing to keep
// (no frame, or the budget was outgrown).
size_t ReplayRecordFinish(const uint8_t** file);
void ReplayRecordStop();
