// The outlined 6 x 9 screen font: '#' cells are ink in the caller's colour,
// '.' cells a hard black outline, spaces leave the screen as it was.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int FONT_FIRST_CODE = 32;
inline constexpr int FONT_GLYPH_COUNT = 96;  // codes 32-127
inline constexpr int FONT_CELL_WIDTH = 8;
inline constexpr int FONT_CELL_HEIGHT = 9;
inline constexpr int FONT_GLYPH_BYTES = FONT_CELL_WIDTH * FONT_CELL_HEIGHT;  // 72
// Characters are set 6 pixels apart: the outline column of one character and
// the first column of the next share a screen column, the later one on top.
inline constexpr int FONT_ADVANCE = 6;

// One slot per code 32 + i: 9 rows of 8 art characters, row-major. Slot 95
// (code 127) is never filled and draws nothing.
extern std::array<std::array<char, FONT_GLYPH_BYTES>, FONT_GLYPH_COUNT> fontGlyphs;

// Cuts the glyph table out of the font art; once, from CreateFrameBuffer.
void BuildFontGlyphs();

// Draws one character with its top-left cell pixel at dst. Control codes and
// codes of 128 or more (ch read as a signed byte) draw nothing.
void DrawChar(char ch, uint16_t colour, uint16_t* dst);

// Draws text on one line, FONT_ADVANCE pixels a character, no clipping.
void DrawText(const char* text, uint16_t colour, uint16_t* dst);
