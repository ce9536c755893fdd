// --record: every input of the run as a script the headless host replays.
// One event a line, "frame event x y" (x y for down, move and up only),
// frame being the number of frames run before the event, and first a line
// "tick N" with the tick at start-up.
#pragma once

#include <cstdint>
#include <string>

// Opens (or empties) the record file: a regular file only, never through a
// link planted under the name and never waiting (a FIFO); false with *why.
bool OpenInputRecord(const char* path, std::string* why);
bool InputRecordOpen();
void RecordStartTick(uint32_t tick);
// event: "down", "move", "up", "new", "about" or "exit".
void RecordInput(const char* event);
void RecordPenInput(const char* event, uint32_t x, uint32_t y);
// A frame has run: later events belong to the next one.
void RecordFrameRun();
uint32_t RecordedFrames();
void CloseInputRecord();
// True when a write or the close failed: the record ends there, which was
// said on stderr then.
bool InputRecordFailed();
