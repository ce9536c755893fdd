// Reading a whole file into a fixed buffer, each platform's own way
// (replay_load_posix.cpp, replay_load_windows.cpp): only a regular file, never
// more than the buffer holds, no allocation. Nothing of the game is declared
// here, so the Windows side can include windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

enum LoadResult { LOAD_OK, LOAD_TOO_LARGE, LOAD_NOT_REGULAR, LOAD_FAILED };

// Reads the file at path (UTF-8) into out; *size gets its length. On
// LOAD_FAILED why gets the system's reason.
LoadResult ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t* size, char* why,
                         size_t whyCapacity);
