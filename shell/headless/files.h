// What the headless host needs of the platform's files (files_posix.cpp,
// files_windows.cpp).
#pragma once

#include <string>

// A script: a readable regular file (not a folder, FIFO or device, which
// would read as nothing or never end) of at most SCRIPT_MAX_BYTES. False with
// *why when it cannot be had.
bool ReadScript(const std::string& path, std::string* text, std::string* why);

// Makes a new, empty folder of this run's own under the temporary folder.
bool MakeFreshFolder(std::string* path);

// Past the file size limit (ulimit -f) a write fails and is reported, as on
// a full disk, instead of ending the program mid-save (SIGXFSZ is ignored;
// Windows has no such limit).
void IgnoreTheFileSizeSignal();
