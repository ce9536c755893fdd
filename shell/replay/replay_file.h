// Reading a replay file: a readable regular file (not a folder, FIFO or
// device, which would read as nothing or never end) of at most
// REPLAY_MAX_BYTES, into a fixed buffer, with the platform's own calls
// (replay_load.h) and no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/replay/replay_format.h"

// The reader's own buffer of REPLAY_MAX_BYTES, for whoever reads one file at a
// time (the file to watch, the best replay to compare with).
uint8_t* ReplayFileBuffer();

// Reads the file at path into buffer (capacity bytes); false with the reason.
bool ReplayLoadFile(const char* path, uint8_t* buffer, size_t capacity, size_t* size,
                    ReplayError* error);

// The score a replay file's header claims, when it is a replay whose check
// word holds (of any rules: the best game of a former version stays the best).
bool ReplayPeekScore(const uint8_t* bytes, size_t size, uint32_t* score);
