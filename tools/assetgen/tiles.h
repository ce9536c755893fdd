// The card tile sheet from the month and back XPM files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGB565 as the game stores it: the top bits of each channel.
uint16_t ToRgb565(uint32_t rgb);

struct TileSources {
    std::vector<std::string> months;  // 12 files, 96 x 32: kinds 0..3 left to right
    std::string back;                 // 24 x 32, tile 48
};

// Fills sheet with the 50 tiles. Fails on a source that cannot be read or is
// of the wrong size, a pixel converting to 0 inside a face, or a gutter pixel
// that does not convert to 0.
bool BuildTileSheet(const TileSources& sources, std::vector<uint16_t>& sheet, std::string& error);
