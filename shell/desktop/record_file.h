// The record file's opening, each platform's own (input_record_posix.cpp,
// input_record_windows.cpp): as the best-score file is opened, never through
// a link planted under the name, never waiting (on a FIFO or a pipe), and
// only when it is a regular file (or a new one), which is then emptied.
#pragma once

#include <cstdio>
#include <string>

// The file, open for writing at its start; nullptr with *why on failure.
std::FILE* OpenRecordFile(const char* path, std::string* why);
