// The ASCII art of the screen font, read as it stands.
#pragma once

#include <string>
#include <vector>

// Reads the 54 lines of 128 characters ('#', '.', ' ') into out, row-major
// without line ends. Fails naming the file and the (column, row) of the first
// bad character, or the line of the wrong length.
bool ReadFontArt(const std::string& path, std::vector<char>& out, std::string& error);
