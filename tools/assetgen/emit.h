// Writes the converted art as one C++ source file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtData {
    std::vector<uint16_t> tiles;
    std::vector<uint8_t> wordGlyphs;
    std::vector<uint8_t> digitGlyphs;
    std::vector<uint8_t> bannerGlyphs;
    std::vector<uint8_t> stageClear;
    std::vector<uint8_t> gameOver;
    std::vector<char> font;
    std::vector<uint32_t> icon;
};

// The mask row spans (MaskRowSpans) are derived from the masks here, so that
// they always follow the art.
// sources: the files the data came from, as they should be named in the
// header comment.
bool WriteArtSource(const std::string& path, const ArtData& art,
                    const std::vector<std::string>& sources, std::string& error);
