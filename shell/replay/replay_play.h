// The player: feeds the game a replay's inputs, ticks and answers, frame by
// frame, and notices where the game asks for something the replay does not
// hold next (the game plays differently from the one recorded: it has
// "desynced"). From then on the clock moves on by 1 ms a read, so every wait
// still ends, and no more input comes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/replay/replay_format.h"

// Checks the whole file (ReplayRead) and makes it the one played; the bytes
// must stay until ReplayPlayStop. False, with the reason, for a bad file.
bool ReplayPlayOpen(const uint8_t* bytes, size_t size, ReplayError* error);
const ReplayInfo& ReplayPlayInfo();
bool ReplayPlayOpened();

// The next input of the current frame, in order; false when the frame's
// inputs are over (its timer is next).
bool ReplayPlayNextEvent(ReplayOp* event);
// The tick the game reads.
uint32_t ReplayPlayTick();
// The answer the game gets (the real one after a desync).
uint8_t ReplayPlayAnswer(uint8_t real);
// After the frame's timer: checks that the frame took what it held.
void ReplayPlayFrameEnd();

uint32_t ReplayPlayFrame();  // frames played so far
bool ReplayPlayFinished();   // every frame played
bool ReplayPlayDesynced();
uint32_t ReplayPlayDesyncFrame();
const char* ReplayPlayDesyncWhat();
void ReplayPlayStop();
