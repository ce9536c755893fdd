// Reading settings.ini, each platform's own (settings_file_posix.cpp,
// settings_file_windows.cpp): never waiting on, nor reading, anything but a
// regular file.
#pragma once

#include <cstddef>
#include <string>

enum SettingsFileRead { READ_MISSING, READ_DONE, READ_FAILED };

// A settings file is a few lines; more than this is not ours to read.
inline constexpr size_t SETTINGS_LONGEST_FILE = 64 * 1024;

// The file's text (at most about SETTINGS_LONGEST_FILE bytes of it); on
// READ_FAILED errno says why.
SettingsFileRead ReadSettingsFile(const std::string& path, std::string* text);
